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
    std::unique_ptr<client::TServerMethods1Client> proxy;
    sqlite3* raw = nullptr;
};

// Reads every column of every row as the server does (text, numbers); returns the cells read.
int64_t rawFetch(sqlite3* db, const std::string& sql);

// Runs the query through the shop's gateway once per iteration, counting the rows it brings.
void fetchThroughGateway(benchmark::State& state, BenchShop& shop, const QString& sql);

// A benchmark program's main: the Qt application the proxies need, then the benchmarks the
// command line selects.
int runBenchmarks(int argc, char** argv);

} // namespace vs::bench
