// Backups and restores made by the server program, on both backends: a backup taken while sales
// are being saved, restores that give back the shop of the backup moment, refused files, and the
// daily backup.

#include "bottlesale.h"
#include "common/methodargs.h"
#include "common/wirecodec.h"
#include "pgcluster.h"
#include "server/backup/backup.h"
#include "server/backup/schedule.h"
#include "server/storage/database.h"
#include "serverbackends.h"
#include "serverprocess.h"
#include "shopchecks.h"

#include <httplib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace vs;
using namespace vs::server;
using namespace vs::test;

namespace {

// The number of members openShop creates; BackgroundSales rotates through them with i % kMembers,
// so every member gets sales.
constexpr int kMembers = 4;
const QString kCardType = QStringLiteral("储值卡");

// Appends the index to the prefix, so memberId(2) is "90002"; with kMembers = 4 the members are
// 90000 to 90003.
QString memberId(int i) {
    return QStringLiteral("9000%1").arg(i);
}

// The server program run for one task (--backup FILE, --restore FILE) on the shop's database.
struct TaskRun {
    // Stays -1 when the process does not end normally, so a crash never reads as success.
    int exitCode = -1;
    QString output;
};

class BackupTest : public ::testing::TestWithParam<Backend> {
protected:
    // With SQLite the shop is a file in the test's own temporary directory; with PostgreSQL the
    // arguments come from serverArgsFor. dir_ is declared before dbArgs_, so it already exists
    // when its path is read here.
    BackupTest()
        : dbArgs_(GetParam() == Backend::SQLite
                      ? QStringList{QStringLiteral("--database"),
                                    QDir(dir_.path()).filePath(QStringLiteral("shop.db"))}
                      : serverArgsFor(Backend::PostgreSQL)) {}

    // Reads the database from the same arguments the server gets, by position: index 1 is the
    // SQLite path and index 3 the PostgreSQL connection string; QStringList::value gives an empty
    // string past the end, so the unused one stays empty. One connection is enough, because each
    // helper opens and drops its own Database.
    db::DatabaseConfig databaseConfig() const {
        db::DatabaseConfig c;
        c.backend = GetParam();
        c.path = dbArgs_.value(1).toStdString();
        c.conninfo = dbArgs_.value(3).toStdString();
        c.maxConnections = 1;
        return c;
    }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Runs the server program once with a task and a file. The --config path points into the
    // temporary directory, where this test writes no file. Output and errors are merged so a
    // failed assertion can print everything the program said.
    TaskRun runTask(const QString& task, const QString& backupFile) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VS_SERVER_EXE),
                QStringList{QStringLiteral("--config"), file(QStringLiteral("none.ini"))} + dbArgs_ +
                    QStringList{task, backupFile});
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }

    // Members with no money yet, a stored-value card type and goods with plenty of stock.
    void openShop() {
        // Writes straight through its own connection, not through the server. The stock of 1000000
        // keeps the background sales from ever running out of goods.
        db::Database database(databaseConfig());
        auto c = database.acquire();
        c->execute("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B9',?,1,1)", {kCardType});
        for (int i = 0; i < kMembers; ++i)
            c->execute("insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_State) "
                       "values(?,?,'普通会员',?,0,0,0)",
                       {memberId(i), QStringLiteral("会员%1").arg(i), kCardType});
        c->execute("insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Cost_Price,S_Amount) "
                   "values('P9','玫瑰精油','瓶',0,12.5,5,1000000)");
    }

    // Opens a fresh Database on every call and returns whatever f returns. The test therefore
    // reads what is committed at that moment, including a shop a restore has just replaced.
    template <typename F> auto withShop(F&& f) const {
        db::Database database(databaseConfig());
        auto c = database.acquire();
        return f(*c);
    }
    QString fingerprint() const {
        return withShop([](db::Connection& c) { return shopFingerprint(c); });
    }

    // dir_ must come before dbArgs_: members are initialised in declaration order, and the
    // constructor builds the SQLite path from dir_.path().
    QTemporaryDir dir_;
    QStringList dbArgs_;
};

