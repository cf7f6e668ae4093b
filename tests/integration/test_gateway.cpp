// The client's link and data gateway against a real member server.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;
using vs::ui::MessageBox;

namespace {

const QString& kSqlMember = vs::client::sqlMemberText();

// Each test gets a fresh server process and a temporary station directory, linked to the shared
// Server proxy and Con1 connection. TearDown drops both again, so no test sees state left behind
// by another.
class Gateway : public ::testing::Test {
protected:
    void SetUp() override {
        // linkClientTo is expected to set Server. The assertion stops the test at once, because
        // every test dereferences Server without checking it.
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
    }
    void TearDown() override {
        // The proxy is reset before Con1 is closed because a proxy can be built on Con1.transport
        // (see CommandsAreMadeOnFirstUseAndReused).
        Server.reset();
        Con1.close();
    }
    // Returns the texts of the dialogs shown so far. An empty list means the gateway raised no
    // error dialog.
    QStringList messages() { return vs::test::shownTexts(); }

    // Members are destroyed in reverse order, so server_ stops before the station directory is
    // removed.
    QTemporaryDir station_;
    ServerProcess server_;
};

} // namespace

// The member with id 88888888 must already exist in a freshly started server. The test checks the
// 26 columns of the shared select and the field types the gateway builds from the server's column
// metadata.
TEST_F(Gateway, TheDefaultMemberComesBackWithTypedFields) {
    DataSet ds;
    // sqlQuote turns the id into a SQL string literal, so M_id is compared as text.
    ASSERT_TRUE(
        Select_SQL(kSqlMember + QStringLiteral("where M_id=") + sqlQuote(QStringLiteral("88888888")), ds));
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.fieldCount(), 26);
    EXPECT_EQ(ds.fields()[0].name, QStringLiteral("M_id")); // names as the query spells them
    EXPECT_EQ(ds.field(u"M_Name").asString(), QStringLiteral("普通客户"));
    EXPECT_EQ(ds.field(u"M_Money").def().type, FieldType::Currency);
    EXPECT_EQ(ds.field(u"M_Integral").def().type, FieldType::Integer);
    EXPECT_EQ(ds.field(u"AutoUp").def().type, FieldType::Boolean);
    EXPECT_EQ(ds.field(u"M_Name").def().type, FieldType::String);
    EXPECT_TRUE(messages().isEmpty());

    // Aliases are kept; a query with no rows still has its fields.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select M_id as kh, M_Name from Member where 1=0"), ds));
    EXPECT_EQ(ds.rowCount(), 0);
    ASSERT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.fields()[0].name, QStringLiteral("kh"));
}

TEST_F(Gateway, ANameWithAQuoteIsStoredAndFound) {
    const QString name = QStringLiteral("O'Brien 欧'布");
    // sqlQuote must double the apostrophes inside the name. A single one would end the literal
    // early and break the insert.
    ASSERT_TRUE(
        Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,C_R_Name) values('90001',%1,'普通会员')")
                     .arg(sqlQuote(name))));
    DataSet ds;
    ASSERT_TRUE(Select_SQL(kSqlMember + QStringLiteral("where M_Name=") + sqlQuote(name), ds));
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("90001"));
    // Inside a SQL literal a doubled quote stands for one quote, so '%''%' matches any name that
    // contains an apostrophe. At this point only member 90001 has one.
    ASSERT_TRUE(Select_SQL(kSqlMember + QStringLiteral("where M_Name like '%''%'"), ds));
    EXPECT_EQ(ds.rowCount(), 1);

    // What the operator types in a search is matched literally, % and _ included.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name) values('90002','折扣50%_会员'),"
                                        "('90003','折扣500会员')")));
    // Cases and expected rows. "50%_" matches only 90002 because % and _ are taken literally. "50"
    // matches both new rows. "_" matches only 90002. A lone backslash matches nothing, which shows
    // that the escape character itself is escaped.
    for (const auto& [typed, rows] :
         {std::pair{QStringLiteral("50%_"), 1}, std::pair{QStringLiteral("50"), 2},
          std::pair{QStringLiteral("_"), 1}, std::pair{QStringLiteral("\\"), 0}}) {
        // kLikeEscape supplies the escape clause that the pattern from sqlLikeContains relies on.
        // The two must agree, or the literal % and _ would act as wildcards again.
        ASSERT_TRUE(Select_SQL(kSqlMember + QStringLiteral("where M_Name like ") + sqlLikeContains(typed) +
                                   QString::fromLatin1(kLikeEscape),
                               ds));
        EXPECT_EQ(ds.rowCount(), rows) << typed.toStdString();
    }
}

