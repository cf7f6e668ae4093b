// Card types and the level upgrade against a real member server, called through the client's
// proxy as the settings screens call them.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

using Save = std::function<int(TServerMethods1Client&, const QString& id, const QString& name)>;

// One card-type table with its add and update calls. The value column checks that each call stored
// its own figures.
struct Kind {
    const char* table;
    const char* nameColumn;
    Save add, update;
    const char* valueColumn; // a value that the update changes
    const char* addedValue;
    const char* updatedValue;
};

// Prints only the table name when gtest reports a parameter.
void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.table;
}

// The expected values are text as the database returns it, so 4999.99 reads back as "4999.9900".
const Kind kKinds[] = {
    {"Rebate_Card", "C_R_Name",
     [](TServerMethods1Client& s, const QString& id, const QString& name) {
         return s.AddRebate_Card(id, name, 0.95, 1000, 4999.99);
     },
     [](TServerMethods1Client& s, const QString& id, const QString& name) {
         return s.UpdateRebate_CardByID(id, name, 0.9, 1000, 5999.99);
     },
     "C_Down", "4999.9900", "5999.9900"},
    {"Bank_Card", "C_B_Name",
     [](TServerMethods1Client& s, const QString& id, const QString& name) {
         return s.AddBank_Card(id, name, 1, 1.1, 0, 0, QStringLiteral("实际存入卡内金额=交费金额*1.10"));
     },
     [](TServerMethods1Client& s, const QString& id, const QString& name) {
         return s.UpdateBank_CardByID(id, name, 2, 1, 100, 5,
                                      QStringLiteral("单次消费满100.00元,向卡内存入5.00元"));
     },
     "C_Bz", "实际存入卡内金额=交费金额*1.10", "单次消费满100.00元,向卡内存入5.00元"},
    {"Degree_Card", "C_D_Name",
     [](TServerMethods1Client& s, const QString& id, const QString& name) {
         return s.AddDegree_Card(id, name, 300, 10, QStringLiteral("交费300.00元，可使用10次"));
     },
     [](TServerMethods1Client& s, const QString& id, const QString& name) {
         return s.UpdateDeGree_Card(id, name, 500, 20, QStringLiteral("交费500.00元，可使用20次"));
     },
     "C_Degree", "10", "20"},
};

class CardTypesServer : public ::testing::Test {
protected:
    // Starts the server and links the global client to it. Server, iRet and Result_Str are globals
    // that every call below shares.
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
    }
    // Drops the global link and connection so the next test links afresh.
    void TearDown() override {
        Server.reset();
        Con1.close();
    }
    // The call as the settings dialog makes it; iRet holds the result.
    int save(const Save& how, const QString& id, const QString& name) {
        EXPECT_TRUE(guardedCall([&](TServerMethods1Client& s) { return how(s, id, name); }));
        return iRet;
    }
    QString value(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds));
        return ds.isEmpty() ? QStringLiteral("<none>") : ds.field(0).asString();
    }

    QTemporaryDir station_;
    ServerProcess server_;
};

class EachKindServer : public CardTypesServer, public ::testing::WithParamInterface<Kind> {};

INSTANTIATE_TEST_SUITE_P(CardTypesServer, EachKindServer, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.table); });

TEST_P(EachKindServer, AddRefuseADuplicateAndRenameWithItsMembers) {
    const Kind& k = GetParam();
    const QString table = QString::fromLatin1(k.table), column = QString::fromLatin1(k.nameColumn);
    const QString ofRow = QStringLiteral(" from %1 where id='101010'").arg(table);
    // The name contains a single quote, so the row is stored only if the name is quoted correctly
    // on its way to the database.
    ASSERT_EQ(save(k.add, QStringLiteral("101010"), QStringLiteral("会员'卡")), 0);
    EXPECT_EQ(value(QStringLiteral("select %1").arg(column) + ofRow), QStringLiteral("会员'卡"));
    EXPECT_EQ(value(QStringLiteral("select %1").arg(QLatin1String(k.valueColumn)) + ofRow),
              QString::fromUtf8(k.addedValue));

    // Added again within the same second, or under the same name: refused, nothing stored.
    EXPECT_LT(save(k.add, QStringLiteral("101010"), QStringLiteral("另一种")), 0);
    // A new id with an existing name is refused too; the count below shows that neither refused
    // call left a row.
    EXPECT_LT(save(k.add, QStringLiteral("101011"), QStringLiteral("会员'卡")), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where id in ('101010','101011')").arg(table)),
              QStringLiteral("1"));

    // A member holding the old name. The update must carry the rename over to this member, as the
    // check after it shows.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,%1) values('90001','张三',%2)")
                             .arg(column, sqlQuote(QStringLiteral("会员'卡")))));
    ASSERT_EQ(save(k.update, QStringLiteral("101010"), QStringLiteral("新卡")), 0);
    EXPECT_EQ(value(QStringLiteral("select %1").arg(QLatin1String(k.valueColumn)) + ofRow),
              QString::fromUtf8(k.updatedValue));
    EXPECT_EQ(value(QStringLiteral("select %1 from Member where M_id='90001'").arg(column)),
              QStringLiteral("新卡"));
    // Exactly one work-log entry names the new card name, and no message box appeared during the
    // whole test.
    EXPECT_EQ(value(QStringLiteral("select count(*) from Log_Work where Content like '%新卡%'")),
              QStringLiteral("1"));
    EXPECT_TRUE(vs::test::shownTexts().isEmpty());
}

TEST_F(CardTypesServer, TheSettingsMoveMembersToTheLevelOfTheirConsumption) {
    // Lowers the bound on every existing rebate card before the silver level is added, which sets
    // up the thresholds the upgrade compares against.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Rebate_Card set C_Down=999.99")));
    ASSERT_EQ(save([](TServerMethods1Client& s, const QString& id,
                      const QString& name) { return s.AddRebate_Card(id, name, 0.95, 1000, 4999.99); },
                   QStringLiteral("02"), QStringLiteral("银卡会员")),
              0);
    // Three cases: 90001 has consumption 1500 and AutoUp -1 and should move up; 90002 has AutoUp 0
    // and stays; 90003 has silver level with only 20 spent and should move down.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,C_R_Name,M_Consume,AutoUp) values"
                                        "('90001','升级','普通会员',1500,-1),('90002','不自动','普通会员',"
                                        "1500,0),('90003','降级','银卡会员',20,-1)")));

    // Seeded with an old text so the test proves the call overwrites Result_Str.
    Result_Str = QStringLiteral("上次的提示");
    ASSERT_TRUE(guardedCall([](TServerMethods1Client& s) { return s.ApplyLevelUpgrade(Result_Str); }));
    EXPECT_EQ(iRet, 0);
    // Two members changed level, 90001 and 90003; 90002 was left alone.
    EXPECT_EQ(Result_Str, QStringLiteral("会员自动升级完成，共2名会员调整了等级。"));

    DataSet ds;
    ASSERT_TRUE(Select_SQL(
        QStringLiteral("select M_id,C_R_Name from Member where M_id like '9%' order by M_id"), ds));
    QStringList levels;
    for (ds.first(); !ds.eof(); ds.next())
        levels << ds.field(u"C_R_Name").asString();
    EXPECT_EQ(levels, (QStringList{QStringLiteral("银卡会员"), QStringLiteral("普通会员"),
                                   QStringLiteral("普通会员")}));
}

} // namespace