// The counter's work over HTTP: a stored-value payment of 50 and two sales of 12.50 paid from the
// card, member after member.
class SalesLoad {
public:
    // Speaks HTTP to the running server on localhost with basic authentication, as a counter
    // would.
    explicit SalesLoad(int port) : client_("127.0.0.1", port) {
        client_.set_basic_auth("Varnel-LOAD", "Varnel");
    }

    // Makes three calls per round. Each call that is accepted adds one to saved().
    void round(int member) {
        recharge(memberId(member));
        sale(memberId(member));
        sale(memberId(member));
    }
    int saved() const { return saved_; }

private:
    // Encodes the arguments for the method named by A::kMethod, posts them to that method's REST
    // path and decodes the answer. A missing answer, a status other than 200 or a result other
    // than 0 throws, so saved_ counts only accepted calls. std::get throws if the result is not an
    // int32.
    template <typename A> std::int32_t call(const A& a) {
        const MethodInfo& method = methodInfo(A::kMethod);
        const QByteArray body = encodeRequest(method, wireArgs(a));
        auto r = client_.Post("/datasnap/rest/TServerMethods1/" + std::string(method.name),
                              body.toStdString(), "application/json");
        if (!r || r->status != 200)
            throw std::runtime_error(std::string(method.name) + " failed: " + (r ? r->body : "no answer"));
        const auto answer = decodeResponse(method, QByteArray::fromStdString(r->body));
        const std::int32_t result = std::get<std::int32_t>(answer.result);
        if (result != 0) throw std::runtime_error(std::string(method.name) + " refused: " + r->body);
        ++saved_;
        return result;
    }
    void recharge(const QString& card) {
        // A one-row packet whose fields match the stored-value payment layout. The row values
        // follow that order: the card, state 1, 50.0 paid and 0.0 preferential.
        DataSet payment({{QStringLiteral("M_id"), FieldType::String, 20},
                         {QStringLiteral("Money_State"), FieldType::Integer, 0},
                         {QStringLiteral("M_Money"), FieldType::Currency, 0},
                         {QStringLiteral("Preferential_Money"), FieldType::Currency, 0},
                         {QStringLiteral("U_Name"), FieldType::String, 20},
                         {QStringLiteral("C_Name"), FieldType::String, 20}});
        payment.appendRowValues({card, 1, 50.0, 0.0, QStringLiteral("admin"), QStringLiteral("总店")});
        args::Update_Member_Money_PC a;
        a.Hyxx = RemoteVariant(payment);
        call(a);
    }
    void sale(const QString& card) {
        args::SaveConsume a = vs::test::bottleSale(card, kCardType);
        call(a);
    }

    httplib::Client client_;
    int saved_ = 0;
};

// Runs rounds of sales in a thread until stopped.
class BackgroundSales {
public:
    // The thread starts inside the initialiser list. thread_ is declared last, so stop_, saved_
    // and error_ exist before the lambda can touch them.
    explicit BackgroundSales(int port)
        : thread_([this, port] {
              SalesLoad load(port);
              try {
                  // stop_ is read only between rounds, so stopping waits for the round under way.
                  // saved_ copies the cumulative count after each round, so it grows in steps of
                  // 3.
                  for (int i = 0; !stop_; ++i) {
                      load.round(i % kMembers);
                      saved_ = load.saved();
                  }
              } catch (const std::exception& e) {
                  // The first exception ends the loop. Its message is read only after join, which
                  // orders the write before the read.
                  error_ = e.what();
              }
          }) {}
    // Joins even when an assertion returns early from the test, so the thread never outlives the
    // object it uses.
    ~BackgroundSales() { finish(); }
    // Stops the load; the first failure of a call, if any.
    std::string finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return error_;
    }
    int saved() const { return saved_; }
    // Polls every 10 ms for up to 30 s and returns quietly on timeout; the caller's later checks
    // catch a shortfall.
    void waitForSaved(int count) const {
        QElapsedTimer t;
        t.start();
        while (saved_ < count && t.elapsed() < 30000)
            QThread::msleep(10);
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> saved_{0};
    std::string error_;
    std::thread thread_;
};

} // namespace

