// Goods searches answered from the trigram index: the rewrite applies only where the index gives
// the very rows the scan gives, and the index follows every change of the goods.

#include "server/core/clientsql.h"
#include "server/sql/dialect.h"
#include "server/sql/goodssearch.h"
#include "server/storage/database.h"
#include "server/storage/searchindex.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::server;

namespace {

// Builds one LIKE term with a backslash escape. The pattern goes in as SQL text, so its quotes
// must already be doubled; contains("G_id", "%abc%") gives G_id like '%abc%' escape '\'.
std::string contains(const std::string& column, const std::string& pattern, bool escape = true) {
    return column + " like '" + pattern + "'" + (escape ? " escape '\\'" : "");
}

// Joins the term over the four searched columns inside one pair of parentheses; out is just "("
// until the first term, so " or " goes only between terms.
std::string fourColumns(const std::string& pattern, bool escape = true) {
    std::string out = "(";
    for (const char* column : {"G_id", "G_Name", "G_Shorthand", "G_TM"}) {
        if (out.size() > 1) out += " or ";
        out += contains(column, pattern, escape);
    }
    return out + ")";
}

struct RewriteCase {
    const char* name;
    std::string sql;
    // Whether the rewrite is expected to bring in Goods_fts.
    bool indexed;
};

TEST(GoodsSearchRewrite, UsesTheIndexOnlyForPlainSubstringsOfThreeOrMore) {
    const std::string list = "select * from Goods where 0=0 and ";
    // The index answers only a contains search that meets all of these: at least three characters
    // (counted as characters, not bytes), no unescaped wildcard inside, the same text in every
    // term, only searched columns, Goods as the only table, and a select. An escaped % counts as a
    // plain character.
    const RewriteCase cases[] = {
        {"goods list", list + fourColumns("%玫瑰精%") + " and G_State<>0", true},
        {"sale dialog", " select * from Goods where G_State=1 and " + fourColumns("%690%"), true},
        {"exchange: three columns",
         "select G_id from Goods where G_State=1 and (G_id like '%abc%' or G_Name like '%abc%' or "
         "G_Shorthand like "
         "'%abc%')",
         true},
        {"escaped wildcard stands for itself", list + fourColumns("%50\\%off%"), true},
        {"two characters", list + fourColumns("%玫瑰%"), false},
        {"wildcard inside", list + fourColumns("%ab_cd%"), false},
        {"prefix search", list + fourColumns("abc%"), false},
        {"different texts", list + "(G_id like '%abc%' or G_Name like '%abd%')", false},
        {"other column", list + "(G_id like '%abc%' or G_Bz like '%abc%')", false},
        {"two tables",
         "select * from Goods,StockChange where Goods.G_id=StockChange.G_id and " + fourColumns("%abc%"),
         false},
        {"not a search group", list + "(G_State=1 or G_State=-1)", false},
        {"update", "update Goods set G_Bz='x' where " + fourColumns("%abc%"), false},
    };
    for (const auto& c : cases) {
        const std::string out = sql::useGoodsSearchIndex(c.sql);
        // A rewrite is recognised by the Goods_fts match it inserts.
        EXPECT_EQ(out.find("Goods_fts match") != std::string::npos, c.indexed) << c.name << ": " << out;
        if (!c.indexed) {
            // A query the index cannot answer must come back exactly as given.
            EXPECT_EQ(out, c.sql) << c.name;
        }
    }
}

TEST(GoodsSearchRewrite, QuotesTheSearchTextForTheIndexAndForSql) {
    // The SQL text a"b''c stands for a"b'c. In the index phrase the double quote is doubled and
    // the phrase quoted, giving "a""b'c"; then the single quote is doubled again for the SQL
    // literal. The rowid is taken through the alias g.
    const std::string out =
        sql::useGoodsSearchIndex("select * from Goods g where " + fourColumns("%a\"b''c%"));
    EXPECT_NE(out.find("g.rowid in (select rowid from Goods_fts where Goods_fts match '\"a\"\"b''c\"')"),
              std::string::npos)
        << out;
}

class GoodsSearchIndex : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh SQLite shop database in the temporary directory; prepare() must succeed before
        // any goods go in.
        database = std::make_unique<db::Database>(db::DatabaseConfig{
            db::Backend::SQLite, QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(), {}, 2});
        ASSERT_TRUE(database->prepare());
        // Codes, names and barcodes cover Chinese and ASCII text, a literal 50%off, a quote, a
        // space and an empty barcode.
        const char* goods[][3] = {
            {"00001", "玫瑰精油", "6901234500011"}, {"00002", "玫瑰花茶 50%off", "6901234500028"},
            {"00003", "Rose Oil", "6901234500035"}, {"00004", "薰衣草精油", "4711234500042"},
            {"10234", "精油按摩 60分钟", ""},       {"00006", "o'brien 茶", "6901234500059"},
        };
        for (const auto& g : goods)
            exec("insert into Goods(G_id,G_Name,G_TM,G_State) values(?,?,?,-1)",
                 {QString::fromUtf8(g[0]), QString::fromUtf8(g[1]), QString::fromUtf8(g[2])});
    }

    void exec(const std::string& sql, const db::SqlParams& params = {}) {
        auto lease = database->acquire();
        lease->execute(sql, params);
    }

    // The codes found with the index and by the plain scan of the same search.
    std::pair<QStringList, QStringList> codes(const std::string& pattern) {
        // The same ordered query runs twice. It goes through runClientQuery, the path under test,
        // and it is also translated for SQLite and sent straight to clientQuery as the plain scan;
        // ordering by G_id lets the two lists compare item by item.
        const std::string sql =
            "select G_id from Goods where 0=0 and " + fourColumns(pattern) + " order by G_id";
        auto lease = database->acquire();
        const DataSet indexed = runClientQuery(*lease, QString::fromStdString(sql));
        const DataSet scanned = lease->clientQuery(sql::translate(sql, Backend::SQLite));
        return {columnOf(indexed), columnOf(scanned)};
    }

    // Taken by value because walking the rows moves the data set's cursor.
    static QStringList columnOf(DataSet ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(u"G_id").asString();
        return out;
    }

    // Declared before the database, so the database is destroyed before the directory holding its
    // file is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
};

