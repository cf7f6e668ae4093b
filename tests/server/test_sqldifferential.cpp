// Every query of the screens' SQL corpus on the demo shop, run through the server's whole pipeline
// and through the plain statement: the translation cache, the search-index rewrite and the
// backend never change the rows or the field types (order aside where the query has no ORDER BY).
// One test for the whole corpus: the PostgreSQL cluster starts once.

#include "pgcluster.h"
#include "server/core/clientsql.h"
#include "server/schema/schema.h"
#include "server/storage/database.h"
#include "sqlcorpus.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace vs;
using server::ClientSqlOptions;
using server::runClientQuery;

namespace {

const fs::path kCorpus = fs::path(VS_TEST_DATA_DIR) / "sqlcorpus";

// Goods and members whose texts the corpus's searches look for: full-width letters in both
// cases, characters outside the Basic Multilingual Plane, mixed case, quotes, a percent sign, an
// underscore and backslashes.
const char* const kExtraRows[] = {
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00901','ＡＢＣ护手霜','','日用品',-1)",
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00902','ａｂｃ面膜','','护肤品',-1)",
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00903','𠀀𠀁花茶','','饮料',-1)",
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00904','Kellogg''s 麦片','','零食',-1)",
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00905','满100减50% a_b装','','零食',-1)",
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00906','C:\\路径\\香皂','','日用品',-1)",
    "insert into Goods(G_id,G_Name,G_TM,G_Sort,G_State) values('00907','axb装','','日用品',-1)",
    "insert into Member(M_id,M_Name,M_Tel,M_State,M_Money) values('00901','𠀀𠀁','13900000901',0,357.13)",
    "insert into Member(M_id,M_Name,M_Tel,M_State,M_Money) values('00902','ＺＨＡＮＧ "
    "Ｏ''Ｂｒｉｅｎ','',0,0.05)",
    "insert into Member(M_id,M_Name,M_Tel,M_State,M_Money) values('00903','o''brien\\王','',0,1.0001)",
};

// Queries the corpus does not hold: a literal as a field name, and money computed by the query.
const char* const kExtraQueries[] = {
    "select count(*) as 'Total' from Member",
    "select count(*) 'Total', sum(M_Money) as 'Sum' from Member where M_State=0",
    "select sum(M_Money) from Member",
    "select M_id, M_Money*0.9 as m, -M_Money as n, abs(M_Money) as a, M_Money/3 as t, M_Money+M_Money as d "
    "from Member order by M_id",
    "select max(M_Money)-min(M_Money) as spread, avg(M_Money) as mean, sum(M_Money)*1.5 as x from Member",
    "select M_id, M_Money*M_Integral as scaled, M_Money*M_Money as square from Member order by M_id",
    "select * from Member where M_Name like '%𠀀𠀁%'",
    "select G_id from Goods where (G_id like '%ａｂｃ%' or G_Name like '%ａｂｃ%' or G_Shorthand like "
    "'%ａｂｃ%')",
};

struct Shop {
    std::unique_ptr<db::Database> database;
    db::Database::Lease connection() { return database->acquire(); }
};

void fill(db::Connection& c) {
    db::Transaction t(c);
    for (const auto& s : schema::demoStatements(c.backend()))
        c.execute(s);
    for (const char* s : kExtraRows)
        c.execute(s);
    t.commit();
}

// A value as text that reads the same on both backends (floating values to 12 digits).
std::string cellText(const QVariant& v) {
    if (v.isNull()) return "NULL";
    if (v.typeId() == qMetaTypeId<Currency>()) return "¤" + v.value<Currency>().toWireString().toStdString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 12).toStdString();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "true" : "false";
    return v.toString().toStdString();
}

struct Result {
    std::string error;
    std::vector<std::string> fields; // name and type
    std::vector<bool> untyped;       // SQLite had no value to tell the type of a computed field by
    std::vector<std::string> rows;
};

std::string fieldText(const FieldDef& f) {
    return f.name.toStdString() + ":" + std::to_string(int(f.type));
}

