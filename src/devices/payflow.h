#pragma once
// The course of one payment by payment code, the same for both wallets: send it; while the
// customer is still confirming (or the outcome is unknown) ask again every interval; when the
// time limit passes or the operator stops, look once more and then cancel the order, so that a
// payment the counter does not know about cannot go through later.

#include "devices/onlinepay.h"

#include <optional>

namespace vs::devices::pay {

// What one answer of a gateway says about the order.
enum class Outcome {
    Paid,      // paid, with our order number and our amount
    Declined,  // refused, failed or closed: it cannot be paid any more
    Waiting,   // the customer is still confirming
    Unknown,   // no answer, an error answer, or a state that says nothing yet
    Untrusted, // an answer whose signature did not check, or a "paid" that is not our order
};

struct Step {
    Outcome outcome = Outcome::Unknown;
    QString message; // the provider's reason of a refusal
    QString tradeNo;
    bool retry = false; // a cancel the provider asks to send again
};

// One wallet's three calls for one order.
class GatewayCalls {
public:
    virtual ~GatewayCalls() = default;
    virtual Step pay() = 0;
    virtual Step query() = 0;
    // Cancels the order: Declined when it is closed (or its money went back), else not done.
    virtual Step cancel() = 0;
};

PayResult follow(GatewayCalls& calls, const PaySettings& settings, const std::atomic_bool* stop);

// The amount in whole fen; nothing when it is not positive or has a part of a fen.
std::optional<qint64> wholeFen(Currency amount);
// Fen as yuan with two decimals: 1234 → "12.34".
QString yuanText(qint64 fen);

// A result that is not a payment, with the operator's message.
PayResult notPaid(const QString& message);

} // namespace vs::devices::pay
