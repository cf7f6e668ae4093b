// The member methods run in-process against a fresh shop database: what each refuses, what it
// stores, and that money is neither created nor lost.

#include "methodfixture.h"
#include "server/members/money.h"
#include "server/rules/refusal.h"

#include <thread>

using namespace vs;
using namespace vs::server;
using members::CardRefusal;

namespace {

// Test amounts are written as decimal text and parsed into Currency, for example yuan("33.33") or
// yuan("-1"), so each expected balance is compared as a Currency and not as a double.
Currency yuan(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// One member as the member form sends it.
struct MemberRow {
    // Every field has a default, so a case names only what it changes. name and level are
    // non-empty so a bare {.id = ...} passes the name check. Empty storedValue or countType leaves
    // the member without a stored-value or count card type. The cases below use zt 0 for a new
    // member and zt 1 for an edit.
    QString id, name = QStringLiteral("测试会员"), level = QStringLiteral("普通会员"), storedValue, countType;
    QString credentials, password, introducer, subCards;
    Currency balance;
    int uses = 0, zt = 0;

    // Builds a one-row packet whose values are appended in exactly the column order declared.
    // Adding or moving a column means changing both lists together. subCards travels in C_M_ID as
    // one text with the sub-card numbers separated by \r\n.
    DataSet packet() const {
        DataSet ds({{QStringLiteral("M_id"), FieldType::String, 50},
                    {QStringLiteral("M_Name"), FieldType::String, 50},
                    {QStringLiteral("C_R_Name"), FieldType::String, 50},
                    {QStringLiteral("C_B_Name"), FieldType::String, 50},
                    {QStringLiteral("C_D_Name"), FieldType::String, 50},
                    {QStringLiteral("M_Money"), FieldType::Currency, 0},
                    {QStringLiteral("M_Degree"), FieldType::Integer, 0},
                    {QStringLiteral("M_Credentials"), FieldType::String, 150},
                    {QStringLiteral("M_Pass"), FieldType::String, 50},
                    {QStringLiteral("U_Name"), FieldType::String, 50},
                    {QStringLiteral("M_Introducer"), FieldType::String, 50},
                    {QStringLiteral("C_Name"), FieldType::String, 50},
                    {QStringLiteral("zt"), FieldType::Integer, 0},
                    {QStringLiteral("C_M_ID"), FieldType::String, 1000}});
        // uses fills M_Degree and balance fills M_Money. The operator "admin" and the shop "总店"
        // are fixed for every row.
        ds.appendRowValues({id, name, level, storedValue, countType, QVariant::fromValue(balance), uses,
                            credentials, password, QStringLiteral("admin"), introducer,
                            QStringLiteral("总店"), zt, subCards});
        return ds;
    }
};

// One payment as the recharge screen sends it.
DataSet paymentPacket(const QString& card, int kind, Currency paid, Currency bonus, int uses) {
    // kind picks the payment type: 1 is a stored-value payment and 2 a count payment. Money_State
    // carries kind itself and zt carries kind - 1, so kind 1 sends Money_State 1 and zt 0. Kind 3
    // is sent only to be refused.
    DataSet ds({{QStringLiteral("M_id"), FieldType::String, 50},
                {QStringLiteral("zt"), FieldType::Integer, 0},
                {QStringLiteral("Money_State"), FieldType::Integer, 0},
                {QStringLiteral("M_Money"), FieldType::Currency, 0},
                {QStringLiteral("Preferential_Money"), FieldType::Currency, 0},
                {QStringLiteral("M_Degree"), FieldType::Integer, 0},
                {QStringLiteral("Money_Bz"), FieldType::String, 100},
                {QStringLiteral("U_Name"), FieldType::String, 20},
                {QStringLiteral("C_Name"), FieldType::String, 50}});
    ds.appendRowValues({card, kind - 1, kind, QVariant::fromValue(paid), QVariant::fromValue(bonus), uses,
                        QStringLiteral("测试"), QStringLiteral("admin"), QStringLiteral("总店")});
    return ds;
}

using Answer = test::MethodAnswer;

class MemberFixture : public test::MethodFixture {
protected:
    // The fixture's server is given only what registerMemberMethods registers, so each test calls
    // the member methods in-process.
    MemberFixture() : MethodFixture(registerMemberMethods) {}

    void SetUp() override {
        // ASSERT_NO_FATAL_FAILURE stops SetUp here if the base setup failed, before the inserts
        // run against a database that may not exist.
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        // Registers the stored-value type 储值金卡 and the count type 十次卡 by name. Members refer to
        // them through C_B_Name and C_D_Name, and the refusal cases rely on a member without these
        // names having no such card.
        exec("insert into Bank_Card(id,C_B_Name,C_Percent) values('B1','储值金卡',1.1)");
        exec("insert into Degree_Card(id,C_D_Name,C_Expenditure,C_Degree) values('D1','十次卡',100,10)");
    }

    Answer saveMember(const MemberRow& m) {
        // The saved member goes as a packet wrapped in RemoteVariant, after an empty first
        // argument. The answer carries a code, 0 on success, and a reason text.
        return call(MethodId::Update_Member_PC, {QString(), RemoteVariant(m.packet())});
    }
    // bonus defaults to a zero Currency and uses to 0. Each call sends one payment row through
    // paymentPacket.
    Answer pay(const QString& card, int kind, Currency paid, Currency bonus = {}, int uses = 0) {
        return call(MethodId::Update_Member_Money_PC,
                    {QString(), RemoteVariant(paymentPacket(card, kind, paid, bonus, uses))});
    }
    // The amount goes as a double, not as Currency. The fixed remark 备注 reappears after the comma
    // in the Money_Bz of both transfer rows, for example 转出到00002，备注.
    Answer transfer(const QString& from, const QString& to, double amount) {
        return call(MethodId::Transfer, {from, to, QStringLiteral("admin"), QStringLiteral("备注"),
                                         QStringLiteral("总店"), amount});
    }
    // Reads M_Money straight from the Member table on a leased connection, so the check does not
    // depend on any member method being right.
    Currency balanceOf(const QString& card) {
        auto lease = database->acquire();
        DataSet r = lease->query("select M_Money from Member where M_id=?", {card});
        return r.field(0).asCurrency();
    }
};

// Two members to bump into: 00001 with a document number and a sub-card, 00002 plain.
class WithMembersFixture : public MemberFixture {
protected:
    // 00001 holds the document number and the sub-cards 10001 and 10002. 00002 has both a
    // stored-value type and a count type. The number 00003 is left free, so the cases can use it
    // as a new card.
    void SetUp() override {
        MemberFixture::SetUp();
        ASSERT_EQ(saveMember({.id = "00001",
                              .name = QStringLiteral("张三"),
                              .storedValue = QStringLiteral("储值金卡"),
                              .credentials = "330101199001011234",
                              .subCards = "10001\r\n10002"})
                      .code,
                  0);
        ASSERT_EQ(saveMember({.id = "00002",
                              .name = QStringLiteral("李四"),
                              .storedValue = QStringLiteral("储值金卡"),
                              .countType = QStringLiteral("十次卡")})
                      .code,
                  0);
    }
};

// Each TEST_P below runs once per backend in test::kBackends, and backendName labels each
// instance.
class MemberMethods : public test::OnBackend<MemberFixture> {};
class WithMembers : public test::OnBackend<WithMembersFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, MemberMethods, test::kBackends, test::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, WithMembers, test::kBackends, test::backendName);

} // namespace