TEST_P(BackupTest, ABackupTakenDuringSalesRestoresTheShopOfItsMoment) {
    ServerProcess server(dbArgs_);
    openShop();
    const QString underLoad = file(QStringLiteral("under-load.backup"));
    const QString quiet = file(QStringLiteral("quiet.backup"));
    {
        BackgroundSales sales(server.port());
        // Waits for 30 saved calls, that is ten rounds, so the shop already holds sales when the
        // backup starts.
        sales.waitForSaved(30);
        const int before = sales.saved();
        const TaskRun backup = runTask(QStringLiteral("--backup"), underLoad);
        ASSERT_EQ(backup.exitCode, 0) << backup.output.toStdString();
        // A higher count after the backup shows the server kept accepting sales while the backup
        // ran.
        EXPECT_GT(sales.saved(), before) << "the sales went on during the backup";
        ASSERT_EQ(sales.finish(), "");
    }
    // Taken after the load has stopped, so its fingerprint can be read right afterwards and
    // compared row for row.
    ASSERT_EQ(runTask(QStringLiteral("--backup"), quiet).exitCode, 0);
    const QString quietShop = fingerprint();
    {
        SalesLoad more(server.port());
        // One more round changes the shop. The ASSERT_NE below makes sure the restore actually has
        // something to undo.
        more.round(0);
    }
    ASSERT_NE(fingerprint(), quietShop);

    // Restored while the server runs: the shop of the quiet backup to the last row.
    const TaskRun restore = runTask(QStringLiteral("--restore"), quiet);
    ASSERT_EQ(restore.exitCode, 0) << restore.output.toStdString();
    EXPECT_EQ(fingerprint(), quietShop);

    // The backup taken during the sales holds whole sales only: every balance adds up.
    ASSERT_EQ(runTask(QStringLiteral("--restore"), underLoad).exitCode, 0);
    // Without a sale the load backup would pass the balance check trivially, so the count of
    // M_Consume rows must also be above zero.
    withShop([](db::Connection& c) {
        EXPECT_EQ(balanceGaps(c), (std::map<QString, Currency>{}));
        EXPECT_GT(c.scalar("select count(*) from M_Consume").toInt(), 0);
    });
    // The running server goes on selling on the restored shop.
    SalesLoad after(server.port());
    EXPECT_NO_THROW(after.round(1));
    withShop([](db::Connection& c) { EXPECT_EQ(balanceGaps(c), (std::map<QString, Currency>{})); });
}

