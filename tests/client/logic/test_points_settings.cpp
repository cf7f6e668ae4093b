// The points settings screen without windows: what it shows of the Integral row, the statement
// that saves it, the shop parameters it refreshes, and the rate of one member level.

#include "points/pointssettingslogic.h"
#include "shell/systemparams.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a failing QString comparison as quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;
using namespace vs::client::pointssettings;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Builds Currency values from decimal text. The plainDecimal cases show they keep four decimal
// places, as in 0.0001.
Currency money(const char* text) {
    return Currency::parseOrThrow(q(text));
}

// A fixed today makes every fallback to the current day predictable.
const QDate kToday(2026, 12, 14);

// The Integral row with every switch on.
DataSet integralRow(bool on) {
    // DateTime2 holds unreadable text so the fallback of an unparsable day to today is exercised.
    // Integral_Mod is 2 with the switches on and 1 with them off, so the stored mode is seen to
    // pass through.
    DataSet ds({{q("Formula"), FieldType::Integer, 0},
                {q("UseIntegral"), FieldType::Boolean, 0},
                {q("Integral"), FieldType::Currency, 0},
                {q("Integral_Mod"), FieldType::Integer, 0},
                {q("Djq_jf"), FieldType::Boolean, 0},
                {q("Diploid"), FieldType::Boolean, 0},
                {q("DateTime1"), FieldType::String, 20},
                {q("DateTime2"), FieldType::String, 20},
                {q("Multilayer"), FieldType::Boolean, 0},
                {q("Introducer"), FieldType::Integer, 0},
                {q("Rewards"), FieldType::Integer, 0},
                {q("UpdateGrade"), FieldType::Boolean, 0}});
    ds.append();
    ds.field(u"Formula").setValue(2);
    ds.field(u"UseIntegral").setValue(on);
    ds.field(u"Integral").setValue(q("2.5"));
    ds.field(u"Integral_Mod").setValue(on ? 2 : 1);
    ds.field(u"Djq_jf").setValue(on);
    ds.field(u"Diploid").setValue(on);
    ds.field(u"DateTime1").setValue(q("2026-12-01"));
    ds.field(u"DateTime2").setValue(q("not a day"));
    ds.field(u"Multilayer").setValue(on);
    ds.field(u"Introducer").setValue(100);
    ds.field(u"Rewards").setValue(50);
    ds.field(u"UpdateGrade").setValue(on);
    return ds;
}

// With every switch off, the row still stores a rate, a readable start day, introducer 100 and
// rewards 50. Yet the settings show a zero rate, today for both days, and zero for the two
// rewards. A dataset with no row at all also falls back to today.
TEST(PointsSettingsScreen, ShowsWhatTheSwitchesAllow) {
    DataSet on = integralRow(true);
    IntegralSettings shown = settingsFromRow(on, kToday);
    EXPECT_EQ(shown.formula, 2);
    EXPECT_EQ(shown.rate, money("2.5"));
    EXPECT_EQ(shown.mod, 2);
    EXPECT_TRUE(shown.voucherEarnsNone);
    EXPECT_EQ(shown.from, QDate(2026, 12, 1));
    EXPECT_EQ(shown.to, kToday); // unreadable day
    EXPECT_EQ(shown.introducer, 100);
    EXPECT_EQ(shown.rewards, 50);
    EXPECT_TRUE(shown.updateGrade);

    DataSet off = integralRow(false);
    shown = settingsFromRow(off, kToday);
    EXPECT_EQ(shown.rate, Currency());
    EXPECT_EQ(shown.mod, 1);
    EXPECT_EQ(shown.from, kToday);
    EXPECT_EQ(shown.to, kToday);
    EXPECT_EQ(shown.introducer, 0);
    EXPECT_EQ(shown.rewards, 0);

    DataSet none;
    EXPECT_EQ(settingsFromRow(none, kToday).from, kToday);
}

