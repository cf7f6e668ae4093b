// Lunar calendar: the tables, the solar -> lunar conversion and the date texts.
// Expected lunar dates were taken from independent lunar calendar implementations (an astronomical
// one and one built from the Hong Kong Observatory's published calendar), which agree on every day.

#include "shell/calendar.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

using namespace vs::calendar;

namespace {

// Plain value triple for a lunar date, so GetLunarDate results can be compared with the defaulted
// == and printed by gtest through the operator<< below.
struct Lunar {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Lunar&) const = default;
};

// Prints year-month-day without zero padding, so a failing EXPECT_EQ shows the lunar date as
// 2024-8-15.
std::ostream& operator<<(std::ostream& out, const Lunar& l) {
    return out << l.year << '-' << l.month << '-' << l.day;
}

// Returns nullopt when GetLunarDate reports failure, so a day outside the tables fails a
// comparison against any expected Lunar instead of comparing the zeros it leaves behind.
std::optional<Lunar> lunarOf(const QDate& date) {
    quint16 y = 1, m = 1, d = 1;
    if (!GetLunarDate(date, y, m, d)) return std::nullopt;
    return Lunar{y, m, d};
}

// Parses yyyy-MM-dd; a malformed string gives an invalid QDate, which GetLunarDate rejects, so a
// typo in a case shows up as a failed check.
QDate day(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// First solar day the tables cover; it is lunar 1900-11-11 and has span 0.
const QDate kFirstDay(1901, 1, 1);
const QDate kLastDay(2051, 2, 10); // last day of lunar 2050
// Day offset of kLastDay from kFirstDay, as CalcDateDiff confirms below; l_CalcLunarDate accepts
// this span and rejects the next one.
constexpr int kLastSpan = 54827;

// LunarMonthDays packs two sizes into one value: the low 16 bits are the ordinary month and the
// high 16 bits are the leap month that follows it, or 0 when there is none.
quint16 low(quint32 v) {
    return v & 0xFFFF;
}
quint16 high(quint32 v) {
    return v >> 16;
}

// Month sizes of a year in calendar order (leap month after the month it follows).
std::vector<int> sizesOf(quint16 year) {
    std::vector<int> sizes;
    // Appends each leap month right after its ordinary month, giving 12 or 13 entries; for 2023,
    // month 2 adds 30 and then 29.
    for (quint16 m = 1; m <= 12; ++m) {
        const quint32 both = LunarMonthDays(year, m);
        sizes.push_back(low(both));
        if (high(both) != 0) sizes.push_back(high(both));
    }
    return sizes;
}

// The same read straight from a month-size word: bit 15 first, a set bit is 30 days.
std::vector<int> sizesOfWord(quint16 word, int months) {
    std::vector<int> sizes;
    for (int i = 0; i < months; ++i)
        sizes.push_back((word >> (15 - i)) & 1 ? 30 : 29);
    return sizes;
}

} // namespace

// Each row pins one year three ways: its leap month number, its length in days, and its month
// sizes as the word spells them. The leap flag chooses whether 12 or 13 bits of the word are read.
TEST(LunarTables, RowsDecodeToTheirWordsLeapMonthsAndYearLengths) {
    struct Row {
        quint16 year;
        quint16 word;
        quint16 leap;
        int days;
    };
    const Row rows[] = {
        {1901, 0x4AE0, 0, 354},
        {1902, 0xA570, 0, 355},
        {1903, 0x5268, 5, 383},
        {2000, 0xC960, 0, 354},
        {2020, 0x74A8, 4, 384},
        {2023, 0x4DA8, 2, 384},
        {2024, 0x4B60, 0, 354},
        // the third month of 2025 has 30 days (2025-04-27 is its 30th); the often copied 0x9570 has 29
        {2025, 0xA570, 6, 384},
        {2033, 0x4AE8, 11, 384},
        {2050, 0x55B0, 3, 384},
        // rows the often copied table gets wrong
        {1914, 0xD528, 5, 384},
        {1915, 0xB540, 0, 354},
        {1916, 0xD6A0, 0, 355},
        {1920, 0x4970, 0, 354},
        {1989, 0x9570, 0, 355},
        {2013, 0xAD50, 0, 355},
    };
    for (const Row& r : rows) {
        // Tags every failure in this pass with its year, since the loop alone would not say which
        // row failed.
        SCOPED_TRACE(r.year);
        EXPECT_EQ(GetLeapMonth(r.year), r.leap);
        EXPECT_EQ(LunarYearDays(r.year), r.days);
        // Comparing whole vectors checks the number of months as well as each size and their
        // order.
        EXPECT_EQ(sizesOf(r.year), sizesOfWord(r.word, r.leap ? 13 : 12));
    }
}

