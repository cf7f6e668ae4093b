// The PostgreSQL backend against a real server: result typing and names, money, parameters,
// secrets, short codes, errors, transactions and schema upkeep.

#include "pgcluster.h"
#include "server/core/clientsql.h"
#include "server/security/passwordhash.h"
#include "server/sql/dialect.h"
#include "server/storage/database.h"
#include "server/storage/pgconnection.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vs;
using namespace vs::db;

namespace {

// Every test gets its own freshly created database from the shared cluster, opened as a pool of
// three connections. prepare() is expected to answer true here, on a database it has just set up.
// The reopening tests below expect false on a database that already holds the shop. conninfo is
// kept so those tests can open a second Database on the same data.
class PgStorage : public ::testing::Test {
protected:
    void SetUp() override {
        conninfo = test::PgCluster::shared().createDatabase();
        database = std::make_unique<Database>(DatabaseConfig{Backend::PostgreSQL, {}, conninfo, 3});
        ASSERT_TRUE(database->prepare());
    }
    // The table name's first letter picks the columns: "Member" gives M_Shorthand and M_id, and
    // any other name gives G_Shorthand and G_id. For example, ("Member", "s1") runs select
    // M_Shorthand from Member where M_id=? with 's1' bound as a parameter.
    QString shortCodeOf(Connection& c, const char* table, const char* key) {
        const std::string sql = std::string("select ") + (table[0] == 'M' ? "M_Shorthand" : "G_Shorthand") +
                                " from " + table + " where " + (table[0] == 'M' ? "M_id" : "G_id") + "=?";
        return c.scalar(sql, {QString::fromLatin1(key)}).toString();
    }
    std::string conninfo;
    std::unique_ptr<Database> database;
};

} // namespace

// The update gives the walk-in member money and a password, so the grouped query returns a row
// with a real M_Money value.
TEST_F(PgStorage, ResultFieldsAreTypedAndNamedAsOnSqlite) {
    auto c = database->acquire();
    c->execute("update Member set M_Money=12.5, M_Pass='x' where M_id='88888888'");
    struct Expected {
        const char* name;
        FieldType type;
    };
    // The expected types show how the result is typed. count and integer sums come back as
    // Integer, a sum of money stays Currency, and avg is Float. 4000000000 is above the 32-bit
    // maximum of 2147483647, so it is LargeInt.
    const struct {
        const char* sql;
        std::vector<Expected> fields;
    } cases[] = {
        {"select M_id, M_Money, M_Integral, AutoUp, M_Bz, count(*) as n, sum(M_Money) as total, "
         "sum(M_Integral) as points, '文字' as t, 4000000000 as big, 1.5::float8 as r, avg(M_Money) as mean "
         "from Member group by M_id",
         {{"M_id", FieldType::String},
          {"M_Money", FieldType::Currency},
          {"M_Integral", FieldType::Integer},
          {"AutoUp", FieldType::Boolean},
          {"M_Bz", FieldType::Memo},
          {"n", FieldType::Integer},
          {"total", FieldType::Currency},
          {"points", FieldType::Integer},
          {"t", FieldType::String},
          {"big", FieldType::LargeInt},
          {"r", FieldType::Float},
          {"mean", FieldType::Float}}},
        // select * gives the declared spelling, also where two tables spell a column differently
        {"select * from Grade_Rebate", {{"id", FieldType::String}, {"G_ID", FieldType::String}}},
        {"select m.m_id as CardNo, g.g_id from member m, goods g where 1=0",
         {{"CardNo", FieldType::String}, {"G_id", FieldType::String}}},
    };
    // Only the listed leading fields are checked. The index is asserted first, so fields() is
    // never read past fieldCount().
    for (const auto& cs : cases) {
        const DataSet ds = c->query(cs.sql);
        for (size_t i = 0; i < cs.fields.size(); ++i) {
            ASSERT_LT(int(i), ds.fieldCount()) << cs.sql;
            EXPECT_EQ(ds.fields()[int(i)].name, QString::fromUtf8(cs.fields[i].name)) << cs.sql;
            EXPECT_EQ(ds.fields()[int(i)].type, cs.fields[i].type) << cs.fields[i].name;
        }
    }
    // The money set by the update is read back as the exact Currency 12.5, not as a rounded
    // double.
    DataSet member = c->query("select M_id, M_Money, AutoUp from Member where M_id='88888888'");
    EXPECT_GT(member.fields()[0].size, 0);
    EXPECT_EQ(member.field(u"M_Money").asCurrency(), Currency::parseOrThrow(u"12.5"));
}