TEST_P(BackupTest, ARestoreRefusesWhatIsNotABackupAndLeavesTheShopAlone) {
    ServerProcess server(dbArgs_);
    openShop();
    // One round on member 2 gives the shop content that a wrongly accepted file would visibly
    // change.
    SalesLoad(server.port()).round(2);
    const QString shop = fingerprint();

    QFile random(file(QStringLiteral("random.backup")));
    ASSERT_TRUE(random.open(QIODevice::WriteOnly));
    // 4096 copies of one byte, a file in neither backend's format.
    random.write(QByteArray(4096, '\x5a'));
    random.close();
    // Another program's SQLite database.
    const QString otherSqlite = file(QStringLiteral("other.db"));
    {
        // A valid SQLite file with an unrelated table, so refusal must depend on more than the
        // file being a database.
        db::DatabaseConfig other{Backend::SQLite, otherSqlite.toStdString(), {}, 1};
        db::Database database(other);
        database.acquire()->execute("create table notes(id integer, body text)");
    }
    // missing.backup is never created, which covers a path that does not exist.
    QStringList refused{random.fileName(), otherSqlite, file(QStringLiteral("missing.backup"))};
    if (GetParam() == Backend::PostgreSQL) {
        // A dump of another PostgreSQL database.
        const std::string conninfo = PgCluster::shared().createDatabase();
        db::Database other({Backend::PostgreSQL, {}, conninfo, 1});
        other.acquire()->execute("create table notes(id integer, body text)");
        const QString dump = file(QStringLiteral("other.dump"));
        QProcess pgDump;
        // A custom-format dump made by pg_dump of a different database, the same kind of file a
        // PostgreSQL backup could be.
        pgDump.start(QString::fromStdString(PgCluster::shared().tool("pg_dump")),
                     {QStringLiteral("--format=custom"), QStringLiteral("--file"), dump,
                      QStringLiteral("--dbname"), QString::fromStdString(conninfo)});
        ASSERT_TRUE(pgDump.waitForFinished(60000));
        ASSERT_EQ(pgDump.exitCode(), 0) << pgDump.readAllStandardError().toStdString();
        refused << dump;
    }
    for (const QString& f : refused) {
        const TaskRun restore = runTask(QStringLiteral("--restore"), f);
        EXPECT_NE(restore.exitCode, 0) << f.toStdString();
        EXPECT_TRUE(restore.output.contains(QStringLiteral("not a backup of this system")))
            << restore.output.toStdString();
        // After each refusal the shop must be unchanged, so a failed restore may leave nothing
        // half-written.
        EXPECT_EQ(fingerprint(), shop) << f.toStdString();
    }
}

TEST_P(BackupTest, TheDailyBackupComesAtItsTimeAndKeepsTheNewest) {
    BackupSchedule schedule;
    schedule.folder = file(QStringLiteral("daily"));
    // With keep = 2 and three older backups in place, the server has to delete some files for the
    // count to settle at two.
    schedule.keep = 2;
    ASSERT_TRUE(QDir().mkpath(schedule.folder));
    auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };
    QStringList old;
    for (int day = 1; day <= 3; ++day) {
        // Names made by backupFileName for 1 to 3 January 2020 at 02:00, so the schedule counts
        // them as its own backups.
        old << backupFileName(schedule, GetParam(), QDateTime(QDate(2020, 1, day), QTime(2, 0)));
        ASSERT_TRUE(touch(old.back()));
    }
    // A file in the same folder that is not a backup; it must survive the cleanup.
    const QString unrelated = QDir(schedule.folder).filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(touch(unrelated));

    const QString ini = file(QStringLiteral("server.ini"));
    QFile settings(ini);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // Sets the daily time 4 seconds ahead so the server's scheduler fires during the test. The
    // relative folder "daily" is expected to resolve to the same folder as schedule.folder.
    settings.write(
        QStringLiteral("[server]\nbackup_daily=1\nbackup_time=%1\nbackup_folder=daily\nbackup_keep=2\n")
            .arg(QTime::currentTime().addSecs(4).toString(QStringLiteral("hh:mm:ss")))
            .toUtf8());
    settings.close();
    ServerProcess server(dbArgs_ + QStringList{QStringLiteral("--config"), ini});

    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to 20 s until the folder holds exactly two backups.
    while (scheduledBackups(schedule).size() != 2 && waited.elapsed() < 20000)
        QThread::msleep(50);
    const QStringList kept = scheduledBackups(schedule);
    ASSERT_EQ(kept.size(), 2) << server.output().toStdString();
    // In the order scheduledBackups returns them, the expected result is the newest old file
    // followed by the new backup, whose mark names this system. So the two oldest were removed.
    EXPECT_EQ(kept[0], old[2]);
    EXPECT_EQ(readBackupMark(GetParam(), kept[1]).system, QString::fromLatin1(kBackupSystem));
    EXPECT_TRUE(QFile::exists(unrelated));
    EXPECT_TRUE(server.output().contains(QStringLiteral("daily backup written")))
        << server.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupTest, kServerBackends, backendSuffix);