TEST_F(Gateway, ASqlErrorIsShownAndLeavesTheDatasetAsItWas) {
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select M_id from Member"), ds));
    const int before = ds.rowCount();
    // Result_Str is seeded with stale text. After the failing call it must hold the new server
    // error, which names the bad column.
    Result_Str = QStringLiteral("text of an earlier failure");
    EXPECT_FALSE(Select_SQL(QStringLiteral("select nosuchcolumn from Member"), ds));
    // iRet holds the return code of the last server call; nonzero marks a failure.
    EXPECT_NE(iRet, 0);
    // A failed select must leave the rows already in ds untouched.
    EXPECT_EQ(ds.rowCount(), before);
    EXPECT_TRUE(Result_Str.contains(QStringLiteral("nosuchcolumn"))) << Result_Str.toStdString();
    // takeRecords drains the recorded dialogs, so exactly one must have come from the failed
    // select.
    const auto shown = MessageBox::takeRecords();
    ASSERT_EQ(shown.size(), 1);
    // The dialog text is a fixed prefix followed directly by the server's error text.
    EXPECT_EQ(shown[0].text, QStringLiteral("服务器返回提示！") + Result_Str);

    // The unterminated literal is a syntax error, while the statement below names an unknown
    // table. Both failure kinds must reach the operator with the same prefix.
    EXPECT_FALSE(Exec_SQL(QStringLiteral("update Member set M_Bz='unterminated where M_id='1'")));
    EXPECT_NE(iRet, 0);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("服务器返回提示！")));
    EXPECT_FALSE(Exec_SQL(QStringLiteral("update NoSuchTable set x=1")));
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("服务器返回提示！")));
    // A failed statement changes nothing: all statements of one text run together.
    EXPECT_FALSE(
        Exec_SQL(QStringLiteral("update Member set M_Bz='x' where M_id='88888888'; update Nope set a=1")));
    // M_Bz is still empty, so the first update was rolled back together with the failing second
    // one.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select M_Bz from Member where M_id='88888888'"), ds));
    EXPECT_EQ(ds.field(u"M_Bz").asString(), QString());
}

TEST_F(Gateway, FlagsWrittenAsMinusOneReadAsTrueAndMatchEveryForm) {
    // The three rows store G_State as -1, 1 and 0. Each of the three true conditions below must
    // find g1 and g2, so the server treats -1 and 1 as the same true value.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Goods(G_id,G_Name,G_State) values('g1','甲',-1)")));
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Goods(G_id,G_Name,G_State) values('g2','乙',1)")));
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Goods(G_id,G_Name,G_State) values('g3','丙',0)")));
    DataSet ds;
    for (const char* cond : {"G_State=1", "G_State<>0", "G_State=-1"}) {
        ASSERT_TRUE(Select_SQL(QStringLiteral("select G_id,G_State from Goods where G_id like 'g%' and ") +
                                   QString::fromLatin1(cond) + QStringLiteral(" order by G_id"),
                               ds))
            << cond;
        ASSERT_EQ(ds.rowCount(), 2) << cond;
        // Rows are ordered by id, so the current row is g1, the one written as -1, and it must
        // read as true.
        EXPECT_TRUE(ds.field(u"G_State").asBoolean());
    }
    // Only g3, stored as 0, matches the false condition.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select G_id from Goods where G_id like 'g%' and G_State=0"), ds));
    EXPECT_EQ(ds.rowCount(), 1);
}

TEST_F(Gateway, TheLinkIsRebuiltSilentlyAfterTheServerRestarts) {
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select M_id from Member"), ds));
    // After the restart the old link is dead. The next call must reconnect without showing any
    // dialog.
    server_.restart();
    ASSERT_TRUE(Select_SQL(QStringLiteral("select M_id from Member"), ds));
    EXPECT_TRUE(messages().isEmpty());
    // With the server gone, the call reports the lost link.
    server_.stop();
    // where 1=0 means the update would change nothing even if it ran. Only the lost link can make
    // it fail.
    EXPECT_FALSE(Exec_SQL(QStringLiteral("update Member set M_Bz='' where 1=0")));
    // With no server at all, the text carries the local prefix instead of the server prefix used
    // for SQL errors.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("本地提示：\r连接服务器失败！")});
}