TEST_F(GoodsSearchIndex, FindsWhatTheScanFinds) {
    // Names, short codes (filled by the shorthand trigger), barcodes, codes, ASCII case, quotes,
    // a literal percent sign and spaces (patterns as SQL text: quotes doubled).
    for (const char* p : {"%精油%", "%MGJ%", "%mgj%", "%rose%", "%ROSE OIL%", "%690123%", "%023%",
                          "%50\\%off%", "%''brien%", "%摩 60%", "%没有的%"}) {
        const auto [indexed, scanned] = codes(p);
        EXPECT_EQ(indexed, scanned) << p;
    }
    // 精油 appears in the names of 00001, 00004 and 10234.
    EXPECT_EQ(codes("%精油%").first, (QStringList{"00001", "00004", "10234"}));
}

TEST_F(GoodsSearchIndex, FollowsInsertsRenamesAndDeletes) {
    exec("update Goods set G_Name='玫瑰香皂' where G_id='00001'");
    exec("delete from Goods where G_id='00004'");
    exec("update Goods set S_Amount=5 where G_id='10234'"); // not a searched text: index untouched
    exec("insert into Goods(G_id,G_Name,G_State) values('00007','茶树精油',-1)");
    // 00001 no longer matches after its rename, 00004 is gone, and the new 00007 is found.
    EXPECT_EQ(codes("%精油%").first, (QStringList{"00007", "10234"}));
    EXPECT_EQ(codes("%香皂%").first, (QStringList{"00001"}));
    EXPECT_EQ(codes("%XZ%").first, (QStringList{"00001"})); // short code of the new name
}

TEST_F(GoodsSearchIndex, UpgradeRecreatesAMissingIndexWithTheGoodsAlreadyThere) {
    // Removes the index and its triggers, then adds 00008 while no index is kept.
    for (const char* t : {"tr_Goods_fts_ins", "tr_Goods_fts_del", "tr_Goods_fts_upd"})
        exec(std::string("drop trigger ") + t);
    exec("drop table Goods_fts");
    exec("insert into Goods(G_id,G_Name,G_State) values('00008','檀香精油',-1)");
    {
        // The lease lives only in this block, so it is released before codes() acquires its own;
        // upgradeSchema is expected to return a non-empty result after recreating the missing
        // index.
        auto lease = database->acquire();
        EXPECT_FALSE(db::upgradeSchema(*lease).empty());
    }
    // The recreated index holds the goods already present, 00008 included.
    EXPECT_EQ(codes("%精油%").first, (QStringList{"00001", "00004", "00008", "10234"}));
}

} // namespace