// The names hold quotes, a question mark, a $1, an empty string and a backslash. Each is something
// a placeholder rewriter or a quoting step could misread. The '? stays' literal inside the SQL
// must not be counted as a parameter.
TEST_F(PgStorage, ValuesRoundTripExactlyThroughParameters) {
    auto c = database->acquire();
    const char* amounts[] = {"0.1", "0.2", "12345678.9999", "-0.0001", "100", "922337203685.4775"};
    const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("a?b"), QStringLiteral("引号\"与'"),
                             QStringLiteral("$1"),      QStringLiteral(""),    QStringLiteral("\\x")};
    // Row i gets id m<i>, points i*1000, and AutoUp true for even i. The ids are single digits, so
    // order by M_id returns them in array order.
    for (size_t i = 0; i < std::size(amounts); ++i)
        c->execute(
            "insert into Member(M_id,M_Name,M_Money,M_Integral,AutoUp,M_Bz) values(?,?,?,?,?,'? stays')",
            {QStringLiteral("m%1").arg(i), names[i], Currency::parseOrThrow(QString::fromLatin1(amounts[i])),
             std::int64_t(i * 1000), i % 2 == 0});
    DataSet ds = c->query(
        "select M_id,M_Name,M_Money,M_Integral,AutoUp,M_Bz from Member where M_id like ? order by M_id",
        {QStringLiteral("m%")});
    ASSERT_EQ(ds.rowCount(), int(std::size(amounts)));
    // i and the cursor advance together, so row i is compared with amounts[i] and names[i].
    for (size_t i = 0; i < std::size(amounts); ++i, ds.next()) {
        EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency::parseOrThrow(QString::fromLatin1(amounts[i])));
        EXPECT_EQ(ds.field(u"M_Name").asString(), names[i]);
        EXPECT_EQ(ds.field(u"M_Integral").asInteger(), int(i * 1000));
        EXPECT_EQ(ds.field(u"AutoUp").asBoolean(), i % 2 == 0);
        EXPECT_EQ(ds.field(u"M_Bz").asString(), QStringLiteral("? stays"));
    }
    // The sum is exact: 0.1 + 0.2 + 12345678.9999 − 0.0001 + 100 + 922337203685.4775 =
    // 922349549464.7773. This only holds if every amount survives as Currency and not as a
    // floating-point value.
    EXPECT_EQ(DataSet::coerce(c->scalar("select sum(M_Money) from Member where M_id like 'm%'"),
                              FieldType::Currency)
                  .value<Currency>(),
              Currency::parseOrThrow(u"922349549464.7773"));
    // The raw bytes are bound as a parameter and must come back unchanged.
    const QByteArray picture("\x00\x01\xff'\\x", 6);
    c->execute("update Member set M_Picture=? where M_id=?", {picture, QStringLiteral("m0")});
    EXPECT_EQ(c->scalar("select M_Picture from Member where M_id='m0'").toByteArray(), picture);
    EXPECT_EQ(c->scalar("select ?::float8", {0.1}).toDouble(), 0.1);
    // A nullptr parameter binds NULL, so M_id=NULL matches no row and the scalar is an invalid
    // QVariant.
    EXPECT_EQ(c->scalar("select M_Name from Member where M_id=?", {nullptr}), QVariant());
    // sum over no rows is NULL, which must also reach the caller as an invalid QVariant and not as
    // 0.
    EXPECT_EQ(c->scalar("select sum(M_Integral) from Member where 1=0"), QVariant());
}

