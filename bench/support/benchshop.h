#pragma once
// What the benchmarks share: a shop database built once under /tmp/vs_bench and reused, a member
// server on it with a proxy, a read-only SQLite handle on the same file (the physical floor), and
// a raw fetch that reads every cell the way the server does.

#include "server/storage/connection.h"
#include "server/storage/sqliteconnection.h"
#include "serverprocess.h"
#include "shell/serverlink.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace vs::bench {

// The file /tmp/vs_bench/<fileName>; made once with the shop's schema and seed rows, then fill
// (inside one transaction).
QString cachedShop(const QString& fileName, const std::function<void(db::Connection&)>& fill);

struct BenchShop {
    explicit BenchShop(const QString& path);
    ~BenchShop();
    BenchShop(const BenchShop&) = delete;
    BenchShop& operator=(const BenchShop&) = delete;

    QString path;
    test::ServerProcess server;
    std::unique_ptr<client::TServerMethods1Client> proxy;     // as the client links: binary answers
    std::unique_ptr<client::TServerMethods1Client> jsonProxy; // as a caller that asks for nothing
    sqlite3* raw = nullptr;
};

// Reads every column of every row as the server does (text, numbers); returns the cells read.
int64_t rawFetch(sqlite3* db, const std::string& sql);
// The bytes of the values a query gives: a text's UTF-8 bytes, 8 for a number, nothing for a null.
int64_t rawValueBytes(sqlite3* db, const std::string& sql);
// Heap bytes in use now (small and large blocks).
int64_t heapBytesInUse();

// Runs the query through the shop's gateway once per iteration, counting the rows it brings.
void fetchThroughGateway(benchmark::State& state, BenchShop& shop, const QString& sql);

// A goal stated as the time of one benchmark against another's (the floor), printed after the run
// when both ran: "goal: measured / floor = 1.7x (at most 2.5x)".
// On a busy machine the wall times mostly measure waiting for a core, so each goal is also
// printed by CPU time: the benchmark's own, plus the member server's for benchmarks that count it
// with countServerCpu.
struct RatioGoal {
    std::string what;
    std::string measured, floor; // benchmark names as reported
    double atMost;
};
// Adds the CPU seconds the member server (a child of this program) spent during the benchmark's
// loop, per iteration, as its counter "server_cpu_s"; call after the loop with the starting value.
double serverCpuSeconds();
void countServerCpu(benchmark::State& state, double serverCpuAtStart);
// A figure a benchmark computed itself, printed with the ratios.
void reportFigure(const std::string& what, double value, double atMost);

// A benchmark program's main: the Qt application the proxies need, then the benchmarks the
// command line selects, then the ratios of the goals.
int runBenchmarks(int argc, char** argv, const std::vector<RatioGoal>& goals = {});

} // namespace vs::bench
