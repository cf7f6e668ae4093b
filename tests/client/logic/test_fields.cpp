// The number fields' rules: which texts each kind of field admits and what value a text is.

#include "shell/fields/numberrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace vs;
using namespace vs::client;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

struct MoneyCase {
    const char* text;
    int decimals;
    std::optional<std::int64_t> raw; // ten-thousandths; nullopt: no number
};

class MoneyText : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyText, RoundsToTheFieldsDecimalsHalfAwayFromZero) {
    const MoneyCase c = GetParam();
    const auto value = moneyFromText(q(c.text), c.decimals);
    ASSERT_EQ(value.has_value(), c.raw.has_value()) << c.text;
    if (c.raw) {
        EXPECT_EQ(value->raw(), *c.raw) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MoneyText,
    ::testing::Values(
        // a blank field is 0; a lone sign or point is no number yet
        MoneyCase{"", 2, 0}, MoneyCase{"  ", 2, 0}, MoneyCase{"-", 2, std::nullopt},
        MoneyCase{"+", 2, std::nullopt}, MoneyCase{".", 2, std::nullopt}, MoneyCase{"-.", 2, std::nullopt},
        // exact figures
        MoneyCase{"12", 2, 120000}, MoneyCase{" 12.5 ", 2, 125000}, MoneyCase{"-0.01", 2, -100},
        MoneyCase{"+3.", 2, 30000}, MoneyCase{".25", 2, 2500}, MoneyCase{"0.0001", 4, 1},
        // more decimals than the field keeps: half away from zero, both signs
        MoneyCase{"3.456", 2, 34600}, MoneyCase{"3.455", 2, 34600}, MoneyCase{"-3.455", 2, -34600},
        MoneyCase{"12.6", 0, 130000}, MoneyCase{"12.4", 0, 120000}, MoneyCase{"2.5", 0, 30000},
        // no number
        MoneyCase{"1,5", 2, std::nullopt}, MoneyCase{"abc", 2, std::nullopt},
        MoneyCase{"1.2.3", 2, std::nullopt}, MoneyCase{"--1", 2, std::nullopt},
        MoneyCase{"１２", 2, std::nullopt}));

// Both readers take a blank text as zero. On a text that is not a number, moneyOrThrow throws
// std::invalid_argument and moneyOrZero returns zero. A lone sign or point, even with surrounding
// spaces, counts as unfinished.
TEST(MoneyText, ThrowingAndLenientReadersAgreeOnNumbers) {
    EXPECT_EQ(moneyOrThrow(q("7.5")), moneyOrZero(q("7.5")));
    EXPECT_TRUE(moneyOrThrow(q("")).isZero());
    EXPECT_THROW(moneyOrThrow(q("7,5")), std::invalid_argument);
    EXPECT_THROW(moneyOrThrow(q("-")), std::invalid_argument);
    EXPECT_TRUE(moneyOrZero(q("7,5")).isZero());
    EXPECT_TRUE(moneyOrZero(q("-")).isZero()); // while typing
    EXPECT_TRUE(isUnfinishedNumber(q(" -. ")));
    EXPECT_FALSE(isUnfinishedNumber(q("-1")));
}

// Quantities are kept in thousandths, so 0.0015 rounds to 2 and 1.5 is shown with three decimals.
TEST(QuantityText, ThousandthsAndFloatingQuantity) {
    EXPECT_EQ(thousandthsFromText(q("1")), 1000);
    EXPECT_EQ(thousandthsFromText(q("-2.5")), -2500);
    EXPECT_EQ(thousandthsFromText(q("0.0015")), 2);
    EXPECT_EQ(thousandthsFromText(q("")), 0);
    EXPECT_EQ(thousandthsFromText(q("x")), std::nullopt);
    EXPECT_DOUBLE_EQ(quantityOrZero(q("1.25")), 1.25);
    EXPECT_DOUBLE_EQ(quantityOrZero(q("x")), 0.0);
    EXPECT_EQ(quantityFieldText(1.5), q("1.500"));
}

// A blank text is 0, but a lone sign or a fraction throws, while the typing reader gives 0 for
// them.
TEST(WholeNumberText, BlankIsZeroFractionsAreRefused) {
    EXPECT_EQ(wholeNumberOrZero(q(" 12 ")), 12);
    EXPECT_EQ(wholeNumberOrZero(q("")), 0);
    EXPECT_EQ(wholeNumberOrZero(q("-3")), -3);
    EXPECT_THROW(wholeNumberOrZero(q("-")), std::invalid_argument);
    EXPECT_THROW(wholeNumberOrZero(q("1.5")), std::invalid_argument);
    EXPECT_EQ(wholeNumberWhileTyping(q("1.5")), 0);
    EXPECT_EQ(wholeNumberWhileTyping(q("42")), 42);
}

// The rules of the other kinds of field: the payment rule itself is checked with its keys.
TEST(NumberRules, QuantityAndWholeNumberTexts) {
    // A quantity allows a sign, up to nine integer digits, three decimals and a trailing point,
    // but no exponent. A whole number allows up to eight digits with no sign and no point.
    for (const char* ok : {"", "-1.234", "123456789", "1."})
        EXPECT_TRUE(isNumberFieldText(q(ok), kQuantityRule)) << ok;
    for (const char* bad : {"1.2345", "1234567890", "1e3"})
        EXPECT_FALSE(isNumberFieldText(q(bad), kQuantityRule)) << bad;
    for (const char* ok : {"", "0", "12345678"})
        EXPECT_TRUE(isNumberFieldText(q(ok), kWholeNumberRule)) << ok;
    for (const char* bad : {"-1", "+1", "1.", "123456789"})
        EXPECT_FALSE(isNumberFieldText(q(bad), kWholeNumberRule)) << bad;
    // A point typed into a whole number is refused, and a third decimal typed after "1.23" is
    // accepted.
    EXPECT_FALSE(numberKeyAccepted(q("12"), 2, 0, u'.', kWholeNumberRule));
    EXPECT_TRUE(numberKeyAccepted(q("1.23"), 4, 0, u'4', kQuantityRule));
}

// The shop's decimals pass through unchanged, and a negative value gives whole yuan.
TEST(SettledAmount, ShopDecimalsOrWholeYuan) {
    EXPECT_EQ(settledAmountDecimals(2), 2);
    EXPECT_EQ(settledAmountDecimals(0), 0);
    EXPECT_EQ(settledAmountDecimals(-1), 0);
}

} // namespace
