// The goods list search per keystroke over a catalogue of 100,000 goods (goal: under 50 ms of
// server time), against the physical floor: the same query run directly on SQLite.
// The query is the goods list's own: code, name, short code or barcode containing the text; the
// server answers it from its trigram goods index, the direct run scans.
// The catalogue is made once under /tmp/vs_bench and reused.

#include "benchshop.h"
#include "goods/goodslogic.h"
#include "server/core/clientsql.h"
#include "server/schema/schema.h"
#include "server/storage/database.h"
#include "server/storage/sqliteconnection.h"
#include "server/text/shorthand.h"
#include "shell/serverlink.h"

#include <QDir>
#include <QFile>
#include <array>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace vs;

namespace {

constexpr int kGoods = 100'000;

// Names made of a few everyday words, so short codes and name searches hit realistic numbers of rows.
const std::array<QString, 12> kWords{QStringLiteral("玫瑰"), QStringLiteral("精油"), QStringLiteral("面膜"),
                                     QStringLiteral("洗发"), QStringLiteral("护手"), QStringLiteral("口红"),
                                     QStringLiteral("香水"), QStringLiteral("保湿"), QStringLiteral("防晒"),
                                     QStringLiteral("眼霜"), QStringLiteral("修护"), QStringLiteral("清爽")};

QString goodsName(int i) {
    return kWords[size_t(i % 12)] + kWords[size_t(i / 12 % 12)] + kWords[size_t(i / 144 % 12)] +
           QString::number(i % 997);
}

QString databasePath() {
    return bench::cachedShop(QStringLiteral("goods_100k.db"), [](db::Connection& c) {
        for (int i = 1; i <= kGoods; ++i) {
            const QString name = goodsName(i);
            c.execute(
                "insert into Goods(G_id,G_Sort,G_Name,G_Shorthand,G_Unit,G_TM,G_State,Stock_State,S_Price,"
                "S_Rebate,S_Amount) values(?,?,?,?,?,?,-1,0,?,1,?)",
                {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), kWords[size_t(i % 7)], name,
                 shorthandOf(name), QStringLiteral("瓶"),
                 QStringLiteral("69%1").arg(i * 7919LL, 11, 10, QLatin1Char('0')),
                 Currency::fromRaw(i * 37LL), double(i % 50)});
        }
    });
}

bench::BenchShop& fixture() {
    static bench::BenchShop shop(databasePath());
    return shop;
}

// What the operator types, one keystroke search each: a code, a name, a short code, a barcode,
// and a text that matches nothing.
const std::array<QString, 5> kTexts{QStringLiteral("01234"), QStringLiteral("面膜口红"),
                                    QStringLiteral("MMKH"), QStringLiteral("6900079"),
                                    QStringLiteral("无此商品")};

// The goods list's own query for what the operator typed (all sorts, usable goods).
QString searchSql(const QString& text) {
    return client::goods::listSql(text, client::goods::kAllSorts, false);
}

void BM_Search_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    const std::string sql = searchSql(kTexts[size_t(state.range(0))]).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::rawFetch(f.raw, sql));
}

// The server's own work for one search: translation, the index lookup and the result rows, on
// the server's connection to the same file (no HTTP, no packet encoding).
void BM_Search_Server(benchmark::State& state) {
    auto& f = fixture();
    static db::Database database(db::DatabaseConfig{db::Backend::SQLite, f.path.toStdString(), {}, 1});
    auto lease = database.acquire();
    const QString sql = searchSql(kTexts[size_t(state.range(0))]);
    for (auto _ : state) {
        const DataSet rows = server::runClientQuery(*lease, sql);
        state.counters["rows"] = double(rows.rowCount());
    }
}

void BM_Search_Gateway(benchmark::State& state) {
    bench::fetchThroughGateway(state, fixture(), searchSql(kTexts[size_t(state.range(0))]));
}

} // namespace

BENCHMARK(BM_Search_RawSqlite)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Server)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Gateway)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return vs::bench::runBenchmarks(argc, argv);
}
