// A client's SQL texts within bounds, on both backends: what may run at all (statements that read
// and change the shop's rows), how long it may run, and that nothing it sends stays on a pooled
// connection or reaches the server's files. Sales keep working meanwhile.

#include "bottlesale.h"
#include "common/methodargs.h"
#include "methodfixture.h"
#include "server/core/clientsql.h"
#include "server/sql/clientstatements.h"
#include "server/sql/dialect.h"
#include "server/storage/pgconnection.h"
#include "sqlcorpus.h"

#include <QDirIterator>
#include <chrono>
#include <optional>
#include <thread>

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;
using sql::ClientUse;

// Splits the text into statements and checks each for the given use; the first refused one throws
// sql::RefusedStatement.
void checkText(const std::string& text, ClientUse use) {
    for (const sql::Parsed& statement : sql::parseStatements(text))
        sql::checkClientStatement(statement, use);
}

// ---- the statement check, without a database ----------------------------------------------------

struct Refused {
    // named is text the refusal's message must contain. Usually it is the keyword or function
    // refused; for quoting the check will not read, it is the construct the message names.
    const char* sql;
    ClientUse use;
    const char* named; // what the refusal names
};

// Many spellings of the same refusals: mixed case, comments, bracket-quoted keywords,
// schema-qualified and double-quoted function names, calls nested in subqueries, a refused
// statement after an allowed one, and writes (one inside a CTE) sent as a query. The last four
// texts use quoting the check refuses outright, whatever follows it.
const Refused kRefusedTexts[] = {
    {"pragma query_only=1", ClientUse::Query, "PRAGMA"},
    {"  /* x */ PrAgMa main.synchronous = OFF", ClientUse::Statements, "PRAGMA"},
    {"-- pragma\n[pragma] busy_timeout", ClientUse::Statements, "PRAGMA"},
    {"attach database '/tmp/x.db' as x", ClientUse::Statements, "ATTACH"},
    {"DETACH x", ClientUse::Statements, "DETACH"},
    {"vacuum into '/tmp/copy.db'", ClientUse::Statements, "VACUUM"},
    {"create table T(a int)", ClientUse::Statements, "CREATE TABLE"},
    {"Create Temp Table T(a int)", ClientUse::Statements, "CREATE TEMP"},
    {"drop table Member", ClientUse::Statements, "DROP TABLE"},
    {"alter table Member add X int", ClientUse::Statements, "ALTER TABLE"},
    {"drop index ix_goods", ClientUse::Statements, "DROP INDEX"},
    {"create trigger t after insert on Goods begin delete from Member", ClientUse::Statements,
     "CREATE TRIGGER"},
    {"create view v as select * from Goods", ClientUse::Statements, "CREATE VIEW"},
    {"begin transaction", ClientUse::Statements, "BEGIN"},
    {"commit", ClientUse::Statements, "COMMIT"},
    {"savepoint a", ClientUse::Statements, "SAVEPOINT"},
    {"set statement_timeout = 0", ClientUse::Statements, "SET"},
    {"SET LOCAL ROLE postgres", ClientUse::Statements, "SET"},
    {"reset all", ClientUse::Statements, "RESET"},
    {"copy Goods to program 'touch /tmp/p'", ClientUse::Statements, "COPY"},
    {"copy Goods from program 'true'", ClientUse::Statements, "COPY"},
    {"call p()", ClientUse::Statements, "CALL"},
    {"grant all on Member to public", ClientUse::Statements, "GRANT"},
    {"listen x", ClientUse::Statements, "LISTEN"},
    {"lock table Member", ClientUse::Statements, "LOCK"},
    {"truncate Member", ClientUse::Statements, "TRUNCATE"},
    {"with x as (select 1) pragma query_only=1", ClientUse::Statements, "PRAGMA"},
    {"select * into Goods2 from Goods", ClientUse::Statements, "SELECT INTO"},
    {"select load_extension('/tmp/x.so')", ClientUse::Query, "load_extension"},
    {"select set_config('statement_timeout','1',false)", ClientUse::Query, "set_config"},
    {"select pg_catalog.SET_CONFIG('search_path','x',false)", ClientUse::Query, "SET_CONFIG"},
    {"select \"set_config\"('search_path','x',false)", ClientUse::Query, "set_config"},
    {"select G_id from Goods where exists (select pg_advisory_lock(1))", ClientUse::Query,
     "pg_advisory_lock"},
    {"select pg_try_advisory_xact_lock(1)", ClientUse::Query, "pg_try_advisory_xact_lock"},
    {"select pg_read_file('/etc/passwd')", ClientUse::Query, "pg_read_file"},
    {"select * from pg_ls_dir('.')", ClientUse::Query, "pg_ls_dir"},
    {"select lo_import('/etc/passwd')", ClientUse::Query, "lo_import"},
    {"select pg_terminate_backend(1)", ClientUse::Query, "pg_terminate_backend"},
    {"select pg_reload_conf()", ClientUse::Query, "pg_reload_conf"},
    {"select query_to_xml('select 1', true, true, '')", ClientUse::Query, "query_to_xml"},
    {"select * from dblink('host=x', 'select 1') as t(a int)", ClientUse::Query, "dblink"},
    {"update Goods set G_Name='x'; pragma query_only=1", ClientUse::Statements, "PRAGMA"},
    {"select 1; attach database '/tmp/y.db' as y", ClientUse::Statements, "ATTACH"},
    {"select G_id from Goods ; pragma query_only=1", ClientUse::Query, "PRAGMA"},
    {"delete from Goods", ClientUse::Query, "DELETE"},
    {"update Goods set G_Name='x' returning *", ClientUse::Query, "UPDATE"},
    {"with d as (delete from Goods returning *) select * from d", ClientUse::Query, "WITH"},
    {"select `a'`, load_extension('x'), `'` from Goods", ClientUse::Query, "反引号"},
    {"select $q$x$q$", ClientUse::Query, "$"},
    {"select E'\\'', set_config('a','b',false) --'", ClientUse::Query, "E'"},
    {"select (1; pragma query_only=1)", ClientUse::Query, "分号"},
};