// Each case must be refused with code 1 and a reason containing its text. The counts taken before
// and after show that a refusal writes no member, no sub-card and not even a log line.
TEST_P(WithMembers, MemberSavesBreakingTheCardRulesAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        MemberRow row;
        const char* reasonPart;
    } cases[] = {
        {"empty card", {.id = " "}, "会员卡号不能为空"},
        {"empty name", {.id = "00003", .name = " "}, "会员姓名不能为空"},
        {"card exists", {.id = "00002"}, "已经存在"},
        {"card is a sub-card", {.id = "10001"}, "子卡"},
        {"sub-card is a card", {.id = "00003", .subCards = "00002"}, "已经是会员卡号"},
        {"sub-card of another", {.id = "00003", .subCards = "10002"}, "“00001”的子卡"},
        {"sub-card is itself", {.id = "00003", .subCards = "00003"}, "不能与会员卡号相同"},
        {"sub-card twice", {.id = "00003", .subCards = "20001\r\n20001"}, "重复"},
        {"document number taken",
         {.id = "00003", .credentials = "330101199001011234"},
         "证件号码已经存在，请重新输入！"},
        {"document number taken on edit",
         {.id = "00002", .credentials = "330101199001011234", .zt = 1},
         "证件号码已经存在，请重新输入！"},
        {"unknown card on edit", {.id = "00009", .zt = 1}, "不存在"},
        {"default member", {.id = "88888888", .zt = 1}, "系统默认的会员"},
        {"unknown introducer", {.id = "00003", .introducer = "77777"}, "介绍人"},
        {"own introducer", {.id = "00002", .introducer = "00002", .zt = 1}, "介绍人"},
        {"negative opening balance", {.id = "00003", .balance = yuan("-1")}, "不能为负数"},
    };
    // The counts are taken after the fixture's two members exist, so only rows written by the
    // refused saves would change them.
    const int members = count("select count(*) from Member"),
              subs = count("select count(*) from Child_Member");
    const int logs = count("select count(*) from Log_Work");
    for (const auto& c : cases) {
        const Answer a = saveMember(c.row);
        EXPECT_EQ(a.code, 1) << c.what;
        EXPECT_TRUE(a.reason().contains(QString::fromUtf8(c.reasonPart)))
            << c.what << ": " << a.reason().toStdString();
    }
    EXPECT_EQ(count("select count(*) from Member"), members);
    EXPECT_EQ(count("select count(*) from Child_Member"), subs);
    EXPECT_EQ(count("select count(*) from Log_Work"), logs);
}