// The doubled quote in the client SQL is one quote, so the stored hash must verify against "a'b".
TEST_F(PgStorage, ClientQueriesSeePasswordsMaskedAndTheServerSeesThemStored) {
    auto c = database->acquire();
    server::runClientStatements(*c, QStringLiteral("update Users set U_Pass='a''b' where U_Name='admin'"));
    for (const char* sql : {"select U_Pass as p from Users where U_Name='admin'", "select * from Users"}) {
        const DataSet ds = server::runClientQuery(*c, QString::fromLatin1(sql));
        // For "U_Pass as p" there is no U_Pass field, so fieldIndex gives -1 and column 0 is
        // checked. For select *, the U_Pass column itself must read as the mask.
        EXPECT_EQ(ds.value(0, ds.fieldIndex(u"U_Pass") >= 0 ? ds.fieldIndex(u"U_Pass") : 0).toString(),
                  QStringLiteral("******"))
            << sql;
    }
    EXPECT_TRUE(verifyPassword(
        c->scalar("select U_Pass from Users where U_Name='admin'").toString().toStdString(), "a'b"));
}

// The short code must track the name on every write path: client statements, a typed execute
// outside a transaction, and one inside a transaction.
TEST_F(PgStorage, ShortCodesFollowTheNamesWhateverWritesThem) {
    auto c = database->acquire();
    EXPECT_EQ(shortCodeOf(*c, "Member", "88888888"), QStringLiteral("PTKH"));
    server::runClientStatements(*c, QStringLiteral("insert into Member(M_id,M_Name) values('s1','单雄信')"));
    EXPECT_EQ(shortCodeOf(*c, "Member", "s1"), QStringLiteral("SXX"));
    server::runClientStatements(*c, QStringLiteral("update Member set M_Name='曾国藩' where M_id='s1'"));
    EXPECT_EQ(shortCodeOf(*c, "Member", "s1"), QStringLiteral("ZGF"));
    // typed statements outside a transaction, and inside one
    c->execute("insert into Goods(G_id,G_Name) values(?,?)",
               {QStringLiteral("g1"), QStringLiteral("银行卡套500ml")});
    EXPECT_EQ(shortCodeOf(*c, "Goods", "g1"), QStringLiteral("YHKT500ML"));
    {
        Transaction t(*c);
        c->execute("update Goods set G_Name=? where G_id=?",
                   {QStringLiteral("单肩包"), QStringLiteral("g1")});
        c->execute("insert into Goods(G_id,G_Name,G_Shorthand) values('g2','毛巾','MJ2')");
        t.commit();
    }
    EXPECT_EQ(shortCodeOf(*c, "Goods", "g1"), QStringLiteral("DJB"));
    EXPECT_EQ(shortCodeOf(*c, "Goods", "g2"), QStringLiteral("MJ2")); // a code given is kept
}

// PostgreSQL folds the unquoted name Nowhere to lower case, so the message is searched for
// "nowhere".
TEST_F(PgStorage, ErrorsCarryPostgresMessageAndTransactionsAreAllOrNothing) {
    auto c = database->acquire();
    try {
        c->query("select nothing from Nowhere");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos) << e.what();
    }
    // Both calls bind fewer values than there are placeholders: none for one, and one for two.
    // Each must throw instead of running.
    EXPECT_THROW(c->execute("select ?", {}), DatabaseError);
    EXPECT_THROW(c->execute("update Member set M_Name=? where M_id=?", {QStringLiteral("x")}), DatabaseError);
    // Two client statements in one text. The second fails, and the first one's insert must not be
    // kept (checked below). The connection must not be left inside a transaction.
    EXPECT_THROW(
        server::runClientStatements(
            *c, QStringLiteral("insert into Goods_Unit(G_Unit) values('箱'); insert into Nowhere values(1)")),
        DatabaseError);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar("select count(*) from Goods_Unit where G_Unit='箱'").toInt(), 0);
    // The Transaction is destroyed by the exception without commit(), so its insert is rolled
    // back.
    try {
        Transaction t(*c);
        c->execute("insert into Goods_Unit(G_Unit) values('盒')");
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar("select count(*) from Goods_Unit where G_Unit='盒'").toInt(), 0);
}