// The off sample still carries rate 12.5, introducer 100 and rewards 20, so the save test can show
// what is written in their place.
IntegralSettings sample(bool on) {
    IntegralSettings s;
    s.formula = 1;
    s.useIntegral = on;
    s.rate = money("12.5");
    s.mod = on ? 1 : 2;
    s.voucherEarnsNone = on;
    s.diploid = on;
    s.from = QDate(2026, 12, 1);
    s.to = QDate(2026, 12, 31);
    s.multilayer = on;
    s.introducer = 100;
    s.rewards = 20;
    s.updateGrade = false;
    return s;
}

// Booleans are written as -1 and 0, days as quoted yyyy-MM-dd, and the column order is fixed. With
// the switches off, Integral, Introducer and Rewards are written as 0 although the settings hold
// other values.
TEST(PointsSettingsScreen, SavesInOneStatement) {
    EXPECT_EQ(saveSettingsSql(sample(true)),
              q("update Integral set UseIntegral=-1,Djq_jf=-1,Integral=12.5,Multilayer=-1,Introducer=100,"
                "Rewards=20,Diploid=-1,DateTime1='2026-12-01',DateTime2='2026-12-31',Formula=1,UpdateGrade=0,"
                "Integral_Mod=1"));
    EXPECT_EQ(saveSettingsSql(sample(false)),
              q("update Integral set UseIntegral=0,Djq_jf=0,Integral=0,Multilayer=0,Introducer=0,Rewards=0,"
                "Diploid=0,DateTime1='2026-12-01',DateTime2='2026-12-31',Formula=1,UpdateGrade=0,"
                "Integral_Mod=2"));
}

// Trailing zeros are trimmed, zero is "0", the minus sign is kept and large values never use an
// exponent.
TEST(PointsSettingsScreen, NumbersInPlainDecimalForm) {
    EXPECT_EQ(plainDecimal(money("10")), q("10"));
    EXPECT_EQ(plainDecimal(money("2.50")), q("2.5"));
    EXPECT_EQ(plainDecimal(money("0.0001")), q("0.0001"));
    EXPECT_EQ(plainDecimal(money("-3.25")), q("-3.25"));
    EXPECT_EQ(plainDecimal(Currency()), q("0"));
    EXPECT_EQ(plainDecimal(money("100000000")), q("100000000"));
}

// SetUp puts marker values into the shared sale parameters, so every assertion sees what
// applyToParameters wrote and nothing left by an earlier test.
class ParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        M_Integral = 9;
        IntegralMoney = money("99");
        Diploid = false;
        Integral_Mod = 9;
        Djq_jf = false;
    }
};

// With the switches off, the rate drops to a zero Currency and the double-points and voucher flags
// clear, while Integral_Mod follows the settings as 2.
TEST_F(ParametersTest, SavingRefreshesTheSaleParameters) {
    applyToParameters(sample(true), kToday);
    EXPECT_EQ(M_Integral, 1);
    EXPECT_EQ(IntegralMoney, money("12.5"));
    EXPECT_TRUE(Diploid);
    EXPECT_EQ(Integral_Mod, 1);
    EXPECT_TRUE(Djq_jf);

    applyToParameters(sample(false), kToday);
    EXPECT_EQ(IntegralMoney, Currency());
    EXPECT_FALSE(Diploid);
    EXPECT_EQ(Integral_Mod, 2);
    EXPECT_FALSE(Djq_jf);
}

// Double points switch on only once today has reached the start day: a start of tomorrow leaves
// Diploid false, a start of today sets it.
TEST_F(ParametersTest, DoublePointsWaitForTheirFirstDay) {
    IntegralSettings s = sample(true);
    s.from = kToday.addDays(1);
    applyToParameters(s, kToday);
    EXPECT_FALSE(Diploid);
    s.from = kToday;
    applyToParameters(s, kToday);
    EXPECT_TRUE(Diploid);
}

// The level name is wrapped in the caption. In the statement its quote is doubled and the rate is
// written as 2.5 rather than 2.50.
TEST(LevelRates, CaptionAndStatement) {
    EXPECT_EQ(levelRateCaption(q("金卡会员")), q("设置等级积分(金卡会员)"));
    EXPECT_EQ(levelRateSql(q("O'Neil"), money("2.50")),
              q("update Rebate_Card set jfje=2.5 where C_R_Name='O''Neil'"));
}

} // namespace
