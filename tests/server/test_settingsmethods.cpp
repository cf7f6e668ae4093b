// The other-settings methods in-process on both backends: each group saved and read back, values
// out of range refused, the automatic card number, and the three ways of clearing the database.

#include "common/refusals.h"
#include "common/walkin.h"
#include "methodfixture.h"
#include "server/settings/cleardata.h"
#include "server/storage/schema.h"

#include <set>

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// Decodes a literal as UTF-8, so the non-ASCII names and texts below reach the methods intact;
// ASCII column names go through fromLatin1 instead.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

// Adapts registerSettingsMethods to the callback shape MethodFixture's constructor takes, so the
// method table under test holds the settings methods.
void registerSettings(MethodTable& t) {
    registerSettingsMethods(t);
}

class SettingsFixture : public test::MethodFixture {
protected:
    SettingsFixture() : MethodFixture(registerSettings) {}

    // GetOtherSettings fills its first argument, an empty RemoteVariant slot, with a packet;
    // std::get throws if the answer puts anything else there. The settings live in one row, so
    // anything but exactly one row is a failure, and first() positions on it so field() can read
    // it.
    DataSet settingsRow() {
        Answer a = call(MethodId::GetOtherSettings, {RemoteVariant()});
        EXPECT_EQ(a.code, 0);
        DataSet ds = std::get<RemoteVariant>(a.args[0]).packet();
        EXPECT_EQ(ds.rowCount(), 1);
        ds.first();
        return ds;
    }
    // Reads one column of the settings row as text; flags read back as "True" or "False".
    QString setting(const char* column) {
        return settingsRow().field(QString::fromLatin1(column)).asString();
    }
    // The answer code is the result itself: the next card number, 0 when numbering is off, or a
    // refusal code such as AutoCodeFull.
    int autoCode() { return call(MethodId::GetAutoCode, {}).code; }
    // Every member added here starts with money 100, points 50 and consumption 300; the clearing
    // tests count rows by these values.
    void addMember(const QString& card) {
        exec("insert into Member(M_id,M_Name,M_Money,M_Integral,M_Consume) values(?,?,100,50,300)",
             {card, q("会员")});
    }
};

// Runs every TEST_P of this suite once per backend in test::kBackends, named by backendName.
class SettingsMethods : public test::OnBackend<SettingsFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, SettingsMethods, test::kBackends, test::backendName);

// One expected column of the settings row after a save, compared as text.
struct Column {
    const char* name;
    const char* value; // as the packet reads it back (flags as true/false)
};

