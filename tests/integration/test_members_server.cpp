// Members, recharges, card changes and transfers through the client's proxy against a real server.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

// The member packet in the member form's field order; values not given travel as nulls.
DataSet memberPacket(const QMap<QString, QVariant>& values) {
    // Describes one column of the member packet; size is the declared width for strings and 0 for
    // numeric, boolean and memo columns.
    struct Field {
        const char* name;
        FieldType type;
        int size;
    };
    // The order here is the order of the packet's columns, so a new field goes into this table
    // where the form would place it, never at the end by default.
    static const Field fields[] = {
        {"M_id", FieldType::String, 50},         {"M_Name", FieldType::String, 50},
        {"M_Shorthand", FieldType::String, 50},  {"Add_Data", FieldType::String, 50},
        {"C_R_Name", FieldType::String, 50},     {"C_B_Name", FieldType::String, 50},
        {"C_D_Name", FieldType::String, 50},     {"M_Integral", FieldType::Integer, 0},
        {"M_Money", FieldType::Currency, 0},     {"M_Consume", FieldType::Currency, 0},
        {"M_Degree", FieldType::Integer, 0},     {"M_Tel", FieldType::String, 100},
        {"M_Address", FieldType::String, 200},   {"M_Credentials", FieldType::String, 150},
        {"M_State", FieldType::Integer, 0},      {"M_Bz", FieldType::Memo, 0},
        {"M_Sex", FieldType::String, 50},        {"M_Birthday", FieldType::String, 50},
        {"BirState", FieldType::Integer, 0},     {"End_Data", FieldType::String, 50},
        {"AutoUp", FieldType::Boolean, 0},       {"Use_ID", FieldType::String, 50},
        {"M_Pass", FieldType::String, 50},       {"U_Name", FieldType::String, 50},
        {"M_Introducer", FieldType::String, 50}, {"Remain_Money", FieldType::Currency, 0},
        {"EndConsume", FieldType::String, 50},   {"UpdateZT", FieldType::Integer, 0},
        {"C_Name", FieldType::String, 50},       {"Chain_IC", FieldType::String, 100},
        {"ygmc", FieldType::String, 50},         {"zt", FieldType::Integer, 0},
        {"C_M_ID", FieldType::String, 1000},     {"OpenID", FieldType::String, 50},
        {"NickName", FieldType::String, 50},
    };
    // Field definitions and the single row's values are built in the same loop, so the row always
    // has exactly one value per column.
    QList<FieldDef> defs;
    std::vector<QVariant> row;
    for (const auto& f : fields) {
        const QString name = QString::fromLatin1(f.name);
        defs.push_back({name, f.type, f.size});
        // A name missing from values gives an invalid QVariant here, which coerce turns into that
        // column's value for the declared type.
        row.push_back(DataSet::coerce(values.value(name), f.type));
    }
    DataSet ds(defs);
    ds.appendRowValues(std::move(row));
    return ds;
}

// Builds a one-row recharge packet; kind fills both zt (kind - 1) and Money_State (kind), so kind
// 1 gives zt 0 and Money_State 1, kind 2 gives zt 1 and Money_State 2.
DataSet paymentPacket(const QString& card, int kind, const QString& paid, const QString& bonus, int uses) {
    DataSet ds({{QStringLiteral("M_id"), FieldType::String, 50},
                {QStringLiteral("zt"), FieldType::Integer, 0},
                {QStringLiteral("Money_State"), FieldType::Integer, 0},
                {QStringLiteral("M_Money"), FieldType::Currency, 0},
                {QStringLiteral("Preferential_Money"), FieldType::Currency, 0},
                {QStringLiteral("M_Degree"), FieldType::Integer, 0},
                {QStringLiteral("Money_Bz"), FieldType::String, 100},
                {QStringLiteral("U_Name"), FieldType::String, 20},
                {QStringLiteral("C_Name"), FieldType::String, 50}});
    // parseOrThrow makes a malformed amount such as "1,00" throw in the test itself rather than
    // travel to the server.
    ds.appendRowValues({card, kind - 1, kind, QVariant::fromValue(Currency::parseOrThrow(paid)),
                        QVariant::fromValue(Currency::parseOrThrow(bonus)), uses, QString(),
                        QStringLiteral("admin"), QStringLiteral("总店")});
    return ds;
}

