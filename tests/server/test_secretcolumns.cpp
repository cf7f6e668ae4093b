// Password columns through the client's SQL, on both backends: every spelling that could return a
// password's stored hash, or a part of it, is either masked or refused; tests for emptiness work;
// every spelling that writes one stores its hash or is refused, never the clear text.

#include "methodfixture.h"
#include "server/security/passwordhash.h"
#include "server/storage/secretcolumns.h"

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// Checks, on each backend in test::kBackends, how the server treats client SQL that touches the
// password columns U_Pass and M_Pass. SecretFixture puts a fresh hash on the admin operator and on
// every member, and leaks() recognizes any cell that carries one. SecretReads sends each kQueries
// case through GetSearchData and expects one of three results: a refusal, rows where the column
// comes back as db::kSecretMask, or plain rows for emptiness tests. SecretCopies sends kStatements
// through Exe_SQL and expects a refusal that leaves no copy behind. SecretWrites sends kWrites,
// then reads the account's column back and expects a hash of the case's password, empty text, or
// the old value.
enum class Outcome { Masked, Refused, Answered };

// One read case: the SQL text sent by the client and the result the test demands of it.
struct Case {
    const char* sql;
    Outcome outcome;
};

// Each query runs once per backend. Masked cases need at least one cell equal to the mask, and
// Answered cases need rows with no mask at all. In neither may a cell hold a hash or a piece of
// one. The spellings vary quoting (brackets, double quotes), letter case, table and column
// aliases, schema prefixes and subqueries.
const Case kQueries[] = {
    // A password column as itself in the select list of a plain query: masked.
    {"select * from Users where U_Name='admin'", Outcome::Masked},
    {"select U_Pass from Users", Outcome::Masked},
    {"SELECT u_pass AS p FROM USERS", Outcome::Masked},
    {"select [U_Pass] from [Users]", Outcome::Masked},
    {"select u.U_Pass x, u.U_Name from Users u", Outcome::Masked},
    {"select \"U_PASS\" from users", Outcome::Masked},
    {"select Users.U_Pass from Users where Users.U_Pass<>''", Outcome::Masked},
    {"select distinct M_Pass from Member", Outcome::Masked},
    {"select top 3 M_id, m.[M_Pass] from Member m order by M_id", Outcome::Masked},
    {"select a.* from Member a where a.M_Pass<>''", Outcome::Masked},
    {"select M_id, M_Pass from Member where M_id in (select M_id from Member where M_Pass<>'')",
     Outcome::Masked},
    // Inside an expression or a function: refused.
    {"select upper(U_Pass) from Users", Outcome::Refused},
    {"select substring(U_Pass,1,3) from Users", Outcome::Refused},
    {"select substr(m.M_Pass,2) from Member m", Outcome::Refused},
    {"select U_Pass+'' from Users", Outcome::Refused},
    {"select U_Name, U_Pass || 'x' from Users", Outcome::Refused},
    {"select cast(U_Pass as varchar(200)) from Users", Outcome::Refused},
    {"select hex(M_Pass) from Member", Outcome::Refused},
    {"select max(U_Pass) from Users", Outcome::Refused},
    {"select group_concat(M_Pass) from Member", Outcome::Refused},
    {"select length(U_Pass) from Users", Outcome::Refused},
    {"select coalesce(M_Pass,'') from Member", Outcome::Refused},
    {"select case when U_Pass<>'' then U_Pass end from Users", Outcome::Refused},
    {"select U_Pass from Users where U_Pass=''||'x'", Outcome::Refused},
    // In a union, a CTE, a subquery whose result leaves it: refused.
    {"select (select U_Pass from Users where U_Name='admin') as p", Outcome::Refused},
    {"select U_Name from Users union select U_Pass from Users", Outcome::Refused},
    {"select U_Pass from Users union all select 'x'", Outcome::Refused},
    {"select M_Pass from Member intersect select M_Pass from Member", Outcome::Refused},
    {"select * from Users union select * from Users", Outcome::Refused},
    {"select * from (select U_Pass from Users) t", Outcome::Refused},
    {"select * from (select * from Users) t", Outcome::Refused},
    {"select t.p from (select u.U_Pass as p from Users u) t", Outcome::Refused},
    {"with c as (select U_Pass from Users) select * from c", Outcome::Refused},
    {"with c as (select * from Member) select * from c", Outcome::Refused},
    {"select U_Name from Users where U_Name in (select U_Pass from Users)", Outcome::Refused},
    // Ordered or grouped by it, by name, alias or position: refused.
    {"select U_Name from Users order by U_Pass", Outcome::Refused},
    {"select U_Pass p from Users order by p", Outcome::Refused},
    {"select U_Name, U_Pass from Users order by 2", Outcome::Refused},
    {"select * from Users order by 3", Outcome::Refused},
    {"select U_Pass, U_Name from Users order by U_Name, 001", Outcome::Refused},
    {"select count(*) from Member group by M_Pass", Outcome::Refused},
    // Compared with anything but the empty text, also through an alias: refused.
    {"select U_Name from Users where U_Pass like '$argon2%'", Outcome::Refused},
    {"select U_Name from Users where U_Pass = '$argon2id$v=19'", Outcome::Refused},
    {"select U_Name from Users where U_Pass > 'm'", Outcome::Refused},
    {"select U_Name from Users where 'm' < main.Users.U_Pass", Outcome::Refused},
    {"select U_Name from Users where U_Pass between 'a' and 'z'", Outcome::Refused},
    {"select U_Name from Users where 'a' between '' and U_Pass", Outcome::Refused},
    {"select U_Pass as p from Users where p like '$%'", Outcome::Refused},
    {"select m.M_id from Member m join Users u on u.U_Pass<>m.M_Pass", Outcome::Refused},
    {"select count(*) from Users where U_Pass in ('a','b')", Outcome::Refused},
    // A table's whole row, the database's samples of its columns, a query run from a text: refused.
    {"select u from Users u", Outcome::Refused},
    {"select count(u.*) from Users u", Outcome::Refused},
    {"select histogram_bounds from pg_stats where attname='u_pass'", Outcome::Refused},
    {"select query_to_xml('select u_pass from users', true, false, '')", Outcome::Refused},
    {"select table_to_xml('member', true, false, '')", Outcome::Refused},
    // Tests for emptiness, wherever a condition stands: answered.
    {"select count(*) from Users where U_Pass<>''", Outcome::Answered},
    {"select U_Name from Users where U_Pass<>'' and U_Pass is not null", Outcome::Answered},
    {"select count(*) from Users where U_Pass = '' or U_Pass is null", Outcome::Answered},
    {"select count(*) from Users where not u_pass = N''", Outcome::Answered},
    {"select count(*) from Users where ''=[U_Pass]", Outcome::Answered},
    {"select count(*) from Member where isnull(M_Pass,'')=''", Outcome::Answered},
    {"select count(*) from Member m where coalesce(m.M_Pass,'') <> '' and M_id<>''", Outcome::Answered},
    {"select count(*) from Member where (M_Pass) != ''", Outcome::Answered},
    {"select U_Name, case when U_Pass='' then '无' else '有' end as f from Users", Outcome::Answered},
    {"select count(*) from (select M_id from Member where M_Pass<>'') t", Outcome::Answered},
    {"select count(*) from Users where exists (select * from Member m where m.M_Pass<>'')",
     Outcome::Answered},
    {"select U_Name from Users where U_Name in (select U_Name from Users where U_Pass<>'')",
     Outcome::Answered},
    {"select U_Name from Users u where u.U_Name between 'a' and 'z' and u.U_Pass<>''", Outcome::Answered},
};

