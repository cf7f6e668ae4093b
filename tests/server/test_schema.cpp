#include "server/schema/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using vs::Backend;
using vs::FieldType;
namespace schema = vs::schema;

namespace {

// Takes the string by value and lowercases the copy; each char goes through unsigned char because
// passing a negative char, such as a byte of UTF-8 text, to std::tolower is undefined.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Deleter for the connection's unique_ptr, so the database is closed when its MemoryDatabase is
// destroyed.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Rows = std::vector<std::vector<std::string>>;

// Each instance opens its own ":memory:" database, so every test starts from an empty database and
// nothing carries over between tests.
class MemoryDatabase {
public:
    MemoryDatabase() {
        sqlite3* raw = nullptr;
        if (sqlite3_open(":memory:", &raw) != SQLITE_OK) throw std::runtime_error("cannot open SQLite");
        db_.reset(raw);
    }

    void exec(const std::string& sql) {
        char* error = nullptr;
        // sqlite3_exec runs every statement in the string in turn and stops at the first error,
        // setting error to a message SQLite allocated.
        const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases SQLite's buffer, because the
        // exception is built only after the free.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        // The thrown text begins with the SQL, so a failing assertion shows which statement was
        // rejected.
        if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
    }
    // Stops at the first statement that throws; the statements before it stay applied.
    void execAll(const std::vector<std::string>& statements) {
        for (const auto& s : statements)
            exec(s);
    }

    // Every cell is read as text, and SQL NULL becomes the literal "NULL", so tests can tell a
    // NULL apart from an empty string.
    Rows rows(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_.get()));
        // Finalizes the statement on every exit, including a throw from a later call.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        Rows out;
        // Collects rows until sqlite3_step returns anything other than SQLITE_ROW.
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = sqlite3_column_text(st, c);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out.push_back(std::move(row));
        }
        return out;
    }
    // Returns the first cell of the first row, or "no row" when the query yields nothing, so a
    // failed expectation prints something readable.
    std::string value(const std::string& sql) {
        const Rows r = rows(sql);
        return r.empty() || r.front().empty() ? "no row" : r.front().front();
    }

    // The declared type of each column of a table, as a query over it reports them.
    std::map<std::string, std::string> declaredTypes(const std::string& table) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select * from " + table;
        // Preparing without stepping is enough: the column names and declared types are known from
        // the prepared statement alone.
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_.get()));
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        std::map<std::string, std::string> out;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            out[sqlite3_column_name(st, c)] =
                sqlite3_column_decltype(st, c) ? sqlite3_column_decltype(st, c) : "";
        return out;
    }

    // Builds the ExistingSchema the upgrade code compares against, with table, column and index
    // names lowercased.
    schema::ExistingSchema existing() {
        schema::ExistingSchema s;
        // Names starting with sqlite_ are SQLite's own tables and are skipped.
        for (const auto& t :
             rows("select name from sqlite_master where type='table' and name not like 'sqlite_%'"))
            for (const auto& c : rows("select name from pragma_table_info('" + t[0] + "')"))
                s.columnsByTable[lower(t[0])].insert(lower(c[0]));
        // Indexes with null sql are the ones SQLite creates itself for UNIQUE or PRIMARY KEY
        // constraints; only indexes made by CREATE INDEX are listed.
        for (const auto& i : rows("select name from sqlite_master where type='index' and sql is not null"))
            s.indexes.insert(lower(i[0]));
        return s;
    }

    // Every table's columns (name, type, not null, default, key) and indexes (name, unique,
    // columns), independent of the order in which they were added.
    std::map<std::string, std::set<std::string>> shape() {
        std::map<std::string, std::set<std::string>> out;
        for (const auto& t :
             rows("select name from sqlite_master where type='table' and name not like 'sqlite_%'")) {
            // Keys are lowercased table names; each set holds one line per column and per index,
            // so comparing two shapes ignores the order in which columns were added.
            auto& s = out[lower(t[0])];
            for (const auto& c :
                 rows("select name,type,\"notnull\",dflt_value,pk from pragma_table_info('" + t[0] + "')"))
                s.insert("column " + c[0] + " " + c[1] + " " + c[2] + " " + c[3] + " " + c[4]);
            for (const auto& i : rows("select name,\"unique\" from pragma_index_list('" + t[0] + "')")) {
                // Automatic constraint indexes are left out, as they are SQLite's own and not part
                // of the schema's index list.
                if (i[0].rfind("sqlite_autoindex", 0) == 0) continue;
                std::string cols;
                for (const auto& c : rows("select name from pragma_index_info('" + i[0] + "')"))
                    cols += c[0] + ",";
                s.insert("index " + i[0] + " " + i[1] + " " + cols);
            }
        }
        return out;
    }

