// Goods and member searches answered from the trigram indexes: the rewrite applies only where the
// index gives the very rows the scan gives, and the indexes follow every change of the rows.

#include "server/core/clientsql.h"
#include "server/sql/dialect.h"
#include "server/sql/textsearch.h"
#include "server/storage/database.h"
#include "server/storage/searchindex.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::server;

namespace {

// Builds one LIKE condition with the pattern pasted in as written, so the caller must double any
// single quote itself. With escape on, the C++ "\\" adds a single backslash as the escape
// character. For example, contains("G_id", "%abc%") gives: G_id like '%abc%' escape '\'.
std::string contains(const std::string& column, const std::string& pattern, bool escape = true) {
    return column + " like '" + pattern + "'" + (escape ? " escape '\\'" : "");
}

// Wraps the four Goods search columns in one parenthesized or-group, each column with the same
// pattern. The opening "(" makes out.size() 1, so the size test skips the " or " only before the
// first column. The result is "(G_id like ... or G_Name like ... or G_Shorthand like ... or G_TM
// like ...)".
std::string fourColumns(const std::string& pattern, bool escape = true) {
    std::string out = "(";
    for (const char* column : {"G_id", "G_Name", "G_Shorthand", "G_TM"}) {
        if (out.size() > 1) out += " or ";
        out += contains(column, pattern, escape);
    }
    return out + ")";
}

// Unlike fourColumns, it adds no parentheses, so a caller can use the chain as the whole WHERE
// clause or wrap it as a group. It always adds the escape clause.
std::string memberChain(const std::string& pattern, std::initializer_list<const char*> columns) {
    std::string out;
    for (const char* column : columns) {
        if (!out.empty()) out += " or ";
        out += contains(column, pattern);
    }
    return out;
}

// Names a rewrite case. indexed says whether the output must contain an "_fts match" clause.
struct RewriteCase {
    const char* name;
    std::string sql;
    bool indexed;
};

TEST(SearchRewrite, UsesTheIndexOnlyForPlainSubstringsOfThreeOrMore) {
    const std::string list = "select * from Goods where 0=0 and ";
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
        {"two characters outside the Basic Multilingual Plane", list + fourColumns("%𠀀𠀁%"), false},
        {"three characters, two outside the Basic Multilingual Plane", list + fourColumns("%𠀀𠀁花%"), true},
        {"wildcard inside", list + fourColumns("%ab_cd%"), false},
        {"prefix search", list + fourColumns("abc%"), false},
        {"different texts", list + "(G_id like '%abc%' or G_Name like '%abd%')", false},
        {"other column", list + "(G_id like '%abc%' or G_Bz like '%abc%')", false},
        {"two tables",
         "select * from Goods,StockChange where Goods.G_id=StockChange.G_id and " + fourColumns("%abc%"),
         false},
        {"not a search group", list + "(G_State=1 or G_State=-1)", false},
        {"update", "update Goods set G_Bz='x' where " + fourColumns("%abc%"), false},
        {"checkout lookup: the whole where clause",
         " select M_id,M_Name from Member  where " +
             memberChain("%张三丰%", {"M_id", "M_Name", "M_Shorthand"}),
         true},
        {"checkout lookup by the chosen fields, ordered",
         "select * from Member where " + memberChain("%1380%", {"M_id", "M_Name", "M_Shorthand", "M_Tel"}) +
             " order by M_id",
         true},
        {"member browser: a group",
         "select * from Member where M_State=0 and (" + memberChain("%1380%", {"M_id", "M_Tel", "Use_ID"}) +
             ")",
         true},
        {"a field the index does not hold",
         "select * from Member where " + memberChain("%1380%", {"M_id", "M_Credentials"}), false},
        {"a chain with another condition",
         "select * from Member where M_State=0 or " + memberChain("%1380%", {"M_Name"}), false},
    };
    // A query that is not rewritten must come back byte for byte unchanged. For a rewritten one,
    // the probe is 20 bytes of the original SQL. It starts at the four bytes just before the first
    // " like '", which for "(G_id like '%abc%'..." is "G_id". It must follow " and (" in the
    // output.
    for (const auto& c : cases) {
        const std::string out = sql::useSearchIndexes(c.sql);
        EXPECT_EQ(out.find("_fts match") != std::string::npos, c.indexed) << c.name << ": " << out;
        if (!c.indexed) {
            EXPECT_EQ(out, c.sql) << c.name;
        } else {
            // The index only narrows the rows: the search itself stays.
            EXPECT_NE(out.find(" and (" + c.sql.substr(c.sql.find(" like '") - 4, 20)), std::string::npos)
                << c.name << ": " << out;
        }
    }
}