// Runs once per backend; each instance starts its own server process and links the client to it
// before every test.
class MembersServer : public ::testing::TestWithParam<vs::Backend> {
protected:
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
        // The card types are inserted directly so that members saved with kStored or kCount name a
        // card type that already exists on the server.
        ASSERT_TRUE(
            Exec_SQL(QStringLiteral("insert into Bank_Card(id,C_B_Name,C_Percent) values('B1','储值卡',1.1);"
                                    "insert into Degree_Card(id,C_D_Name,C_Expenditure,C_Degree) "
                                    "values('D1','十次卡',100,10)")));
    }
    // The proxy is released before the connection is closed, so the next test's SetUp links afresh
    // to its own server.
    void TearDown() override {
        Server.reset();
        Con1.close();
    }

    // values is taken by copy so the fields added here never reach the caller's map; the tests
    // pass zt 0 for a new member and 1 for the edit.
    int save(QMap<QString, QVariant> values, int zt = 0) {
        values.insert(QStringLiteral("zt"), zt);
        values.insert(QStringLiteral("U_Name"), QStringLiteral("admin"));
        values.insert(QStringLiteral("C_R_Name"), QStringLiteral("普通会员"));
        if (!values.contains(QStringLiteral("M_Name")))
            values.insert(QStringLiteral("M_Name"), QStringLiteral("会员"));
        // Returns the server's code and leaves its message in Result_Str, which the assertions
        // print on failure.
        return Server->Update_Member_PC(Result_Str, RemoteVariant(memberPacket(values)));
    }
    // bonus and uses default to zero, so a plain call is a stored-value recharge with no extra
    // money.
    int pay(const QString& card, int kind, const QString& paid, const QString& bonus = QStringLiteral("0"),
            int uses = 0) {
        return Server->Update_Member_Money_PC(Result_Str,
                                              RemoteVariant(paymentPacket(card, kind, paid, bonus, uses)));
    }
    // EXPECT rather than ASSERT lets a failing query report its SQL and still return an empty set;
    // first() places the cursor on row one for the readers below.
    DataSet select(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }
    // The three readers take column 0 of the first row, so each query here must put the wanted
    // value first.
    QString text(const QString& sql) { return select(sql).field(0).asString(); }
    Currency money(const QString& sql) { return select(sql).field(0).asCurrency(); }
    int number(const QString& sql) { return select(sql).field(0).asInteger(); }

    QTemporaryDir station_;
    // Built from GetParam, so the backend the server uses is the one this test instance runs for.
    ServerProcess server_{vs::test::serverArgsFor(GetParam())};
};

const QString kStored = QStringLiteral("储值卡");
const QString kCount = QStringLiteral("十次卡");

} // namespace

// backendSuffix names each instance, so a failure shows which backend it came from.
INSTANTIATE_TEST_SUITE_P(Backends, MembersServer, vs::test::kServerBackends, vs::test::backendSuffix);

