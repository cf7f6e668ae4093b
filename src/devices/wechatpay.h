#pragma once
// WeChat Pay payment-code payment (API v2: /pay/micropay, then /pay/orderquery and
// /secapi/pay/reverse), XML signed with HMAC-SHA256 and the merchant key; an answer whose
// signature does not check counts for nothing.

#include "devices/onlinepay.h"
#include "devices/paysign.h"

#include <QByteArray>
#include <optional>

namespace vs::devices::pay {

// The request is checked already: a code, an order number and an amount of fen whole fen.
PayResult collectWeChat(const PaySettings& settings, const PayRequest& request, qint64 fen,
                        const std::atomic_bool* stop);

// The gateway's XML: <xml><name>value</name>…</xml>, values as CDATA.
QByteArray wechatXml(const Params& params);
// The fields of such an XML text; nothing when it is not one.
std::optional<Params> parseWechatXml(const QByteArray& xml);

} // namespace vs::devices::pay