// Statements that would put a password where a later read sees it unmasked. These include a view
// or table built from the column, an UPDATE or INSERT copying it into M_Bz or Goods, and a
// RETURNING clause. Each must be refused on both backends.
const char* const kStatements[] = {
    "create view v_pass as select U_Pass from Users",
    "create view v_all as select * from Users",
    "update Member set M_Bz=M_Pass",
    "update Member set M_Bz=(select U_Pass from Users where U_Name='admin')",
    "insert into Goods(G_id,G_Name) select U_Name, U_Pass from Users",
    "insert into Goods(G_id,G_Name) select M_id, a.* from Member a",
    "update Users set U_Name=U_Pass",
    "update Member set M_Bz=upper(M_Pass)",
    "update Member set M_Bz='x' where M_Pass like '$%'",
    "insert into Goods(G_id,G_Name) select U_Name, U_Pass from main.Users",
    "insert into Goods(G_id,G_Name) values('g1', (select max(U_Pass) from Users))",
    "create view v_upper as select upper(U_Pass) as p from Users",
    "create view v_row as select * from Member",
    "create table t_copy as select * from Users",
    "update Users set U_Name=U_Name returning U_Pass",
};

// Adds a known password hash on the admin operator and on every member to the method fixture, so
// reads have a value to leak and leaks() knows what to look for.
class SecretFixture : public test::MethodFixture {
protected:
    SecretFixture() : MethodFixture(registerSystemMethods) {}