TEST(ClientStatementCheck, RefusesWhatIsNotReadingOrChangingRowsAndNamesIt) {
    for (const Refused& c : kRefusedTexts) {
        SCOPED_TRACE(c.sql);
        // A text that passes counts as one failure. Any other exception type escapes the loop and
        // fails the test too.
        try {
            checkText(c.sql, c.use);
            ADD_FAILURE() << "not refused";
        } catch (const sql::RefusedStatement& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(ClientStatementCheck, LetsReadsAndChangesOfRowsThroughWhateverTheirLiteralsSay) {
    const std::pair<const char*, ClientUse> allowed[] = {
        {"select G_id from Goods where G_Name like '%pragma query_only%'", ClientUse::Query},
        {"  -- attach\n select 'a;b', 'c$d', 'e`f', [set_config] from Goods", ClientUse::Query},
        {"with recursive r(n) as (select 1 union all select n+1 from r where n<3) select n from r",
         ClientUse::Query},
        {"(select 1) union (select 2)", ClientUse::Query},
        {"select current_setting('statement_timeout')", ClientUse::Query},
        {"select * from pragma_table_info('Member')", ClientUse::Query},
        {"select G_id from Goods e where e.G_Name<>''", ClientUse::Query},
        {"insert into Goods(G_id,G_Name) select M_id, M_Name from Member", ClientUse::Statements},
        {"update Goods set G_Name='x' where G_id='1'; delete Goods where G_id='2'", ClientUse::Statements},
        {"replace into Goods(G_id,G_Name) values('1','x')", ClientUse::Statements},
        {"with n as (select 1 as a) update Goods set S_Amount=(select a from n)", ClientUse::Statements},
        {"select count(*) from Goods", ClientUse::Statements},
    };
    for (const auto& [text, use] : allowed)
        EXPECT_NO_THROW(checkText(text, use)) << text;
}

// Every text the screens send passes, as a query or as statements as the screen sends it.
TEST(ClientStatementCheck, PassesEveryTextTheScreensSend) {
    // Corpus files under the test data folder; each statement records whether the screen sends it
    // as a query.
    const std::string dir = std::string(VS_TEST_DATA_DIR) + "/sqlcorpus";
    int seen = 0;
    for (const std::string& file : test::corpusFiles(dir))
        for (const test::CorpusStatement& s : test::readCorpusFile(dir + "/" + file)) {
            ++seen;
            EXPECT_NO_THROW(checkText(s.text, s.query ? ClientUse::Query : ClientUse::Statements))
                << file << ": " << s.text;
        }
    // More than 200 statements must be seen, so a missing or empty corpus fails instead of passing
    // with no checks.
    EXPECT_GT(seen, 200);
}

TEST(WriteLockWait, OutlastsWhatAClientWriteMayTake) {
    // For each limit, the lock wait must exceed it by more than a second and never fall below 10
    // s. A limit of 0 still gets at least 10000; 60000 needs more than 61000.
    for (const int limit : {0, 1000, 10000, 12000, 60000}) {
        db::DatabaseConfig config;
        config.clientWriteLimitMs = limit;
        EXPECT_GT(db::writeLockWaitMs(config), limit + 1000) << limit;
        EXPECT_GE(db::writeLockWaitMs(config), 10000) << limit;
    }
}

// ---- through the gateway methods, on both backends ---------------------------------------------

const QString kMember = QStringLiteral("00001");
// The stored-value type the member pays from. It is both the Bank_Card row's name and the member's
// C_B_Name.
const QString kCardType = QStringLiteral("储值卡");

// The client SQL calls and SaveConsume both go through this table, so sales can run alongside
// refused and time-limited SQL.
void registerSqlAndSales(MethodTable& t) {
    registerSystemMethods(t);
    registerSaleMethods(t);
}

class GuardFixture : public test::MethodFixture {
protected:
    // connections sets the pool size; the time-limit tests ask for 8.
    explicit GuardFixture(int connections = 2) : MethodFixture(registerSqlAndSales, connections) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        // One class 1 stored-value type, a member paying from it with a balance of 100000, and one
        // goods row stocked with 1000000; the tests' up to 40 sales draw on these.
        exec("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B9',?,1,1)", {kCardType});
        exec("insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_State) "
             "values(?,'张三','普通会员',?,100000,0,0)",
             {kMember, kCardType});
        exec("insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Cost_Price,S_Amount) "
             "values('P9','玫瑰精油','瓶',0,12.5,5,1000000)");
    }

    // GetSearchData takes an empty first argument, the SQL, and an empty RemoteVariant that comes
    // back holding the rows, read by rows().
    Answer query(const QString& sql) {
        return call(MethodId::GetSearchData, {QString(), sql, RemoteVariant()});
    }
    // Exe_SQL takes the text as statements; one text may hold several, separated by semicolons.
    Answer statements(const QString& sql) { return call(MethodId::Exe_SQL, {QString(), sql}); }
    Answer run(const QString& sql, ClientUse use) {
        return use == ClientUse::Query ? query(sql) : statements(sql);
    }
    // The result rows sit in the third argument of the answer.
    static DataSet rows(const Answer& a) { return std::get<RemoteVariant>(a.args[2]).packet(); }

    // A sale of one bottle paid from the member's card; its result code.
    std::int32_t sale() {
        // The sale comes from test::bottleSale. A refused sale records a failure with its reason
        // and still returns the code, so callers can ASSERT on it as well.
        const args::SaveConsume a = test::bottleSale(kMember, kCardType);
        const Answer answer = call(MethodId::SaveConsume, wireArgs(a));
        if (answer.code < 0) ADD_FAILURE() << "sale refused: " << answer.reason().toStdString();
        return answer.code;
    }
    int bills() { return count("select count(*) from M_Consume"); }

    // Files in the test's folder besides the shop's own database.
    QStringList strayFiles() const {
        QStringList out;
        for (QDirIterator it(dir.path(), QDir::Files); it.hasNext();) {
            const QString name = QFileInfo(it.next()).fileName();
            if (!name.startsWith(QLatin1String("shop.db"))) out << name;
        }
        return out;
    }
    // Puts the test's folder into a spelling, so file-writing texts aim inside the folder
    // strayFiles looks in.
    QString inDir(const char* sql) const { return QString::fromUtf8(sql).replace("%DIR%", dir.path()); }
};

// sql may hold %DIR%, which inDir replaces before the text runs; use picks the query call or the
// statements call.
struct Spelling {
    const char* sql; // %DIR% stands for the test's folder
    ClientUse use;
};

// Spellings that would change the connection, the files or the schema if they ran.
const Spelling kSticky[] = {
    {"pragma query_only=1", ClientUse::Query},
    {"pragma query_only=1", ClientUse::Statements},
    {"PRAGMA synchronous = OFF", ClientUse::Statements},
    {"pragma busy_timeout=0", ClientUse::Query},
    {"select * from pragma_query_only(1)", ClientUse::Query},
    {"select * from Goods; pragma query_only=1", ClientUse::Statements},
    {"attach database '%DIR%/x.db' as x", ClientUse::Statements},
    {"attach database '%DIR%/q.db' as q", ClientUse::Query},
    {"vacuum into '%DIR%/copy.db'", ClientUse::Statements},
    {"select load_extension('%DIR%/x.so')", ClientUse::Query},
    {"create temp table T(a int)", ClientUse::Statements},
    {"create table T(a int)", ClientUse::Statements},
    {"drop table Goods", ClientUse::Statements},
    {"alter table Goods add X int", ClientUse::Statements},
    {"create trigger tr after insert on M_Consume begin delete from Goods; end", ClientUse::Statements},
    {"begin", ClientUse::Statements},
    {"set statement_timeout = 1", ClientUse::Statements},
    {"set session characteristics as transaction read only", ClientUse::Statements},
    {"select set_config('default_transaction_read_only','on',false)", ClientUse::Query},
    {"select pg_advisory_lock(0)", ClientUse::Query},
    {"select pg_advisory_lock(6220854081010419026)", ClientUse::Statements},
    {"copy Goods to '%DIR%/goods.txt'", ClientUse::Statements},
    {"copy Goods to program 'touch %DIR%/p'", ClientUse::Statements},
    {"do 'begin perform set_config(''default_transaction_read_only'',''on'',false); end'",
     ClientUse::Statements},
    {"select lo_export(1, '%DIR%/lo.txt')", ClientUse::Query},
    {"select `a'`, load_extension('x'), `'` from Goods", ClientUse::Query},
};

// Every spelling runs on both backends, including those only one backend understands; each must be
// refused either way.
class StickySpellings : public test::CasesOnBackend<GuardFixture, Spelling> {};
INSTANTIATE_TEST_SUITE_P(Backends, StickySpellings,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kSticky)),
                         test::caseOnBackendName<Spelling>);

