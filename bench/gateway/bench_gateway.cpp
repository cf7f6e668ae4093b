// Gateway round trips against the physical floor (the same query run directly on SQLite):
//  - one member by card number out of 1,000,000 (goal: within 3x of the raw query);
//  - 100,000 rows into a DataSet (goal: decoding within 2x of the raw fetch).
// The member database is made once under /tmp/vs_bench and reused.

#include "common/wirecodec.h"
#include "server/storage/schema.h"
#include "server/storage/sqliteconnection.h"
#include "serverprocess.h"
#include "shell/serverlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    const QString dir = QStringLiteral("/tmp/vs_bench");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/members_1m.db");
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
        db::SqliteConnection c(building.toStdString());
        db::Transaction t(c);
        for (const auto& s : schema::createStatements(Backend::SQLite))
            c.execute(s);
        for (const auto& s : schema::seedStatements(Backend::SQLite))
            c.execute(s);
        for (int i = 1; i <= kMembers; ++i)
            c.execute(
                "insert into Member(M_id,M_Name,M_Shorthand,C_R_Name,M_Money,M_Integral,M_Tel,Add_Data) "
                "values(?,?,?,?,?,?,?,?)",
                {cardNo(i), QStringLiteral("会员%1").arg(i), QStringLiteral("HY%1").arg(i),
                 QStringLiteral("普通会员"), Currency::fromRaw(i * 137LL), std::int64_t(i % 5000),
                 QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("2026-01-01")});
        t.commit();
    }
    QFile::rename(building, path);
    return path;
}

struct Fixture {
    QString path = databasePath();
    test::ServerProcess server{{}, path};
    std::unique_ptr<client::TServerMethods1Client> proxy;
    sqlite3* raw = nullptr;
    Fixture() {
        client::LinkParams p{QStringLiteral("127.0.0.1"), server.portText(), QStringLiteral("Varnel-BENCH"),
                             server.password()};
        proxy = std::make_unique<client::TServerMethods1Client>(client::makeHttpTransport(p));
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Fixture() { sqlite3_close(raw); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Reads every column of every row the way the server does (text, numbers), to compare like with like.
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

std::string lookupSql(int i) {
    return std::string("select ") + kColumns + " from Member where M_id='" + cardNo(i).toStdString() + "'";
}

void BM_Lookup_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    std::mt19937 rng(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawFetch(f.raw, lookupSql(int(rng() % kMembers) + 1)));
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
        benchmark::DoNotOptimize(rawFetch(f.raw, k100k));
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
BENCHMARK(BM_Rows100k_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_Gateway)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
