#pragma once
// Why the counter's points and count-card operations are refused. SaveCountConsume, SaveExchange
// and UpdateMemberIntegral answer with a number only, so each refusal has its own negative code;
// an unknown card and the walk-in customer use the card codes shared with the counter.

#include "server/rules/refusal.h"

#include <QString>

namespace vs::server::points {

enum class PointsRefusal : int {
    MemberDisabled = -21,
    NoCountCard = -22,
    NotEnoughUses = -23,
    DailyLimitReached = -24,
    BadUses = -25,
    NotEnoughPoints = -26,
    NoGifts = -27,
    NotExchangeable = -28,
    NotEnoughStock = -29,
    BadQuantity = -30,
    NoChange = -31,
    TooManyPoints = -32,
};

[[noreturn]] inline void refuse(PointsRefusal code, const QString& reason) {
    throw members::Refused(int(code), reason);
}

} // namespace vs::server::points
