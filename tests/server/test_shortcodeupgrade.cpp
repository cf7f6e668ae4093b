// A shop kept by an older server, whose short codes read every character alone, has them made
// again once at the next start; the search indexes follow and codes given by hand stay.

#include "methodfixture.h"
#include "server/core/clientsql.h"
#include "server/storage/database.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::db;

namespace {

// Each test builds its own shop database on the backend given by the parameter.
class ShortCodeUpgrade : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // PostgreSQL tests get a separate database from the shared cluster; SQLite uses a file in
        // dir.
        if (GetParam() == Backend::PostgreSQL) conninfo = test::PgCluster::shared().createDatabase();
        // The first prepare of an empty database must succeed; restart() expects false on later
        // ones.
        Database fresh(config());
        ASSERT_TRUE(fresh.prepare());
    }

    // The SQLite file path and conninfo are both passed; conninfo stays empty for SQLite.
    DatabaseConfig config() const {
        return {GetParam(), QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(), conninfo, 1};
    }

    // Starts the server's database again, as a restart does.
    std::unique_ptr<Database> restart() {
        auto database = std::make_unique<Database>(config());
        EXPECT_FALSE(database->prepare());
        return database;
    }

    // The shop as the older server left it: its triggers (without the current ones) and its codes.
    void makeOlder(Connection& c) {
        // On PostgreSQL the current triggers are renamed to the older names; on SQLite the current
        // insert and update triggers are dropped and one no-op trigger with an older name is
        // added.
        if (GetParam() == Backend::PostgreSQL) {
            for (const char* table : {"Member", "Goods"})
                c.execute(std::string("alter trigger tr_") + (table[0] == 'M' ? "member" : "goods") +
                          "_shortcode_upd on " + table + " rename to tr_" +
                          (table[0] == 'M' ? "member" : "goods") + "_shorthand_upd");
        } else {
            for (const char* table : {"Member", "Goods"})
                for (const char* when : {"ins", "upd"})
                    c.execute(std::string("drop trigger tr_") + table + "_shortcode_" + when);
            c.execute("create trigger tr_Member_shorthand_ins after insert on Member begin select 1; end");
        }
        // Rows are stored with their codes given explicitly, as the older server left them.
        for (const auto& [id, name, code] : kOlderMembers)
            c.execute("insert into Member(M_id,M_Name,M_Shorthand) values(?,?,?)",
                      {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(code)});
        for (const auto& [id, name, code] : kOlderGoods)
            c.execute("insert into Goods(G_id,G_Name,G_Shorthand) values(?,?,?)",
                      {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(code)});
    }

    struct Row {
        const char* id;
        const char* name;
        const char* code;
    };
    // m3 and g3 carry codes typed by hand that do not follow the per-character rule.
    static constexpr Row kOlderMembers[] = {
        {"m1", "单雄信", "DXX"}, {"m2", "解小东", "JXD"}, {"m3", "查良镛", "VIP3"}};
    static constexpr Row kOlderGoods[] = {
        {"g1", "银行卡套", "YXKT"}, {"g2", "音乐盒", "YLH"}, {"g3", "长寿面", "MIAN"}};

    // The id's first letter picks the table: 'm' reads Member, anything else Goods.
    static QString codeOf(Connection& c, const char* id) {
        return c
            .scalar(id[0] == 'm' ? "select M_Shorthand from Member where M_id=?"
                                 : "select G_Shorthand from Goods where G_id=?",
                    {QString::fromLatin1(id)})
            .toString();
    }

    // The goods screens' contains-search.
    static QStringList goodsFound(Connection& c, const QString& text) {
        // The text is pasted into the SQL as a quoted contains-pattern, e.g. YHKT becomes
        // '%YHKT%'; the test only passes plain letters.
        const QString p = QStringLiteral("'%") + text + QStringLiteral("%'");
        DataSet ds = server::runClientQuery(c, QStringLiteral("select G_id from Goods where (G_id like %1 or "
                                                              "G_Name like %1 or G_Shorthand like %1 or "
                                                              "G_TM like %1) order by G_id")
                                                   .arg(p));
        QStringList ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids << ds.field(0).asString();
        return ids;
    }

    // Holds the SQLite file; it lives as long as the fixture.
    QTemporaryDir dir;
    std::string conninfo;
};

INSTANTIATE_TEST_SUITE_P(Backends, ShortCodeUpgrade, test::kBackends, test::backendName);

} // namespace

TEST_P(ShortCodeUpgrade, OlderCodesAreMadeAgainOnceAndTheSearchFindsThem) {
    {
        // Scoped so the older database is closed before the restart opens it again.
        Database older(config());
        older.prepare();
        makeOlder(*older.acquire());
    }
    {
        // This restart regenerates the older codes; the checks below see its result.
        auto database = restart();
        auto c = database->acquire();
        const struct {
            const char* id;
            const char* code;
        } expected[] = {{"m1", "SXX"},  {"m2", "XXD"}, {"m3", "VIP3"}, // a code given by hand stays
                        {"g1", "YHKT"}, {"g2", "YYH"}, {"g3", "MIAN"}};
        for (const auto& e : expected)
            EXPECT_EQ(codeOf(*c, e.id).toStdString(), e.code) << e.id;
        // The new code is found and the old one no longer is, so the search matches the
        // regenerated codes.
        EXPECT_EQ(goodsFound(*c, QStringLiteral("YHKT")), QStringList{QStringLiteral("g1")});
        EXPECT_TRUE(goodsFound(*c, QStringLiteral("YXKT")).isEmpty());
        // An upgraded database leaves upgradeSchema nothing more to do.
        EXPECT_TRUE(upgradeSchema(*c).empty());
        // No trigger with an older name remains on either backend.
        EXPECT_EQ(c->scalar(GetParam() == Backend::PostgreSQL
                                ? "select count(*) from pg_trigger where tgname like '%shorthand%'"
                                : "select count(*) from sqlite_master where name like '%shorthand%'")
                      .toInt(),
                  0);
        // A code someone types now, even one the older rule would have made, is his.
        c->execute("update Goods set G_Shorthand='YXKT' where G_id='g1'");
    }
    // A third start must not regenerate again: the typed code survives and is still found.
    auto database = restart();
    auto c = database->acquire();
    EXPECT_EQ(codeOf(*c, "g1"), QStringLiteral("YXKT"));
    EXPECT_EQ(goodsFound(*c, QStringLiteral("YXKT")), QStringList{QStringLiteral("g1")});
}