TEST_P(MembersServer, AMemberIsAddedEditedAndDeletedWithSubCardsAndPassword) {
    ASSERT_EQ(save({{"M_id", "00001"},
                    {"M_Name", QStringLiteral("王芳")},
                    {"C_B_Name", kStored},
                    {"M_Credentials", "330101199001011234"},
                    {"M_Pass", "8888"},
                    {"C_M_ID", "10001\r\n10002"}}),
              0)
        << Result_Str.toStdString();
    // The shorthand is filled by the server from the name, which the client did not send.
    EXPECT_EQ(text(QStringLiteral("select M_Shorthand from Member where M_id='00001'")),
              QStringLiteral("WF"));
    // The sub-card text holds one card per line, so "10001\r\n10002" becomes two Child_Member
    // rows.
    EXPECT_EQ(number(QStringLiteral("select count(*) from Child_Member where M_ID='00001'")), 2);

    // The same document number, a card used as a sub-card, a sub-card of another member: refused.
    EXPECT_NE(save({{"M_id", "00002"}, {"M_Credentials", "330101199001011234"}}), 0);
    // The exact message is checked, so changing the server's wording breaks this line.
    EXPECT_EQ(Result_Str, QStringLiteral("证件号码已经存在，请重新输入！"));
    // 10001 is already a sub-card of 00001, so it may not become a member card of its own.
    EXPECT_NE(save({{"M_id", "10001"}}), 0);
    EXPECT_TRUE(Result_Str.contains(QStringLiteral("子卡"))) << Result_Str.toStdString();
    // 10002 belongs to 00001, and the message must name that owner.
    EXPECT_NE(save({{"M_id", "00002"}, {"C_M_ID", "10002"}}), 0);
    EXPECT_TRUE(Result_Str.contains(QStringLiteral("00001"))) << Result_Str.toStdString();
    // None of the refused saves may leave a partial member behind.
    EXPECT_EQ(number(QStringLiteral("select count(*) from Member where M_id='00002'")), 0);

    // An edit without a typed password keeps it; its own document number is fine.
    ASSERT_EQ(save({{"M_id", "00001"},
                    {"M_Name", QStringLiteral("王芳芳")},
                    {"C_B_Name", kStored},
                    {"M_Credentials", "330101199001011234"},
                    {"C_M_ID", "10002"}},
                   1),
              0)
        << Result_Str.toStdString();
    // A match returns 0 even with surrounding spaces, a wrong password returns 1 and an unknown
    // card returns 2.
    EXPECT_EQ(Server->VerifyMemberPassword(Result_Str, QStringLiteral("00001"), QStringLiteral(" 8888 ")), 0);
    EXPECT_EQ(Server->VerifyMemberPassword(Result_Str, QStringLiteral("00001"), QStringLiteral("8889")), 1);
    EXPECT_EQ(Server->VerifyMemberPassword(Result_Str, QStringLiteral("00009"), QStringLiteral("8888")), 2);
    // The stored value must be present yet hold neither the typed password nor the scheme's name.
    const QString shown = text(QStringLiteral("select M_Pass from Member where M_id='00001'"));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("8888")));
    EXPECT_FALSE(shown.contains(QStringLiteral("argon")));
    // The edit sent only 10002, so 10001 is dropped and the sub-cards are replaced rather than
    // added.
    EXPECT_EQ(number(QStringLiteral("select count(*) from Child_Member where M_ID='00001'")), 1);

    ASSERT_EQ(save({{"M_id", "00002"}, {"M_Name", QStringLiteral("李静")}}), 0) << Result_Str.toStdString();
    // A member saved without a password accepts an empty one.
    EXPECT_EQ(Server->VerifyMemberPassword(Result_Str, QStringLiteral("00002"), QString()), 0);
    // An unknown card is answered with -2.
    EXPECT_EQ(Server->DeleteMemberByID(QStringLiteral("88888888"), QString(), QStringLiteral("admin")), -2);
    // Deleting also removes the member's sub-cards and writes exactly one work-log line, as the
    // checks below show.
    EXPECT_EQ(
        Server->DeleteMemberByID(QStringLiteral("00001"), QStringLiteral("王芳芳"), QStringLiteral("admin")),
        0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Member where M_id='00001'")), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Child_Member where M_ID='00001'")), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Log_Work where Content like '删除会员：00001%'")),
              1);
}

