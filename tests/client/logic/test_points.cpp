// Points of a sale: the earning rule with its carried remainder, the deduction for the parts paid
// in points and vouchers, the points that pay an amount, and the rules read from the shop's
// parameters.

#include "points/pointsrules.h"
#include "shell/systemparams.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::points;

namespace {

// Parses exact decimal text into Currency. It throws on bad text, so a typo in a case fails
// loudly.
Currency money(const char* text) {
    return Currency::parseOrThrow(QString::fromUtf8(text));
}

// Builds rules from the three switches the tests vary. Any other member of PointRules keeps its
// default.
PointRules rules(int earnWhen, bool doubled = false, bool voucherEarnsNone = false) {
    PointRules r;
    r.earnWhen = earnWhen;
    r.doubled = doubled;
    r.voucherEarnsNone = voucherEarnsNone;
    return r;
}

// A sale fed to salePoints: amount A, money per point R, carried remainder C, special total S and
// extra points E, with the expected points, remainder and kept flag.
struct SaleCase {
    const char* name;
    int earnWhen;
    bool doubled;
    const char* amount; // A
    const char* rate;   // R
    const char* carried;
    const char* special;
    double extra;
    bool storedValue;
    double points;
    const char* remainder;
    bool kept;
};

void PrintTo(const SaleCase& c, std::ostream* os) {
    *os << c.name;
}

class SalePointsTest : public ::testing::TestWithParam<SaleCase> {};

// Worked example: 95 + 7.5 − 20 = 82.5. Dividing by 10 gives 8 points and a remainder of 2.5, and
// the extra 5 makes 13. Doubling gives 26. A sum below zero or a negative total is clipped to 0.
// With rate 0 the whole amount stays as remainder. Returns truncate toward zero: −55 + 3 = −52
// gives −5.
TEST_P(SalePointsTest, EarnsPointsAndCarriesTheRemainder) {
    const auto& c = GetParam();
    SaleFigures sale;
    sale.amount = money(c.amount);
    sale.perPoint = money(c.rate);
    sale.carried = money(c.carried);
    sale.specialTotal = money(c.special);
    sale.extraPoints = c.extra;
    sale.paidByStoredValue = c.storedValue;
    // With earnWhen 0, a sale paid by stored value earns nothing and keeps the carried 7.5. Paid
    // in cash, it earns as usual, and earnWhen 2 earns either way.
    const SalePoints got = salePoints(sale, rules(c.earnWhen, c.doubled));
    EXPECT_DOUBLE_EQ(got.points, c.points);
    EXPECT_EQ(got.remainder, money(c.remainder));
    EXPECT_EQ(got.remainderKept, c.kept);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rule, SalePointsTest, ::testing::Values(
    // name                          when dbl  A        R       C       S      E    stored  points rem    kept
    SaleCase{"worked example, cash",     1, false, "95",    "10",   "7.5",  "20",  5,   false, 13,   "2.5",  false},
    SaleCase{"worked example, doubled",  1, true,  "95",    "10",   "7.5",  "20",  5,   false, 26,   "2.5",  false},
    SaleCase{"recharge only, stored",    0, false, "95",    "10",   "7.5",  "20",  5,   true,  0,    "7.5",  true},
    SaleCase{"recharge only, cash",      0, false, "95",    "10",   "7.5",  "20",  5,   false, 13,   "2.5",  false},
    SaleCase{"both, stored value",       2, false, "95",    "10",   "7.5",  "20",  5,   true,  13,   "2.5",  false},
    SaleCase{"consumption, stored",      1, false, "30",    "10",   "0",    "0",   0,   true,  3,    "0",    false},
    SaleCase{"nothing due, extra 3",     1, false, "0",     "10",   "4",    "1",   3,   false, 3,    "3",    false},
    SaleCase{"nothing due, S over C",    1, false, "0",     "10",   "1",    "4",   3,   false, 3,    "0",    false},
    SaleCase{"below one point",          1, false, "9.99",  "10",   "0",    "0",   0,   false, 0,    "9.99", false},
    SaleCase{"rate 0 earns no points",   1, false, "50",    "0",    "0",    "0",   2,   false, 2,    "50",   false},
    SaleCase{"rate 2.50",                1, false, "11",    "2.5",  "0",    "0",   0,   false, 4,    "1",    false},
    SaleCase{"exact division 0.3/0.1",   1, false, "0.3",   "0.1",  "0",    "0",   0,   false, 3,    "0",    false},
    SaleCase{"remainder to 4 decimals",  1, false, "10.0001","3",   "0",    "0",   0,   false, 3,    "1.0001", false},
    SaleCase{"special above amount",     1, false, "10",    "10",   "0",    "30",  1,   false, 1,    "0",    false},
    SaleCase{"negative extra clipped",   1, false, "10",    "10",   "0",    "0",   -3,  false, 0,    "0",    false},
    SaleCase{"fractional extra",         1, false, "20",    "10",   "0",    "0",   1.5, false, 3.5,  "0",    false},
    SaleCase{"return",                   1, false, "-50",   "10",   "0",    "0",   0,   false, -5,   "0",    false},
    SaleCase{"return truncates to zero", 1, false, "-55",   "10",   "3",    "0",   0,   false, -5,   "0",    false},
    SaleCase{"return with extra",        1, false, "-20",   "10",   "0",    "0",   -2,  false, -4,   "0",    false},
    SaleCase{"return doubled",           1, true,  "-50",   "10",   "0",    "0",   0,   false, -10,  "0",    false}));
// clang-format on

struct DeductionCase {
    // Earned points xfjf, money per point R, voucher part, points part, earning rule and voucher
    // switch, with the expected whole result.
    const char* name;
    double xfjf;
    const char* perPoint; // R, of which the deduction divides by the whole part R'
    const char* voucher;
    const char* pointsPart;
    int earnWhen;
    bool voucherEarnsNone;
    int expected;
};

void PrintTo(const DeductionCase& c, std::ostream* os) {
    *os << c.name;
}

class DeductionTest : public ::testing::TestWithParam<DeductionCase> {};

// Worked example: 30 paid in points at R' = 10 takes 3 off 13, giving 10. With the switch set, a
// voucher of 20 adds 2 more. Shares round half to even: 7/2 = 3.5 gives 4, and 5/2 = 2.5 gives 2.
TEST_P(DeductionTest, TakesOutThePartsPaidInPointsAndVouchers) {
    const auto& c = GetParam();
    // R' below 1 or rules 0 and 3 take nothing off. A result below 0 after a deduction becomes 0,
    // but a negative earning with nothing deducted stays negative. A negative points part gives
    // points back: 3 − (−2) = 5.
    EXPECT_EQ(Get_Integral(c.xfjf, wholePerPoint(money(c.perPoint)), money(c.voucher), money(c.pointsPart),
                           rules(c.earnWhen, false, c.voucherEarnsNone)),
              c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(GetIntegral, DeductionTest, ::testing::Values(
    // name                                 xfjf  R     voucher pts   when djq    result
    DeductionCase{"worked example, 30 in points", 13,   "10", "0",   "30",  1, false, 10},
    DeductionCase{"no parts: rounded",       13.4, "10", "0",   "0",   1, false, 13},
    DeductionCase{"no parts: half to even",  2.5,  "10", "0",   "0",   1, false, 2},
    DeductionCase{"no parts: half up to even", 3.5, "10", "0",  "0",   1, false, 4},
    DeductionCase{"return keeps negative",   -5,   "10", "0",   "0",   1, false, -5},
    DeductionCase{"voucher earns: no deduction", 13, "10", "20", "0",  1, false, 13},
    DeductionCase{"voucher earns none",      13,   "10", "20",  "0",   1, true,  11},
    DeductionCase{"voucher and points",      13,   "10", "20",  "30",  1, true,  8},
    DeductionCase{"voucher ignored w/ points", 13, "10", "20",  "30",  1, false, 10},
    DeductionCase{"rate 2.50 divides by 2",  13,   "2.50",  "0",   "7",   1, false, 9},
    DeductionCase{"share rounds half even",  13,   "2.50",  "0",   "5",   1, false, 11},
    DeductionCase{"recharge only: no deduction", 13, "10", "0", "30",  0, false, 13},
    DeductionCase{"both: deduction",         13,   "10", "0",   "30",  2, false, 10},
    DeductionCase{"rate below 1",            13,   "0.50",  "0",   "30",  1, false, 13},
    DeductionCase{"deduction below zero",    2,    "10", "0",   "50",  1, false, 0},
    // 0.30 paid in points at 0.20 a point: R' is 0, so nothing is taken out
    DeductionCase{"rate 0.20: R' is 0",      5,    "0.20", "0",  "0.30", 1, false, 5},
    DeductionCase{"rate 0.20, voucher too",  5,    "0.20", "0.10", "0.20", 1, true, 5},
    DeductionCase{"2.00 a point, 10 in points", 12, "2", "0",    "10",  1, false, 7},
    DeductionCase{"2.00 a point, both ways", 12,   "2",   "0",    "10",  2, false, 7},
    DeductionCase{"unknown earning rule",    12,   "2",   "5",    "10",  3, true,  12},
    DeductionCase{"voucher and points, 2.00", 12,  "2",   "6",    "4",   1, true,  7},
    DeductionCase{"no money per point",      12,   "0",   "6",    "4",   1, true,  12},
    DeductionCase{"share 2.5 rounds to 2",   12,   "2",   "0",    "5",   1, false, 10},
    DeductionCase{"share 3.5 rounds to 4",   12,   "2",   "0",    "7",   1, false, 8},
    DeductionCase{"a refund gives points back", 3, "1",   "0",    "-2",  1, false, 5}));
// clang-format on

struct NeededCase {
    // Amount, points per unit of money, and the expected points.
    const char* amount;
    int perYuan;
    int points;
};

class PointsNeededTest : public ::testing::TestWithParam<NeededCase> {};

// The product is exact and truncated toward zero: 0.29·100 = 29, 0.015·100 = 1.5 gives 1, and
// −5.55·10 = −55.5 gives −55.
TEST_P(PointsNeededTest, TruncatesTheExactProduct) {
    EXPECT_EQ(pointsNeeded(money(GetParam().amount), GetParam().perYuan), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointsNeededTest,
                         ::testing::Values(NeededCase{"10", 100, 1000}, NeededCase{"0.29", 100, 29},
                                           NeededCase{"1.999", 1, 1}, NeededCase{"0.015", 100, 1},
                                           NeededCase{"-5.55", 10, -55}, NeededCase{"0", 100, 0}));

// wholePerPoint drops the fraction: 2.5 gives 2 and 0.99 gives 0. shownPoints truncates toward
// zero. roundPointsHalfEven sends halves to the even neighbour in both signs.
TEST(PointsWholeParts, RateAndShownPointsTruncate) {
    EXPECT_EQ(wholePerPoint(money("2.5")), 2);
    EXPECT_EQ(wholePerPoint(money("0.99")), 0);
    EXPECT_EQ(wholePerPoint(money("10")), 10);
    EXPECT_EQ(shownPoints(13.9), 13);
    EXPECT_EQ(shownPoints(-4.5), -4);
    EXPECT_EQ(roundPointsHalfEven(-2.5), -2);
    EXPECT_EQ(roundPointsHalfEven(-3.5), -4);
    EXPECT_EQ(roundPointsHalfEven(0.49), 0);
}

// A value too large for the points range throws std::overflow_error instead of wrapping around.
TEST(PointsWholeParts, RefusesPointsBeyondRange) {
    EXPECT_THROW(roundPointsHalfEven(1e12), std::overflow_error);
}

// The shop's parameters as the globals hold them; restored after each test.
class ShopParametersTest : public ::testing::Test {
protected:
    // Snapshots the six globals before each test. The brace order must match the members of saved,
    // earnWhen through add.
    void SetUp() override {
        saved = {client::M_Integral,   client::Diploid,       client::Djq_jf,
                 client::Integral_Mod, client::IntegralMoney, client::AddConsume};
    }
    // Writes the snapshot back, so values set in one test never reach the next one.
    void TearDown() override {
        client::M_Integral = saved.earnWhen;
        client::Diploid = saved.doubled;
        client::Djq_jf = saved.voucher;
        client::Integral_Mod = saved.mod;
        client::IntegralMoney = saved.money;
        client::AddConsume = saved.add;
    }
    struct {
        int earnWhen;
        bool doubled;
        bool voucher;
        int mod;
        Currency money;
        bool add;
    } saved{};
};

// M_Integral maps to earnWhen, Diploid to doubled and Djq_jf to voucherEarnsNone. earnWhen 0 means
// spending earns nothing.
TEST_F(ShopParametersTest, RulesFollowTheGlobals) {
    client::M_Integral = 2;
    client::Diploid = true;
    client::Djq_jf = true;
    const PointRules r = currentPointRules();
    EXPECT_EQ(r.earnWhen, 2);
    EXPECT_TRUE(r.doubled);
    EXPECT_TRUE(r.voucherEarnsNone);
    client::M_Integral = 0;
    client::Diploid = false;
    client::Djq_jf = false;
    const PointRules off = currentPointRules();
    EXPECT_EQ(off.earnWhen, 0);
    EXPECT_FALSE(off.spendingEarns());
    EXPECT_FALSE(off.doubled);
    EXPECT_FALSE(off.voucherEarnsNone);
}

// Integral_Mod 1 uses the shop-wide IntegralMoney, and 2 uses the rate passed in.
TEST_F(ShopParametersTest, RateByAmountOrByLevel) {
    client::IntegralMoney = money("10");
    client::Integral_Mod = 1;
    EXPECT_EQ(salePerPoint(money("2.5")), money("10"));
    client::Integral_Mod = 2;
    EXPECT_EQ(salePerPoint(money("2.5")), money("2.5"));
}

// With AddConsume set, the previous remainder passes through unchanged. Otherwise a zero Currency
// is carried.
TEST_F(ShopParametersTest, RemainderCarriedOnlyWhenAccumulating) {
    client::AddConsume = true;
    EXPECT_EQ(saleCarried(money("7.5")), money("7.5"));
    client::AddConsume = false;
    EXPECT_EQ(saleCarried(money("7.5")), Currency());
}

} // namespace