Result resultOf(db::Connection& c, const std::string& sql, const ClientSqlOptions& options, bool ordered) {
    Result out;
    try {
        const DataSet ds = runClientQuery(c, QString::fromStdString(sql), options);
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const FieldDef& def = ds.fields()[f];
            out.fields.push_back(fieldText(def));
            bool noValue = def.type == FieldType::String && def.size <= 1;
            for (int r = 0; r < ds.rowCount() && noValue; ++r)
                noValue = ds.value(r, f).isNull();
            out.untyped.push_back(noValue);
        }
        for (int r = 0; r < ds.rowCount(); ++r) {
            std::string row;
            for (int f = 0; f < ds.fieldCount(); ++f)
                row += cellText(ds.value(r, f)) + " | ";
            out.rows.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    if (!ordered) std::sort(out.rows.begin(), out.rows.end());
    return out;
}

bool hasOrderBy(const std::string& sql) {
    QString s = QString::fromStdString(sql).toLower().simplified();
    return s.contains(QStringLiteral("order by"));
}

std::string describe(const Result& r) {
    std::ostringstream out;
    if (!r.error.empty()) out << "error: " << r.error << "\n";
    for (const auto& f : r.fields)
        out << f << "  ";
    out << "\n";
    for (size_t i = 0; i < r.rows.size() && i < 8; ++i)
        out << "  " << r.rows[i] << "\n";
    if (r.rows.size() > 8) out << "  ... " << r.rows.size() << " rows\n";
    return out.str();
}

// Fields by name and type, except that an unaliased expression is named by each backend its own
// way ("sum(M_Money)" on SQLite, "sum" on PostgreSQL), and a computed field without a single
// value has no type on SQLite (which types it by its values).
bool sameFields(const Result& reference, const Result& b) {
    if (reference.fields.size() != b.fields.size()) return false;
    for (size_t i = 0; i < reference.fields.size(); ++i) {
        const std::string& f = reference.fields[i];
        const size_t colon = f.rfind(':');
        const bool expression = f.find('(') != std::string::npos;
        const bool sameName = expression || b.fields[i].compare(0, colon + 1, f, 0, colon + 1) == 0;
        const bool sameType =
            reference.untyped[i] || b.fields[i].substr(b.fields[i].rfind(':')) == f.substr(colon);
        if (!sameName || !sameType) return false;
    }
    return true;
}

bool same(const Result& a, const Result& b) {
    return a.error.empty() && b.error.empty() && sameFields(a, b) && a.rows == b.rows;
}

class SqlDifferential : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        sqlite_ = new Shop{std::make_unique<db::Database>(db::DatabaseConfig{
            Backend::SQLite, QDir(dir_->path()).filePath(QStringLiteral("shop.db")).toStdString(), {}, 1})};
        pg_ = new Shop{std::make_unique<db::Database>(
            db::DatabaseConfig{Backend::PostgreSQL, {}, test::PgCluster::shared().createDatabase(), 1})};
        for (Shop* shop : {sqlite_, pg_}) {
            ASSERT_TRUE(shop->database->prepare());
            fill(*shop->connection());
        }
    }
    static void TearDownTestSuite() {
        delete sqlite_;
        delete pg_;
        delete dir_;
    }

    // Every way of running the query gives the plain SQLite statement's result; an empty text
    // when they all agree.
    static std::string differences(const std::string& sql) {
        const bool ordered = hasOrderBy(sql);
        const ClientSqlOptions plain{false, false}, cachedOnly{true, false}, everything{true, true};
        auto lite = sqlite_->connection();
        auto pg = pg_->connection();
        const Result reference = resultOf(*lite, sql, plain, ordered);
        const struct {
            const char* name;
            Result result;
        } runs[] = {
            {"SQLite cached", resultOf(*lite, sql, cachedOnly, ordered)},
            {"SQLite cached again", resultOf(*lite, sql, cachedOnly, ordered)},
            {"SQLite indexed", resultOf(*lite, sql, everything, ordered)},
            {"PostgreSQL plain", resultOf(*pg, sql, plain, ordered)},
            {"PostgreSQL cached", resultOf(*pg, sql, everything, ordered)},
            {"PostgreSQL cached again", resultOf(*pg, sql, everything, ordered)},
        };
        std::ostringstream out;
        for (const auto& run : runs)
            if (!same(reference, run.result))
                out << run.name << " differs from plain SQLite\n  plain SQLite: " << describe(reference)
                    << "  " << run.name << ": " << describe(run.result);
        return out.str();
    }

    static QTemporaryDir* dir_;
    static Shop* sqlite_;
    static Shop* pg_;
};