// The SQL text a"b''c stands for a"b'c. The expected clause shows both layers of quoting. The
// phrase is wrapped in double quotes with its inner double quote doubled. The single quote stays
// doubled for the SQL literal. The rowid is qualified with the alias g.
TEST(SearchRewrite, QuotesTheSearchTextForTheIndexAndForSql) {
    const std::string out = sql::useSearchIndexes("select * from Goods g where " + fourColumns("%a\"b''c%"));
    EXPECT_NE(out.find("g.rowid in (select rowid from Goods_fts where Goods_fts match '\"a\"\"b''c\"')"),
              std::string::npos)
        << out;
}

// Each test gets a fresh SQLite file in its own temporary directory. prepare() must succeed before
// any row is inserted, since the indexes and their triggers are expected to exist by then.
class SearchIndexes : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_unique<db::Database>(db::DatabaseConfig{
            db::Backend::SQLite, QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(), {}, 2});
        ASSERT_TRUE(database->prepare());
        // 精油 appears in three names. There is also a literal percent sign, a single quote, spaces,
        // full-width letters in both cases, and characters outside the Basic Multilingual Plane.
        // 10234 has an empty barcode.
        const char* goods[][3] = {
            {"00001", "玫瑰精油", "6901234500011"},
            {"00002", "玫瑰花茶 50%off", "6901234500028"},
            {"00003", "Rose Oil", "6901234500035"},
            {"00004", "薰衣草精油", "4711234500042"},
            {"10234", "精油按摩 60分钟", ""},
            {"00006", "o'brien 茶", "6901234500059"},
            {"00011", "ＡＢＣ护手霜", ""},
            {"00012", "ａｂｃ面膜", ""},
            {"00013", "𠀀𠀁花茶", ""},
        };
        // Rows go in through plain inserts, so only the triggers can have filled the indexes that
        // the searches below use.
        for (const auto& g : goods)
            exec("insert into Goods(G_id,G_Name,G_TM,G_State) values(?,?,?,-1)",
                 {QString::fromUtf8(g[0]), QString::fromUtf8(g[1]), QString::fromUtf8(g[2])});
        // 1380 occurs in two telephone numbers, 13800138000 and 021-55501380. 0138 occurs in the
        // telephone of 00001 and in the code 10138.
        const char* members[][3] = {
            {"00001", "张三丰", "13800138000"},
            {"00002", "张三", "13912345678"},
            {"10138", "Li Lei", "021-55501380"},
            {"00004", "王丰收", ""},
        };
        for (const auto& m : members)
            exec("insert into Member(M_id,M_Name,M_Tel,M_State) values(?,?,?,0)",
                 {QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2])});
    }

    // The lease holds a connection for this one statement only and gives it back when the lease
    // goes out of scope.
    void exec(const std::string& sql, const db::SqlParams& params = {}) {
        auto lease = database->acquire();
        lease->execute(sql, params);
    }

    // The codes found with the index and by the plain scan of the same search.
    std::pair<QStringList, QStringList> codes(const std::string& pattern) {
        // The order by G_id makes both lists come back in the same order, so they can be compared
        // element by element.
        const std::string sql =
            "select G_id from Goods where 0=0 and " + fourColumns(pattern) + " order by G_id";
        auto lease = database->acquire();
        const DataSet indexed = runClientQuery(*lease, QString::fromStdString(sql));
        // The scan runs the translated SQL straight on the connection, without the client query
        // path that runs the indexed query.
        const DataSet scanned = lease->clientQuery(sql::translate(sql, Backend::SQLite));
        return {columnOf(indexed), columnOf(scanned)};
    }

    // The same for the checkout's member lookup (its whole WHERE clause is the search).
    std::pair<QStringList, QStringList> cards(const std::string& pattern) {
        const std::string sql = "select M_id from Member where " +
                                memberChain(pattern, {"M_id", "M_Name", "M_Shorthand", "M_Tel"}) +
                                " order by M_id";
        auto lease = database->acquire();
        const DataSet indexed = runClientQuery(*lease, QString::fromStdString(sql));
        const DataSet scanned = lease->clientQuery(sql::translate(sql, Backend::SQLite));
        return {columnOf(indexed), columnOf(scanned)};
    }

    // The DataSet is taken by value, so moving its cursor leaves the caller's copy untouched. Only
    // the first column is read, as text.
    static QStringList columnOf(DataSet ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(0).asString();
        return out;
    }

    // dir is declared before database, so the database is destroyed first and its file is closed
    // before the directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
};