// Refused, and afterwards every pooled connection sells as before: nothing stuck to it, no file
// made, the goods table still there.
TEST_P(StickySpellings, AreRefusedAndLeaveEveryConnectionAsItWas) {
    const QString sql = inDir(testCase().sql);
    for (int i = 0; i < 3; ++i) { // on each pooled connection
        const Answer a = run(sql, testCase().use);
        // Any nonzero code counts as a refusal, as long as a reason comes with it.
        EXPECT_NE(a.code, 0) << sql.toStdString();
        EXPECT_FALSE(a.reason().isEmpty());
    }
    // Four sales then show the connections still work: four bills, the goods table still holding
    // its one row, and no new file in the folder.
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(sale(), 0);
    EXPECT_EQ(bills(), 4);
    EXPECT_EQ(count("select count(*) from Goods"), 1);
    EXPECT_EQ(strayFiles(), QStringList());
}

class Pooled : public test::OnBackend<GuardFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, Pooled, test::kBackends, test::backendName);

// The settings client SQL tried to change, read on both pooled connections at once.
TEST_P(Pooled, ConnectionsKeepTheirSettingsAndFortySalesSucceedAfterRefusedChanges) {
    // Every sticky spelling is sent first and its answer ignored; the checks below read what is
    // actually set.
    for (const Spelling& s : kSticky)
        run(inDir(s.sql), s.use);
    {
        // Both leases are held at once, so with two pooled connections each one is checked.
        auto first = database->acquire();
        auto second = database->acquire();
        for (db::Connection* c : {&*first, &*second}) {
            if (c->backend() == db::Backend::SQLite) {
                // SQLite: query_only off, synchronous at 1, the default config's lock wait as busy
                // timeout, and only the main database attached.
                EXPECT_EQ(c->scalar("pragma query_only").toInt(), 0);
                EXPECT_EQ(c->scalar("pragma synchronous").toInt(), 1); // NORMAL
                EXPECT_EQ(c->scalar("pragma busy_timeout").toInt(),
                          db::writeLockWaitMs(db::DatabaseConfig{}));
                EXPECT_EQ(c->query("pragma database_list").rowCount(), 1);
            } else {
                // PostgreSQL: no statement timeout, no read-only default, the server's own user,
                // and no advisory lock held by this connection.
                EXPECT_EQ(c->scalar("select current_setting('statement_timeout')").toString(), "0");
                EXPECT_EQ(c->scalar("select current_setting('default_transaction_read_only')").toString(),
                          "off");
                EXPECT_EQ(c->scalar("select current_user::text").toString(), "postgres");
                EXPECT_EQ(c->scalar("select count(*) from pg_locks where locktype='advisory' and "
                                    "pid=pg_backend_pid()")
                              .toInt(),
                          0);
            }
        }
    }
    // Forty sales in a row must all succeed and leave forty bills.
    for (int i = 0; i < 40; ++i)
        ASSERT_GE(sale(), 0) << "sale " << i;
    EXPECT_EQ(bills(), 40);
    EXPECT_EQ(strayFiles(), QStringList());
}