private:
    std::unique_ptr<sqlite3, SqliteCloser> db_;
};

// ---- creating and upgrading --------------------------------------------------------------------

class SchemaOnSQLite : public testing::Test {
protected:
    // Each test in this fixture starts from a database built by the full create statements.
    void SetUp() override { db.execAll(schema::createStatements(Backend::SQLite)); }
    MemoryDatabase db;
};

TEST_F(SchemaOnSQLite, CreatesEveryTableAndIndex) {
    const auto existing = db.existing();
    for (const auto& t : schema::tables()) {
        // Stops this test if a table is missing, since the next line would otherwise throw from
        // at.
        ASSERT_TRUE(existing.columnsByTable.count(lower(t.name))) << t.name;
        EXPECT_EQ(existing.columnsByTable.at(lower(t.name)).size(), t.columns.size()) << t.name;
        for (const auto& ix : t.indexes)
            EXPECT_TRUE(existing.indexes.count(ix.name)) << ix.name;
    }
    // Together with the loop, this proves the database holds exactly the defined tables and none
    // more.
    EXPECT_EQ(existing.columnsByTable.size(), schema::tables().size());
}

TEST_F(SchemaOnSQLite, CreatingTwiceChangesNothing) {
    // Running the create statements a second time over a full database must change neither
    // columns, defaults, keys nor indexes.
    const auto before = db.shape();
    db.execAll(schema::createStatements(Backend::SQLite));
    EXPECT_EQ(db.shape(), before);
}

TEST_F(SchemaOnSQLite, CurrentDatabaseNeedsNoUpgrade) {
    // An up-to-date database must produce no upgrade statements at all.
    EXPECT_TRUE(schema::upgradeStatements(Backend::SQLite, db.existing()).empty());
}

TEST_F(SchemaOnSQLite, UpgradeRestoresMissingTableColumnAndIndex) {
    const auto current = db.shape();
    // Makes the database look older: one table, one index and two columns are removed, and a row
    // is inserted so the upgrade has existing data to keep.
    db.exec("DROP TABLE WxUser");
    db.exec("DROP INDEX ix_member_m_tel");
    db.exec("ALTER TABLE Member DROP COLUMN M_Bz");
    db.exec("ALTER TABLE Goods DROP COLUMN S_G_Unit");
    db.exec("INSERT INTO Member(M_id,M_Name) VALUES('00001','王芳')");

    db.execAll(schema::upgradeStatements(Backend::SQLite, db.existing()));

    EXPECT_EQ(db.shape(), current);
    // The added M_Bz must read as '' and M_Money as 0 on the old row; if M_Bz came back NULL, the
    // whole concatenation would be NULL and read as "NULL".
    EXPECT_EQ(db.value("select M_Name||'/'||M_Bz||'/'||M_Money from Member"), "王芳//0");
    // A second upgrade pass over the repaired database must find nothing more to do.
    EXPECT_TRUE(schema::upgradeStatements(Backend::SQLite, db.existing()).empty());
}

// A shop from before member auto-numbering keeps its settings row and gets numbering on, 5 digits.
TEST_F(SchemaOnSQLite, UpgradeTurnsAutoNumberingOnForAnOlderShop) {
    db.exec("ALTER TABLE Sys_Setup DROP COLUMN AutoCode");
    db.exec("ALTER TABLE Sys_Setup DROP COLUMN AutoCodeLen");
    db.exec("INSERT INTO Sys_Setup(UpDay) VALUES(3)");

    db.execAll(schema::upgradeStatements(Backend::SQLite, db.existing()));

    // The settings row keeps UpDay 3 and receives AutoCode -1, which the comment above calls
    // numbering on, and AutoCodeLen 5.
    EXPECT_EQ(db.rows("select UpDay,AutoCode,AutoCodeLen from Sys_Setup"), (Rows{{"3", "-1", "5"}}));
}

