#include "benchshop.h"

#include "server/storage/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vs::bench {

QString cachedShop(const QString& fileName, const std::function<void(db::Connection&)>& fill) {
    const QString dir = QStringLiteral("/tmp/vs_bench");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + fileName;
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
        fill(c);
        t.commit();
    }
    QFile::rename(building, path);
    return path;
}

BenchShop::BenchShop(const QString& p) : path(p), server({}, p) {
    client::LinkParams link{QStringLiteral("127.0.0.1"), server.portText(), QStringLiteral("Varnel-BENCH"),
                            server.password()};
    proxy = std::make_unique<client::TServerMethods1Client>(client::makeHttpTransport(link));
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
}

BenchShop::~BenchShop() {
    sqlite3_close(raw);
}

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

int runBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