// The server process behind c is ended from a second pooled connection. c's next query must still
// succeed, and the new pg_backend_pid shows it runs in a new session.
TEST_F(PgStorage, APooledConnectionTheServerClosedIsOpenedAgain) {
    auto c = database->acquire();
    const QVariant pid = c->scalar("select pg_backend_pid()");
    // returns once the connection's server process has ended
    database->acquire()->execute("select pg_terminate_backend(?::integer, 60000)",
                                 {std::int64_t(pid.toInt())});
    EXPECT_EQ(c->scalar("select M_Name from Member where M_id='88888888'").toString(),
              QStringLiteral("普通客户"));
    EXPECT_NE(c->scalar("select pg_backend_pid()"), pid);
}

// Each thread runs 20 read-then-write transactions on the same member, so two threads give 40 only
// if no transaction reads a value that the other is about to overwrite.
TEST_F(PgStorage, TransactionsOfTwoConnectionsNeverInterleave) {
    // Both read the balance, then write it back plus one: serialized, no increment is lost.
    auto bump = [&] {
        auto c = database->acquire();
        for (int i = 0; i < 20; ++i) {
            Transaction t(*c);
            const int now = c->scalar("select M_Integral from Member where M_id='88888888'").toInt();
            c->execute("update Member set M_Integral=? where M_id='88888888'", {std::int64_t(now + 1)});
            t.commit();
        }
    };
    std::thread a(bump), b(bump);
    a.join();
    b.join();
    EXPECT_EQ(database->acquire()->scalar("select M_Integral from Member where M_id='88888888'").toInt(), 40);
}

// First a current database must need no upgrade. Then a table, a column with its index, and a
// trigger are removed. A second Database on the same data must put all of them back during
// prepare().
TEST_F(PgStorage, ANewDatabaseIsCurrentAndAnOldOneIsBroughtUpToDate) {
    {
        auto c = database->acquire();
        EXPECT_TRUE(upgradeSchema(*c).empty());
        // A column added after the connection has read the table is typed as a table column too.
        c->query("select * from Goods_Unit");
        c->execute("alter table Goods_Unit add column Is_Used smallint not null default -1");
        c->execute("insert into Goods_Unit(G_Unit) values('件')");
        DataSet units = c->query("select G_Unit, Is_Used from Goods_Unit");
        EXPECT_EQ(units.fields()[1].name, QStringLiteral("Is_Used"));
        // The smallint column is typed Boolean, and its default of -1 reads as true.
        EXPECT_EQ(units.fields()[1].type, FieldType::Boolean);
        EXPECT_TRUE(units.field(1).asBoolean());
        EXPECT_EQ(c->scalar("select M_Name from Member where M_id='88888888'").toString(),
                  QStringLiteral("普通客户"));
        c->execute("drop table Tel_Record");
        c->execute("alter table Member drop column M_Tel"); // takes its index along
        c->execute("drop trigger tr_member_shortcode_upd on Member");
    }
    Database again(DatabaseConfig{Backend::PostgreSQL, {}, conninfo, 1});
    EXPECT_FALSE(again.prepare());
    auto c = again.acquire();
    // existingSchema keys tables, columns and indexes by lower-case name.
    const schema::ExistingSchema s = c->existingSchema();
    EXPECT_TRUE(s.columnsByTable.count("tel_record"));
    EXPECT_TRUE(s.columnsByTable.at("member").count("m_tel"));
    EXPECT_TRUE(s.indexes.count("ix_member_m_tel"));
    EXPECT_EQ(c->scalar("select count(*) from pg_trigger where tgname='tr_member_shortcode_upd'").toInt(), 1);
    EXPECT_TRUE(upgradeSchema(*c).empty());
}