TEST_P(SettingsMethods, EachGroupIsSavedAndReadBack) {
    struct Case {
        MethodId method;
        // Arguments in the method's wire order; the expected list names only the columns that call
        // writes.
        std::vector<WireValue> args;
        std::vector<Column> expected;
    } cases[] = {
        {MethodId::SaveSetting1,
         {true, 7.0, true, false, true},
         {{"Birthday", "True"},
          {"UpDay", "7"},
          {"Everyday", "True"},
          {"Telephone", "False"},
          {"SMS_TX", "True"}}},
        // Reminders off: the days are saved as 0.
        {MethodId::SaveSetting1,
         {false, 7.0, false, true, false},
         {{"Birthday", "False"}, {"UpDay", "0"}, {"Telephone", "True"}, {"SMS_TX", "False"}}},
        {MethodId::SaveSetting2,
         {true, false, true, 3.0, false, true, false, true, false, true, 20.0},
         {{"ModMoney", "True"},
          {"MinusStock", "False"},
          {"AddConsume", "True"},
          {"Decimal_Digits", "3"},
          {"Clear_Member", "False"},
          {"Only_Brush", "True"},
          {"Use_ID", "False"},
          {"BlurQuery", "True"},
          {"Show_Date", "False"},
          {"Int_Consume", "True"},
          {"Integral", "20"},
          {"jckxz", "0"}}},
        {MethodId::SaveConsumeSettings,
         {QString(), false, true, false, 0, true, false, true, false, true, false, 0, 4},
         {{"ModMoney", "False"},
          {"MinusStock", "True"},
          {"Decimal_Digits", "0"},
          {"Clear_Member", "True"},
          {"Use_ID", "True"},
          {"Show_Date", "True"},
          {"Int_Consume", "False"},
          {"Integral", "0"},
          {"jckxz", "4"}}},
        {MethodId::SaveSetting3, {q("10100001"), true}, {{"SelectTJ", "10100001"}, {"BlurQuery", "True"}}},
        // Without fuzzy lookup no condition is needed.
        {MethodId::SaveSetting3, {q("00000000"), false}, {{"SelectTJ", "00000000"}, {"BlurQuery", "False"}}},
        {MethodId::SaveSetting4,
         {true, 1, 3, q("Qw3rTy!xZ9a_")},
         {{"IC", "True"}, {"IC_LX", "1"}, {"IC_DK", "3"}, {"IC_MM", "Qw3rTy!xZ9a_"}}},
        {MethodId::SaveMemberAutoCodeSet, {0, 9}, {{"AutoCode", "False"}, {"AutoCodeLen", "9"}}},
    };
    // Cases run in order on the same settings row, so later saves overwrite earlier ones, e.g.
    // SaveSetting2 sets jckxz to 0 and SaveConsumeSettings then sets it to 4.
    for (Case& c : cases) {
        // Taken per case, so each successful save is shown to add exactly one log row.
        const int logs = logRows();
        // A save that fails stops the test, naming the method, because the read-back below would
        // be meaningless.
        ASSERT_EQ(call(c.method, c.args).code, 0) << methodInfo(c.method).name;
        DataSet row = settingsRow();
        for (const Column& col : c.expected)
            EXPECT_EQ(row.field(QString::fromLatin1(col.name)).asString(), QString::fromLatin1(col.value))
                << methodInfo(c.method).name << " " << col.name;
        EXPECT_EQ(logRows(), logs + 1);
    }
    // Every save updates the one settings row; none inserts a second.
    EXPECT_EQ(count("select count(*) from Sys_Setup"), 1);

    // The integer settings come back as one row of eight columns, holding the values last saved
    // above: jckxz 4 from SaveConsumeSettings, IC_DK 3 from SaveSetting4, AutoCodeLen 9 from
    // SaveMemberAutoCodeSet.
    Answer ints = call(MethodId::GetIntegerSettings, {RemoteVariant()});
    ASSERT_EQ(ints.code, 0);
    DataSet ds = std::get<RemoteVariant>(ints.args[0]).packet();
    ASSERT_EQ(ds.rowCount(), 1);
    ds.first();
    EXPECT_EQ(ds.fieldCount(), 8);
    EXPECT_EQ(ds.field(u"jckxz").asInteger(), 4);
    EXPECT_EQ(ds.field(u"IC_DK").asInteger(), 3);
    EXPECT_EQ(ds.field(u"AutoCodeLen").asInteger(), 9);
}

TEST_P(SettingsMethods, ValuesOutOfRangeAreRefusedAndNothingChanges) {
    // Every case below must answer with this one refusal code.
    const int bad = int(Refusal::BadSetting);
    struct Case {
        MethodId method;
        std::vector<WireValue> args;
    } cases[] = {
        {MethodId::SaveSetting1, {true, -1.0, true, true, true}},
        {MethodId::SaveSetting1, {true, 2.5, true, true, true}},
        {MethodId::SaveSetting2, {true, true, true, 5.0, true, true, true, true, true, true, 1.0}},
        {MethodId::SaveSetting2, {true, true, true, -1.0, true, true, true, true, true, true, 1.0}},
        {MethodId::SaveSetting2, {true, true, true, 2.0, true, true, true, true, true, true, -3.0}},
        {MethodId::SaveSetting3, {q("1111000"), false}},
        {MethodId::SaveSetting3, {q("11110002"), false}},
        {MethodId::SaveSetting3, {q("00000000"), true}},
        {MethodId::SaveSetting4, {true, 2, 0, q("abcdef")}},
        {MethodId::SaveSetting4, {true, 0, 4, q("abcdef")}},
        {MethodId::SaveSetting4, {true, 0, 0, q("")}},
        {MethodId::SaveMemberAutoCodeSet, {1, 2}},
        {MethodId::SaveMemberAutoCodeSet, {1, 10}},
        {MethodId::SaveMemberAutoCodeSet, {2, 5}},
    };
    // Snapshot of the log size and of two settings, to show that no refused call writes anything,
    // not even partly.
    const int logs = logRows();
    const QString before =
        settingsRow().field(u"UpDay").asString() + settingsRow().field(u"SelectTJ").asString();
    // Among the refused values: days of -1 and 2.5, decimals of 5 and -1, points of -3, a
    // condition of seven characters or holding a 2, an all-zero condition with fuzzy lookup on,
    // card type 2, card slot 4, an empty card password, and auto-code lengths 2 and 10 or mode 2;
    // lengths 3, 5 and 9 are accepted elsewhere in this file.
    for (Case& c : cases)
        EXPECT_EQ(call(c.method, c.args).code, bad) << methodInfo(c.method).name;
    // A negative last argument (jckxz) is refused, and its reason must carry the given text,
    // checked on the next lines.
    Answer consume = call(MethodId::SaveConsumeSettings,
                          {QString(), true, true, true, 2, true, true, true, true, true, true, 1, -1});
    EXPECT_EQ(consume.code, bad);
    EXPECT_TRUE(consume.reason().contains(q("计次卡"))) << consume.reason().toStdString();
    EXPECT_EQ(logRows(), logs);
    EXPECT_EQ(settingsRow().field(u"UpDay").asString() + settingsRow().field(u"SelectTJ").asString(), before);
}