TEST_F(SearchIndexes, FindsWhatTheScanFinds) {
    // Names, short codes (filled by the shorthand trigger), barcodes, codes, ASCII case, quotes,
    // a literal percent sign and spaces (patterns as SQL text: quotes doubled).
    for (const char* p :
         {"%精油%", "%MGJ%", "%mgj%", "%rose%", "%ROSE OIL%", "%690123%", "%023%", "%50\\%off%", "%''brien%",
          "%摩 60%", "%没有的%", "%ａｂｃ%", "%ＡＢＣ%", "%𠀀𠀁%", "%𠀀𠀁花%"}) {
        const auto [indexed, scanned] = codes(p);
        EXPECT_EQ(indexed, scanned) << p;
    }
    // 00003 "Rose Oil" and 00002 "玫瑰花茶" do not contain 精油, so only the three 精油 names remain.
    EXPECT_EQ(codes("%精油%").first, (QStringList{"00001", "00004", "10234"}));
    // Full-width letters compare as written, as LIKE compares them; two characters outside the
    // Basic Multilingual Plane are found by the scan.
    EXPECT_EQ(codes("%ａｂｃ%").first, (QStringList{"00012"}));
    EXPECT_EQ(codes("%𠀀𠀁%").first, (QStringList{"00013"}));

    // ZSF and zsf reach 张三丰 through its short code. 0138 matches 00001 by telephone and 10138 by
    // code.
    for (const char* p : {"%张三丰%", "%ZSF%", "%zsf%", "%1380%", "%LI LEI%", "%0138%", "%没有的%"}) {
        const auto [indexed, scanned] = cards(p);
        EXPECT_EQ(indexed, scanned) << p;
    }
    // 00002's telephone 13912345678 holds no 1380, so only the two numbers above match.
    EXPECT_EQ(cards("%1380%").first, (QStringList{"00001", "10138"}));
}

// Renaming 00001 drops it from 精油. The delete drops 00004, and the insert adds 00007. Sorted by
// code, that leaves 00007 and 10234.
TEST_F(SearchIndexes, FollowsInsertsRenamesAndDeletes) {
    exec("update Goods set G_Name='玫瑰香皂' where G_id='00001'");
    exec("delete from Goods where G_id='00004'");
    exec("update Goods set S_Amount=5 where G_id='10234'"); // not a searched text: index untouched
    exec("insert into Goods(G_id,G_Name,G_State) values('00007','茶树精油',-1)");
    EXPECT_EQ(codes("%精油%").first, (QStringList{"00007", "10234"}));
    EXPECT_EQ(codes("%香皂%").first, (QStringList{"00001"}));
    EXPECT_EQ(codes("%XZ%").first, (QStringList{"00001"})); // short code of the new name

    // The new telephone 13700000000 takes 00001 out of 1380, and the delete removes 10138. The
    // search is left with no card at all.
    exec("update Member set M_Name='张无忌', M_Tel='13700000000' where M_id='00001'");
    exec("update Member set M_Money=100, M_Integral=5 where M_id='00002'"); // a sale: index untouched
    exec("delete from Member where M_id='10138'");
    EXPECT_EQ(cards("%1380%").first, QStringList());
    EXPECT_EQ(cards("%张无忌%").first, (QStringList{"00001"}));
    EXPECT_EQ(cards("%ZWJ%").first, (QStringList{"00001"}));
}

// This removes the whole Goods index with its three triggers, but only the Member update trigger.
// It then makes one change that each index misses: a new Goods row, and a new telephone for 00004.
TEST_F(SearchIndexes, UpgradeRecreatesMissingIndexesWithTheRowsAlreadyThere) {
    for (const char* t : {"tr_Goods_fts_ins", "tr_Goods_fts_del", "tr_Goods_fts_upd"})
        exec(std::string("drop trigger ") + t);
    exec("drop table Goods_fts");
    exec("drop trigger tr_Member_fts_upd");
    exec("insert into Goods(G_id,G_Name,G_State) values('00008','檀香精油',-1)");
    exec("update Member set M_Tel='13800138999' where M_id='00004'"); // missed by the index
    {
        auto lease = database->acquire();
        // upgradeSchema has to report at least one change here, since two index parts are missing.
        EXPECT_FALSE(db::upgradeSchema(*lease).empty());
    }
    // After the upgrade, 00008, inserted while Goods had no index, is found together with the
    // earlier rows.
    EXPECT_EQ(codes("%精油%").first, (QStringList{"00001", "00004", "00008", "10234"}));
    // 00004 is found by its new telephone 13800138999, which the dropped trigger never saw.
    EXPECT_EQ(cards("%1380%").first, (QStringList{"00001", "00004", "10138"}));
}

} // namespace
