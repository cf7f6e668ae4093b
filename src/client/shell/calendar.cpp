/*
 * Converts solar dates to Chinese lunar dates using two packed tables for lunar 1901–2050, and
 * formats dates as text. A date becomes a span, its day count from 1901-01-01. Spans before lunar
 * new year 1901 come from fixed constants for the tail of lunar 1900. Later spans are walked
 * through year lengths and then month lengths, both read through the public LunarYearDays and
 * LunarMonthDays, so the walk and the exposed queries share one decoding. The last valid span is
 * computed at compile time from the tables and pinned by a static_assert. Bad input gives false,
 * an empty string or std::out_of_range.
 */
#include "shell/calendar.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace vs::calendar {

namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;

// Month sizes of each lunar year, 1901 first: the months in calendar order (the leap month
// right after the month it follows) take bits 15, 14, ... downwards; a set bit is a 30-day
// month, a clear one a 29-day month. The rows of 1914, 1915, 1916, 1920, 1989, 2013 and 2025
// follow the observatory calendar; the table that has long been passed around has them wrong.
constexpr std::array<quint16, kLastYear - kFirstYear + 1> kMonthSizes = {
    0x4AE0, 0xA570, 0x5268, 0xD260, 0xD950, 0x6AA8, 0x56A0, 0x9AD0, 0x4AE8, 0x4AE0, // 1901-1910
    0xA4D8, 0xA4D0, 0xD250, 0xD528, 0xB540, 0xD6A0, 0x96D0, 0x95B0, 0x49B8, 0x4970, // 1911-1920
    0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA8, 0x2B60, 0x9570, 0x4978, 0x4970, 0x64B0, // 1921-1930
    0xD4A0, 0xEA50, 0x6D48, 0x5AD0, 0x2B60, 0x9370, 0x92E0, 0xC968, 0xC950, 0xD4A0, // 1931-1940
    0xDA50, 0xB550, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950, 0xB4A8, 0x6CA0, // 1941-1950
    0xB550, 0x55A8, 0x4DA0, 0xA5B0, 0x52B8, 0x52B0, 0xA950, 0xE950, 0x6AA0, 0xAD50, // 1951-1960
    0xAB50, 0x4B60, 0xA570, 0xA570, 0x5260, 0xE930, 0xD950, 0x5AA8, 0x56A0, 0x96D0, // 1961-1970
    0x4AE8, 0x4AD0, 0xA4D0, 0xD268, 0xD250, 0xD528, 0xB540, 0xB6A0, 0x96D0, 0x95B0, // 1971-1980
    0x49B0, 0xA4B8, 0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA0, 0xAB60, 0x9570, 0x4978, // 1981-1990
    0x4970, 0x64B0, 0x6A50, 0xEA50, 0x6B28, 0x5AC0, 0xAB60, 0x9368, 0x92E0, 0xC960, // 1991-2000
    0xD4A8, 0xD4A0, 0xDA50, 0x5AA8, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950, // 2001-2010
    0xB4A0, 0xB550, 0xAD50, 0x55A8, 0x4BA0, 0xA5B0, 0x52B8, 0x52B0, 0xA930, 0x74A8, // 2011-2020
    0x6AA0, 0xAD50, 0x4DA8, 0x4B60, 0xA570, 0xA4E0, 0xD260, 0xE930, 0xD530, 0x5AA0, // 2021-2030
    0x6B50, 0x96D0, 0x4AE8, 0x4AD0, 0xA4D0, 0xD258, 0xD250, 0xD520, 0xDAA0, 0xB5A0, // 2031-2040
    0x56D0, 0x4AD8, 0x49B0, 0xA4B8, 0xA4B0, 0xAA50, 0xB528, 0x6D20, 0xADA0, 0x55B0, // 2041-2050
};

// Leap months, one nibble per year: year 1901 + k sits in byte k / 2, in the high nibble when k
// is even. The nibble is the month that the leap month follows, 0 for a year without one.
constexpr std::array<quint8, (kLastYear - kFirstYear + 2) / 2> kLeapMonths = {
    0x00, 0x50, 0x04, 0x00, 0x20, // 1901-1910
    0x60, 0x05, 0x00, 0x20, 0x70, // 1911-1920
    0x05, 0x00, 0x40, 0x02, 0x06, // 1921-1930
    0x00, 0x50, 0x03, 0x07, 0x00, // 1931-1940
    0x60, 0x04, 0x00, 0x20, 0x70, // 1941-1950
    0x05, 0x00, 0x30, 0x80, 0x06, // 1951-1960
    0x00, 0x40, 0x03, 0x07, 0x00, // 1961-1970
    0x50, 0x04, 0x08, 0x00, 0x60, // 1971-1980
    0x04, 0x0A, 0x00, 0x60, 0x05, // 1981-1990
    0x00, 0x30, 0x80, 0x05, 0x00, // 1991-2000
    0x40, 0x02, 0x07, 0x00, 0x50, // 2001-2010
    0x04, 0x09, 0x00, 0x60, 0x04, // 2011-2020
    0x00, 0x20, 0x60, 0x05, 0x00, // 2021-2030
    0x30, 0xB0, 0x06, 0x00, 0x50, // 2031-2040
    0x02, 0x07, 0x00, 0x50, 0x03, // 2041-2050
};