TEST_F(SchemaOnSQLite, UpgradeAddsMissingKeyByRebuildingTheTable) {
    const auto current = db.shape();
    db.exec("DROP TABLE M_Integral");
    // Replaces M_Integral with an older form that has no id key and an extra Legacy column; ALTER
    // TABLE ADD COLUMN in SQLite cannot add a PRIMARY KEY column, so the upgrade has to rebuild
    // the table.
    db.exec(
        "CREATE TABLE M_Integral (M_id VARCHAR(50), Date_Time VARCHAR(50), Integral INTEGER, Legacy TEXT)");
    db.exec("INSERT INTO M_Integral VALUES ('00001','2026-11-30 10:00:00',5,'x'),('00002','2026-12-01 "
            "09:00:00',-3,'y')");

    db.execAll(schema::upgradeStatements(Backend::SQLite, db.existing()));

    // After the rebuild the shape matches a fresh database, so the Legacy column is gone.
    EXPECT_EQ(db.shape(), current);
    // The two old rows are numbered 1 and 2 in id order, keep their values, and the added U_Name
    // reads as ''.
    EXPECT_EQ(db.rows("select id,M_id,Integral,U_Name from M_Integral order by id"),
              (Rows{{"1", "00001", "5", ""}, {"2", "00002", "-3", ""}}));
    db.exec("INSERT INTO M_Integral(M_id,Integral) VALUES('00003',1)");
    // The next insert gets id 3, so numbering continues after the copied rows.
    EXPECT_EQ(db.value("select max(id) from M_Integral"), "3");
}

TEST_F(SchemaOnSQLite, RowsInsertedWithFewColumnsReadSensibly) {
    db.exec("INSERT INTO Goods(G_id) VALUES('00001')");
    // A row given only G_id reads its other columns through their defaults: empty text, G_State
    // -1, S_Rebate 1, S_Amount 0, never NULL.
    EXPECT_EQ(db.rows("select G_Name,G_State,S_Rebate,S_Amount,Date_Time2 from Goods"),
              (Rows{{"", "-1", "1", "0", ""}}));
    db.exec("INSERT INTO M_Remind(M_id) VALUES('00001')");
    db.exec("INSERT INTO M_Remind(M_id) VALUES('00002')");
    // M_Remind's id is filled automatically, giving 1 and then 2.
    EXPECT_EQ(db.value("select group_concat(id) from M_Remind"), "1,2");
}

TEST_F(SchemaOnSQLite, OperatorNamesAreUnique) {
    db.exec("INSERT INTO Users(id,U_Name) VALUES('01','admin')");
    // The second insert breaks the uniqueness of U_Name; the constraint error reaches the test as
    // the runtime_error thrown by exec.
    EXPECT_THROW(db.exec("INSERT INTO Users(id,U_Name) VALUES('02','admin')"), std::runtime_error);
}

// Round trip: the type each column is actually declared with in SQLite must map back to the field
// type of its Kind.
TEST_F(SchemaOnSQLite, DeclaredTypesGiveBackEachColumnsKind) {
    for (const auto& t : schema::tables()) {
        const auto types = db.declaredTypes(t.name);
        for (const auto& c : t.columns) {
            // at throws if a defined column is missing from the table, which fails the test.
            const auto info = schema::fieldTypeForDeclaredType(types.at(c.name));
            FieldType expected = FieldType::String;
            switch (c.kind) {
            case schema::Kind::Text:
                expected = FieldType::String;
                break;
            case schema::Kind::Memo:
                expected = FieldType::Memo;
                break;
            case schema::Kind::Integer:
            case schema::Kind::AutoKey:
                expected = FieldType::Integer;
                break;
            case schema::Kind::Boolean:
                expected = FieldType::Boolean;
                break;
            case schema::Kind::Currency:
                expected = FieldType::Currency;
                break;
            case schema::Kind::Decimal:
                expected = FieldType::Float;
                break;
            case schema::Kind::Binary:
                expected = FieldType::Blob;
                break;
            }
            EXPECT_EQ(info.type, expected) << t.name << "." << c.name << " " << types.at(c.name);
            // Only Text columns report a size, and it must equal the defined size; every other
            // kind reports 0.
            EXPECT_EQ(info.size, c.kind == schema::Kind::Text ? c.size : 0) << t.name << "." << c.name;
        }
    }
}

