#pragma once
// Count-card consumption at the counter: uses taken from the member's count card are one bill
// (an M_Consume row with Consume_Degree = the uses and no money) and lower his M_Degree.

#include "server/storage/connection.h"

#include <QDateTime>
#include <QString>

namespace vs::server::points {

struct CountConsumption {
    QString card, subCard, remark, branch, operatorName;
    double uses = 0; // as the counter sends it; must be a whole number
};

struct CountConsumed {
    QString billNumber;
    int uses = 0, usesLeft = 0;
    QString logText;
};

// Count consumptions of the member on the day of `moment` that took uses and were not deleted.
int countConsumptionsOn(db::Connection& db, const QString& card, const QDate& day);

// Records the consumption at `moment` inside the caller's transaction. Throws members::Refused
// (nothing written) for the walk-in customer, an unknown or disabled card, a card without count
// card, uses that are negative, not whole or above the remaining uses, and a member who already
// reached the shop's daily limit (Sys_Setup.jckxz, 0 = none). Zero uses are recorded.
CountConsumed consumeUses(db::Connection& db, const CountConsumption& c, const QDateTime& moment);

} // namespace vs::server::points