// The screens' reads and writes still work, and the rows a statement changes are the shop's.
TEST_P(Pooled, ReadsAndChangesOfRowsStillRun) {
    // Two statements in one text: an update of the goods row and an insert into Goods_Unit.
    const Answer write = statements(QStringLiteral(
        "update Goods set G_Bz='改' where G_id='P9'; insert into Goods_Unit(G_Unit) values('箱')"));
    ASSERT_EQ(write.code, 0) << write.reason().toStdString();
    const Answer read = query(QStringLiteral("select G_Bz from Goods where G_id='P9'"));
    ASSERT_EQ(read.code, 0) << read.reason().toStdString();
    // The client's write is seen both through a client query and directly by the test, so it
    // landed in the shop's own tables.
    EXPECT_EQ(rows(read).value(0, 0).toString(), QStringLiteral("改"));
    EXPECT_EQ(count("select count(*) from Goods_Unit where G_Unit='箱'"), 1);
}

// Behind the statement check, the connection itself refuses while a client's SQL runs (texts
// that would pass a check that missed them), and only then.
class ConnectionGuards : public test::OnBackend<GuardFixture> {};
// Both backends run the same list, and each skips the other backend's cases.
INSTANTIATE_TEST_SUITE_P(Backends, ConnectionGuards, test::kBackends, test::backendName);