TEST_F(Gateway, CommandsAreMadeOnFirstUseAndReused) {
    // A fresh proxy on the same transport starts with no commands, so the counts below come from
    // this test alone.
    Server = std::make_unique<TServerMethods1Client>(Con1.transport);
    EXPECT_EQ(Server->commandCount(), 0);
    QString r;
    Server->Exe_SQL(r, QStringLiteral("update Member set M_Bz='' where 1=0"));
    Server->Exe_SQL(r, QStringLiteral("update Member set M_Bz='' where 1=0"));
    // Two calls of the same method share one command object.
    EXPECT_EQ(Server->commandCount(), 1);
    EXPECT_TRUE(Server->hasCommand(MethodId::Exe_SQL));
    // By-reference texts come back even when the result says failure.
    r = QStringLiteral("old");
    EXPECT_NE(Server->Exe_SQL(r, QStringLiteral("bad sql")), 0);
    EXPECT_NE(r, QStringLiteral("old"));
    EXPECT_FALSE(r.isEmpty());
}

TEST_F(Gateway, OperatorsProveTheirPasswordOnTheServerBeforeSigningIn) {
    QString bh, q1, q2, q3, q4, q5, msg;
    // czydl without a proven password is refused.
    EXPECT_NE(Server->czydl(msg, QStringLiteral("admin"), sGUID, 0), 0);
    EXPECT_FALSE(msg.isEmpty());
    // admin starts with an empty password.
    EXPECT_FALSE(Server->CheckLogin(bh, q1, q2, q3, q4, q5, QStringLiteral("admin"), QStringLiteral("x"),
                                    nullptr, QString(), false));
    EXPECT_TRUE(Server->CheckLogin(bh, q1, q2, q3, q4, q5, QStringLiteral("admin"), QString(), nullptr,
                                   QString(), false));
    // On success CheckLogin fills its out arguments; admin's bh comes back as 01.
    EXPECT_EQ(bh, QStringLiteral("01"));
    // Another client instance cannot ride on this proof.
    EXPECT_NE(Server->czydl(msg, QStringLiteral("admin"), QStringLiteral("Varnel-OTHER"), 0), 0);
    EXPECT_EQ(Server->czydl(msg, QStringLiteral("admin"), sGUID, 0), 0);
    // The proof is used up by one sign-in.
    EXPECT_NE(Server->czydl(msg, QStringLiteral("admin"), sGUID, 0), 0);

    // A password set by SQL text is stored hashed and never comes back.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Users set U_Pass='s3cret' where U_Name='admin'")));
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select U_Name,U_Pass from Users where U_Name='admin'"), ds));
    // Reading the column back gives only a mask, never the stored value.
    EXPECT_EQ(ds.field(u"U_Pass").asString(), QStringLiteral("******"));
    EXPECT_TRUE(Server->CheckLogin(bh, q1, q2, q3, q4, q5, QStringLiteral("admin"), QStringLiteral("s3cret"),
                                   nullptr, QString(), false));
    // Once the new password is set, the old empty one is refused.
    EXPECT_FALSE(Server->CheckLogin(bh, q1, q2, q3, q4, q5, QStringLiteral("admin"), QString(), nullptr,
                                    QString(), false));
    // The work log must record the sign-in and must never contain the password text.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select Content,U_Name from Log_Work order by id"), ds));
    QStringList log;
    // The walk starts from first() and ends at eof(), since the dataset keeps a current row.
    for (ds.first(); !ds.eof(); ds.next())
        log << ds.field(u"Content").asString();
    EXPECT_TRUE(log.contains(QStringLiteral("登录系统"))) << log.join(u'|').toStdString();
    for (const QString& line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret")));
}

TEST_F(Gateway, StartOfDayUpkeepDisablesExpiredCards) {
    // The three members have a past end date, a far-future end date and an empty end date. Only
    // the first has expired.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,End_Data,M_State) values"
                                        "('70001','过期','2000-01-01',0),('70002','有效','2999-01-01',0),"
                                        "('70003','永久','',0)")));
    QString r;
    // Update_Dqhy runs the start-of-day upkeep and returns 0 on success.
    EXPECT_EQ(Server->Update_Dqhy(r), 0);
    DataSet ds;
    ASSERT_TRUE(Select_SQL(
        QStringLiteral("select M_id,M_State from Member where M_id like '7000%' order by M_id"), ds));
    // Ordered by id, the rows are 70001, 70002, 70003. Only 70001 gets a nonzero state; a future
    // or empty end date leaves the card enabled.
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_NE(ds.field(u"M_State").asInteger(), 0);
    ds.next();
    EXPECT_EQ(ds.field(u"M_State").asInteger(), 0);
    ds.next();
    EXPECT_EQ(ds.field(u"M_State").asInteger(), 0);
    EXPECT_EQ(Server->Update_Data(r), 0);
    // Update_Data must return some text in r.
    EXPECT_FALSE(r.isEmpty());
}