TEST(SchemaOnPostgreSQL, DeclaresFlagsMoneyAndKeysForPostgreSQL) {
    const auto statements = schema::createStatements(Backend::PostgreSQL);
    const auto goods = std::find_if(statements.begin(), statements.end(), [](const std::string& s) {
        // " (" after the name matches the Goods table only, not a longer name such as Goods_Sort,
        // and the "EXISTS " prefix matches the IF NOT EXISTS form.
        return s.find("EXISTS Goods (") != std::string::npos;
    });
    ASSERT_NE(goods, statements.end());
    // On PostgreSQL, flags are SMALLINT defaulting to -1, money is NUMERIC(19,4), other decimals
    // are DOUBLE PRECISION, and auto keys are identity columns.
    EXPECT_NE(goods->find("G_State SMALLINT NOT NULL DEFAULT -1"), std::string::npos) << *goods;
    EXPECT_NE(goods->find("S_Price NUMERIC(19,4) NOT NULL DEFAULT 0"), std::string::npos) << *goods;
    EXPECT_NE(goods->find("S_Amount DOUBLE PRECISION NOT NULL DEFAULT 0"), std::string::npos) << *goods;
    const auto log = std::find_if(statements.begin(), statements.end(), [](const std::string& s) {
        return s.find("EXISTS Log_Work (") != std::string::npos;
    });
    ASSERT_NE(log, statements.end());
    EXPECT_NE(log->find("id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"), std::string::npos)
        << *log;
}

TEST(SchemaOnPostgreSQL, UpgradeAddsColumnsInPlace) {
    // Builds an ExistingSchema that matches the definitions exactly, then removes one column, one
    // key column and one index.
    schema::ExistingSchema existing;
    for (const auto& t : schema::tables()) {
        auto& cols = existing.columnsByTable[lower(t.name)];
        for (const auto& c : t.columns)
            cols.insert(lower(c.name));
        for (const auto& ix : t.indexes)
            existing.indexes.insert(ix.name);
    }
    existing.columnsByTable["member"].erase("m_bz");
    existing.columnsByTable["log_work"].erase("id");
    existing.indexes.erase("ix_goods_g_tm");
    const auto statements = schema::upgradeStatements(Backend::PostgreSQL, existing);
    // Unlike SQLite, PostgreSQL receives ADD COLUMN for the missing key as well, identity and
    // primary key included, so no table rebuild is needed; exactly three statements are expected,
    // in this order.
    EXPECT_EQ(statements, (std::vector<std::string>{
                              "ALTER TABLE Member ADD COLUMN IF NOT EXISTS M_Bz TEXT NOT NULL DEFAULT ''",
                              "ALTER TABLE Log_Work ADD COLUMN IF NOT EXISTS id INTEGER GENERATED BY DEFAULT "
                              "AS IDENTITY PRIMARY KEY",
                              "CREATE INDEX IF NOT EXISTS ix_goods_g_tm ON Goods (G_TM)"}));
}

// ---- definitions -------------------------------------------------------------------------------

TEST(SchemaDefinitions, IndexNamesFollowTableAndColumns) {
    // The lookup is case-insensitive: "m_consume" finds the table defined with a different case.
    const auto* consume = schema::findTable("m_consume");
    ASSERT_NE(consume, nullptr);
    std::vector<std::string> names;
    for (const auto& ix : consume->indexes)
        names.push_back(ix.name);
    // Index names are ix_, then the table, then the indexed columns, all lowercase; the last one
    // carries an extra first10 suffix.
    EXPECT_EQ(names, (std::vector<std::string>{"ix_m_consume_m_id_date_time", "ix_m_consume_date_time",
                                               "ix_m_consume_c_gd", "ix_m_consume_date_time_first10"}));
    std::set<std::string> all;
    for (const auto& t : schema::tables())
        for (const auto& ix : t.indexes)
            EXPECT_TRUE(all.insert(ix.name).second) << "twice: " << ix.name;
}

