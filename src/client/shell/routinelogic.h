#pragma once
// The SQL texts of the shared member look-ups (publicroutines.h), composed without a window, and
// the amount in capital numerals.

#include <QDate>
#include <QString>

namespace vs::client {

// One column of the member's row.
QString memberColumnQuery(const QString& column, const QString& memberId);
// How many count-card uses the member had on the day (field Consume_Degree).
QString dayCountUsesQuery(const QString& memberId, const QDate& day);

// The amount in capital numerals, every digit of its "0.00" text with its unit:
// 100 gives "壹佰零拾零元零角零分整", -5 gives "负伍元零角零分整".
QString UpperMoney(double small);

} // namespace vs::client
