// The counter's switches read one at a time and the points rules saved whole, in-process on both
// backends: what each getter answers from the settings rows, when double points apply, and what
// saving the points rules stores and refuses.

#include "common/datetext.h"
#include "common/refusals.h"
#include "resultfixture.h"

#include <QDate>

using namespace vs;
using namespace vs::server;

namespace {

QString q(const char* s) {
    return QString::fromUtf8(s);
}

// Dates are taken relative to the day the test runs, so the double-points cases stay inside or
// outside their periods on any day.
QString day(int fromToday) {
    return dateText(QDate::currentDate().addDays(fromToday));
}

// SaveSettings_JF's arguments.
struct PointsRules {
    // The defaults form a rule set the server accepts, since the last test saves {} and expects 0.
    // Each case overrides only the fields it names.
    bool bySpending = true;
    double perPoint = 10;
    bool multilayer = true;
    double introducerEvery = 100, rewards = 20;
    bool doublePoints = false;
    QString first = q("2026-01-01"), last = q("2026-01-31");
    int formula = 2;
    bool keepLevel = true;
    int mode = 1;

    // The order here is the order of the call's arguments, so moving a field moves its value on
    // the wire. formula and mode go out as 32-bit integers and the rates as doubles.
    std::vector<WireValue> args() const {
        return {bySpending,        perPoint, multilayer, introducerEvery,       rewards,
                doublePoints,      first,    last,       std::int32_t(formula), keepLevel,
                std::int32_t(mode)};
    }
};

class PointsSettingsFixture : public test::ResultFixture {
protected:
    // Only the settings methods are registered, so every call here reaches SaveSettings_JF or one
    // of the getters.
    PointsSettingsFixture() : ResultFixture(registerSettingsMethods) {}

