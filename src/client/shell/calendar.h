#pragma once
// Chinese lunar calendar for the reminder and greeting screens: solar date -> lunar date, and
// the date texts used in birthday lists and text messages. Pure functions, no state.
//
// The tables cover lunar years 1901 to 2050, i.e. the solar days 1901-01-01 (lunar 1900-11-11)
// to 2051-02-10 (the last day of lunar 2050). A day outside them has no lunar date here.

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace vs::calendar {

// Number of the month that is followed by the leap month (1..12), 0 when the year has none
// or lies outside the tables.
quint16 GetLeapMonth(quint16 lunarYear);

// Low 16 bits: days of the month (29 or 30). High 16 bits: days of the leap month that follows
// it (29 or 30), else 0. A year up to 1900 gives 30. Throws std::out_of_range for a month
// outside 1..12 or a year after 2050.
quint32 LunarMonthDays(quint16 lunarYear, quint16 lunarMonth);

// Days of the lunar year, leap month included (360 for a year up to 1900). Throws
// std::out_of_range for a year after 2050.
int LunarYearDays(quint16 lunarYear);

// Whole days from start to end (end - start); 0 when either date is invalid.
int CalcDateDiff(const QDate& start, const QDate& end);

// Lunar year, month and day of a solar date; a day of a leap month carries the month number of
// the month it follows. False, and zeros, outside the tables or for an invalid date.
bool GetLunarDate(const QDate& date, quint16& year, quint16& month, quint16& day);

// The same for a day given as its distance from 1901-01-01 (0 = 1901-01-01 = lunar 1900-11-11).
bool l_CalcLunarDate(int span, quint16& year, quint16& month, quint16& day);

// Date texts:
//   1 lunar month and day "08-15" ("" outside the tables)
//   2 "2024-03-7"   3 "2024/03/7"   4 "2024年03月7日"
//   5 as 4 in the digits ○一二三四五六七八九   6 as 4 in the digits 零壹贰叁肆伍陆柒捌玖
// Any other format, or an invalid date, gives "".
QString FormatDate(int format, const QDate& date);

// The lunar "mm-dd" that lunar birthdays are kept in: FormatDate(1, date).
QString lunarMonthDay(const QDate& date);

} // namespace vs::calendar
