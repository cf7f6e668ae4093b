// The member server kept in PostgreSQL: started with the demo shop in a test cluster, it answers
// the client's SQL texts and one sale over HTTP, to the cent.

#include "clientlink.h"
#include "common/salepacket.h"
#include "pgcluster.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;

namespace {

// Reads a Latin-1 amount exactly; a malformed one throws inside the test.
Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// Needs the shared PostgreSQL test cluster; each run gets a new database with the demo shop.
class PgServer : public ::testing::Test {
protected:
    void SetUp() override {
        test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
    }
    // The proxy goes before the connection, as in the other server suites.
    void TearDown() override {
        Server.reset();
        Con1.close();
    }
    // Positions the result on its first row so the field reads below see it.
    DataSet select(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }

    QTemporaryDir station_;
    // createDatabase gives a fresh database, so rows left by one run never reach another.
    test::ServerProcess server_{
        {QStringLiteral("--backend"), QStringLiteral("postgresql"), QStringLiteral("--conninfo"),
         QString::fromStdString(test::PgCluster::shared().createDatabase()), QStringLiteral("--demo")}};
};

} // namespace

TEST_F(PgServer, ADemoShopOnPostgreSQLAnswersASaleToTheCent) {
    // The server's startup output must report PostgreSQL with a newly created demo shop.
    EXPECT_TRUE(server_.output().contains(QStringLiteral("PostgreSQL, new with demo shop")))
        << server_.output().toStdString();
    // Each statement is asserted on its own so a failure names the SQL that failed.
    for (const char* sql : {"insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B9','储值卡',1,1)",
                            "insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_State) "
                            "values('90001','张三丰','普通会员','储值卡',1000.5,10,0)",
                            "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Cost_Price,S_Amount) "
                            "values('P9','玫瑰精油','瓶',0,88.25,30,50)"})
        ASSERT_TRUE(Exec_SQL(QString::fromUtf8(sql))) << sql;

    DataSet lines = emptySaleLines(false);
    // Two bottles at 88.25 make the 176.5 line total charged to the stored-value card below.
    lines.appendRowValues({QStringLiteral("P9"), QStringLiteral("玫瑰精油"), QStringLiteral("瓶"), 88.25, 2.0,
                           1.0, 88.25, 176.5, 0.0, 0.0, 30.0});
    QString id;
    const std::int32_t r = Server->SaveConsume(
        QDateTime::currentDateTime(), QStringLiteral("admin"), QStringLiteral("90001"),
        QStringLiteral("储值卡"), QString(), QString(), QStringLiteral("储值卡结帐"),
        QStringLiteral("普通会员"), QStringLiteral("张三丰"), QStringLiteral("总店"), QString(), 176.5, 176.5,
        176.5, 0.0, 0.0, 0.0, 3.0, 0.0, RemoteVariant(lines), id, QString(), false, false, Currency(),
        Currency(), Currency(), Currency(), RemoteVariant());
    // Any non-negative result counts as a saved sale; the server fills id with the new bill's
    // number.
    ASSERT_GE(r, 0) << Result_Str.toStdString();
    ASSERT_FALSE(id.isEmpty());

    // Fields come back under the schema's spelling, money exact, short codes filled by the server.
    DataSet member = select(QStringLiteral("select * from Member where M_id='90001'"));
    ASSERT_EQ(member.rowCount(), 1);
    EXPECT_GE(member.fieldIndex(u"M_Money"), 0);
    EXPECT_EQ(member.fields()[member.fieldIndex(u"M_Money")].name, QStringLiteral("M_Money"));
    // 1000.5 - 176.5 = 824, compared as Currency so a binary rounding error would fail.
    EXPECT_EQ(member.field(u"M_Money").asCurrency(), m("824"));
    EXPECT_EQ(member.field(u"M_Consume").asCurrency(), m("176.5"));
    // Points rise from the inserted 10 to 13 through the sale.
    EXPECT_EQ(member.field(u"M_Integral").asInteger(), 13);
    EXPECT_EQ(member.field(u"M_Shorthand").asString(), QStringLiteral("ZSF"));
    // Stock drops from 50 to 48 by the two bottles sold.
    EXPECT_DOUBLE_EQ(select(QStringLiteral("select S_Amount from Goods where G_id='P9'")).field(0).asFloat(),
                     48.0);
    // The bill the server named in id must exist exactly once.
    EXPECT_EQ(select(QStringLiteral("select count(*) as n from M_Consume where Consume_id='%1'").arg(id))
                  .field(u"n")
                  .asInteger(),
              1);
}
