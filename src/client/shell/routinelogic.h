#pragma once
// The SQL texts of the shared member look-ups (publicroutines.h), composed without a window.

#include <QDate>
#include <QString>

namespace vs::client {

// One column of the member's row.
QString memberColumnQuery(const QString& column, const QString& memberId);
// How many count-card uses the member had on the day (field Consume_Degree).
QString dayCountUsesQuery(const QString& memberId, const QDate& day);

} // namespace vs::client