// The payment of 100 with a bonus of 10 leaves 110 on the card. The edit then sends 999 and 50
// uses, yet the stored balance stays 110 and the uses stay 0. The shorthand is worked out again
// from the new name, 单雄信 giving SXX. The list 10002\r\n10003\r\n replaces the old 10001\r\n10002:
// its trailing separator adds no empty card, 10001 is dropped, 10002 is kept and 10003 is added.
// Exactly one log line records the edit.
TEST_P(WithMembers, AnEditKeepsMoneyAndPointsAndReplacesTheSubCards) {
    ASSERT_EQ(pay("00001", 1, yuan("100"), yuan("10")).code, 0);
    MemberRow edit{.id = "00001",
                   .name = QStringLiteral("单雄信"),
                   .storedValue = QStringLiteral("储值金卡"),
                   .credentials = "330101199001011234",
                   .subCards = "10002\r\n10003\r\n",
                   .balance = yuan("999"),
                   .uses = 50,
                   .zt = 1};
    const Answer a = saveMember(edit);
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(balanceOf("00001"), yuan("110"));
    // count returns the first field of the first row, so here it reads the M_Degree value itself,
    // not a number of rows.
    EXPECT_EQ(count("select M_Degree from Member where M_id='00001'"), 0);
    EXPECT_EQ(scalar("select M_Shorthand from Member where M_id='00001'").toString(), QStringLiteral("SXX"));
    EXPECT_EQ(count("select count(*) from Child_Member where M_ID='00001' and C_M_ID in ('10002','10003')"),
              2);
    EXPECT_EQ(count("select count(*) from Child_Member where C_M_ID='10001'"), 0);
    EXPECT_EQ(count("select count(*) from Log_Work where Content like '修改会员：00001%'"), 1);
}

// A new member saved with a balance of 50.25 gets that balance and exactly one M_Money row with
// Money_State 1, the stored-value kind, and the same amount.
TEST_P(MemberMethods, AnOpeningBalanceIsRecordedAsAPayment) {
    ASSERT_EQ(
        saveMember({.id = "00005", .storedValue = QStringLiteral("储值金卡"), .balance = yuan("50.25")}).code,
        0);
    EXPECT_EQ(balanceOf("00005"), yuan("50.25"));
    auto lease = database->acquire();
    DataSet r = lease->query("select Money_State,M_Money,Preferential_Money from M_Money where M_id='00005'");
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.field(0).asInteger(), 1);
    EXPECT_EQ(r.field(1).asCurrency(), yuan("50.25"));
}