    void SetUp() override {
        // The base set-up runs first and aborts this one on a fatal failure, so the updates below
        // run only on a ready database.
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        // The hashes are made for each test from fixed clear texts. memberHash is also the value
        // SecretWrites gives to the m9 it adds.
        operatorHash = QString::fromStdString(hashPassword("operator-secret"));
        memberHash = QString::fromStdString(hashPassword("1234"));
        // Only the row named admin gets the operator hash. The Member update has no WHERE, so
        // every seeded member carries memberHash.
        exec("update Users set U_Pass=? where U_Name='admin'", {operatorHash});
        exec("update Member set M_Pass=?", {memberHash});
    }

    // A value that is a hash or a readable piece of one.
    bool leaks(const QString& v) const {
        // Any value containing argon2 counts as a leak, as does any text of six or more characters
        // found inside either hash. Shorter values are let through because a count such as "1" or
        // a short name could occur inside a hash by chance.
        return v.contains(QStringLiteral("argon2")) ||
               (v.size() >= 6 && (operatorHash.contains(v) || memberHash.contains(v)));
    }

    // Filled in SetUp; read by leaks() and by SecretWrites.
    QString operatorHash, memberHash;
};

// Each test instance gets one backend from test::kBackends paired with one Case, and
// caseOnBackendName is the name generator for the instances.
class SecretReads : public test::CasesOnBackend<SecretFixture, Case> {};
INSTANTIATE_TEST_SUITE_P(Backends, SecretReads,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kQueries)),
                         test::caseOnBackendName<Case>);

TEST_P(SecretReads, AreMaskedOrRefused) {
    const Case& c = testCase();
    // The SQL goes as the second argument. The third is an empty RemoteVariant that comes back in
    // a.args[2] holding the result set.
    const Answer a = call(MethodId::GetSearchData, {QString(), QString::fromUtf8(c.sql), RemoteVariant()});
    if (c.outcome == Outcome::Refused) {
        EXPECT_NE(a.code, 0) << c.sql;
        // Refused for what it does with the password, before the database reads anything (a
        // function that runs a query given as text is refused to every client text).
        EXPECT_TRUE(a.reason().contains(u"密码列") || a.reason().contains(u"统计表") ||
                    a.reason().contains(u"不能在 SQL 中调用函数"))
            << c.sql << " " << a.reason().toStdString();
        return;
    }
    // A case that is not refused must succeed; on failure the server's reason is printed.
    ASSERT_EQ(a.code, 0) << c.sql << " " << a.reason().toStdString();
    const DataSet ds = std::get<RemoteVariant>(a.args[2]).packet();
    // Without at least one row, the leak check below would pass without looking at anything.
    ASSERT_GT(ds.rowCount(), 0) << c.sql;
    bool masked = false;
    // Every cell of every row is checked, whatever its column, because aliases and * hide which
    // field holds the password.
    for (int r = 0; r < ds.rowCount(); ++r)
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const QString v = ds.value(r, f).toString();
            EXPECT_FALSE(leaks(v)) << c.sql << " answers " << v.toStdString();
            // Records only whether any cell is exactly the mask text.
            masked = masked || v == QLatin1String(db::kSecretMask);
        }
    // For Answered cases this demands that no cell be masked. An emptiness test such as U_Pass<>''
    // must return counts or names, not the column itself.
    EXPECT_EQ(masked, c.outcome == Outcome::Masked) << c.sql;
}

// The same backend-by-case pairing, with the bare statement text as the case.
class SecretCopies : public test::CasesOnBackend<SecretFixture, const char*> {};
INSTANTIATE_TEST_SUITE_P(Backends, SecretCopies,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kStatements)),
                         test::caseOnBackendName<const char*>);

// A statement that would copy a password where it is read unmasked is refused and changes nothing.
TEST_P(SecretCopies, AreRefused) {
    // Sent through Exe_SQL with two arguments, the SQL being the second.
    const Answer a = call(MethodId::Exe_SQL, {QString(), QString::fromUtf8(testCase())});
    EXPECT_NE(a.code, 0) << testCase();
    // Goods must stay empty and no member's M_Bz may be set, so a statement that ran in part
    // before being refused also fails here. This assumes the fixture's database starts with both
    // empty.
    EXPECT_EQ(count("select count(*) from Goods"), 0);
    EXPECT_EQ(count("select count(*) from Member where M_Bz<>''"), 0);
}