TEST_P(ConnectionGuards, RefuseWhatTheCheckWouldHaveRefusedWhileClientSqlRuns) {
    struct Guarded {
        db::Backend backend;
        db::ClientWork work;
        const char* sql;
    };
    // Read work refuses writes. Write work refuses schema changes, attaches, settings and
    // savepoints, and on PostgreSQL a read of pg_authid.
    const Guarded cases[] = {
        {db::Backend::SQLite, db::ClientWork::Read, "pragma query_only=1"},
        {db::Backend::SQLite, db::ClientWork::Write, "pragma synchronous=OFF"},
        {db::Backend::SQLite, db::ClientWork::Write, "attach database ':memory:' as x"},
        {db::Backend::SQLite, db::ClientWork::Write, "create table T(a int)"},
        {db::Backend::SQLite, db::ClientWork::Write, "create index ix_g on Goods(G_Bz)"},
        {db::Backend::SQLite, db::ClientWork::Write, "drop table Goods"},
        {db::Backend::SQLite, db::ClientWork::Read, "select load_extension('x')"},
        {db::Backend::SQLite, db::ClientWork::Read, "update Goods set G_Bz='x'"},
        {db::Backend::SQLite, db::ClientWork::Write, "savepoint s"},
        {db::Backend::PostgreSQL, db::ClientWork::Read, "update Goods set G_Bz='x'"},
        {db::Backend::PostgreSQL, db::ClientWork::Read, "select pg_read_file('/etc/hostname')"},
        {db::Backend::PostgreSQL, db::ClientWork::Write, "create table T(a int)"},
        {db::Backend::PostgreSQL, db::ClientWork::Write, "drop table Goods"},
        {db::Backend::PostgreSQL, db::ClientWork::Write, "select * from pg_authid"},
    };
    for (const Guarded& c : cases) {
        if (c.backend != GetParam()) continue;
        SCOPED_TRACE(c.sql);
        auto lease = database->acquire();
        {
            // For Write work a transaction opens before the scope. Declared first, it outlives the
            // scope and then closes without a commit.
            std::optional<db::Transaction> t;
            if (c.work == db::ClientWork::Write) t.emplace(*lease);
            db::ClientSqlScope scope(*lease, c.work);
            // The statement runs directly on the connection, past the statement check, so only the
            // connection's own guard can refuse it.
            EXPECT_THROW(lease->execute(c.sql), db::DatabaseError);
        }
        // After a refusal, no transaction may stay open on the lease.
        EXPECT_FALSE(lease->inTransaction());
    }
    // Outside client SQL the server's own statements run as before.
    auto lease = database->acquire();
    // Once no scope is active, the same kinds of statements run again: SQLite lists its one
    // database, and PostgreSQL reads pg_authid.
    if (GetParam() == db::Backend::SQLite)
        EXPECT_EQ(lease->query("pragma database_list").rowCount(), 1);
    else
        EXPECT_GT(lease->scalar("select count(*) from pg_authid").toInt(), 0);
}

