// VarnelSoft_Member_Server: owns the shop's database and serves the remote methods over HTTP.

#include "server/backup/backup.h"
#include "server/config/serverconfig.h"
#include "server/core/dispatcher.h"
#include "server/core/shorthandfill.h"
#include "server/http/httpserver.h"
#include "server/methods/methods.h"
#include "server/schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

using namespace vs;
using namespace vs::server;

namespace {

void fillDemoShop(db::Database& database) {
    auto lease = database.acquire();
    db::Transaction t(*lease);
    for (const auto& s : schema::demoStatements(lease->backend()))
        lease->execute(s);
    t.commit();
    fillMissingShorthands(*lease);
}

// What every start does to the database: the schema created or brought up to date (also after a
// restore of an older backup), and short codes filled where they are missing.
bool prepareShop(db::Database& database, bool demo) {
    const bool isNew = database.prepare();
    if (isNew && demo) fillDemoShop(database);
    auto lease = database.acquire();
    fillMissingShorthands(*lease);
    return isNew;
}

// --backup and --restore: the work, then one line saying what was done.
int runBackupTask(const ServerConfig& config) {
    if (config.task == ServerTask::Backup) {
        backupDatabase(config.database, config.taskFile);
        std::printf("VarnelSoft_Member_Server: backup written to %s\n", config.taskFile.toUtf8().constData());
        return 0;
    }
    const BackupMark mark = restoreDatabase(config.database, config.taskFile);
    db::Database database(config.database);
    prepareShop(database, false);
    std::printf("VarnelSoft_Member_Server: restored the backup of %s from %s\n",
                mark.takenAt.toUtf8().constData(), config.taskFile.toUtf8().constData());
    return 0;
}

// The daily backup runs in a thread of its own, with the event loop its timer needs.
class DailyBackup {
public:
    explicit DailyBackup(const ServerConfig& config) {
        if (!config.backup.enabled) return;
        auto* scheduler = new BackupScheduler(config.database, config.backup);
        scheduler->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::started, scheduler, &BackupScheduler::start);
        QObject::connect(&thread_, &QThread::finished, scheduler, &QObject::deleteLater);
        thread_.start();
    }
    ~DailyBackup() {
        thread_.quit();
        thread_.wait();
    }
    DailyBackup(const DailyBackup&) = delete;
    DailyBackup& operator=(const DailyBackup&) = delete;

private:
    QThread thread_;
};

// Blocks SIGTERM and SIGINT in every thread; one thread waits for them and stops the server.
sigset_t blockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

} // namespace

int main(int argc, char** argv) {
    const sigset_t stopSignals = blockStopSignals();
    QCoreApplication app(argc, argv);
    const ConfigResult parsed = parseServerConfig(app.arguments(), QCoreApplication::applicationDirPath());
    if (!parsed.config) {
        std::fputs(parsed.message.toUtf8().constData(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    for (const QString& warning : parsed.warnings)
        std::fprintf(stderr, "VarnelSoft_Member_Server: %s\n", warning.toUtf8().constData());
    const ServerConfig& config = *parsed.config;
    try {
        if (config.database.backend == db::Backend::SQLite)
            QDir().mkpath(QFileInfo(QString::fromStdString(config.database.path)).absolutePath());
        if (config.task != ServerTask::Serve) return runBackupTask(config);
        db::Database database(config.database);
        const bool isNew = prepareShop(database, config.demo);
        const DailyBackup dailyBackup(config);

        const MethodTable methods = buildMethodTable();
        Sessions sessions;
        Dispatcher dispatcher(database, methods, sessions);
        HttpServer http(dispatcher, config.http);
        const int port = http.bind();
        // The connection string may hold a password: it stays out of the log.
        const std::string where =
            config.database.backend == db::Backend::SQLite ? config.database.path : std::string("PostgreSQL");
        std::printf("VarnelSoft_Member_Server listening on %s:%d (database %s%s)\n",
                    config.http.address.toUtf8().constData(), port, where.c_str(),
                    isNew ? (config.demo ? ", new with demo shop" : ", new") : "");
        std::fflush(stdout);

        std::thread waiter([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            http.stop();
        });
        http.run();
        // run() also returns when the listening socket fails; wake the waiter so it can end.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        std::printf("VarnelSoft_Member_Server stopped\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VarnelSoft_Member_Server: %s\n", e.what());
        return 1;
    }
}