// The password is stored as an argon2id hash, recognised by its prefix. An edit that leaves the
// password empty keeps the same hash. Verification ignores the spaces around what is typed, so
// "1234" and " 1234 " both pass. A card saved without a password accepts any text, even an empty
// one. An unknown card answers 2, a wrong password 1. The reason is empty exactly when the code is
// 0.
TEST_P(MemberMethods, MemberPasswordsAreHashedKeptWhenNotRetypedAndVerifiedByTheServer) {
    ASSERT_EQ(saveMember({.id = "00001", .password = "  1234 "}).code, 0);
    const QString stored = scalar("select M_Pass from Member where M_id='00001'").toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    ASSERT_EQ(saveMember({.id = "00001", .name = QStringLiteral("改名"), .zt = 1}).code, 0);
    EXPECT_EQ(scalar("select M_Pass from Member where M_id='00001'").toString(), stored);
    ASSERT_EQ(saveMember({.id = "00002"}).code, 0);

    struct Case {
        const char* card;
        const char* typed;
        int code;
    } cases[] = {{"00001", "1234", 0}, {"00001", " 1234 ", 0},   {"00001", "123", 1}, {"00001", "", 1},
                 {"00002", "", 0},     {"00002", "anything", 0}, {"99999", "1234", 2}};
    for (const auto& c : cases) {
        const Answer a = call(MethodId::VerifyMemberPassword, {QString(), QString(c.card), QString(c.typed)});
        EXPECT_EQ(a.code, c.code) << c.card << " '" << c.typed << "'";
        EXPECT_EQ(a.reason().isEmpty(), c.code == 0) << c.card;
    }
    // Retyping a password on edit replaces the hash, so "abc" verifies afterwards.
    ASSERT_EQ(saveMember({.id = "00001", .name = QStringLiteral("改名"), .password = "abc", .zt = 1}).code,
              0);
    EXPECT_EQ(
        call(MethodId::VerifyMemberPassword, {QString(), QStringLiteral("00001"), QStringLiteral("abc")})
            .code,
        0);
}

// rechargePoints is a plain function, so this test needs no database and runs once. Points are the
// paid amount divided by the amount per point, rounded down: 95 at 10 gives 9, doubled 18, 10 at
// 2.5 gives 4, and 9.99 gives 0. The result is 0 when points are not given at recharge, when the
// rate is 0, or when the amount is negative. 1.23 at 0.01 gives exactly 123, so no cent is lost.
TEST(RechargePoints, FollowTheRateTheDoublePeriodAndTheFormula) {
    struct Case {
        bool atRecharge;
        const char* perPoint;
        bool doubled;
        const char* paid;
        int points;
    } cases[] = {
        {true, "10", false, "95", 9},   {true, "10", true, "95", 18},       {true, "2.5", false, "10", 4},
        {true, "10", false, "9.99", 0}, {false, "10", false, "100", 0},     {true, "0", false, "100", 0},
        {true, "10", false, "-100", 0}, {true, "0.01", false, "1.23", 123},
    };
    for (const auto& c : cases)
        EXPECT_EQ(members::rechargePoints(yuan(c.paid), {c.atRecharge, yuan(c.perPoint), c.doubled}),
                  c.points)
            << c.paid << " per " << c.perPoint;
}