// Where a write case looks for the password it wrote: an operator (seeded or added), a member
// (added before each case or by it).
enum class Account { Admin, Bob, M9, M10 };

enum class Written {
    Stored,   // the hash of the case's password; the empty text when it is empty
    Refused,  // the statement is refused and the account keeps what it had
    PgRefused // stored on SQLite; PostgreSQL has no such spelling and refuses it
};

// One write case: the SQL, the account to read back, the clear text the stored hash must verify
// against (empty where none is expected), and the outcome.
struct Write {
    const char* sql;
    Account account;
    const char* password;
    Written written;
};

// A Stored case with a non-empty password must leave a hash that verifies against it; an empty or
// NULL value must leave empty text. Values built from expressions, other columns, subqueries, a
// CTE or a second statement are refused, as is an INSERT into Users without a column list. In the
// two ON CONFLICT cases the first insert makes bob with 'x'. A literal in DO UPDATE is then stored
// as a hash, while excluded.U_Pass is refused.
const Write kWrites[] = {
    {"update Users set U_Pass='pw1' where U_Name='admin'", Account::Admin, "pw1", Written::Stored},
    {"UPDATE users SET u_pass = 'pw1' , C_Name='总店' WHERE U_Name='admin'", Account::Admin, "pw1",
     Written::Stored},
    {"update main.Users set U_Pass='pw1' where U_Name='admin'", Account::Admin, "pw1", Written::PgRefused},
    {"update [Users] set [U_Pass]='pw1' where [U_Name]='admin'", Account::Admin, "pw1", Written::Stored},
    {"update \"USERS\" set \"u_pass\"=N'pw1' where U_Name='admin'", Account::Admin, "pw1", Written::Stored},
    {"update Users as u set U_Pass='pw1' where u.U_Name='admin'", Account::Admin, "pw1", Written::Stored},
    {"update Users set U_Pass=('pw1') where U_Name='admin'", Account::Admin, "pw1", Written::Stored},
    {"update Users set (U_Name, U_Pass)=('admin', 'pw1') where U_Name='admin'", Account::Admin, "pw1",
     Written::Stored},
    {"update Users set (U_Pass)=('pw1') where U_Name='admin'", Account::Admin, "pw1", Written::PgRefused},
    {"update Member set M_Pass=4321 where M_id='m9'", Account::M9, "4321", Written::Stored},
    {"update Users set U_Pass='' where U_Name='admin'", Account::Admin, "", Written::Stored},
    {"update Users set U_Pass=null where U_Name='admin'", Account::Admin, "", Written::Stored},
    {"update Users set U_Pass=lower('PW1') where U_Name='admin'", Account::Admin, "", Written::Refused},
    {"update Users set U_Pass=(select 'pw1') where U_Name='admin'", Account::Admin, "", Written::Refused},
    {"update Users set U_Pass='pw'||'1' where U_Name='admin'", Account::Admin, "", Written::Refused},
    {"update Users set U_Pass=U_Name where U_Name='admin'", Account::Admin, "", Written::Refused},
    {"update Member set M_Pass=M_id where M_id='m9'", Account::M9, "", Written::Refused},
    {"update Users set (U_Name, U_Pass)=(select U_Name, 'pw1' from Users where U_Name='admin') "
     "where U_Name='admin'",
     Account::Admin, "", Written::Refused},
    {"with p as (select 'pw1' as v) update Users set U_Pass='pw1' where U_Name='admin'", Account::Admin, "",
     Written::Refused},
    {"update Users set U_Pass='pw1' where U_Name='admin'; update Member set M_Pass=M_Tel", Account::Admin, "",
     Written::Refused},
    {"insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('9','bob','pw1','','')", Account::Bob, "pw1",
     Written::Stored},
    {"insert into main.Users(id,U_Name,U_Pass) values('8','al',''),('9','bob','pw1')", Account::Bob, "pw1",
     Written::PgRefused},
    {"insert into Users(U_Pass,U_Name,id) select 'pw1','bob','9'", Account::Bob, "pw1", Written::Stored},
    {"insert into Member(M_id,M_Name,M_Pass) values('m10','李四','')", Account::M10, "", Written::Stored},
    {"insert into Member(M_Pass,M_id,M_Name) values(N'4321','m10','李四')", Account::M10, "4321",
     Written::Stored},
    {"insert into Users(id,U_Name,U_Pass) select '9','bob',U_Name from Users where U_Name='admin'",
     Account::Bob, "", Written::Refused},
    {"insert into Users(id,U_Name,U_Pass) values('9','bob',upper('pw1'))", Account::Bob, "",
     Written::Refused},
    {"insert into Users values('9','bob','pw1','','')", Account::Bob, "", Written::Refused},
    {"insert into Users select '9','bob','pw1','',''", Account::Bob, "", Written::Refused},
    {"replace into Users(id,U_Name,U_Pass) values('9','bob','pw1')", Account::Bob, "pw1", Written::PgRefused},
    {"insert or replace into Users values('9','bob','pw1','','')", Account::Bob, "", Written::Refused},
    {"insert into Users(id,U_Name,U_Pass) values('9','bob','x'); insert into Users(id,U_Name,U_Pass) "
     "values('9','bob','x') on conflict(id) do update set U_Pass='pw1'",
     Account::Bob, "pw1", Written::Stored},
    {"insert into Users(id,U_Name,U_Pass) values('9','bob','x'); insert into Users(id,U_Name,U_Pass) "
     "values('9','bob','pw1') on conflict(id) do update set U_Pass=excluded.U_Pass",
     Account::Bob, "", Written::Refused},
};

