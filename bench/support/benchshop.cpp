/*
 * Supports the benchmark programs. cachedShop builds a shop database file once and reuses it.
 * BenchShop starts a member server on that file, opens two proxies to it and a read-only SQLite
 * handle on the same file. The raw helpers read queries straight from SQLite as the floor to
 * compare against. runBenchmarks installs a reporter that records each benchmark's mean wall and
 * CPU time per iteration, then prints each goal's ratio of measured to floor, along with the
 * figures handed in through reportFigure. Server CPU is read from /proc and added through the
 * "server_cpu_s" counter, so CPU ratios cover both client and server.
 */
#include "benchshop.h"

#include "server/schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unistd.h>

namespace vs::bench {

// The database is built under a ".building" name and renamed only after its transaction commits,
// so a run that dies midway leaves nothing at the final path and the next run builds again. A file
// already at path is returned without looking at its contents. A leftover .building file is
// removed first so the build starts from an empty file.
QString cachedShop(const QString& fileName, const std::function<void(db::Connection&)>& fill) {
    const QString dir = QStringLiteral("/tmp/vs_bench");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + fileName;
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
        // The inner block ends the transaction and closes the connection before the rename.
        db::SqliteConnection c(building.toStdString(), db::ConnectionLimits{});
        db::Transaction t(c);
        for (const auto& s : schema::createStatements(Backend::SQLite))
            c.execute(s);
        for (const auto& s : schema::seedStatements(Backend::SQLite))
            c.execute(s);
        fill(c);
        t.commit();
    }
    QFile::rename(building, path);
    return path;
}

// server is built from p in the initializer list before the body runs, so its port and password
// are ready for the links.
BenchShop::BenchShop(const QString& p) : path(p), server({}, p) {
    client::LinkParams link{QStringLiteral("127.0.0.1"), server.portText(), QStringLiteral("Varnel-BENCH"),
                            server.password()};
    proxy = std::make_unique<client::TServerMethods1Client>(client::makeHttpTransport(link));
    // The second proxy reuses the same link with only binaryAnswers turned off, so the two proxies
    // differ just in the form of their answers.
    link.binaryAnswers = false;
    jsonProxy = std::make_unique<client::TServerMethods1Client>(client::makeHttpTransport(link));
    // The handle opened here is closed in the destructor.
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
}

BenchShop::~BenchShop() {
    sqlite3_close(raw);
}

// Converts each cell by its storage type: text to QString using its byte length, float to double,
// and anything else (integer, null, blob) through the int64 reader. DoNotOptimize keeps the
// conversions from being dropped. Returns the number of cells visited, so 1,000 rows of 5 columns
// give 5,000.
int64_t rawFetch(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int64_t cells = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            }
            ++cells;
        }
    sqlite3_finalize(st);
    return cells;
}

// Text and blob count their byte length, any other non-null value counts 8, and null counts 0; a
// row ('ab', 3, NULL) adds 2 + 8 + 0 = 10.
int64_t rawValueBytes(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int64_t bytes = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB:
                bytes += sqlite3_column_bytes(st, c);
                break;
            default:
                bytes += 8;
            }
        }
    sqlite3_finalize(st);
    return bytes;
}

// uordblks is the bytes allocated in heap chunks and hblkhd the bytes in separately mapped large
// blocks; their sum is what the process holds from malloc.
int64_t heapBytesInUse() {
    const struct mallinfo2 m = mallinfo2();
    return int64_t(m.uordblks + m.hblkhd);
}

double serverCpuSeconds() {
    // The member server is this program's child: its user and system ticks from /proc.
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    double seconds = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // After the command name (which may hold spaces): state ppid ... utime(14) stime(15).
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Any process whose parent is this one is counted, and ticks are turned into seconds by
        // the clock-tick rate.
        if (f.size() > 12 && f[1] == self)
            seconds += (f[11].toDouble() + f[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

// Gives server seconds per iteration, for example 0.6 s over 300 iterations gives 0.002. The guard
// avoids dividing by zero iterations.
void countServerCpu(benchmark::State& state, double serverCpuAtStart) {
    if (state.iterations() > 0)
        state.counters["server_cpu_s"] = (serverCpuSeconds() - serverCpuAtStart) / double(state.iterations());
}

namespace {

// reportFigure appends under this mutex; runBenchmarks reads the list only after all benchmarks
// have finished.
std::mutex figuresMutex;
std::vector<std::tuple<std::string, double, double>> figures;

// Passes everything to the console and keeps each benchmark's mean times per iteration.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    struct Times {
        double wall, cpu; // seconds an iteration; cpu with the server's where counted
    };
    // Only plain iteration runs that finished without error count, so aggregate rows from
    // repetitions are ignored, and a later run of the same name replaces an earlier one. The
    // server counter is already per iteration, so it is added to the CPU mean as is. For example,
    // 2.0 s of real time over 400 iterations gives 0.005 s.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
                const auto server = r.counters.find("server_cpu_s");
                times_[r.benchmark_name()] = {r.real_accumulated_time / double(r.iterations),
                                              r.cpu_accumulated_time / double(r.iterations) +
                                                  (server == r.counters.end() ? 0.0 : server->second.value)};
            }
        // Forwarding keeps the console output unchanged.
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<Times> times(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, Times> times_;
};

// A ratio equal to atMost counts as met.
void printGoal(const std::string& what, double ratio, double atMost) {
    std::printf("  %-58s %6.2fx  (goal at most %.1fx: %s)\n", what.c_str(), ratio, atMost,
                ratio <= atMost ? "met" : "NOT MET");
}

} // namespace

void reportFigure(const std::string& what, double value, double atMost) {
    std::lock_guard lock(figuresMutex);
    figures.emplace_back(what, value, atMost);
}

// A goal is skipped silently when either of its benchmarks did not run or produced no usable
// times. For example, measured 0.004 s against a floor of 0.002 s prints 2.00x, which is met for
// an atMost of 2.5.
int runBenchmarks(int argc, char** argv, const std::vector<RatioGoal>& goals) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    std::printf("\nRatios of this run:\n");
    for (const RatioGoal& g : goals) {
        const auto measured = keeper.times(g.measured), floor = keeper.times(g.floor);
        if (!measured || !floor) continue;
        std::printf("  %s (%s / %s)\n", g.what.c_str(), g.measured.c_str(), g.floor.c_str());
        printGoal("    by wall time", measured->wall / floor->wall, g.atMost);
        printGoal("    by CPU time (client and server)", measured->cpu / floor->cpu, g.atMost);
    }
    for (const auto& [what, value, atMost] : figures)
        printGoal(what, value, atMost);
    benchmark::Shutdown();
    return 0;
}

// An answer that is not a packet marks the benchmark as errored. The "rows" counter keeps the row
// count of the last iteration.
void fetchThroughGateway(benchmark::State& state, BenchShop& shop, const QString& sql) {
    QString result;
    for (auto _ : state) {
        RemoteVariant v;
        shop.proxy->GetSearchData(result, sql, v);
        if (!v.isPacket())
            state.SkipWithError("no packet came back");
        else
            state.counters["rows"] = double(v.packet().rowCount());
    }
}

} // namespace vs::bench