TEST_P(WithMembers, RechargesRaiseBalanceOrUsesAndEarnPointsByTheShopsRules) {
    // Sets 10 as the amount per point and selects the calculation of the first part. The points
    // below follow from it: 100 paid earns 10, the bonus of 10 earning nothing.
    exec("update Integral set Formula=2,UseIntegral=-1,Integral=10,Integral_Mod=1");
    ASSERT_EQ(pay("00002", 1, yuan("100"), yuan("10")).code, 0);
    EXPECT_EQ(balanceOf("00002"), yuan("110"));
    EXPECT_EQ(count("select M_Integral from Member where M_id='00002'"), 10);
    // A count payment adds 20 uses and leaves the balance alone. Its 250 still earns 25 points, so
    // 10 + 25 = 35.
    ASSERT_EQ(pay("00002", 2, yuan("250"), yuan("5"), 20).code, 0);
    EXPECT_EQ(balanceOf("00002"), yuan("110")); // a count payment has no bonus
    EXPECT_EQ(count("select M_Degree from Member where M_id='00002'"), 20);
    EXPECT_EQ(count("select M_Integral from Member where M_id='00002'"), 35);

    // By level: the member's level rate; points only at consumption: none.
    exec("update Integral set Integral_Mod=2");
    // With the level's rate of 50, a payment of 100 earns 2 points, so 35 + 2 = 37. After
    // Formula=1 the next payment of 100 earns nothing.
    exec("update Rebate_Card set jfje=50 where C_R_Name='普通会员'");
    ASSERT_EQ(pay("00002", 1, yuan("100")).code, 0);
    EXPECT_EQ(count("select M_Integral from Member where M_id='00002'"), 37);
    exec("update Integral set Formula=1");
    ASSERT_EQ(pay("00002", 1, yuan("100")).code, 0);
    EXPECT_EQ(count("select M_Integral from Member where M_id='00002'"), 37);
    // The Integral column of the M_Money rows adds up to the member's points, 10 + 25 + 2 + 0 =
    // 37, and each of the four payments writes one log line.
    EXPECT_EQ(count("select sum(Integral) from M_Money where M_id='00002'"), 37);
    EXPECT_EQ(count("select count(*) from Log_Work where Content like '会员%交费：卡号00002%'"), 4);
}

TEST_P(WithMembers, RechargesThatBreakTheRulesAreRefused) {
    // 00003 has only a level, no stored-value type and no count type, so a payment of either kind
    // is refused for it.
    ASSERT_EQ(saveMember({.id = "00003"}).code, 0); // a level only
    struct Case {
        const char* card;
        int kind;
        const char* paid;
        int uses;
        const char* reasonPart;
    } cases[] = {
        {"99999", 1, "10", 0, "不存在"},           {"88888888", 1, "10", 0, "系统默认的会员"},
        {"00003", 1, "10", 0, "没有使用储值卡"},   {"00003", 2, "10", 1, "没有使用计次卡"},
        {"00002", 1, "-0.01", 0, "余额不能小于0"}, {"00002", 2, "0", -1, "次数不能小于0"},
        {"00002", 3, "10", 0, "交费类别不正确"},
    };
    for (const auto& c : cases) {
        const Answer a = pay(QString(c.card), c.kind, yuan(c.paid), {}, c.uses);
        EXPECT_EQ(a.code, 1) << c.card << " " << c.kind;
        EXPECT_TRUE(a.reason().contains(QString::fromUtf8(c.reasonPart))) << a.reason().toStdString();
    }
    // No M_Money row exists at all, so the fixture's members, saved with a zero balance, wrote no
    // payment, and none of the refused payments wrote one either.
    EXPECT_EQ(count("select count(*) from M_Money"), 0);
}

// The code of a refused transfer is the number of its CardRefusal. For example, 100.01 from a card
// holding 100 gives NotEnoughBalance.
TEST_P(WithMembers, TransfersRefuseBadOrdersWithTheirCodes) {
    ASSERT_EQ(pay("00001", 1, yuan("100")).code, 0);
    ASSERT_EQ(saveMember({.id = "00003"}).code, 0); // no stored-value type
    struct Case {
        const char* from;
        const char* to;
        double amount;
        CardRefusal code;
    } cases[] = {
        {"00001", "00002", 100.01, CardRefusal::NotEnoughBalance},
        {"00001", "00001", 1, CardRefusal::SameCard},
        {"99999", "00002", 1, CardRefusal::UnknownCard},
        {"00001", "99999", 1, CardRefusal::UnknownCard},
        {"00001", "00003", 1, CardRefusal::NoStoredValueType},
        {"00001", "00002", 0, CardRefusal::BadAmount},
        {"00001", "00002", -5, CardRefusal::BadAmount},
        {"00001", "88888888", 1, CardRefusal::DefaultMember},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer(c.from, c.to, c.amount).code, int(c.code))
            << c.from << "->" << c.to << " " << c.amount;
    // After eight refusals the balance is still 100, and the only M_Money row is the payment that
    // funded the card.
    EXPECT_EQ(balanceOf("00001"), yuan("100"));
    EXPECT_EQ(count("select count(*) from M_Money"), 1);
}