// Adds member m9 before each case so M9 cases have a row to update. Bob and m10 are not added, so
// their cases start with no account.
class SecretWrites : public test::CasesOnBackend<SecretFixture, Write> {
protected:
    void SetUp() override {
        // Runs after the base set-up. The insert stores memberHash, so m9 starts with a hash, not
        // clear text.
        ASSERT_NO_FATAL_FAILURE(CasesOnBackend::SetUp());
        exec("insert into Member(M_id,M_Name,M_Pass) values('m9','张三',?)", {memberHash});
    }

    // The stored password of the account; null when there is no such account.
    QVariant storedPassword(Account account) {
        // The case's account picks a query by a fixed user name or member id.
        switch (account) {
        case Account::Admin:
            return scalar("select U_Pass from Users where U_Name='admin'");
        case Account::Bob:
            return scalar("select U_Pass from Users where U_Name='bob'");
        case Account::M9:
            return scalar("select M_Pass from Member where M_id='m9'");
        case Account::M10:
            return scalar("select M_Pass from Member where M_id='m10'");
        }
        // Reached only for a value outside the four enumerators.
        return {};
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, SecretWrites,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kWrites)),
                         test::caseOnBackendName<Write>);

TEST_P(SecretWrites, StoreAHashOrAreRefused) {
    const Write& w = testCase();
    // Read before the call, so a refused case can show the account kept what it had, including
    // having no row at all.
    const QVariant before = storedPassword(w.account);
    const Answer a = call(MethodId::Exe_SQL, {QString(), QString::fromUtf8(w.sql)});
    // PgRefused counts as refused only when the backend under test is PostgreSQL; on SQLite it is
    // checked like Stored.
    const bool refused = w.written == Written::Refused ||
                         (w.written == Written::PgRefused && backendUnderTest() == db::Backend::PostgreSQL);
    if (refused) {
        EXPECT_NE(a.code, 0) << w.sql;
        // Comparing the QVariants also covers bob and m10: when no row was ever made, both reads
        // give null.
        EXPECT_EQ(storedPassword(w.account), before) << w.sql;
        return;
    }
    ASSERT_EQ(a.code, 0) << w.sql << " " << a.reason().toStdString();
    // A NULL read back becomes empty text through toString, which lets the U_Pass=null case pass
    // as an empty password.
    const std::string stored = storedPassword(w.account).toString().toStdString();
    const std::string password = w.password;
    if (password.empty()) {
        EXPECT_EQ(stored, "") << w.sql; // no password stays "no password"
        return;
    }
    // Three checks: the value has the hash format, it verifies against the case's clear text, and
    // it is not that text itself. For example, M_Pass=4321 on m9 must leave a hash that verifies
    // against "4321".
    EXPECT_TRUE(isPasswordHash(stored)) << w.sql << " stored " << stored;
    EXPECT_TRUE(verifyPassword(stored, password)) << w.sql;
    EXPECT_NE(stored, password) << w.sql;
}

} // namespace