TEST_F(PgStorage, ContainsSearchesUseTheTrigramIndexes) {
    auto c = database->acquire();
    for (const char* index : {"ix_goods_trgm_g_id", "ix_goods_trgm_g_name", "ix_goods_trgm_g_shorthand",
                              "ix_goods_trgm_g_tm", "ix_member_trgm_m_id", "ix_member_trgm_m_name",
                              "ix_member_trgm_m_shorthand", "ix_member_trgm_m_tel", "ix_member_trgm_use_id"})
        EXPECT_EQ(c->scalar("select count(*) from pg_indexes where indexname=?", {QString::fromLatin1(index)})
                      .toInt(),
                  1)
            << index;
    // Both goods have G_State -1, which passes the G_State<>0 filter.
    c->execute("insert into Goods(G_id,G_Name,G_TM,G_State) values('00001','玫瑰精油','6901234500011',-1)");
    c->execute("insert into Goods(G_id,G_Name,G_TM,G_State) values('00002','Rose Oil','6901234500028',-1)");
    const QString search = QStringLiteral("select G_id from Goods where G_State<>0 and (G_id like '%ROSE%' "
                                          "escape '\\' or G_Name like '%ROSE%' escape '\\' or G_TM like "
                                          "'%ROSE%' escape '\\')");
    // The same rows as a scan (ASCII case ignored, as on SQLite) ...
    DataSet found = server::runClientQuery(*c, search);
    // Only 'Rose Oil' matches the upper-case pattern. ASCII case is ignored, and the row without
    // Latin letters stays out.
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.field(u"G_id").asString(), QStringLiteral("00002"));
    // ... and the planner can answer it from the indexes (a tiny table is scanned unless told not to).
    c->execute("set enable_seqscan=off");
    // explain is given the PostgreSQL form of the search, and its plan rows are joined into one
    // text.
    DataSet plan = c->query("explain " + sql::translate(search.toStdString(), Backend::PostgreSQL));
    QString text;
    for (plan.first(); !plan.eof(); plan.next())
        text += plan.field(0).asString() + u'\n';
    EXPECT_TRUE(text.contains(QStringLiteral("ix_goods_trgm_g_name"))) << text.toStdString();
    // The pooled connection must not keep the planner setting.
    c->execute("reset enable_seqscan");
}

// prepare() on an existing database must recreate a trigram index that is missing.
TEST_F(PgStorage, AnOldDatabaseGetsTheGoodsSearchIndexes) {
    database->acquire()->execute("drop index ix_goods_trgm_g_name");
    Database again(DatabaseConfig{Backend::PostgreSQL, {}, conninfo, 1});
    EXPECT_FALSE(again.prepare());
    EXPECT_EQ(again.acquire()
                  ->scalar("select count(*) from pg_indexes where indexname='ix_goods_trgm_g_name'")
                  .toInt(),
              1);
}

// The index is recreated without a collation. Reopening must replace it with one built with
// COLLATE "C".
TEST_F(PgStorage, SearchIndexesMadeForAnotherCollationAreMadeAgain) {
    database->acquire()->execute("drop index ix_member_trgm_m_name");
    database->acquire()->execute(
        "create index ix_member_trgm_m_name on member using gin (m_name gin_trgm_ops)");
    Database again(DatabaseConfig{Backend::PostgreSQL, {}, conninfo, 1});
    EXPECT_FALSE(again.prepare());
    EXPECT_TRUE(again.acquire()
                    ->scalar("select indexdef from pg_indexes where indexname='ix_member_trgm_m_name'")
                    .toString()
                    .contains(QStringLiteral("COLLATE \"C\"")));
}

// Fullwidth 'ａｂｃ' must match only the row written in fullwidth lower case, not the fullwidth
// upper-case one, so only ASCII letters fold. A backslash in the pattern is an ordinary character,
// not an escape.
TEST_F(PgStorage, SearchesFoldLatinLettersOnlyAndKnowNoEscapeCharacter) {
    auto c = database->acquire();
    c->execute("insert into Goods(G_id,G_Name,G_State) values('00001','ＡＢＣ护手霜',-1)");
    c->execute("insert into Goods(G_id,G_Name,G_State) values('00002','ａｂｃ Soap',-1)");
    c->execute("insert into Goods(G_id,G_Name,G_State) values('00003','C:\\路径',-1)");
    // The pattern is placed into the like as given, and the matching ids are returned in id order.
    const auto found = [&](const char* pattern) {
        DataSet ds = server::runClientQuery(
            *c, QStringLiteral("select G_id from Goods where G_Name like '%1' order by G_id")
                    .arg(QString::fromUtf8(pattern)));
        QStringList ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids << ds.field(0).asString();
        return ids;
    };
    EXPECT_EQ(found("%ａｂｃ%"), QStringList{QStringLiteral("00002")});
    EXPECT_EQ(found("%SOAP%"), QStringList{QStringLiteral("00002")});
    EXPECT_EQ(found("%\\路径%"), QStringList{QStringLiteral("00003")});
}