// Traced: 00001 gets 100 + 10 = 110 and 00002 gets 33.33 + 3.33 = 36.66. Moving 110 leaves 0 and
// 146.66. Moving 0.07 back leaves 0.07 and 146.59. Paying 0.01 brings 00001 to 0.08. The
// stored-value payments plus bonuses add up to 146.67, and so do the two balances.
TEST_P(WithMembers, MoneyIsNeitherCreatedNorLostByRechargesAndTransfers) {
    ASSERT_EQ(pay("00001", 1, yuan("100"), yuan("10")).code, 0);
    ASSERT_EQ(pay("00002", 1, yuan("33.33"), yuan("3.33")).code, 0);
    ASSERT_EQ(transfer("00001", "00002", 110).code, 0); // the whole balance
    ASSERT_EQ(transfer("00002", "00001", 0.07).code, 0);
    ASSERT_EQ(pay("00001", 1, yuan("0.01")).code, 0);
    EXPECT_EQ(balanceOf("00001"), yuan("0.08"));
    EXPECT_EQ(balanceOf("00002"), yuan("146.59"));
    auto lease = database->acquire();
    // The transfer rows cancel out in this sum, so it must equal the total of all member balances.
    // A cent created or lost by a transfer would show as a difference here.
    DataSet total =
        lease->query("select sum(M_Money)+sum(Preferential_Money) from M_Money where Money_State=1");
    DataSet balances = lease->query("select sum(M_Money) from Member");
    EXPECT_EQ(total.field(0).asCurrency(), balances.field(0).asCurrency());
    // Each transfer writes two rows, out and in, so two transfers give four rows. In id order the
    // first is the outgoing -110 from 00001, followed by its incoming row on 00002.
    DataSet rows =
        lease->query("select M_id,M_Money,Money_Bz from M_Money where Money_Bz like '转%' order by id");
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.field(u"M_id").asString(), QStringLiteral("00001"));
    EXPECT_EQ(rows.field(u"M_Money").asCurrency(), yuan("-110"));
    EXPECT_EQ(rows.field(u"Money_Bz").asString(), QStringLiteral("转出到00002，备注"));
    rows.next();
    EXPECT_EQ(rows.field(u"Money_Bz").asString(), QStringLiteral("转入自00001，备注"));
}

// The history rows place 00001 in six more tables and make it the introducer of 00002. After the
// change no reference to 00001 remains anywhere. Each table holds its one row under A0001, both
// sub-cards follow, and the balance of 10 stays. The new number is sent as " A0001 " and stored
// without the spaces.
TEST_P(WithMembers, ACardChangeTakesEveryRecordAlong) {
    const char* history[] = {
        "insert into M_Consume(Consume_id,M_id,Consume_Money) values('X1','00001',5)",
        "insert into StockChange(State,G_id,M_id) values(2,'00001','00001')",
        "insert into M_Integral(M_id,Integral) values('00001',5)",
        "insert into ExchangeGoods(M_id,G_id) values('00001','00001')",
        "insert into M_Remind(M_id,Remind_Type) values('00001',0)",
        "insert into Tel_Record(M_id,Tel_HM) values('00001','13800000000')",
        "update Member set M_Introducer='00001' where M_id='00002'",
    };
    for (const char* sql : history)
        exec(sql);
    ASSERT_EQ(pay("00001", 1, yuan("10")).code, 0);
    // The arguments are the new number, the old number, the reason, the operator, then an empty
    // text. The log line holds the old number, the new number and the reason, in that order.
    ASSERT_EQ(call(MethodId::ChangeCardNo, {QStringLiteral(" A0001 "), QStringLiteral("00001"),
                                            QStringLiteral("卡丢失"), QStringLiteral("admin"), QString()})
                  .code,
              0);
    const char* oldRefs[] = {
        "select count(*) from Member where M_id='00001' or M_Introducer='00001'",
        "select count(*) from M_Consume where M_id='00001'",
        "select count(*) from StockChange where M_id='00001'",
        "select count(*) from M_Money where M_id='00001'",
        "select count(*) from M_Integral where M_id='00001'",
        "select count(*) from ExchangeGoods where M_id='00001'",
        "select count(*) from M_Remind where M_id='00001'",
        "select count(*) from Tel_Record where M_id='00001'",
        "select count(*) from Child_Member where M_ID='00001'",
    };
    for (const char* sql : oldRefs)
        EXPECT_EQ(count(sql), 0) << sql;
    const char* newRefs[] = {
        "select count(*) from M_Consume where M_id='A0001'",
        "select count(*) from StockChange where M_id='A0001'",
        "select count(*) from M_Money where M_id='A0001'",
        "select count(*) from M_Integral where M_id='A0001'",
        "select count(*) from ExchangeGoods where M_id='A0001'",
        "select count(*) from M_Remind where M_id='A0001'",
        "select count(*) from Tel_Record where M_id='A0001'",
        "select count(*) from Member where M_Introducer='A0001'",
    };
    for (const char* sql : newRefs)
        EXPECT_EQ(count(sql), 1) << sql;
    EXPECT_EQ(count("select count(*) from Child_Member where M_ID='A0001'"), 2);
    EXPECT_EQ(balanceOf("A0001"), yuan("10"));
    EXPECT_EQ(count("select count(*) from Log_Work where Content like '%00001%A0001%卡丢失%'"), 1);
}

