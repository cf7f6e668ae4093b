#pragma once
// The SQL of the daily reminder list TF_Everyday, and the month-day window that the birthday
// searches of other screens share.

#include <QDate>
#include <QString>

namespace vs::client {

// "column>='from' and column<='to'" for "mm-dd" texts; a window that runs past the end of the
// year (from after to) takes both ends: "(column>='12-30' or column<='01-04')".
QString monthDayWindow(const QString& column, const QString& from, const QString& to);

// Turns the daily reminder list on or off at sign-in.
QString everydaySettingSql(bool on);

// The six-part union of the list for a day; birthdayDays 0 leaves the birthdays out.
QString everydayQuery(const QDate& today, int birthdayDays);

} // namespace vs::client
