// VarnelSoft_Member_Server: owns the shop's database and serves the remote methods over HTTP.

#include "server/config/serverconfig.h"
#include "server/core/dispatcher.h"
#include "server/core/shorthandfill.h"
#include "server/http/httpserver.h"
#include "server/methods/methods.h"
#include "server/schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    const ServerConfig& config = *parsed.config;
    try {
        if (config.database.backend == db::Backend::SQLite)
            QDir().mkpath(QFileInfo(QString::fromStdString(config.database.path)).absolutePath());
        db::Database database(config.database);
        const bool isNew = database.prepare();
        if (isNew && config.demo) fillDemoShop(database);
        {
            auto lease = database.acquire();
            fillMissingShorthands(*lease);
        }

        const MethodTable methods = buildMethodTable();
        Sessions sessions;
        Dispatcher dispatcher(database, methods, sessions);
        HttpServer http(dispatcher, {config.listenAddress, config.port, config.password, config.threads,
                                     config.maxBodyBytes});
        const int port = http.bind();
        // The connection string may hold a password: it stays out of the log.
        const std::string where =
            config.database.backend == db::Backend::SQLite ? config.database.path : std::string("PostgreSQL");
        std::printf("VarnelSoft_Member_Server listening on %s:%d (database %s%s)\n",
                    config.listenAddress.toUtf8().constData(), port, where.c_str(),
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