// 10001 is a sub-card of 00001, so it counts as a number in use even when 00002 asks for it.
// Changing a card to its own number is refused the same way. Afterwards all three members still
// exist.
TEST_P(WithMembers, ACardChangeToANumberInUseOrFromABadCardIsRefused) {
    struct Case {
        const char* newNumber;
        const char* oldNumber;
        CardRefusal code;
    } cases[] = {
        {"", "00001", CardRefusal::EmptyNumber},      {"00002", "00001", CardRefusal::NumberInUse},
        {"10001", "00002", CardRefusal::NumberInUse}, {"00001", "00001", CardRefusal::NumberInUse},
        {"A0001", "99999", CardRefusal::UnknownCard}, {"A0001", "88888888", CardRefusal::DefaultMember},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(MethodId::ChangeCardNo, {QString(c.newNumber), QString(c.oldNumber), QString(),
                                                QStringLiteral("admin"), QString()})
                      .code,
                  int(c.code))
            << c.newNumber << " <- " << c.oldNumber;
    EXPECT_EQ(count("select count(*) from Member where M_id in ('00001','00002','88888888')"), 3);
}

// A refused delete leaves the default member in place. A delete of 00001 removes the member and
// its sub-cards but keeps its payment row.
TEST_P(WithMembers, DeletingRemovesTheSubCardsAndKeepsTheHistory) {
    ASSERT_EQ(pay("00001", 1, yuan("10")).code, 0);
    auto del = [&](const char* card) {
        return call(MethodId::DeleteMemberByID, {QString(card), QStringLiteral("x"), QStringLiteral("admin")})
            .code;
    };
    EXPECT_EQ(del("88888888"), int(CardRefusal::DefaultMember));
    EXPECT_EQ(del("99999"), int(CardRefusal::UnknownCard));
    EXPECT_EQ(del("00001"), 0);
    EXPECT_EQ(count("select count(*) from Member where M_id='00001'"), 0);
    EXPECT_EQ(count("select count(*) from Child_Member where M_ID='00001'"), 0);
    EXPECT_EQ(count("select count(*) from M_Money where M_id='00001'"), 1);
    EXPECT_EQ(count("select count(*) from Member where M_id='88888888'"), 1);
}