TEST_P(MembersServer, RechargesTransfersAndACardChangeKeepEveryYuanAndEveryRecord) {
    // 00001 gets both a stored-value card and a count card, so both recharge kinds can be applied
    // to it.
    ASSERT_EQ(save({{"M_id", "00001"}, {"C_B_Name", kStored}, {"C_D_Name", kCount}}), 0)
        << Result_Str.toStdString();
    ASSERT_EQ(save({{"M_id", "00002"}, {"C_B_Name", kStored}}), 0) << Result_Str.toStdString();

    // Kind 1 with 100 paid and 10 bonus leaves a balance of 110 (100 + 10).
    ASSERT_EQ(pay(QStringLiteral("00001"), 1, QStringLiteral("100"), QStringLiteral("10")), 0)
        << Result_Str.toStdString();
    // Kind 2 adds 20 uses; the 250 paid does not enter M_Money, which stays 110 below.
    ASSERT_EQ(pay(QStringLiteral("00001"), 2, QStringLiteral("250"), QStringLiteral("0"), 20), 0);
    // 00002 ends with 55.55 + 5.55 = 61.1, the start of the transfer arithmetic.
    ASSERT_EQ(pay(QStringLiteral("00002"), 1, QStringLiteral("55.55"), QStringLiteral("5.55")), 0);
    // A recharge for a card that does not exist must fail with a message.
    EXPECT_NE(pay(QStringLiteral("99999"), 1, QStringLiteral("1")), 0);
    EXPECT_FALSE(Result_Str.isEmpty());
    EXPECT_EQ(money(QStringLiteral("select M_Money from Member where M_id='00001'")),
              Currency::fromYuan(110));
    EXPECT_EQ(number(QStringLiteral("select M_Degree from Member where M_id='00001'")), 20);

    // The first argument is the new number and the second the old one: 00001 becomes A0001.
    ASSERT_EQ(Server->ChangeCardNo(QStringLiteral("A0001"), QStringLiteral("00001"), QStringLiteral("换新卡"),
                                   QStringLiteral("admin"), QString()),
              0);
    // A0001 is already taken, so changing 00002 to it is refused.
    EXPECT_LT(Server->ChangeCardNo(QStringLiteral("00002"), QStringLiteral("A0001"), QString(),
                                   QStringLiteral("admin"), QString()),
              0);
    // Both recharge rows follow the card to its new number, and none stay under the old one.
    EXPECT_EQ(number(QStringLiteral("select count(*) from M_Money where M_id='A0001'")), 2);
    EXPECT_EQ(number(QStringLiteral("select count(*) from M_Money where M_id='00001'")), 0);
    EXPECT_EQ(number(QStringLiteral("select M_Degree from Member where M_id='A0001'")), 20);

    // A0001 holds 110, so asking for 110.01 is refused with -5.
    EXPECT_EQ(Server->Transfer(QStringLiteral("A0001"), QStringLiteral("00002"), QStringLiteral("admin"),
                               QString(), QStringLiteral("总店"), 110.01),
              -5);
    // After this, A0001 has 0 and 00002 has 61.1 + 110 = 171.1.
    ASSERT_EQ(Server->Transfer(QStringLiteral("A0001"), QStringLiteral("00002"), QStringLiteral("admin"),
                               QStringLiteral("家人"), QStringLiteral("总店"), 110),
              0);
    // Moving 0.3 back leaves A0001 at 0.3 and 00002 at 170.8.
    ASSERT_EQ(Server->Transfer(QStringLiteral("00002"), QStringLiteral("A0001"), QStringLiteral("admin"),
                               QString(), QStringLiteral("总店"), 0.3),
              0);
    EXPECT_EQ(money(QStringLiteral("select M_Money from Member where M_id='A0001'")),
              Currency::parseOrThrow(u"0.3"));
    EXPECT_EQ(money(QStringLiteral("select M_Money from Member where M_id='00002'")),
              Currency::parseOrThrow(u"170.8"));
    // The balances total 0.3 + 170.8 = 171.1, the same as the two kind-1 recharges with their
    // bonuses, 110 + 61.1, so no transfer created or lost money.
    EXPECT_EQ(money(QStringLiteral("select sum(M_Money) from Member")),
              money(QStringLiteral(
                  "select sum(M_Money)+sum(Preferential_Money) from M_Money where Money_State=1")));
    // The incoming transfer row names its source card and carries the note given to Transfer.
    EXPECT_EQ(text(QStringLiteral("select Money_Bz from M_Money where M_id='00002' and M_Money>100")),
              QStringLiteral("转入自A0001，家人"));
}
