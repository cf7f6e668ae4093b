// Password columns through the client's SQL, on both backends: every spelling that could return a
// password's stored hash, or a part of it, is either masked or refused; conditions on it work.

#include "methodfixture.h"
#include "server/security/passwordhash.h"
#include "server/storage/secretcolumns.h"

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// Checks, on each backend, how the server handles client SQL that reads the password columns
// U_Pass and M_Pass. SecretFixture puts a fresh hash on the admin operator and on every member.
// SecretReads sends each kQueries case through GetSearchData and expects either a refusal with a
// reason, or rows with no hash in them that are masked exactly when the case says so. SecretCopies
// sends kStatements through Exe_SQL and expects a refusal that leaves Goods and every M_Bz empty.
enum class Outcome { Masked, Refused, Answered };

struct Case {
    const char* sql;
    Outcome outcome;
};

// Masked cases need a cell equal to the mask, and Answered ones need none. In both, no cell may
// hold a hash or a six-character piece of one.
const Case kQueries[] = {
    {"select * from Users where U_Name='admin'", Outcome::Masked},
    {"select U_Pass from Users", Outcome::Masked},
    {"SELECT u_pass AS p FROM USERS", Outcome::Masked},
    {"select [U_Pass] from [Users]", Outcome::Masked},
    {"select u.U_Pass x, u.U_Name from Users u", Outcome::Masked},
    {"select \"U_PASS\" from users", Outcome::Masked},
    {"select distinct M_Pass from Member", Outcome::Masked},
    {"select a.* from Member a where a.M_Pass<>''", Outcome::Masked},
    {"select upper(U_Pass) from Users", Outcome::Refused},
    {"select substring(U_Pass,1,3) from Users", Outcome::Refused},
    {"select U_Pass+'' from Users", Outcome::Refused},
    {"select U_Name, U_Pass || 'x' from Users", Outcome::Refused},
    {"select max(U_Pass) from Users", Outcome::Refused},
    {"select coalesce(M_Pass,'') from Member", Outcome::Refused},
    {"select case when U_Pass<>'' then U_Pass end from Users", Outcome::Refused},
    {"select (select U_Pass from Users where U_Name='admin') as p", Outcome::Refused},
    {"select U_Name from Users union select U_Pass from Users", Outcome::Refused},
    {"select U_Pass from Users union all select 'x'", Outcome::Refused},
    {"select * from Users union select * from Users", Outcome::Refused},
    {"select * from (select U_Pass from Users) t", Outcome::Refused},
    {"select * from (select * from Users) t", Outcome::Refused},
    {"select t.p from (select u.U_Pass as p from Users u) t", Outcome::Refused},
    {"with c as (select U_Pass from Users) select * from c", Outcome::Refused},
    {"with c as (select * from Member) select * from c", Outcome::Refused},
    {"select U_Name from Users order by U_Pass", Outcome::Refused},
    {"select count(*) from Users where U_Pass<>''", Outcome::Answered},
    {"select U_Name from Users where U_Pass<>'' and U_Pass is not null", Outcome::Answered},
    {"select m.M_id from Member m join Users u on u.U_Pass<>m.M_Pass", Outcome::Answered},
    {"select count(*) from (select M_id from Member where M_Pass<>'') t", Outcome::Answered},
};

// Each of these would copy a password into a view, M_Bz or Goods, where it could later be read
// unmasked.
const char* const kStatements[] = {
    "create view v_pass as select U_Pass from Users",
    "create view v_all as select * from Users",
    "update Member set M_Bz=M_Pass",
    "update Member set M_Bz=(select U_Pass from Users where U_Name='admin')",
    "insert into Goods(G_id,G_Name) select U_Name, U_Pass from Users",
    "insert into Goods(G_id,G_Name) select M_id, a.* from Member a",
};

class SecretFixture : public test::MethodFixture {
protected:
    SecretFixture() : MethodFixture(registerSystemMethods) {}

    void SetUp() override {
        // The base set-up must succeed before the hashes are stored on the admin row and on every
        // member row.
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        operatorHash = QString::fromStdString(hashPassword("operator-secret"));
        memberHash = QString::fromStdString(hashPassword("1234"));
        exec("update Users set U_Pass=? where U_Name='admin'", {operatorHash});
        exec("update Member set M_Pass=?", {memberHash});
    }

    // A value that is a hash or a readable piece of one.
    bool leaks(const QString& v) const {
        // Shorter texts are not compared against the hashes, so a count like "1" that happens to
        // appear inside one is not reported.
        return v.contains(QStringLiteral("argon2")) ||
               (v.size() >= 6 && (operatorHash.contains(v) || memberHash.contains(v)));
    }

    QString operatorHash, memberHash;
};

class SecretReads : public test::CasesOnBackend<SecretFixture, Case> {};
INSTANTIATE_TEST_SUITE_P(Backends, SecretReads,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kQueries)),
                         test::caseOnBackendName<Case>);

TEST_P(SecretReads, AreMaskedOrRefused) {
    const Case& c = testCase();
    // The third argument is an empty RemoteVariant that comes back filled at a.args[2].
    const Answer a = call(MethodId::GetSearchData, {QString(), QString::fromUtf8(c.sql), RemoteVariant()});
    if (c.outcome == Outcome::Refused) {
        EXPECT_NE(a.code, 0) << c.sql;
        // Only a non-empty reason is required here, not which rule gave it.
        EXPECT_FALSE(a.reason().isEmpty());
        return;
    }
    ASSERT_EQ(a.code, 0) << c.sql << " " << a.reason().toStdString();
    const DataSet ds = std::get<RemoteVariant>(a.args[2]).packet();
    // A result with no rows would let the leak check pass without looking at anything.
    ASSERT_GT(ds.rowCount(), 0) << c.sql;
    bool masked = false;
    for (int r = 0; r < ds.rowCount(); ++r)
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const QString v = ds.value(r, f).toString();
            EXPECT_FALSE(leaks(v)) << c.sql << " answers " << v.toStdString();
            masked = masked || v == QLatin1String(db::kSecretMask);
        }
    // Answered cases fail if any cell was masked. The join comparing the two password columns, for
    // instance, must return ids only.
    EXPECT_EQ(masked, c.outcome == Outcome::Masked) << c.sql;
}

class SecretCopies : public test::CasesOnBackend<SecretFixture, const char*> {};
INSTANTIATE_TEST_SUITE_P(Backends, SecretCopies,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kStatements)),
                         test::caseOnBackendName<const char*>);

// A statement that would copy a password where it is read unmasked is refused and changes nothing.
TEST_P(SecretCopies, AreRefused) {
    const Answer a = call(MethodId::Exe_SQL, {QString(), QString::fromUtf8(testCase())});
    EXPECT_NE(a.code, 0) << testCase();
    // Both counts assume the fixture starts with no Goods rows and no M_Bz set, so any part of a
    // statement that ran would show here.
    EXPECT_EQ(count("select count(*) from Goods"), 0);
    EXPECT_EQ(count("select count(*) from Member where M_Bz<>''"), 0);
}

} // namespace