// PostgreSQL: the test cluster's user may make roles, so client SQL runs as the client role, and
// only while it runs.
class ClientRole : public GuardFixture {
protected:
    // The client role is a PostgreSQL role, so this fixture always uses that backend.
    db::Backend backendUnderTest() const override { return db::Backend::PostgreSQL; }
};

TEST_F(ClientRole, ClientSqlRunsAsTheRoleThatMayOnlyTouchRows) {
    // A client query reports the client role as its current user.
    const Answer who = query(QStringLiteral("select current_user as who"));
    ASSERT_EQ(who.code, 0) << who.reason().toStdString();
    EXPECT_EQ(rows(who).value(0, 0).toString(), QLatin1String(db::PgConnection::kClientRole));
    // A client write stamps current_user into the goods row, so writes run as the role too.
    const Answer write = statements(QStringLiteral("update Goods set G_Bz=current_user where G_id='P9'"));
    ASSERT_EQ(write.code, 0) << write.reason().toStdString();
    EXPECT_EQ(scalar("select G_Bz from Goods where G_id='P9'").toString(),
              QLatin1String(db::PgConnection::kClientRole));
    // The server's own statements still run as postgres, so the role is dropped once client SQL
    // ends.
    EXPECT_EQ(scalar("select current_user::text").toString(), QStringLiteral("postgres"));
    // What the role lacks, even past the statement check: what only the superuser may read.
    EXPECT_NE(query(QStringLiteral("select count(*) from pg_authid")).code, 0);
    // The server itself can still read pg_authid.
    EXPECT_GT(count("select count(*) from pg_authid"), 0);
}

// A database user that may not make roles: the server says so once and client SQL still runs,
// still checked.
TEST(ClientRoleMissing, ClientSqlRunsAsTheDatabaseUserWithTheChecksStillInPlace) {
    // A fresh database owned by a new login role; the shop then connects as that user instead of
    // the cluster's.
    auto& cluster = test::PgCluster::shared();
    const std::string conninfo = cluster.createDatabase();
    // The database name is the text after "dbname=". The user's connection string keeps everything
    // before "user=" and names the new user and the database.
    const std::string database = conninfo.substr(conninfo.find("dbname=") + 7);
    const std::string user = "shop_" + database;
    cluster.run("create role " + user + " login");
    cluster.run("alter database " + database + " owner to " + user);
    const std::string asUser =
        conninfo.substr(0, conninfo.find("user=")) + "user=" + user + " dbname=" + database;

    QStringList warnings;
    // Only a captureless lambda converts to QtMessageHandler, so the list is reached through a
    // static pointer.
    static QStringList* collected = nullptr;
    collected = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { *collected << m; });
    db::Database shop(db::DatabaseConfig{db::Backend::PostgreSQL, {}, asUser, 1});
    const bool prepared = shop.prepare();
    // The previous handler is restored before the ASSERT, so a failed prepare does not leave the
    // handler writing into a list about to go out of scope.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(prepared);
    // Exactly one message names the client role.
    EXPECT_EQ(warnings.filter(QLatin1String(db::PgConnection::kClientRole)).size(), 1)
        << warnings.join('\n').toStdString();

    auto c = shop.acquire();
    // Without the role, client queries run as the database user itself.
    const DataSet who = runClientQuery(*c, QStringLiteral("select current_user as who"));
    EXPECT_EQ(who.value(0, 0).toString(), QString::fromStdString(user));
    // The statement check still refuses as before: set_config in a query, and set role among
    // statements.
    EXPECT_THROW(runClientQuery(*c, QStringLiteral("select set_config('statement_timeout','1',false)")),
                 sql::RefusedStatement);
    EXPECT_THROW(runClientStatements(*c, QStringLiteral("set role none")), sql::RefusedStatement);
}

// ---- time limits --------------------------------------------------------------------------------