// Year 1900 answers fixed values instead of throwing, while 2051 and month numbers 0 or 13 throw
// out_of_range.
TEST(LunarTables, LeapMonthOf2023AndYearsOutsideTheTables) {
    EXPECT_EQ(GetLeapMonth(2023), 2);
    EXPECT_EQ(low(LunarMonthDays(2023, 2)), 30);
    EXPECT_EQ(high(LunarMonthDays(2023, 2)), 29);
    // Only the year's leap month carries a second size; the month after it has a high half of 0.
    EXPECT_EQ(high(LunarMonthDays(2023, 3)), 0);
    EXPECT_EQ(LunarYearDays(2023), 384);

    EXPECT_EQ(GetLeapMonth(1900), 0);
    EXPECT_EQ(GetLeapMonth(2051), 0);
    EXPECT_EQ(LunarMonthDays(1900, 7), 30u);
    EXPECT_EQ(LunarYearDays(1900), 360);
    EXPECT_THROW(LunarMonthDays(2051, 1), std::out_of_range);
    EXPECT_THROW(LunarYearDays(2051), std::out_of_range);
    EXPECT_THROW(LunarMonthDays(2023, 0), std::out_of_range);
    EXPECT_THROW(LunarMonthDays(2023, 13), std::out_of_range);
}