// 1901-01-01 is lunar 1900-11-11; that month has 29 days and the twelfth month 30, so lunar
// 1901 begins 49 days later, on 1901-02-19.
constexpr int kLunar1900 = 1900;
// Lunar 1900-11-11 to 11-29 are spans 0 to 18, so span 19 is the first day of the twelfth month;
// 19 plus that month's 30 days gives 49, the span of lunar 1901-01-01.
constexpr int kSpanOfTwelfthMonth1900 = 19;
constexpr int kSpanOfNewYear1901 = 49;
constexpr int kFirstDayNumberOf1901 = 11;

constexpr bool inTables(int lunarYear) {
    return lunarYear >= kFirstYear && lunarYear <= kLastYear;
}

// Example: 1904 has k = 3 and is read from byte 1, low nibble; 1903 (k = 2) shares that byte in
// the high nibble. The year must lie in the tables, because the index is not checked.
constexpr int leapMonthOf(int lunarYear) {
    const int k = lunarYear - kFirstYear;
    const int packed = kLeapMonths[k / 2];
    return k % 2 == 0 ? packed >> 4 : packed & 0x0F;
}

// Days of the month at a position (0-based, leap month counted) of a year in the tables.
constexpr int daysAtPosition(int lunarYear, int position) {
    // Position 0 reads bit 15 and position 12, the last a leap year has, reads bit 3, so the three
    // lowest bits are not read by any caller in this file.
    return (kMonthSizes[lunarYear - kFirstYear] >> (15 - position)) & 1 ? 30 : 29;
}

constexpr int daysOfTabledYear(int lunarYear) {
    const int months = leapMonthOf(lunarYear) == 0 ? 12 : 13;
    int days = 0;
    for (int position = 0; position < months; ++position)
        days += daysAtPosition(lunarYear, position);
    return days;
}

// Span of the last day of lunar 2050 (2051-02-10).
constexpr int lastSpan() {
    // Starting at 49 counts lunar 1900's tail before lunar 1901. Adding every tabled year's length
    // gives the span of the day after lunar 2050, and the minus one steps back to its last day.
    int span = kSpanOfNewYear1901;
    for (int year = kFirstYear; year <= kLastYear; ++year)
        span += daysOfTabledYear(year);
    return span - 1;
}
constexpr int kLastSpan = lastSpan();
static_assert(kLastSpan == 54827, "lunar 2050 ends on 2051-02-10, 54827 days after 1901-01-01");

QDate firstDay() {
    return QDate(kFirstYear, 1, 1);
}

void checkMonth(quint16 lunarMonth) {
    if (lunarMonth < 1 || lunarMonth > 12)
        throw std::out_of_range("lunar month " + std::to_string(lunarMonth) + " is not 1..12");
}

void checkYearNotPastTables(quint16 lunarYear) {
    if (lunarYear > kLastYear)
        throw std::out_of_range("lunar year " + std::to_string(lunarYear) +
                                " lies past the lunar tables (they end with 2050)");
}

quint16 lowHalf(quint32 value) {
    return static_cast<quint16>(value & 0xFFFF);
}
quint16 highHalf(quint32 value) {
    return static_cast<quint16>(value >> 16);
}

struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Walks the tables from lunar 1901-01-01; span counts the days after it.
LunarDate walkFromNewYear1901(int span) {
    int year = kFirstYear;
    // LunarYearDays throws past 2050. Callers pass at most kLastSpan minus 49, which is less than
    // the summed length of 1901–2050, so the loop stops in 2050 at the latest.
    while (span >= LunarYearDays(year)) {
        span -= LunarYearDays(year);
        ++year;
    }
    const int leapMonth = GetLeapMonth(year);
    int month = 1;
    // Each step removes a month's regular days and, for the leap month, its leap days too.
    // Example: span 35, a 30-day first month and no leap month after it leaves 5 in month 2,
    // giving day 6.
    for (;;) {
        const quint32 days = LunarMonthDays(year, month);
        if (span < lowHalf(days)) break;
        span -= lowHalf(days);
        if (month == leapMonth) {
            if (span < highHalf(days)) break; // a day of the leap month, reported with the month it follows
            span -= highHalf(days);
        }
        ++month;
    }
    return {year, month, span + 1};
}

LunarDate lunarDateOfSpan(int span) {
    // Spans 0..18 are 1900-11-11..29 and spans 19..48 are 1900-12-01..30; for example, span 48
    // gives 48 - 19 + 1 = 30. From span 49 on, the tables take over.
    if (span < kSpanOfTwelfthMonth1900) return {kLunar1900, 11, span + kFirstDayNumberOf1901};
    if (span < kSpanOfNewYear1901) return {kLunar1900, 12, span - kSpanOfTwelfthMonth1900 + 1};
    return walkFromNewYear1901(span - kSpanOfNewYear1901);
}

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