TEST(SchemaDefinitions, FindsTablesAndColumnsIgnoringCase) {
    ASSERT_NE(schema::findTable("MEMBER"), nullptr);
    EXPECT_EQ(schema::findTable("MEMBER")->name, "Member");
    EXPECT_EQ(schema::findTable("no_such_table"), nullptr);
    EXPECT_EQ(schema::findTable("member")->findColumn("m_ID")->name, "M_id");
    EXPECT_EQ(schema::findTable("Users")->keyColumn()->name, "id");
    // keyColumn returns null for a table that has no key, as Sys_Setup does here.
    EXPECT_EQ(schema::findTable("Sys_Setup")->keyColumn(), nullptr);
}

TEST(SchemaDefinitions, TellsFlagsAndTextOnlyColumns) {
    struct Case {
        const char* column;
        bool flag;
        bool textOnly;
    };
    // Both functions take a bare column name with no table, so a name used differently in
    // different tables must give the single answer listed here.
    const Case cases[] = {
        {"G_State", true, false},    {"price_state", true, false}, {"Diploid", true, false},
        {"Use_ID", true, false},     // text in Member, a flag in Sys_Setup
        {"Integral", false, false},  // a table, and a number in three tables
        {"M_Consume", false, false}, // money in Member, a rights text in UserPopedom
        {"M_Name", false, true},     {"Consume_BZ", false, true},  {"C_Name", false, true},
        {"M_Bz", false, true},       {"M_State", false, false},    {"no_such_column", false, false},
    };
    // "no_such_column" must be neither, so unknown names answer false to both.
    for (const auto& c : cases) {
        EXPECT_EQ(schema::isFlagColumn(c.column), c.flag) << c.column;
        EXPECT_EQ(schema::isTextOnlyColumn(c.column), c.textOnly) << c.column;
    }
}

struct DeclaredCase {
    const char* declared;
    FieldType type;
    int size;
};

// Lets googletest show a parameter as its declared type string in test output instead of as raw
// bytes.
void PrintTo(const DeclaredCase& c, std::ostream* os) {
    *os << '"' << c.declared << '"';
}

class DeclaredType : public testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredType, MapsToPacketFieldType) {
    const auto info = schema::fieldTypeForDeclaredType(GetParam().declared);
    EXPECT_EQ(info.type, GetParam().type);
    EXPECT_EQ(info.size, GetParam().size);
}

// Covers SQLite spellings: case and spaces inside the parentheses are ignored ("varchar( 20 )"
// gives size 20); TEXT, NVARCHAR without a length, CLOB and the empty type give Memo; an unknown
// name such as SOMETHING gives Float.
INSTANTIATE_TEST_SUITE_P(
    SQLite, DeclaredType,
    testing::Values(
        DeclaredCase{"VARCHAR(50)", FieldType::String, 50},
        DeclaredCase{"varchar( 20 )", FieldType::String, 20}, DeclaredCase{"TEXT", FieldType::Memo, 0},
        DeclaredCase{"INTEGER", FieldType::Integer, 0}, DeclaredCase{"BOOLEAN", FieldType::Boolean, 0},
        DeclaredCase{"CURRENCY", FieldType::Currency, 0}, DeclaredCase{"DECIMAL", FieldType::Float, 0},
        DeclaredCase{"BLOB", FieldType::Blob, 0}, DeclaredCase{"DATETIME", FieldType::DateTime, 0},
        DeclaredCase{"BIGINT", FieldType::LargeInt, 0}, DeclaredCase{"REAL", FieldType::Float, 0},
        DeclaredCase{"NVARCHAR", FieldType::Memo, 0}, DeclaredCase{"", FieldType::Memo, 0},
        DeclaredCase{"MEDIUMINT", FieldType::Integer, 0}, DeclaredCase{"CLOB", FieldType::Memo, 0},
        DeclaredCase{"SOMETHING", FieldType::Float, 0}));