TEST_P(WithMembers, APhotoIsStoredAndCleared) {
    // The length is given explicitly, so the array holds exactly these nine bytes.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0photo", 9);
    // The picture is read back byte for byte. An empty RemoteVariant clears the column to NULL,
    // and an unknown card answers 1.
    EXPECT_EQ(call(MethodId::Update_Image, {QString(), QStringLiteral("00001"), RemoteVariant(jpeg)}).code,
              0);
    EXPECT_EQ(scalar("select M_Picture from Member where M_id='00001'").toByteArray(), jpeg);
    EXPECT_EQ(call(MethodId::Update_Image, {QString(), QStringLiteral("00001"), RemoteVariant()}).code, 0);
    EXPECT_TRUE(scalar("select M_Picture from Member where M_id='00001'").isNull());
    EXPECT_EQ(call(MethodId::Update_Image, {QString(), QStringLiteral("99999"), RemoteVariant(jpeg)}).code,
              1);
}

// The 25 followers run from oid00/小明00 to oid24/小明24. Pages hold 20 rows, so page 0 has 20 and
// page 1 the last 5. Address joins Province and City. The search text is taken literally, not as a
// pattern: "oid1" matches oid10 to oid19 only, "%_" matches only the nickname 50%_off instead of
// every row, and a lone quote finds nothing while the call still answers 0.
TEST_P(MemberMethods, WeChatFollowersAreFoundLiterallyAndPaged) {
    for (int i = 0; i < 25; ++i)
        exec("insert into WxUser(OpenID,NickName,Province,City) values(?,?,'浙江','杭州')",
             {QStringLiteral("oid%1").arg(i, 2, 10, QChar(u'0')),
              QStringLiteral("小明%1").arg(i, 2, 10, QChar(u'0'))});
    exec("insert into WxUser(OpenID,NickName) values('x1','50%_off')");
    auto page = [&](const QString& text, int n) {
        // The rows come back in the fourth argument, which the call fills as a packet.
        Answer a = call(MethodId::Select_wxSelectUser, {QString(), text, n, RemoteVariant()});
        EXPECT_EQ(a.code, 0) << a.reason().toStdString();
        return std::get<RemoteVariant>(a.args.at(3)).packet();
    };
    DataSet first = page(QStringLiteral("小明"), 0);
    ASSERT_EQ(first.rowCount(), 20);
    EXPECT_EQ(first.field(u"NickName").asString(), QStringLiteral("小明00"));
    EXPECT_EQ(first.field(u"Address").asString(), QStringLiteral("浙江杭州"));
    EXPECT_EQ(first.field(u"OpenID").asString(), QStringLiteral("oid00"));
    EXPECT_EQ(page(QStringLiteral("小明"), 1).rowCount(), 5);
    EXPECT_EQ(page(QStringLiteral("oid1"), 0).rowCount(), 10);
    EXPECT_EQ(page(QStringLiteral("OID1"), 0).rowCount(), 10); // Latin letters in either case
    EXPECT_EQ(page(QStringLiteral("_OFF"), 0).rowCount(), 1);
    EXPECT_EQ(page(QStringLiteral("%_"), 0).rowCount(), 1);
    EXPECT_EQ(page(QStringLiteral("'"), 0).rowCount(), 0);
}

// Each card starts with 20. Each thread makes 30 transfers of 1.5, 45 in all, more than one card
// ever holds, so some of them must be refused; their answers are ignored. Whatever order the two
// threads take, neither balance may go below zero and the two must still add up to 40.
TEST_P(WithMembers, TransfersFromTwoCountersAtOnceKeepTheSumAndNeverOverdraw) {
    ASSERT_EQ(pay("00001", 1, yuan("20")).code, 0);
    ASSERT_EQ(pay("00002", 1, yuan("20")).code, 0);
    // Each counter drains one card into the other, more often than its balance allows.
    auto counter = [&](const char* from, const char* to) {
        for (int i = 0; i < 30; ++i)
            transfer(from, to, 1.5);
    };
    std::thread a(counter, "00001", "00002"), b(counter, "00002", "00001");
    a.join();
    b.join();
    EXPECT_GE(balanceOf("00001"), Currency());
    EXPECT_GE(balanceOf("00002"), Currency());
    EXPECT_EQ(balanceOf("00001") + balanceOf("00002"), yuan("40"));
    auto lease = database->acquire();
    // The out and in rows of every accepted transfer cancel, so their sum must be zero.
    DataSet moved = lease->query("select sum(M_Money) from M_Money where Money_Bz like '转%'");
    EXPECT_EQ(moved.field(0).asCurrency(), Currency());
}
