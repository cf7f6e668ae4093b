// The goods list search per keystroke over a catalogue of 100,000 goods (goal: under 50 ms of
// server time), against the physical floor: the same query run directly on SQLite.
// The query is the goods list's own: code, name, short code or barcode containing the text.
// The catalogue is made once under /tmp/vs_bench and reused.

#include "common/sqlquote.h"
#include "server/storage/schema.h"
#include "server/storage/sqliteconnection.h"
#include "server/text/shorthand.h"
#include "serverprocess.h"
#include "shell/serverlink.h"

#include <QCoreApplication>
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
    const QString dir = QStringLiteral("/tmp/vs_bench");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/goods_100k.db");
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

// What the operator types, one keystroke search each: a code, a name, a short code, a barcode,
// and a text that matches nothing.
const std::array<QString, 5> kTexts{QStringLiteral("01234"), QStringLiteral("面膜口红"),
                                    QStringLiteral("MMKH"), QStringLiteral("6900079"),
                                    QStringLiteral("无此商品")};

QString searchSql(const QString& text) {
    QString sql = QStringLiteral("select * from Goods where 0=0");
    for (const char* column : {"G_id", "G_Name", "G_Shorthand", "G_TM"})
        sql += QStringLiteral(" %1 %2 like %3%4")
                   .arg(QLatin1String(column == std::string("G_id") ? " and (" : " or"),
                        QLatin1String(column), sqlLikeContains(text), QLatin1String(kLikeEscape));
    return sql + QStringLiteral(") and G_State<>0");
}

int64_t rawFetch(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int64_t cells = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            ++cells;
        }
    sqlite3_finalize(st);
    return cells;
}

void BM_Search_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    const std::string sql = searchSql(kTexts[size_t(state.range(0))]).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawFetch(f.raw, sql));
}

void BM_Search_Gateway(benchmark::State& state) {
    auto& f = fixture();
    const QString sql = searchSql(kTexts[size_t(state.range(0))]);
    QString result;
    for (auto _ : state) {
        RemoteVariant v;
        f.proxy->GetSearchData(result, sql, v);
        if (!v.isPacket())
            state.SkipWithError("no packet came back");
        else
            state.counters["rows"] = double(v.packet().rowCount());
    }
}

} // namespace

BENCHMARK(BM_Search_RawSqlite)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Gateway)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