// Covers PostgreSQL spellings: smallint is read as Boolean, numeric(19,4) as Currency, while plain
// numeric and double precision are Float.
INSTANTIATE_TEST_SUITE_P(
    PostgreSQL, DeclaredType,
    testing::Values(DeclaredCase{"character varying(50)", FieldType::String, 50},
                    DeclaredCase{"text", FieldType::Memo, 0}, DeclaredCase{"integer", FieldType::Integer, 0},
                    DeclaredCase{"smallint", FieldType::Boolean, 0},
                    DeclaredCase{"numeric(19,4)", FieldType::Currency, 0},
                    DeclaredCase{"numeric", FieldType::Float, 0},
                    DeclaredCase{"double precision", FieldType::Float, 0},
                    DeclaredCase{"bytea", FieldType::Blob, 0}, DeclaredCase{"bigint", FieldType::LargeInt, 0},
                    DeclaredCase{"timestamp without time zone", FieldType::DateTime, 0}));

// ---- the rows of a new shop and of the demo shop -------------------------------------------------

class ShopRows : public SchemaOnSQLite {
protected:
    void SetUp() override {
        SchemaOnSQLite::SetUp();
        // Seed rows go in only after the tables exist, so this fixture runs the base SetUp first.
        db.execAll(schema::seedStatements(Backend::SQLite));
    }
    // The argument is appended after "from", so it may carry a where clause or be a parenthesised
    // subquery.
    std::string count(const std::string& from) { return db.value("select count(*) from " + from); }
};

TEST_F(ShopRows, NewShopHasAdminHeadShopLevelAndWalkInCustomer) {
    // A new shop has one operator, admin with an empty password, attached to the head shop "01".
    EXPECT_EQ(db.rows("select id,U_Name,U_Pass,C_ID,C_Name from Users"),
              (Rows{{"01", "admin", "", "01", "总店"}}));
    EXPECT_EQ(db.rows("select ID,Chain_Name from ChainSet"), (Rows{{"01", "总店"}}));
    EXPECT_EQ(db.rows("select C_R_Name,C_Rebate from Rebate_Card"), (Rows{{"普通会员", "1"}}));
    // The fixed member 88888888 is the walk-in customer, with the basic level and zero state and
    // money.
    EXPECT_EQ(db.rows("select M_Name,C_R_Name,Add_Data,M_State,M_Money from Member where M_id='88888888'"),
              (Rows{{"普通客户", "普通会员", "2000-01-01", "0", "0"}}));
    // Checks only the lengths of admin's rights strings in each rights column, not their contents.
    EXPECT_EQ(
        db.rows("select length(M_Consume),length(Member),length(Report),length(Goods),length(Sys_Setup) "
                "from UserPopedom where u_id='01'"),
        (Rows{{"14", "17", "9", "8", "10"}}));
}

TEST_F(ShopRows, NewShopHasOneRowOfEachSettingsTable) {
    EXPECT_EQ(count("Sys_Setup"), "1");
    EXPECT_EQ(count("Integral"), "1");
    EXPECT_EQ(count("SMS_SYS"), "1");
    // Each settings table holds exactly one row; this checks its starting values, for example 2
    // decimal digits.
    EXPECT_EQ(db.rows("select Decimal_Digits,Integral,SelectTJ,Use_ID from Sys_Setup"),
              (Rows{{"2", "100", "11110000", "0"}}));
    EXPECT_EQ(db.rows("select Formula,UseIntegral,Integral,Integral_Mod,Diploid from Integral"),
              (Rows{{"1", "-1", "1", "1", "0"}}));
    // Every SMS template must contain the member-name placeholder and none of the characters #, %,
    // &, [ or ].
    for (const char* column : {"hysr_nr", "hyxf_nr", "hyjf_nr", "dhjf_nr"}) {
        const std::string text = db.value(std::string("select ") + column + " from SMS_SYS");
        EXPECT_NE(text.find("<会员姓名>"), std::string::npos) << column;
        for (const char* forbidden : {"#", "%", "&", "[", "]"})
            EXPECT_EQ(text.find(forbidden), std::string::npos) << column << " holds " << forbidden;
    }
}