// The next number is one more than the largest member number that is all digits and exactly the
// set length. In the second case 00007 and 00012 qualify, A0099 and 123 do not, so 12 + 1 = 13.
// With length 3 and 999 taken, no next number exists and AutoCodeFull is answered.
TEST_P(SettingsMethods, TheNextAutomaticCardNumber) {
    struct Case {
        int on, length;
        std::vector<const char*> cards;
        int expected;
    } cases[] = {
        {1, 5, {}, 1},                                  // only the walk-in card
        {1, 5, {"00007", "00012", "A0099", "123"}, 13}, // all digits and of that length only
        {1, 8, {"00000005"}, 6},                        // the walk-in card is no number given out
        {1, 8, {"88888887"}, 88888889},                 // ... and is skipped
        {1, 3, {"998", "999"}, int(Refusal::AutoCodeFull)},
        {0, 5, {"00007"}, 0},
    };
    for (const Case& c : cases) {
        // Cases share one database, so each starts from the walk-in card alone.
        exec("delete from Member where M_id<>?", {kWalkInCard});
        for (const char* card : c.cards)
            addMember(q(card));
        // The setting is saved before asking, so each case's on/off flag and length apply.
        ASSERT_EQ(call(MethodId::SaveMemberAutoCodeSet, {c.on, c.length}).code, 0);
        EXPECT_EQ(autoCode(), c.expected) << c.length << " " << c.cards.size();
    }
    // A sub-card holds its number too.
    exec("delete from Member where M_id<>?", {kWalkInCard});
    ASSERT_EQ(call(MethodId::SaveMemberAutoCodeSet, {1, 5}).code, 0);
    addMember(q("00003"));
    // 00004 exists only as a sub-card of 00003, yet it still counts, so the next number is 5, not
    // 4.
    exec("insert into Child_Member(M_ID,C_M_ID) values('00003','00004')");
    EXPECT_EQ(autoCode(), 5);
}

// A fresh shop has numbering on with length 5, and with only the walk-in card the first number is
// 1.
TEST_P(SettingsMethods, AutoNumberingIsOnWithFiveDigitsInANewShop) {
    EXPECT_EQ(setting("AutoCode"), q("True"));
    EXPECT_EQ(setting("AutoCodeLen"), q("5"));
    EXPECT_EQ(autoCode(), 1);
}

// Every table of the schema has its place in the clearing rules, once.
TEST(ClearingRules, PlaceEveryTableOfTheSchema) {
    // Names already matched to a rule; insert() returning false in .second marks a table placed
    // twice.
    std::set<std::string> placed;
    for (const auto& rule : settings::clearingRules()) {
        // Each rule must name a table the schema really has.
        const auto* table = schema::findTable(rule.table);
        ASSERT_NE(table, nullptr) << rule.table;
        EXPECT_TRUE(placed.insert(table->name).second) << rule.table;
        // Clearing by date range filters on dateColumn, so a business-record rule must name a
        // column the table has.
        if (rule.clearing == settings::Clearing::BusinessRecord) {
            EXPECT_NE(table->findColumn(rule.dateColumn), nullptr) << rule.table;
        }
    }
    // The reverse check: a schema table without a rule fails here.
    for (const auto& table : schema::tables())
        EXPECT_TRUE(placed.count(table.name)) << table.name << " has no clearing rule";
}

