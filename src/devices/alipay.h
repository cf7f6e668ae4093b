#pragma once
// Alipay face-to-face payment by the customer's payment code (alipay.trade.pay, then
// alipay.trade.query and alipay.trade.cancel), signed with the shop's RSA key ("RSA2"); every
// answer is checked with Alipay's public key before anything in it counts.

#include "devices/onlinepay.h"

#include <QByteArray>
#include <optional>

namespace vs::devices::pay {

// The request is checked already: a code, an order number and an amount of fen whole fen.
PayResult collectAlipay(const PaySettings& settings, const PayRequest& request, qint64 fen,
                        const std::atomic_bool* stop);

// The exact text of a member's value of the JSON object in body (as it stands, not re-written):
// Alipay signs its answer over these bytes. Nothing when body is no object or has no such member.
std::optional<QByteArray> rawJsonMember(const QByteArray& body, const QByteArray& name);

// The current moment in Beijing time (UTC+8) as the gateway's timestamp "yyyy-MM-dd HH:mm:ss".
QString beijingTimestamp(const QDateTime& utc);

} // namespace vs::devices::pay