TEST_F(ShopRows, DemoShopIsConsistent) {
    // The demo rows are applied on top of the seed rows, so counts include the seeded admin, head
    // shop, level and walk-in customer.
    db.execAll(schema::demoStatements(Backend::SQLite));
    EXPECT_EQ(count("Rebate_Card"), "4");
    EXPECT_EQ(count("Bank_Card"), "2");
    EXPECT_EQ(count("Degree_Card"), "2");
    EXPECT_EQ(count("Goods"), "30");
    EXPECT_EQ(count("Member"), "41");
    EXPECT_EQ(count("ChainSet"), "3");
    EXPECT_EQ(count("Users"), "4");
    EXPECT_EQ(count("UserPopedom"), "4");
    // Everything a member or goods names exists.
    EXPECT_EQ(count("Member where C_R_Name not in (select C_R_Name from Rebate_Card)"), "0");
    EXPECT_EQ(count("Member where C_B_Name<>'' and C_B_Name not in (select C_B_Name from Bank_Card)"), "0");
    EXPECT_EQ(count("Member where C_D_Name<>'' and C_D_Name not in (select C_D_Name from Degree_Card)"), "0");
    EXPECT_EQ(count("Member where C_Name not in (select Chain_Name from ChainSet)"), "0");
    EXPECT_EQ(count("Member where M_Introducer<>'' and M_Introducer not in (select M_id from Member)"), "0");
    EXPECT_EQ(count("Goods where G_Sort not in (select G_Sort from Goods_Sort)"), "0");
    EXPECT_EQ(count("Goods where G_Unit not in (select G_Unit from Goods_Unit)"), "0");
    EXPECT_EQ(count("Grade_Rebate where G_ID not in (select G_id from Goods) or "
                    "C_R_Name not in (select C_R_Name from Rebate_Card)"),
              "0");
    EXPECT_EQ(count("Child_Member where M_ID not in (select M_id from Member)"), "0");
    EXPECT_EQ(count("UserPopedom where u_id not in (select id from Users)"), "0");
    // Each member sits in the band of his level.
    EXPECT_EQ(count("Member m join Rebate_Card r on r.C_R_Name=m.C_R_Name where m.M_Consume<r.C_Up or "
                    "m.M_Consume>r.C_Down"),
              "0");
    // The server fills the short codes afterwards.
    EXPECT_EQ(count("Member where M_Shorthand<>''"), "0");
    EXPECT_EQ(count("Goods where G_Shorthand<>''"), "0");
    // Kinds of goods and cards the screens distinguish.
    EXPECT_EQ(count("Goods where Stock_State=2"), "1");
    EXPECT_NE(count("Goods where Stock_State=1"), "0");
    EXPECT_NE(count("Goods where Price_State<>0"), "0");
    EXPECT_EQ(db.rows("select C_Class from Bank_Card order by C_Class"), (Rows{{"1"}, {"2"}}));
    // Apart from the walk-in customer, every birthday has five characters with a dash at the
    // third, such as "03-15".
    EXPECT_EQ(
        count("Member where M_id<>'88888888' and (length(M_Birthday)<>5 or substr(M_Birthday,3,1)<>'-')"),
        "0");
    // Non-empty barcodes in G_TM must be unique; the subquery lists the barcodes used twice or
    // more, and there must be none.
    EXPECT_EQ(count("(select G_TM from Goods where G_TM<>'' group by G_TM having count(*)>1)"), "0");
}

// Two calls must give identical statement lists, so the seed and demo rows do not change from one
// call to the next.
TEST(ShopStatements, AreTheSameOnEveryCall) {
    EXPECT_EQ(schema::demoStatements(Backend::SQLite), schema::demoStatements(Backend::SQLite));
    EXPECT_EQ(schema::seedStatements(Backend::SQLite), schema::seedStatements(Backend::SQLite));
}

} // namespace