class ClearFixture : public SettingsFixture {
protected:
    // A small shop: two members, an operator, goods, and records dated on three days.
    void SetUp() override {
        // If the base setup fails fatally, nothing below is inserted.
        ASSERT_NO_FATAL_FAILURE(SettingsFixture::SetUp());
        addMember(q("00001"));
        addMember(q("00002"));
        // The walk-in member gets nonzero totals so that clearing can be seen to reset them.
        exec("update Member set M_Money=10,M_Integral=5,M_Consume=30 where M_id=?", {kWalkInCard});
        exec("insert into Child_Member(M_ID,C_M_ID) values('00001','00009')");
        // A second operator with every right; the refusal test signs in as this operator.
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('101010','张三','','01','总店')");
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('101010','1','1','1','1','1')");
        exec("insert into Goods(G_id,G_Name) values('G1','茶')");
        exec("insert into Goods_Sort(G_Sort) values('饮料')");
        exec("insert into M_Remind(M_id,Remind_Type,Remind_DateTime) values('00001',1,'2026-03-01')");
        // Two times just outside February (its last second before and its first second after) and
        // three inside, so that whole-day range clearing from 2026-02-01 to 2026-02-28 removes
        // exactly three rows of each table.
        for (const char* when : {"2026-01-31 23:59:59", "2026-02-01 00:00:00", "2026-02-10 12:00:00",
                                 "2026-02-28 23:59:59", "2026-03-01 00:00:00"}) {
            const QString t = q(when);
            // The timestamp also serves as the consumption id, keeping the five ids distinct.
            exec("insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money) values(?,?,'00001',10)",
                 {t, t});
            exec("insert into StockChange(State,Date_Time,G_id,Amount_OUT) values(1,?,'G1',1)", {t});
            exec("insert into M_Money(M_id,Money_State,M_Money,Money_DateTime) values('00001',0,10,?)", {t});
            exec("insert into M_Integral(M_id,Date_Time,Integral) values('00001',?,1)", {t});
            exec("insert into ExchangeGoods(M_id,G_id,Date_Time) values('00001','G1',?)", {t});
            exec("insert into SMS_Record(Date_Time,Tel) values(?,'1')", {t});
            exec("insert into Tel_Record(Date_Time,M_id) values(?,'00001')", {t});
            exec("insert into Log_Work(Log_Time,Content,U_Name) values(?,'x','admin')", {t});
        }
    }
    // Arguments: clearing mode, first and last day, and the operator name; the days default to
    // February.
    Answer clear(int mode, const char* from = "2026-02-01", const char* to = "2026-02-28") {
        return call(MethodId::ClearDatabase, {mode, q(from), q(to), q("admin")});
    }
    int rows(const char* table) { return count(std::string("select count(*) from ") + table); }
    // Counts every admin log row whose content contains the text, wrapped as a LIKE pattern, e.g.
    // "abc" becomes "%abc%".
    int lastLogMentions(const char* text) {
        return count("select count(*) from Log_Work where Content like ? and U_Name='admin'",
                     {QStringLiteral("%%1%").arg(q(text))});
    }
};

class ClearDatabase : public test::OnBackend<ClearFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, ClearDatabase, test::kBackends, test::backendName);

TEST_P(ClearDatabase, InitialisingKeepsAdminTheWalkInMemberAndTheSettings) {
    // Card types and branches come from the new-shop schema, not from SetUp, so their counts are
    // taken before and must survive mode 1.
    const int cardTypes = rows("Rebate_Card"), branches = rows("ChainSet");
    ASSERT_EQ(clear(1).code, 0);
    EXPECT_EQ(rows("Member"), 1);
    // Only one member is left, so the single row read is the walk-in card.
    DataSet walkIn = row("select M_id,M_Money,M_Integral,M_Consume from Member");
    EXPECT_EQ(walkIn.field(0).asString(), kWalkInCard);
    // A default Currency compares as zero, so balance and consumption were reset, not kept.
    EXPECT_EQ(walkIn.field(1).asCurrency(), Currency());
    EXPECT_EQ(walkIn.field(2).asInteger(), 0);
    EXPECT_EQ(walkIn.field(3).asCurrency(), Currency());
    EXPECT_EQ(count("select count(*) from Users where U_Name='admin'"), 1);
    EXPECT_EQ(rows("Users"), 1);
    EXPECT_EQ(rows("UserPopedom"), 1);
    for (const char* gone : {"Child_Member", "Goods", "M_Consume", "StockChange", "M_Money", "M_Integral",
                             "ExchangeGoods", "M_Remind", "SMS_Record", "Tel_Record"})
        EXPECT_EQ(rows(gone), 0) << gone;
    EXPECT_EQ(rows("Rebate_Card"), cardTypes);
    EXPECT_EQ(rows("ChainSet"), branches);
    // The one sort added in SetUp survives initialisation, unlike the goods.
    EXPECT_EQ(rows("Goods_Sort"), 1);
    EXPECT_EQ(rows("Sys_Setup"), 1);
    EXPECT_EQ(rows("Integral"), 1);
    // The operation log starts again with the one row of the clearing.
    EXPECT_EQ(rows("Log_Work"), 1);
    EXPECT_EQ(lastLogMentions("初始化"), 1);
}