// The leap month is reported with the number of the month it follows, so 2023-03-22 gives
// 2023-2-1, just as the first day of the ordinary second month would.
TEST(LunarDate, DaysCheckedAgainstTheReferenceCalendar) {
    struct Case {
        const char* solar;
        Lunar lunar;
    };
    const Case cases[] = {
        // worked examples
        {"2024-02-10", {2024, 1, 1}},
        {"2023-03-22", {2023, 2, 1}}, // first day of the leap second month
        {"2023-04-20", {2023, 3, 1}},
        {"2024-09-17", {2024, 8, 15}},
        // lunar new years
        {"1901-02-19", {1901, 1, 1}},
        {"1902-02-08", {1902, 1, 1}},
        {"1910-02-10", {1910, 1, 1}},
        {"1912-02-18", {1912, 1, 1}},
        {"1920-02-20", {1920, 1, 1}},
        {"1933-01-26", {1933, 1, 1}},
        {"1949-01-29", {1949, 1, 1}},
        {"1950-02-17", {1950, 1, 1}},
        {"1966-01-21", {1966, 1, 1}},
        {"1978-02-07", {1978, 1, 1}},
        {"1984-02-02", {1984, 1, 1}},
        {"1989-02-06", {1989, 1, 1}},
        {"2000-02-05", {2000, 1, 1}},
        {"2001-01-24", {2001, 1, 1}},
        {"2008-02-07", {2008, 1, 1}},
        {"2013-02-10", {2013, 1, 1}},
        {"2020-01-25", {2020, 1, 1}},
        {"2021-02-12", {2021, 1, 1}},
        {"2023-01-22", {2023, 1, 1}},
        {"2025-01-29", {2025, 1, 1}},
        {"2026-02-17", {2026, 1, 1}},
        {"2033-01-31", {2033, 1, 1}},
        {"2034-02-19", {2034, 1, 1}},
        {"2044-01-30", {2044, 1, 1}},
        {"2050-01-23", {2050, 1, 1}},
        {"2050-01-22", {2049, 12, 29}},
        // days the often copied table gets wrong
        {"1914-11-17", {1914, 10, 1}},
        {"1916-02-02", {1915, 12, 29}},
        {"1916-02-03", {1916, 1, 1}},
        {"1920-11-10", {1920, 10, 1}},
        {"1989-07-31", {1989, 6, 29}},
        {"1989-08-01", {1989, 6, 30}},
        {"2013-06-08", {2013, 5, 1}},
        {"2025-04-27", {2025, 3, 30}},
        {"2025-04-28", {2025, 4, 1}},
        // days where some published calendars disagree
        {"1933-07-22", {1933, 5, 30}}, // last day of the leap fifth month
        {"1933-08-21", {1933, 7, 1}},
        {"1926-04-12", {1926, 3, 1}},
        {"1935-07-30", {1935, 7, 1}},
        {"1945-09-06", {1945, 8, 1}},
        {"2007-09-11", {2007, 8, 1}},
        // ends of the range
        {"1901-01-01", {1900, 11, 11}},
        {"2051-02-10", {2050, 12, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solar);
        // Compares an optional against a Lunar, so a nullopt from lunarOf is reported as a
        // mismatch rather than aborting the loop.
        EXPECT_EQ(lunarOf(day(c.solar)), c.lunar);
    }
}

// The day before a leap month must be the last day of the ordinary month with the same number. For
// 2023, 2023-03-22 is 2023-2-1, and 2023-03-21 must be 2023-2-30 because ordinary month 2 of 2023
// has 30 days.
TEST(LunarDate, LeapMonthsBeginWhereTheReferenceCalendarSays) {
    struct Case {
        const char* firstDay; // first day of the leap month
        int year;
        int leapMonth;
    };
    const Case cases[] = {
        {"1903-06-25", 1903, 5},  {"1914-06-23", 1914, 5}, {"1925-05-22", 1925, 4}, {"1933-06-23", 1933, 5},
        {"1936-04-21", 1936, 3},  {"1947-03-23", 1947, 2}, {"1957-09-24", 1957, 8}, {"1968-08-24", 1968, 7},
        {"1984-11-23", 1984, 10}, {"1990-06-23", 1990, 5}, {"2001-05-23", 2001, 4}, {"2014-10-24", 2014, 9},
        {"2020-05-23", 2020, 4},  {"2023-03-22", 2023, 2}, {"2025-07-25", 2025, 6}, {"2033-12-22", 2033, 11},
        {"2044-08-23", 2044, 7},  {"2050-04-21", 2050, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstDay);
        const QDate first = day(c.firstDay);
        EXPECT_EQ(GetLeapMonth(c.year), c.leapMonth);
        EXPECT_EQ(lunarOf(first), (Lunar{c.year, c.leapMonth, 1}));
        // the day before ends the ordinary month of the same number
        const int ordinaryDays = low(LunarMonthDays(c.year, c.leapMonth));
        EXPECT_EQ(lunarOf(first.addDays(-1)), (Lunar{c.year, c.leapMonth, ordinaryDays}));
    }
}

// A span counts days from kFirstDay. Month 11 runs from day 11 to day 29 and takes spans 0 to 18;
// the 30 days of month 12 take spans 19 to 48; span 49, 1901-02-19, is lunar new year 1901.
TEST(LunarDate, DaysBeforeLunar1901BelongToItsLastTwoMonths) {
    struct Case {
        int span;
        Lunar lunar;
    };
    const Case cases[] = {
        {0, {1900, 11, 11}},  {18, {1900, 11, 29}}, {19, {1900, 12, 1}},
        {48, {1900, 12, 30}}, {49, {1901, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        quint16 y = 0, m = 0, d = 0;
        ASSERT_TRUE(l_CalcLunarDate(c.span, y, m, d));
        EXPECT_EQ((Lunar{y, m, d}), c.lunar);
        // Checks that l_CalcLunarDate and GetLunarDate agree when reached through the same offset.
        EXPECT_EQ(lunarOf(kFirstDay.addDays(c.span)), c.lunar);
    }
}

// Walks every day of the range: each lunar day follows the previous one, months end after the
// days the tables give them, a month number repeats only as the year's leap month, and each
// year lasts LunarYearDays.
TEST(LunarDate, EveryDayOfTheRangeFollowsThePreviousOne) {
    // inLeapMonth records whether prev lies in a leap month, which its number alone cannot show
    // because the leap month repeats the ordinary one's number.
    Lunar prev = *lunarOf(kFirstDay);
    bool inLeapMonth = false;
    int daysOfYear = 0;
    int leapMonthsOfYear = 0;
    // Reads the high half of the pair while inside the leap month and the low half otherwise.
    const auto endOfMonthDays = [&] {
        const quint32 both = LunarMonthDays(prev.year, prev.month);
        return inLeapMonth ? high(both) : low(both);
    };
    const auto checkYearEnded = [&] {
        EXPECT_EQ(daysOfYear, LunarYearDays(prev.year)) << "lunar year " << prev.year;
        EXPECT_EQ(leapMonthsOfYear, GetLeapMonth(prev.year) != 0 ? 1 : 0) << "lunar year " << prev.year;
    };
    for (QDate date = kFirstDay.addDays(1); date <= kLastDay; date = date.addDays(1)) {
        const std::optional<Lunar> cur = lunarOf(date);
        ASSERT_TRUE(cur) << date.toString(Qt::ISODate).toStdString();
        const Lunar next{prev.year, prev.month, prev.day + 1};
        // Any day that is not simply the previous day plus one must start a month at day 1, in one
        // of three ways.
        if (*cur != next) {
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            ASSERT_EQ(cur->day, 1) << "after " << prev;
            if (prev.year > 1900) { // lunar 1900 only has its last two months here
                EXPECT_EQ(prev.day, endOfMonthDays()) << "month ending " << prev;
            }
            // The leap month may begin only once per month number: the same number, not already in
            // the leap month, and the year's leap month must be exactly that number.
            const bool leapBegins = cur->year == prev.year && cur->month == prev.month && !inLeapMonth &&
                                    GetLeapMonth(prev.year) == prev.month;
            const bool monthBegins = cur->year == prev.year && cur->month == prev.month + 1;
            const bool yearBegins = cur->year == prev.year + 1 && cur->month == 1 && prev.month == 12;
            ASSERT_TRUE(leapBegins || monthBegins || yearBegins) << prev << " -> " << *cur;
            // Any other transition leaves the leap month, since a leap month is always followed by
            // the next number or by a new year.
            inLeapMonth = leapBegins;
            leapMonthsOfYear += leapBegins ? 1 : 0;
            if (yearBegins) {
                // Runs before the counters reset, using prev.year, the year that just ended; lunar
                // 1900 is skipped because the range holds only part of it.
                if (prev.year > 1900) checkYearEnded();
                daysOfYear = 0;
                leapMonthsOfYear = 0;
            }
        }
        // Counted after a possible reset, so the new year's first day counts as day 1 of that
        // year.
        ++daysOfYear;
        prev = *cur;
    }
    // Lunar 2050 never sees a year begin inside the range, so its totals are checked here.
    EXPECT_EQ(prev, (Lunar{2050, 12, 29}));
    checkYearEnded();
}

// FNV-1a over "yyyy-MM-dd y m d\n" for every day of the range, as the reference calendar gives it.
TEST(LunarDate, WholeRangeMatchesTheReferenceFingerprint) {
    // Uses the FNV-1a 64-bit offset basis and, below, its prime, so a change to any single day's
    // line changes the result.
    quint64 hash = 0xcbf29ce484222325ULL;
    for (QDate date = kFirstDay; date <= kLastDay; date = date.addDays(1)) {
        // value() throws bad_optional_access if any day fails to convert, and gtest reports that
        // as an error in this test.
        const Lunar l = lunarOf(date).value();
        const QByteArray line = date.toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(l.year) +
                                ' ' + QByteArray::number(l.month) + ' ' + QByteArray::number(l.day) + '\n';
        for (const char c : line) {
            // The cast keeps a byte from being sign-extended before the XOR.
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
    }
    EXPECT_EQ(hash, 0x2f3852eddfd32bf4ULL);
}

// On failure every output is written as 0; the starting 7s show this. The dates are the day on
// each side of the range, far-off years and an invalid QDate.
TEST(LunarDate, DaysOutsideTheTablesGiveFalseAndZeros) {
    const QDate dates[] = {QDate(1900, 12, 31), kLastDay.addDays(1), QDate(1000, 1, 1), QDate(9999, 12, 31),
                           QDate()};
    for (const QDate& date : dates) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        quint16 y = 7, m = 7, d = 7;
        EXPECT_FALSE(GetLunarDate(date, y, m, d));
        EXPECT_EQ((Lunar{y, m, d}), (Lunar{0, 0, 0}));
        EXPECT_EQ(FormatDate(1, date), QString());
        EXPECT_EQ(lunarMonthDay(date), QString());
    }
    // Covers the neighbours of both ends, -1 and kLastSpan+1, and the int extremes.
    for (const int span : {-1, kLastSpan + 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(span);
        quint16 y = 7, m = 7, d = 7;
        EXPECT_FALSE(l_CalcLunarDate(span, y, m, d));
        EXPECT_EQ((Lunar{y, m, d}), (Lunar{0, 0, 0}));
    }
    quint16 y = 0, m = 0, d = 0;
    // The upper bound is inclusive: kLastSpan itself converts.
    EXPECT_TRUE(l_CalcLunarDate(kLastSpan, y, m, d));
    EXPECT_EQ((Lunar{y, m, d}), (Lunar{2050, 12, 29}));
}

// Returns the second date minus the first: from 2024-01-01 to 2024-03-01 is 31 days of January
// plus 29 of February, 60.
TEST(CalendarDates, CalcDateDiffCountsWholeDays) {
    EXPECT_EQ(CalcDateDiff(QDate(2024, 1, 1), QDate(2024, 3, 1)), 60);
    EXPECT_EQ(CalcDateDiff(QDate(2024, 3, 1), QDate(2024, 1, 1)), -60);
    EXPECT_EQ(CalcDateDiff(kFirstDay, kFirstDay), 0);
    EXPECT_EQ(CalcDateDiff(kFirstDay, kLastDay), kLastSpan);
}

// Format 1 gives the lunar month and day; 2 to 6 give solar texts with the month zero-padded and
// the day not; 5 writes each digit with ○ for zero; 6 uses the financial numerals; codes outside 1
// to 6 give an empty text.
TEST(CalendarDates, FormatDateTexts) {
    struct Case {
        int format;
        const char* date;
        const char* text;
    };
    const Case cases[] = {
        {1, "2024-09-17", "08-15"},
        {1, "2023-03-22", "02-01"}, // leap month keeps the number of the month it follows
        {1, "1901-01-01", "11-11"},
        {2, "2024-03-07", "2024-03-7"},
        {2, "2024-12-25", "2024-12-25"},
        {3, "2024-03-07", "2024/03/7"},
        {4, "2024-03-07", "2024年03月7日"},
        {5, "2024-03-07", "二○二四年○三月七日"},
        {5, "1990-10-10", "一九九○年一○月一○日"},
        {6, "2024-03-07", "贰零贰肆年零叁月柒日"},
        {6, "1985-11-28", "壹玖捌伍年壹壹月贰捌日"},
        {2, "2060-01-05", "2060-01-5"}, // solar texts need no lunar tables
        {0, "2024-03-07", ""},
        {7, "2024-03-07", ""},
        {-1, "2024-03-07", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.date);
        EXPECT_EQ(FormatDate(c.format, day(c.date)), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(lunarMonthDay(day("2024-09-17")), QStringLiteral("08-15"));
    // An invalid date gives an empty text even for a solar format.
    EXPECT_EQ(FormatDate(2, QDate()), QString());
}