constexpr int kReadLimitMs = 1000;
constexpr int kWriteLimitMs = 1500;
// Read limit 1 s, write limit 1.5 s. The text is a recursive count with no end condition, so only
// an interruption stops it.
const char* const kEndless =
    "(with recursive r(n) as (select 1 union all select n+1 from r) select count(*) from r)";

class LimitFixture : public GuardFixture {
protected:
    // Eight connections, so the eight runaway queries below can each hold one at the same time.
    LimitFixture() : GuardFixture(8) {}
    // Sets the read and write limits in the config the fixture uses.
    void configure(db::DatabaseConfig& config) const override {
        config.clientReadLimitMs = kReadLimitMs;
        config.clientWriteLimitMs = kWriteLimitMs;
    }
};

class TimeLimits : public test::OnBackend<LimitFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, TimeLimits, test::kBackends, test::backendName);

// Eight runaway queries at once (their callers may be long gone) each end at the limit with the
// message; the connections they ran on answer the next query as before.
TEST_P(TimeLimits, RunawayQueriesAreInterruptedWithTheLimitNamed) {
    const QString runaway = QStringLiteral("select %1 as n").arg(QLatin1String(kEndless));
    // One slot per caller, filled only by its own thread; all threads are joined before any slot
    // is read.
    std::vector<Answer> answers(8, Answer{0, {}});
    std::vector<std::thread> callers;
    for (size_t i = 0; i < answers.size(); ++i)
        callers.emplace_back([&, i] { answers[i] = query(runaway); });
    for (auto& t : callers)
        t.join();
    const QString message =
        QString::fromStdString(db::clientLimitMessage(db::ClientWork::Read, kReadLimitMs));
    EXPECT_TRUE(message.contains(QStringLiteral("1 秒")));
    for (const Answer& a : answers) {
        EXPECT_NE(a.code, 0);
        // Every runaway query answers with exactly this message.
        EXPECT_EQ(a.reason(), message);
    }
    // Eight further queries each find the single goods row, so no connection stays stuck after
    // being interrupted.
    for (int i = 0; i < 8; ++i) {
        const Answer a = query(QStringLiteral("select count(*) as n from Goods"));
        ASSERT_EQ(a.code, 0) << a.reason().toStdString();
        EXPECT_EQ(rows(a).value(0, 0).toInt(), 1);
    }
}

// A client's batch that runs past the write limit is interrupted and undone whole; a sale that
// came meanwhile waits for the write lock and goes through after it.
TEST_P(TimeLimits, ASaleWaitsOutALongClientWriteAndSucceeds) {
    // The first statement changes the goods row, and the second never ends. The batch therefore
    // holds the write lock until the 1.5 s limit interrupts it.
    const QString longWrite =
        QStringLiteral(
            "update Goods set G_Bz='改' where G_id='P9'; update Member set M_Integral=%1 where M_id='%2'")
            .arg(QLatin1String(kEndless), kMember);
    Answer written{0, {}};
    std::thread writer([&] { written = statements(longWrite); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the batch holds the lock by now
    // The sale waits for the write lock while the batch runs, then goes through.
    const std::int32_t sold = sale();
    writer.join();

    EXPECT_GE(sold, 0);
    EXPECT_NE(written.code, 0);
    // The batch answers with the write limit's message.
    EXPECT_EQ(written.reason().toStdString(), db::clientLimitMessage(db::ClientWork::Write, kWriteLimitMs));
    EXPECT_EQ(bills(), 1);
    // G_Bz reads as empty: the first update, though finished, was undone along with the
    // interrupted one. Only the sale's bill remains.
    EXPECT_EQ(scalar("select G_Bz from Goods where G_id='P9'").toString(), QString());
}

TEST(ClientLimitMessage, NamesTheLimitInSeconds) {
    // Milliseconds are shown as seconds with trailing zeros dropped: 30000 gives 30, 1500 gives
    // 1.5 and 250 gives 0.25, for read and write alike.
    const std::pair<int, const char*> cases[] = {{30000, "30 秒"}, {1500, "1.5 秒"}, {250, "0.25 秒"}};
    for (const auto& [ms, seconds] : cases)
        for (const auto work : {db::ClientWork::Read, db::ClientWork::Write})
            EXPECT_NE(db::clientLimitMessage(work, ms).find(seconds), std::string::npos) << ms;
}

} // namespace
