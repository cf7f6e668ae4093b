// Gateway round trips against the physical floor (the same query run directly on SQLite):
//  - one member by card number out of 1,000,000 (goal: within 3x of the raw query);
//  - 100,000 rows into a DataSet (goal: decoding within 2x of the raw fetch);
//  - the checkout's fuzzy member lookup (card number, name or short code containing the text),
//    which the server answers from its trigram member index while the direct run scans.
// The member database is made once under /tmp/vs_bench and reused.

#include "benchshop.h"
#include "checkout/consumelogic.h"
#include "common/wirecodec.h"
#include "server/storage/schema.h"
#include "server/storage/sqliteconnection.h"
#include "shell/serverlink.h"

#include <QDir>
#include <QFile>
#include <array>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

using namespace vs;

namespace {

constexpr int kMembers = 1'000'000;
const char* kColumns =
    "M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,"
    "M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,"
    "M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName";

QString cardNo(int i) {
    return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}

QString databasePath() {
    return bench::cachedShop(QStringLiteral("members_1m.db"), [](db::Connection& c) {
        for (int i = 1; i <= kMembers; ++i)
            c.execute(
                "insert into Member(M_id,M_Name,M_Shorthand,C_R_Name,M_Money,M_Integral,M_Tel,Add_Data) "
                "values(?,?,?,?,?,?,?,?)",
                {cardNo(i), QStringLiteral("会员%1").arg(i), QStringLiteral("HY%1").arg(i),
                 QStringLiteral("普通会员"), Currency::fromRaw(i * 137LL), std::int64_t(i % 5000),
                 QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("2026-01-01")});
    });
}

bench::BenchShop& fixture() {
    static bench::BenchShop shop(databasePath());
    return shop;
}

std::string lookupSql(int i) {
    return std::string("select ") + kColumns + " from Member where M_id='" + cardNo(i).toStdString() + "'";
}

void BM_Lookup_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    std::mt19937 rng(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::rawFetch(f.raw, lookupSql(int(rng() % kMembers) + 1)));
}

void BM_Lookup_Gateway(benchmark::State& state) {
    auto& f = fixture();
    std::mt19937 rng(1);
    QString result;
    for (auto _ : state) {
        RemoteVariant v;
        f.proxy->GetSearchData(result, QString::fromStdString(lookupSql(int(rng() % kMembers) + 1)), v);
        if (v.packet().rowCount() != 1) state.SkipWithError("member not found");
    }
}

// What the cashier types with fuzzy lookup on: a name, a short code, digits of a card number.
const std::array<QString, 3> kFuzzyTexts{QStringLiteral("会员12345"), QStringLiteral("HY99999"),
                                         QStringLiteral("0054321")};

std::string fuzzySql(int text) {
    const client::consume::LookupParams fuzzy{true, false, QString()};
    return std::string("select ") + kColumns + " from Member" +
           client::consume::memberCondition(kFuzzyTexts[size_t(text)], fuzzy).toStdString();
}

void BM_FuzzyLookup_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    const std::string sql = fuzzySql(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::rawFetch(f.raw, sql));
}

void BM_FuzzyLookup_Gateway(benchmark::State& state) {
    bench::fetchThroughGateway(state, fixture(), QString::fromStdString(fuzzySql(int(state.range(0)))));
}

// The transport floor: an empty echo over the same keep-alive link.
void BM_Echo_Gateway(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.proxy->EchoString(QString()));
}

const std::string k100k = std::string("select ") + kColumns + " from Member where M_id<='0100000'";

void BM_Rows100k_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::rawFetch(f.raw, k100k));
}

void BM_Rows100k_DecodeOnly(benchmark::State& state) {
    auto& f = fixture();
    QString result;
    RemoteVariant v;
    f.proxy->GetSearchData(result, QString::fromStdString(k100k), v);
    const QByteArray json = encodePacket(v.packet());
    state.counters["bytes"] = double(json.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePacket(json).rowCount());
}

void BM_Rows100k_Gateway(benchmark::State& state) {
    auto& f = fixture();
    QString result;
    for (auto _ : state) {
        RemoteVariant v;
        f.proxy->GetSearchData(result, QString::fromStdString(k100k), v);
        if (v.packet().rowCount() != 100000) state.SkipWithError("wrong row count");
    }
}

} // namespace

BENCHMARK(BM_Lookup_RawSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_Gateway)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Echo_Gateway)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuzzyLookup_RawSqlite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuzzyLookup_Gateway)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_Gateway)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return vs::bench::runBenchmarks(argc, argv);
}