    // Only the reply code is kept: 0 when the rules were stored, otherwise a Refusal value.
    int save(const PointsRules& r) { return call(MethodId::SaveSettings_JF, r.args()).code; }
    // The Integral table's row, read again after each save to see what was stored.
    DataSet rules() { return row("select * from Integral"); }
};

class PointsSettings : public test::OnBackend<PointsSettingsFixture> {};
// Every test below runs once per backend in test::kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, PointsSettings, test::kBackends, test::backendName);

TEST_P(PointsSettings, TheCounterSwitchesAreReadFromTheSettingsRow) {
    // Switches are stored as -1 for on and 0 for off, and the getters turn -1 into true. Integral
    // is read back as a plain number.
    exec("update Sys_Setup set MinusStock=-1,Int_Consume=0,Clear_Member=-1,Integral=100");
    EXPECT_TRUE(resultOf<bool>(MethodId::GetMinusStock));
    EXPECT_FALSE(resultOf<bool>(MethodId::GetInt_Consume));
    EXPECT_TRUE(resultOf<bool>(MethodId::IsClearMember));
    EXPECT_EQ(resultOf<std::int32_t>(MethodId::GetIntegral), 100);
    exec("update Sys_Setup set MinusStock=0,Int_Consume=-1,Clear_Member=0,Integral=0");
    EXPECT_FALSE(resultOf<bool>(MethodId::GetMinusStock));
    EXPECT_TRUE(resultOf<bool>(MethodId::GetInt_Consume));
    EXPECT_FALSE(resultOf<bool>(MethodId::IsClearMember));
    EXPECT_EQ(resultOf<std::int32_t>(MethodId::GetIntegral), 0);
    // A shop that lost its settings row reads every switch as off.
    exec("delete from Sys_Setup");
    // With no settings row at all, the switches read false and Integral reads 0, with no error.
    EXPECT_FALSE(resultOf<bool>(MethodId::GetMinusStock));
    EXPECT_EQ(resultOf<std::int32_t>(MethodId::GetIntegral), 0);
}

// Each case turns double points on or off, sets the first and last day as offsets from today, and
// may leave the end empty. For example {true,0,0} makes today both ends and applies, which shows
// both ends are inclusive. {true,1,5} starts tomorrow and {true,-5,-1} ended yesterday, so neither
// applies. {true,-5,0,openEnd} has no end and applies. {false,-5,5} covers today but is switched
// off.
TEST_P(PointsSettings, DoublePointsApplyOnlyInsideTheirPeriod) {
    const struct {
        bool on;
        int first, last;
        bool openEnd;
        bool expected;
    } cases[] = {
        {true, 0, 0, false, true},    {true, -5, 5, false, true}, {true, 1, 5, false, false},
        {true, -5, -1, false, false}, {true, -5, 0, true, true},  {false, -5, 5, false, false},
    };
    for (const auto& c : cases) {
        // The update has no where clause, so it rewrites every row of Integral.
        exec("update Integral set Diploid=?,DateTime1=?,DateTime2=?",
             {c.on, day(c.first), c.openEnd ? QString() : day(c.last)});
        EXPECT_EQ(resultOf<bool>(MethodId::GetDoubleIntegralSet), c.expected) << c.first << ".." << c.last;
    }
}

TEST_P(PointsSettings, SavedRulesAreStoredAndSwitchedOffPartsSavedAsZero) {
    // Djq_jf is set first, so its surviving the save shows the save leaves columns outside its
    // arguments alone.
    exec("update Integral set Djq_jf=-1");
    ASSERT_EQ(save({.doublePoints = true, .first = q("2026-03-01"), .last = q("2026-03-01")}), 0);
    DataSet r = rules();
    EXPECT_TRUE(r.field(u"UseIntegral").asBoolean());
    // A perPoint of 10 is stored as a currency amount of 10 yuan.
    EXPECT_EQ(r.field(u"Integral").asCurrency(), Currency::fromYuan(10));
    EXPECT_EQ(r.field(u"Introducer").asInteger(), 100);
    EXPECT_EQ(r.field(u"Rewards").asInteger(), 20);
    EXPECT_TRUE(r.field(u"Diploid").asBoolean());
    EXPECT_EQ(r.field(u"DateTime1").asString(), q("2026-03-01"));
    EXPECT_EQ(r.field(u"Formula").asInteger(), 2);
    EXPECT_TRUE(r.field(u"UpdateGrade").asBoolean());
    EXPECT_TRUE(r.field(u"Djq_jf").asBoolean()); // not part of the call: kept
    EXPECT_EQ(resultOf<std::int32_t>(MethodId::GetMIntegerSet), 2);
    // The save writes exactly one work-log row under admin, the operator of this call.
    EXPECT_EQ(count("select count(*) from Log_Work where U_Name='admin'"), 1);

    // Spending-based points off stores the rate as zero. Multilayer off stores Introducer and
    // Rewards as zero, even though the arguments still carry 100 and 20. mode 2 lands in
    // Integral_Mod.
    ASSERT_EQ(save({.bySpending = false, .multilayer = false, .formula = 0, .mode = 2}), 0);
    r = rules();
    EXPECT_EQ(r.field(u"Integral").asCurrency(), Currency());
    EXPECT_EQ(r.field(u"Introducer").asInteger(), 0);
    EXPECT_EQ(r.field(u"Rewards").asInteger(), 0);
    EXPECT_EQ(r.field(u"Integral_Mod").asInteger(), 2);
    EXPECT_EQ(resultOf<std::int32_t>(MethodId::GetMIntegerSet), 0);
}

TEST_P(PointsSettings, BadRulesAndOperatorsWithoutThePointsRightAreRefused) {
    // A valid save first leaves known values (Formula 2, Introducer 100) and a log count, so the
    // refused calls below can be shown to change neither.
    ASSERT_EQ(save({}), 0);
    const int logs = logRows();
    const int bad = int(Refusal::BadSetting);
    const struct {
        const char* what;
        PointsRules rules;
    } cases[] = {
        {"formula", {.formula = 3}},
        {"mode", {.mode = 0}},
        {"rate", {.perPoint = -1}},
        {"introducer", {.introducerEvery = 1.5}},
        {"rewards", {.rewards = -2}},
        {"bad day", {.doublePoints = true, .first = q("2026-02-30")}},
        {"period backwards", {.doublePoints = true, .first = q("2026-02-02"), .last = q("2026-02-01")}},
    };
    // Each case must be refused with BadSetting, not some other refusal.
    for (const auto& c : cases)
        EXPECT_EQ(save(c.rules), bad) << c.what;

    exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9','clerk','','','')");
    // The clerk's Sys_Setup rights string has one 0 among its 1s, and that is what makes the save
    // below answer NoRight.
    exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
         "values('U9','1','1','1','1','1111111101')");
    // Calls after this run as the clerk on that client session.
    sessions.signedIn(QStringLiteral("TESTCL-0001"), q("clerk"));
    EXPECT_EQ(save({.formula = 0}), int(Refusal::NoRight));

    // After the seven bad saves and the refused clerk, the row and the log are unchanged: refused
    // saves write nothing.
    EXPECT_EQ(rules().field(u"Formula").asInteger(), 2);
    EXPECT_EQ(rules().field(u"Introducer").asInteger(), 100);
    EXPECT_EQ(logRows(), logs);
}

} // namespace
