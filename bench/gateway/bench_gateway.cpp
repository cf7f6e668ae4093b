// Gateway round trips against the physical floor (the same query run directly on SQLite):
//  - one member by card number out of 1,000,000 (goal: within 3x of the raw query);
//  - 100,000 rows into a DataSet, as the client asks for them (the binary answer form) and as a
//    caller asking for nothing gets them (JSON): decoding within 1x of the raw fetch, the whole
//    round trip within 2.5x, and the DataSet's memory within 2x of the bytes of its values;
//  - the checkout's fuzzy member lookup (card number, name or short code containing the text),
//    which the server answers from its trigram member index while the direct run scans.
// The member database is made once under /tmp/vs_bench and reused.

#include "benchshop.h"
#include "checkout/consumelogic.h"
#include "common/binarywire.h"
#include "common/wirecodec.h"
#include "server/schema/schema.h"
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
    const double serverCpu = bench::serverCpuSeconds();
    for (auto _ : state) {
        RemoteVariant v;
        f.proxy->GetSearchData(result, QString::fromStdString(lookupSql(int(rng() % kMembers) + 1)), v);
        if (v.packet().rowCount() != 1) state.SkipWithError("member not found");
    }
    bench::countServerCpu(state, serverCpu);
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

// The 100,000 rows as the server sends them, fetched once.
const DataSet& rows100k() {
    static const DataSet rows = [] {
        QString result;
        RemoteVariant v;
        fixture().proxy->GetSearchData(result, QString::fromStdString(k100k), v);
        return v.takePacket();
    }();
    return rows;
}

void decodeEachIteration(benchmark::State& state, const QByteArray& body,
                         DataSet (*decode)(const QByteArray&)) {
    state.counters["bytes"] = double(body.size());
    for (auto _ : state)
        if (decode(body).rowCount() != 100000) state.SkipWithError("wrong row count");
}

void BM_Rows100k_DecodeJson(benchmark::State& state) {
    decodeEachIteration(state, encodePacket(rows100k()), decodePacket);
}

void BM_Rows100k_DecodeBinary(benchmark::State& state) {
    decodeEachIteration(state, encodeBinaryPacket(rows100k()),
                        [](const QByteArray& b) { return decodeBinaryPacket(b); });
}

void roundTrips(benchmark::State& state, client::TServerMethods1Client& proxy) {
    QString result;
    const double serverCpu = bench::serverCpuSeconds();
    for (auto _ : state) {
        RemoteVariant v;
        proxy.GetSearchData(result, QString::fromStdString(k100k), v);
        if (v.packet().rowCount() != 100000) state.SkipWithError("wrong row count");
    }
    bench::countServerCpu(state, serverCpu);
}

void BM_Rows100k_GatewayJson(benchmark::State& state) {
    roundTrips(state, *fixture().jsonProxy);
}

void BM_Rows100k_Gateway(benchmark::State& state) {
    roundTrips(state, *fixture().proxy);
}

// The heap bytes of the same rows kept as the DataSet kept them before its columns were typed:
// one QVariant a cell, rows of vectors.
int64_t rowsOfVariantsBytes(const DataSet& ds) {
    const int64_t before = bench::heapBytesInUse();
    std::vector<std::vector<QVariant>> rows(size_t(ds.rowCount()));
    for (int r = 0; r < ds.rowCount(); ++r) {
        rows[size_t(r)].reserve(size_t(ds.fieldCount()));
        for (int c = 0; c < ds.fieldCount(); ++c)
            rows[size_t(r)].push_back(ds.value(r, c));
    }
    return bench::heapBytesInUse() - before;
}

// What the decoded DataSet holds on the heap against the bytes of its values.
void BM_Rows100k_Memory(benchmark::State& state) {
    const QByteArray body = encodeBinaryPacket(rows100k());
    const double valueBytes = double(bench::rawValueBytes(fixture().raw, k100k));
    double held = 0;
    for (auto _ : state) {
        const int64_t before = bench::heapBytesInUse();
        const DataSet ds = decodeBinaryPacket(body);
        held = double(bench::heapBytesInUse() - before);
        benchmark::DoNotOptimize(ds.rowCount());
    }
    state.counters["value_bytes"] = valueBytes;
    state.counters["dataset_bytes"] = held;
    bench::reportFigure("100,000 rows, DataSet heap bytes / bytes of the values (after)", held / valueBytes,
                        2.0);
    bench::reportFigure("100,000 rows, a QVariant a cell / bytes of the values (before)",
                        double(rowsOfVariantsBytes(rows100k())) / valueBytes, 2.0);
}

} // namespace

BENCHMARK(BM_Lookup_RawSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_Gateway)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Echo_Gateway)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuzzyLookup_RawSqlite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuzzyLookup_Gateway)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_DecodeJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_DecodeBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_GatewayJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_Gateway)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string floor = "BM_Rows100k_RawSqlite";
    return vs::bench::runBenchmarks(
        argc, argv,
        {{"one member by card, round trip", "BM_Lookup_Gateway", "BM_Lookup_RawSqlite", 3.0},
         {"100,000 rows, decoding JSON (before)", "BM_Rows100k_DecodeJson", floor, 1.0},
         {"100,000 rows, decoding the binary form (after)", "BM_Rows100k_DecodeBinary", floor, 1.0},
         {"100,000 rows, round trip in JSON (before)", "BM_Rows100k_GatewayJson", floor, 2.5},
         {"100,000 rows, round trip in the binary form (after)", "BM_Rows100k_Gateway", floor, 2.5}});
}
