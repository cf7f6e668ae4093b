#pragma once
// Member tracking: the members who have not come for a while, whose card ends soon, whose balance
// or uses run low, with the sentence the printed list is titled with.

#include "common/currency.h"

#include <QDate>
#include <QString>

namespace vs::reports {

enum class TrackingMode {
    NotConsumedFor = 0, // 会员消费跟踪: no consumption for more than n days (or never)
    ExpiresWithin = 1,  // 会员到期跟踪: the card ends within n days from today
    BalanceAtMost = 2,  // 储值卡余额跟踪: a stored-value card holding at most the amount
    UsesAtMost = 3,     // 计次卡余次跟踪: a count card with at most n uses left
};
inline constexpr int kTrackingModes = 4;

struct TrackingQuery {
    TrackingMode mode = TrackingMode::NotConsumedFor;
    int count = 0;   // days or uses (modes 0, 1, 3)
    Currency amount; // the balance (mode 2)
    QDate today;
};

// The member columns of the tracking list and the mode's condition as the whole where clause.
QString memberTrackingSql(const TrackingQuery& query);
// "超过7天没来消费的会员" and the like: the heading of the printed list.
QString trackingSentence(const TrackingQuery& query);

} // namespace vs::reports