QTemporaryDir* SqlDifferential::dir_ = nullptr;
Shop* SqlDifferential::sqlite_ = nullptr;
Shop* SqlDifferential::pg_ = nullptr;

TEST_F(SqlDifferential, EveryCorpusQueryGivesThePlainStatementsRowsAndTypes) {
    int ran = 0, failed = 0;
    std::ostringstream failures;
    for (const auto& file : test::corpusFiles(kCorpus))
        for (const auto& statement : test::readCorpusFile(kCorpus / file)) {
            if (!statement.query) continue;
            ++ran;
            const std::string d = differences(statement.text);
            if (d.empty()) continue;
            ++failed;
            failures << "\n" << file << " |" << statement.about << "\n  " << statement.text << "\n" << d;
        }
    EXPECT_GT(ran, 100);
    EXPECT_EQ(failed, 0) << failures.str();
}

TEST_F(SqlDifferential, LiteralNamesAndComputedMoneyAgreeEverywhere) {
    for (const char* sql : kExtraQueries)
        EXPECT_EQ(differences(sql), "") << sql;
}

TEST_F(SqlDifferential, ALiteralNamingAFieldKeepsItsNameThroughTheCache) {
    for (Shop* shop : {sqlite_, pg_}) {
        auto c = shop->connection();
        for (int i = 0; i < 2; ++i) {
            DataSet ds = runClientQuery(*c, QStringLiteral("select count(*) as 'Total' from Member"));
            EXPECT_EQ(ds.fields()[0].name, QStringLiteral("Total"));
            ds = runClientQuery(*c, QStringLiteral("select count(*) as 'Count' from Member"));
            EXPECT_EQ(ds.fields()[0].name, QStringLiteral("Count"));
        }
    }
}

TEST_F(SqlDifferential, ComputedMoneyIsMoneyWithFourDecimalsOnBothBackends) {
    const struct {
        const char* sql;
        const char* value; // of member 00901 (357.13)
    } cases[] = {
        {"select M_Money*0.9 from Member where M_id='00901'", "321.4170"},
        {"select M_Money/3 from Member where M_id='00901'", "119.0433"},
        {"select -M_Money from Member where M_id='00901'", "-357.1300"},
        {"select sum(M_Money) from Member where M_id in ('00901','00902','00903')", "358.1801"},
        // halves away from zero: 0.05 * 0.001 = 0.00005, 1.0001 / 2 = 0.50005
        {"select M_Money*0.001 from Member where M_id='00902'", "0.0001"},
        {"select M_Money/2 from Member where M_id='00903'", "0.5001"},
        {"select -M_Money/2 from Member where M_id='00903'", "-0.5001"},
    };
    for (Shop* shop : {sqlite_, pg_}) {
        auto c = shop->connection();
        for (const auto& cs : cases) {
            DataSet ds = runClientQuery(*c, QString::fromUtf8(cs.sql));
            ASSERT_EQ(ds.rowCount(), 1) << cs.sql;
            EXPECT_EQ(ds.fields()[0].type, FieldType::Currency) << cs.sql;
            EXPECT_EQ(ds.field(0).asCurrency().toWireString(), QString::fromUtf8(cs.value))
                << cs.sql << " on " << (c->backend() == Backend::SQLite ? "SQLite" : "PostgreSQL");
        }
    }
}

} // namespace
