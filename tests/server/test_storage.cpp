// The SQLite backend: result typing, money, secrets, short codes, transactions, schema upkeep.

#include "server/core/clientsql.h"
#include "server/security/passwordhash.h"
#include "server/storage/database.h"
#include "server/storage/secretwrites.h"
#include "server/storage/sqliteconnection.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::db;

namespace {

class Storage : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_unique<Database>(DatabaseConfig{Backend::SQLite, path(), {}, 2});
        ASSERT_TRUE(database->prepare());
    }
    // Kept as a method so that a second Database can reopen the very same file.
    std::string path() const { return QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(); }
    QTemporaryDir dir;
    std::unique_ptr<Database> database;
};

} // namespace

TEST_F(Storage, ResultFieldsAreTypedByColumnOrByTheirValues) {
    // Money is typed by the schema (a sum of money is money); other expressions by their values.
    auto c = database->acquire();
    // The columns include schema columns, an aggregate of money, literals of each kind and a null.
    // Each must receive the type listed below.
    DataSet ds = server::runClientQuery(
        *c, QStringLiteral(
                "select M_id, M_Money, M_Integral, AutoUp, count(*) as n, sum(M_Money) as total, "
                "'文字' as t, 4000000000 as big, 1.5 as r, null as empty_col from Member group by M_id"));
    const struct {
        const char* name;
        FieldType type;
    } expected[] = {
        {"M_id", FieldType::String},     {"M_Money", FieldType::Currency}, {"M_Integral", FieldType::Integer},
        {"AutoUp", FieldType::Boolean},  {"n", FieldType::Integer},        {"total", FieldType::Currency},
        {"t", FieldType::String},        {"big", FieldType::LargeInt},     {"r", FieldType::Float},
        {"empty_col", FieldType::String}};
    // The count is asserted first so that the loop never indexes past expected.
    ASSERT_EQ(ds.fieldCount(), int(std::size(expected)));
    for (int i = 0; i < ds.fieldCount(); ++i) {
        EXPECT_EQ(ds.fields()[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(ds.fields()[i].type, expected[i].type) << expected[i].name;
    }
    EXPECT_GT(ds.fields()[0].size, 0);
}

TEST_F(Storage, MoneyReadsBackExactly) {
    auto c = database->acquire();
    const char* amounts[] = {"0.1", "0.2", "12345678.9999", "-0.0001", "100"};
    for (size_t i = 0; i < std::size(amounts); ++i)
        c->execute("insert into Member(M_id,M_Name,M_Money) values(?,?,?)",
                   {QStringLiteral("m%1").arg(i), QStringLiteral("x"),
                    Currency::parseOrThrow(QString::fromLatin1(amounts[i]))});
    DataSet ds = c->query("select M_id,M_Money from Member where M_id like 'm%' order by M_id");
    ASSERT_EQ(ds.rowCount(), int(std::size(amounts)));
    // ds.next() moves with i. The ORDER BY on M_id keeps the rows in the order m0 to m4.
    for (size_t i = 0; i < std::size(amounts); ++i, ds.next())
        EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency::parseOrThrow(QString::fromLatin1(amounts[i])));
    // scalar gives a plain QVariant, so it is coerced to Currency before comparing.
    auto sumOf = [&](const char* sql) {
        return DataSet::coerce(c->scalar(sql), FieldType::Currency).value<Currency>();
    };
    // 12345678.9999 + 100 + 0.1 + 0.2 − 0.0001 = 12345779.2998.
    EXPECT_EQ(sumOf("select sum(M_Money) from Member where M_id like 'm%'"),
              Currency::parseOrThrow(u"12345779.2998"));
    // A hundred thousand one-cent amounts on top of a large one: a plain floating sum drifts by
    // more than half a ten-thousandth (…432.1005), the compensated one does not.
    c->execute("create temp table amounts(a CURRENCY)");
    c->execute("insert into amounts values(98765432.1)");
    c->execute(
        "insert into amounts select 0.01 from (with recursive n(i) as (select 1 union all select i+1 from n "
        "where i<100000) select i from n)");
    // 100000 × 0.01 = 1000 is added to 98765432.1, giving 98766432.1 exactly.
    EXPECT_EQ(sumOf("select sum(a) from amounts"), Currency::parseOrThrow(u"98766432.1"));
    EXPECT_EQ(sumOf("select total(a) from amounts"), Currency::parseOrThrow(u"98766432.1"));
    // A sum over no rows is SQL NULL, which reads back as an invalid QVariant.
    EXPECT_EQ(c->scalar("select sum(M_Integral) from Member where 1=0"), QVariant());
    // A sum of plain integers stays an integer, so 2 + 3 reads back as 5.
    EXPECT_EQ(c->scalar("select sum(x) from (select 2 as x union all select 3)").toLongLong(), 5);
}

TEST_F(Storage, PasswordsAreHashedOnWriteAndMaskedOnRead) {
    // Only writes of a non-empty literal to a password column are rewritten. This holds with any
    // case, extra spaces or a doubled quote. Empty passwords, column names inside literals, other
    // columns and selects come back unchanged.
    struct Case {
        const char* sql;
        bool hashed;
    } cases[] = {
        {"update Users set U_Pass='abc' where U_Name='admin'", true},
        {"UPDATE  users SET u_pass = 'a''b' , C_Name='总店' WHERE U_Name='admin'", true},
        {"update Member set M_Pass='1234' where M_id='x'", true},
        {"update Users set U_Pass='' where U_Name='admin'", false},
        {"update Users set C_Name='U_Pass=''x''' where U_Name='admin'", false},
        {"update Goods set G_Bz='abc' where G_id='1'", false},
        {"select U_Pass from Users where U_Pass='abc'", false},
    };
    for (const auto& cs : cases) {
        const std::string out = hashSecretWrites(cs.sql);
        EXPECT_EQ(out != cs.sql, cs.hashed) << cs.sql << " -> " << out;
        if (cs.hashed) {
            EXPECT_EQ(out.find("'abc'"), std::string::npos);
        }
    }
    auto c = database->acquire();
    // Written through the client path, the password is hashed. Read through it, it is masked even
    // under the alias p.
    server::runClientStatements(*c, QStringLiteral("update Users set U_Pass='a''b' where U_Name='admin'"));
    const QString shown =
        server::runClientQuery(*c, QStringLiteral("select U_Pass as p from Users where U_Name='admin'"))
            .field(u"p")
            .asString();
    EXPECT_EQ(shown, QStringLiteral("******"));
    // The stored value itself is a hash of the typed text; the server's own reads see it.
    const QString raw = c->scalar("select U_Pass from Users where U_Name='admin'").toString();
    EXPECT_TRUE(verifyPassword(raw.toStdString(), "a'b"));
}

// Codes are set on insert and kept in step on update. Members take the surname reading (单 gives
// S). Goods keep digits and letters (500ml gives 500ML).
TEST_F(Storage, ShortCodesFollowTheNamesWhateverWritesThem) {
    auto c = database->acquire();
    server::runClientStatements(*c, QStringLiteral("insert into Member(M_id,M_Name) values('s1','单雄信')"));
    EXPECT_EQ(c->scalar("select M_Shorthand from Member where M_id='s1'").toString(), QStringLiteral("SXX"));
    server::runClientStatements(*c, QStringLiteral("update Member set M_Name='曾国藩' where M_id='s1'"));
    EXPECT_EQ(c->scalar("select M_Shorthand from Member where M_id='s1'").toString(), QStringLiteral("ZGF"));
    server::runClientStatements(
        *c, QStringLiteral("insert into Goods(G_id,G_Name) values('g1','银行卡套500ml')"));
    EXPECT_EQ(c->scalar("select G_Shorthand from Goods where G_id='g1'").toString(),
              QStringLiteral("YHKT500ML"));
    server::runClientStatements(*c, QStringLiteral("update Goods set G_Name='单肩包' where G_id='g1'"));
    EXPECT_EQ(c->scalar("select G_Shorthand from Goods where G_id='g1'").toString(), QStringLiteral("DJB"));
}

TEST_F(Storage, TransactionsAreAllOrNothing) {
    auto c = database->acquire();
    // The failing second statement must undo the first insert and leave no transaction open.
    EXPECT_THROW(
        server::runClientStatements(
            *c, QStringLiteral("insert into Goods_Unit(G_Unit) values('箱'); insert into Nowhere values(1)")),
        DatabaseError);
    EXPECT_EQ(c->scalar("select count(*) from Goods_Unit where G_Unit='箱'").toInt(), 0);
    EXPECT_FALSE(c->inTransaction());
    // The Transaction is destroyed without commit while the exception unwinds, so its insert is
    // rolled back.
    try {
        Transaction t(*c);
        c->execute("insert into Goods_Unit(G_Unit) values('盒')");
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(c->scalar("select count(*) from Goods_Unit where G_Unit='盒'").toInt(), 0);
}

TEST_F(Storage, ANewDatabaseIsCurrentAndAnOldOneIsBroughtUpToDate) {
    {
        // The lease is released when the block ends, before the file is reopened. Dropping a table
        // and a trigger imitates an older file.
        auto c = database->acquire();
        EXPECT_TRUE(upgradeSchema(*c).empty());
        EXPECT_EQ(c->scalar("select M_Name from Member where M_id='88888888'").toString(),
                  QStringLiteral("普通客户"));
        c->execute("drop table Tel_Record");
        c->execute("drop trigger tr_Member_shortcode_ins");
    }
    Database again(DatabaseConfig{Backend::SQLite, path(), {}, 1});
    // prepare returns false for an existing file, yet the count of 2 below shows it still
    // recreated the dropped table and trigger.
    EXPECT_FALSE(again.prepare());
    auto c = again.acquire();
    EXPECT_EQ(
        c->scalar("select count(*) from sqlite_master where name in ('Tel_Record','tr_Member_shortcode_ins')")
            .toInt(),
        2);
    EXPECT_TRUE(upgradeSchema(*c).empty());
}
