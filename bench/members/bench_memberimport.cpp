// Importing 10,000 members from a spreadsheet in one call, on SQLite and on PostgreSQL: the rows
// made into the member packet as the import wizard makes them, then checked (nothing written) and
// imported by the server's method, in-process on a fresh shop. The goal is well under a minute.

#include "members/memberimportlogic.h"
#include "pgcluster.h"
#include "server/methods/methods.h"
#include "server/core/sessions.h"
#include "server/storage/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace vs;
using namespace vs::client::memberimport;

namespace {

// Number of sheet rows built, and the count printed beside each timing.
constexpr int kMembers = 10'000;

// Builds the spreadsheet rows, twelve cells each, with values that vary by row number. For
// example, row 7 gets the code "M000007", the sex 男 because 7 is odd, and the phone "13800000007".
// The padded fields only set a minimum width, so a number with more digits would keep all of them.
QList<QList<QVariant>> sheetRows() {
    QList<QList<QVariant>> rows;
    // Reserving the full count up front avoids regrowing the list 10,000 times.
    rows.reserve(kMembers);
    for (int i = 1; i <= kMembers; ++i)
        rows.append({QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
                     i % 2 ? QStringLiteral("男") : QStringLiteral("女"), QStringLiteral("1990-05-01"),
                     double(i % 500), QStringLiteral("%1.50").arg(i % 300), QString(), double(i % 10),
                     QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("某市某路%1号").arg(i), QString(), QStringLiteral("导入")});
    return rows;
}

// Converts the timer's nanoseconds to seconds for the printed lines.
double seconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e9;
}

// Makes a new shop on the given backend and calls the import handler twice on it: first as a check
// only, then as the real import. Each pass prints its time, its integer result, the members it
// added and the message the handler left.
void runOn(db::Backend backend, const char* name, const DataSet& packet) {
    // The temporary directory is removed when this function returns, so each SQLite run starts
    // from a new file. PostgreSQL instead gets a new database from the shared cluster.
    QTemporaryDir dir;
    db::Database database(db::DatabaseConfig{
        backend, QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(),
        backend == db::Backend::PostgreSQL ? test::PgCluster::shared().createDatabase() : std::string(), 1});
    // main does not catch this, so a failed prepare ends the whole benchmark.
    if (!database.prepare()) throw std::runtime_error("the shop database could not be prepared");
    server::MethodTable table;
    server::registerImportMethods(table);
    server::Sessions sessions;
    const QString client = QStringLiteral("BENCH-0001");
    // The call context below carries this client id, so the handler sees a client that is signed
    // in as admin.
    sessions.signedIn(client, QStringLiteral("admin"));
    const auto* handler = table.find(MethodId::ImportMembers);
    // Counted before either pass, so "members added" leaves out any rows that prepare itself put
    // in Member.
    const int before = database.acquire()->scalar("select count(*) from Member").toInt();
    // The check pass runs first, so the count after it shows whether checking wrote anything
    // before the real import runs on the same database.
    for (const bool checkOnly : {true, false}) {
        // The first argument starts empty and is read back and printed after the call, as the
        // handler's message.
        std::vector<WireValue> args{QString(), RemoteVariant(packet), checkOnly, RemoteVariant()};
        QElapsedTimer t;
        t.start();
        // The lease is taken after the timer starts, so acquiring the connection counts toward
        // each pass's time.
        auto lease = database.acquire();
        server::CallContext ctx{methodInfo(MethodId::ImportMembers), client, *lease, sessions};
        const WireValue result = (*handler)(ctx, args);
        const double s = seconds(t);
        // Counted on the lease the handler used, after the handler has returned.
        const int imported = lease->scalar("select count(*) from Member").toInt() - before;
        std::printf("%-10s %-10s %d rows: %.2f s (result %d, members added %d) %s\n", name,
                    checkOnly ? "check" : "import", kMembers, s, std::get<std::int32_t>(result), imported,
                    qPrintable(std::get<QString>(args[0])));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The rows are built before the timer starts, so the "client packet" time covers only
    // prepareImport.
    const auto rows = sheetRows();
    QElapsedTimer t;
    t.start();
    // One packet is prepared and given to both backends, so SQLite and PostgreSQL import identical
    // data.
    const PreparedImport prepared = prepareImport(rows, {QStringLiteral("普通会员"), {}, {}},
                                                  {QStringLiteral("admin"), QStringLiteral("总店")});
    std::printf("client     packet     %d rows: %.2f s\n", kMembers, seconds(t));
    runOn(db::Backend::SQLite, "SQLite", prepared.packet);
    runOn(db::Backend::PostgreSQL, "PostgreSQL", prepared.packet);
    return 0;
}
