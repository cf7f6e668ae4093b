#pragma once
// Dates travel and are stored as texts: "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss".

#include <QDate>
#include <QDateTime>
#include <QString>

namespace vs {

QString dateText(const QDate& date);           // "2026-12-14"
QString dateTimeText(const QDateTime& moment); // "2026-12-14 09:30:00"
QString todayText();
QString nowText();

// The wire form of a date-time value: "yyyy-MM-dd hh:mm:ss.zzz".
QString wireDateTimeText(const QDateTime& moment);
// Accepts the wire form and the shorter date and date-time texts; invalid QDateTime otherwise.
QDateTime parseDateTimeText(const QString& text);

} // namespace vs
