// The indexes the reports' date filters need, on each backend: a new database has them, an older
// one gets them when the server starts on it, and the planner answers the client's filters from
// them once translated, the day filters ("left(Date_Time,10)>='...'") included.

#include "pgcluster.h"
#include "server/sql/dialect.h"
#include "server/storage/database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

using namespace vs;
using namespace vs::db;

namespace {

const char* const kReportIndexes[] = {
    "ix_m_consume_date_time_first10",     "ix_stockchange_state_date_time_first10",
    "ix_m_money_money_datetime",          "ix_m_money_money_datetime_first10",
    "ix_exchangegoods_date_time_first10", "ix_m_integral_date_time_first10",
};

class ReportIndexes : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        config_ = {GetParam(), QDir(dir_.path()).filePath(QStringLiteral("shop.db")).toStdString(),
                   GetParam() == Backend::PostgreSQL ? test::PgCluster::shared().createDatabase()
                                                     : std::string(),
                   1};
        database_ = std::make_unique<Database>(config_);
        ASSERT_TRUE(database_->prepare());
    }
    bool hasIndex(const char* name) { return database_->acquire()->existingSchema().indexes.count(name) > 0; }
    // The plan of a client's text, translated as the server translates it, with the planner told
    // to prefer any index it can use (the tables are empty).
    std::string planOf(const std::string& clientSql) {
        auto c = database_->acquire();
        const std::string sql = sql::translate(clientSql, GetParam());
        std::string text;
        if (GetParam() == Backend::PostgreSQL) {
            c->execute("set enable_seqscan=off");
            DataSet plan = c->query("explain " + sql);
            for (plan.first(); !plan.eof(); plan.next())
                text += plan.field(0).asString().toStdString() + '\n';
            c->execute("reset enable_seqscan");
        } else {
            DataSet plan = c->query("explain query plan " + sql);
            for (plan.first(); !plan.eof(); plan.next())
                text += plan.field(u"detail").asString().toStdString() + '\n';
        }
        return text;
    }

    QTemporaryDir dir_;
    DatabaseConfig config_;
    std::unique_ptr<Database> database_;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, ReportIndexes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

TEST_P(ReportIndexes, ANewDatabaseHasThemAndAnOlderOneGetsThemAtStart) {
    for (const char* name : kReportIndexes)
        EXPECT_TRUE(hasIndex(name)) << name;
    {
        auto c = database_->acquire();
        for (const char* name : kReportIndexes)
            c->execute(std::string("drop index ") + name);
    }
    for (const char* name : kReportIndexes)
        ASSERT_FALSE(hasIndex(name)) << name;
    database_.reset();
    database_ = std::make_unique<Database>(config_);
    EXPECT_FALSE(database_->prepare()); // an existing shop, brought up to date
    for (const char* name : kReportIndexes)
        EXPECT_TRUE(hasIndex(name)) << name;
}

TEST_P(ReportIndexes, TheReportsDateFiltersAreAnsweredFromThem) {
    const std::tuple<const char*, const char*> cases[] = {
        // the consumption bills and the ranking
        {"select Consume_id,M_name from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and "
         "left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' order by Date_Time desc",
         "ix_m_consume_date_time_first10"},
        // the goods lines of the consumption and goods sales reports
        {"select id,G_Name from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and "
         "left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14'",
         "ix_stockchange_state_date_time_first10"},
        // the recharge records and the points changes
        {"select id from M_Money where left(Money_DateTime,10)>='2026-11-14' and "
         "left(Money_DateTime,10)<='2026-12-14'",
         "ix_m_money_money_datetime_first10"},
        {"select id from ExchangeGoods where left(Date_Time,10)>='2026-11-14' and "
         "left(Date_Time,10)<='2026-12-14'",
         "ix_exchangegoods_date_time_first10"},
        {"select id from M_Integral where left(Date_Time,10)>='2026-11-14' and "
         "left(Date_Time,10)<='2026-12-14'",
         "ix_m_integral_date_time_first10"},
        // the shift's recharges, a period of moments
        {"select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-12-14 "
         "08:00:00' "
         "and Money_DateTime<='2026-12-14 20:00:00' and Money_State=1",
         "ix_m_money_money_datetime"},
    };
    for (const auto& [sql, index] : cases) {
        const std::string plan = planOf(sql);
        // The index by its name and not one whose name it starts.
        EXPECT_TRUE(plan.find(std::string(index) + " ") != std::string::npos ||
                    plan.find(std::string(index) + "\n") != std::string::npos)
            << sql << "\n"
            << plan;
    }
}