// Mode 2 zeroes points and consumption on every member, the walk-in card included.
TEST_P(ClearDatabase, PointsAndConsumptionBecomeZeroAndBalancesStay) {
    const int logs = logRows();
    ASSERT_EQ(clear(2).code, 0);
    EXPECT_EQ(count("select count(*) from Member where M_Integral<>0 or M_Consume<>0"), 0);
    // Both added members still hold 100; the walk-in card holds 10, so the count is 2.
    EXPECT_EQ(count("select count(*) from Member where M_Money=100"), 2);
    // Mode 2 leaves the consumption records: all five remain.
    EXPECT_EQ(rows("M_Consume"), 5);
    EXPECT_EQ(logRows(), logs + 1);
}

// Mode 3 deletes dated business rows in the range and leaves members, goods and reminders alone.
TEST_P(ClearDatabase, BusinessRecordsOfTheWholeDaysGoAndEverythingElseStays) {
    const int logs = logRows();
    ASSERT_EQ(clear(3).code, 0);
    for (const char* table :
         {"M_Consume", "StockChange", "M_Money", "M_Integral", "ExchangeGoods", "SMS_Record", "Tel_Record"})
        EXPECT_EQ(rows(table), 2) << table; // the last second of January and the first of March
    EXPECT_EQ(count("select count(*) from M_Consume where Date_Time like '2026-02%'"), 0);
    // The walk-in card plus the two added members.
    EXPECT_EQ(rows("Member"), 3);
    EXPECT_EQ(count("select count(*) from Member where M_Money=100 and M_Integral=50"), 2);
    EXPECT_EQ(rows("Goods"), 1);
    EXPECT_EQ(rows("M_Remind"), 1);
    EXPECT_EQ(logRows(), logs + 1);
    // The log row records the range as given, with the two days joined by the text shown.
    EXPECT_EQ(lastLogMentions("2026-02-01 至 2026-02-28"), 1);

    // One day: from and to the same day.
    ASSERT_EQ(clear(3, "2026-03-01", "2026-03-01").code, 0);
    // The 2026-03-01 00:00:00 row goes; only the January row is left.
    EXPECT_EQ(rows("M_Consume"), 1);
}

TEST_P(ClearDatabase, BadRequestsAndOtherOperatorsAreRefused) {
    const int logs = logRows();
    struct Case {
        int mode;
        const char* from;
        const char* to;
        int expected;
    } cases[] = {
        {3, "2026-02-28", "2026-02-01", int(Refusal::BadDateRange)},
        {3, "2026-02-30", "2026-03-01", int(Refusal::BadDateRange)},
        {3, "", "2026-03-01", int(Refusal::BadDateRange)},
        {0, "2026-02-01", "2026-02-28", int(Refusal::BadClearMode)},
        {4, "2026-02-01", "2026-02-28", int(Refusal::BadClearMode)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clear(c.mode, c.from, c.to).code, c.expected) << c.mode << c.from;
    // An operator with every right but not admin: refused whatever ACzy says.
    sessions.signedIn(QStringLiteral("TESTCL-0001"), q("张三"));
    // The signed-in operator, not the name passed in the request, decides; the other operator is
    // refused.
    EXPECT_EQ(clear(1).code, int(Refusal::AdminOnly));
    // The refused calls removed nothing and wrote no log row.
    EXPECT_EQ(rows("Member"), 3);
    EXPECT_EQ(rows("M_Consume"), 5);
    EXPECT_EQ(logRows(), logs);
}

} // namespace
