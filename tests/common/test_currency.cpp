/*
 * Tests for Currency, fixed-point money whose raw() counts ten-thousandths, so 12.5 is 125000.
 * They cover parsing with a rounding mode, formatting at two and four decimals and in plain form,
 * the three rounding modes, conversion from double, and arithmetic that throws std::overflow_error
 * when it leaves the int64 range.
 */
#include "common/currency.h"

#include <gtest/gtest.h>

using vs::Currency;
using vs::RoundingMode;

TEST(Currency, ParsesAndFormatsExactly) {
    struct Case {
        const char* text;
        std::int64_t raw;
        const char* two;
        const char* wire;
    } cases[] = {
        {"0", 0, "0.00", "0.0000"},
        {"12.5", 125000, "12.50", "12.5000"},
        {"-0.0001", -1, "0.00", "-0.0001"},
        {" 3.14159 ", 31416, "3.14", "3.1416"},
        {"+7", 70000, "7.00", "7.0000"},
        {"0.005", 50, "0.01", "0.0050"},
        {"-0.005", -50, "-0.01", "-0.0050"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.58", "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = Currency::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->raw(), c.raw);
        EXPECT_EQ(v->toString(2), QString::fromLatin1(c.two));
        EXPECT_EQ(v->toWireString(), QString::fromLatin1(c.wire));
    }
    // Empty, stray or repeated points, trailing letters, and a twenty-digit number past the range
    // all fail.
    for (const char* bad : {"", "abc", "1.2.3", "12a", ".", "-", "99999999999999999999"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

// HalfEven sends ties to the even digit: 2.5 → 2, 3.5 → 4 and 1.245 → 1.24. 1.2451 lies above the
// tie, so it gives 1.25.
TEST(Currency, RoundsByTheThreeModes) {
    struct Case {
        const char* value;
        int decimals;
        RoundingMode mode;
        const char* expected;
    } cases[] = {
        {"2.5", 0, RoundingMode::HalfEven, "2"},           {"3.5", 0, RoundingMode::HalfEven, "4"},
        {"-2.5", 0, RoundingMode::HalfEven, "-2"},         {"2.5", 0, RoundingMode::HalfAwayFromZero, "3"},
        {"-2.5", 0, RoundingMode::HalfAwayFromZero, "-3"}, {"2.99", 0, RoundingMode::TowardZero, "2"},
        {"-2.99", 0, RoundingMode::TowardZero, "-2"},      {"1.235", 2, RoundingMode::HalfEven, "1.24"},
        {"1.245", 2, RoundingMode::HalfEven, "1.24"},      {"1.2451", 2, RoundingMode::HalfEven, "1.25"},
        {"10.19", 1, RoundingMode::TowardZero, "10.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.decimals));
        const Currency v = Currency::parseOrThrow(QString::fromLatin1(c.value));
        EXPECT_EQ(v.rounded(c.decimals, c.mode), Currency::parseOrThrow(QString::fromLatin1(c.expected)));
    }
    // Extra digits of a parsed text round by the mode too.
    EXPECT_EQ(Currency::parse(u"0.00005", RoundingMode::HalfEven)->raw(), 0);
    EXPECT_EQ(Currency::parse(u"0.00015", RoundingMode::HalfEven)->raw(), 2);
    EXPECT_EQ(Currency::parse(u"0.000051", RoundingMode::HalfEven)->raw(), 1);
    EXPECT_EQ(Currency::parse(u"0.00019", RoundingMode::TowardZero)->raw(), 1);
}

TEST(Currency, DoublesComeInByTheirDecimalText) {
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet reading it by its decimal text gives exactly
    // 3000. -1234.56789 rounds to -12345679.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(19.99 * 3).raw(), 599700);
    EXPECT_EQ(Currency::fromDouble(1e-5).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(-1234.56789).raw(), -12345679);
    EXPECT_THROW(Currency::fromDouble(1e300), std::overflow_error);
    EXPECT_EQ(Currency::parseOrThrow(u"19.99").times(3.0), Currency::parseOrThrow(u"59.97"));
    // times(0.95) on 100 gives exactly 95, with no binary residue.
    EXPECT_EQ(Currency::parseOrThrow(u"100").times(0.95), Currency::fromYuan(95));
}

TEST(Currency, ArithmeticIsExactAndOverflowIsLoud) {
    Currency total;
    // Ten additions of 0.1 reach exactly 1.
    for (int i = 0; i < 10; ++i)
        total += Currency::parseOrThrow(u"0.1");
    EXPECT_EQ(total, Currency::fromYuan(1));
    EXPECT_EQ(Currency::fromYuan(5) - Currency::parseOrThrow(u"7.25"), Currency::parseOrThrow(u"-2.25"));
    EXPECT_LT(Currency::parseOrThrow(u"-0.0001"), Currency());
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency::fromRaw(1), std::overflow_error);
    // INT64_MIN has no positive counterpart, so negating it throws, though it still formats.
    EXPECT_THROW(-Currency::fromRaw(INT64_MIN), std::overflow_error);
    EXPECT_EQ(Currency::fromRaw(INT64_MIN).toString(4), QStringLiteral("-922337203685477.5808"));
}

TEST(Currency, PlainTextDropsTrailingZeros) {
    // toPlainString drops trailing zeros, and the point too when the value is whole.
    const std::pair<const char*, const char*> cases[] = {{"12.5", "12.5"},     {"100", "100"},
                                                         {"0.0001", "0.0001"}, {"-3.10", "-3.1"},
                                                         {"0", "0"},           {"123.45", "123.45"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Currency::parseOrThrow(QString::fromLatin1(in)).toPlainString(), QString::fromLatin1(out))
            << in;
}