// yyyy<afterYear>mm<afterMonth>d<afterDay>: the day without a leading zero.
QString solarText(const QDate& date, QStringView afterYear, QStringView afterMonth, QStringView afterDay) {
    // The year is zero-padded to four digits and the month to two, while the day keeps its plain
    // number: 2024-03-07 gives "2024-03-7" in format 2.
    QString text = QString::number(date.year()).rightJustified(4, u'0');
    text.append(afterYear).append(twoDigits(date.month())).append(afterMonth);
    text.append(QString::number(date.day())).append(afterDay);
    return text;
}

QString withDigits(QString text, QStringView digits) {
    for (QChar& c : text) {
        // Each ASCII digit indexes the ten-character table, so '0' takes the first character and
        // '9' the last; other characters, such as 年, pass unchanged.
        if (c >= u'0' && c <= u'9') c = digits[c.unicode() - u'0'];
    }
    return text;
}

QString lunarText(const QDate& date) {
    quint16 year = 0, month = 0, day = 0;
    // Outside the tables the conversion fails and the text is empty; a day of a leap month prints
    // with the month it follows.
    if (!GetLunarDate(date, year, month, day)) return {};
    return twoDigits(month) + u'-' + twoDigits(day);
}

} // namespace

quint16 GetLeapMonth(quint16 lunarYear) {
    return inTables(lunarYear) ? static_cast<quint16>(leapMonthOf(lunarYear)) : 0;
}

quint32 LunarMonthDays(quint16 lunarYear, quint16 lunarMonth) {
    checkMonth(lunarMonth);
    // Every month before 1901 counts as 30 days with no leap month, which makes such a year 360
    // days in LunarYearDays.
    if (lunarYear < kFirstYear) return 30;
    checkYearNotPastTables(lunarYear);
    const int leapMonth = leapMonthOf(lunarYear);
    // Months after the leap month sit one position later in the table. Example: with a leap month
    // after month 4, month 4 is at position 3, its leap month at 4 and month 5 at 5.
    const int position = lunarMonth - 1 + (leapMonth != 0 && lunarMonth > leapMonth ? 1 : 0);
    const quint32 days = daysAtPosition(lunarYear, position);
    const quint32 leapDays = lunarMonth == leapMonth ? daysAtPosition(lunarYear, position + 1) : 0;
    // Example: a 30-day month followed by a 29-day leap month gives 29 << 16 | 30.
    return leapDays << 16 | days;
}

int LunarYearDays(quint16 lunarYear) {
    int days = 0;
    for (quint16 month = 1; month <= 12; ++month) {
        const quint32 both = LunarMonthDays(lunarYear, month);
        days += lowHalf(both) + highHalf(both);
    }
    return days;
}

int CalcDateDiff(const QDate& start, const QDate& end) {
    const qint64 days = start.daysTo(end);
    // daysTo returns a 64-bit count, so a gap beyond the int range is refused instead of
    // truncated.
    if (days < std::numeric_limits<int>::min() || days > std::numeric_limits<int>::max())
        throw std::out_of_range("the days between " + start.toString(Qt::ISODate).toStdString() + " and " +
                                end.toString(Qt::ISODate).toStdString() + " do not fit an int");
    return static_cast<int>(days);
}

bool GetLunarDate(const QDate& date, quint16& year, quint16& month, quint16& day) {
    const bool inRange = date.isValid() && date >= firstDay() && date <= firstDay().addDays(kLastSpan);
    if (!inRange) {
        year = month = day = 0;
        return false;
    }
    return l_CalcLunarDate(CalcDateDiff(firstDay(), date), year, month, day);
}

bool l_CalcLunarDate(int span, quint16& year, quint16& month, quint16& day) {
    // The outputs are zeroed first, so a false result always leaves zeros.
    year = month = day = 0;
    if (span < 0 || span > kLastSpan) return false;
    const LunarDate lunar = lunarDateOfSpan(span);
    year = static_cast<quint16>(lunar.year);
    month = static_cast<quint16>(lunar.month);
    day = static_cast<quint16>(lunar.day);
    return true;
}

// Formats 5 and 6 build format 4 and then swap its digits, so they keep its padding: the month
// keeps its leading zero digit and the day has none.
QString FormatDate(int format, const QDate& date) {
    if (!date.isValid()) return {};
    switch (format) {
    case 1:
        return lunarText(date);
    case 2:
        return solarText(date, u"-", u"-", u"");
    case 3:
        return solarText(date, u"/", u"/", u"");
    case 4:
        return solarText(date, u"年", u"月", u"日");
    case 5:
        return withDigits(FormatDate(4, date), u"○一二三四五六七八九");
    case 6:
        return withDigits(FormatDate(4, date), u"零壹贰叁肆伍陆柒捌玖");
    default:
        return {};
    }
}

QString lunarMonthDay(const QDate& date) {
    return FormatDate(1, date);
}

} // namespace vs::calendar
