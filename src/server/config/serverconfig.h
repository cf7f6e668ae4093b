#pragma once
// Settings of the member server: its INI file beside the program, overridden by the command line.

#include "server/backup/schedule.h"
#include "server/http/httpserver.h"
#include "server/storage/database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vs::server {

// What the program was started for: to serve, or to back up or restore the database and end.
enum class ServerTask { Serve, Backup, Restore };

struct ServerConfig {
    // Address, port, link password (server_password, a file or the environment; the fixed default
    // when none is set), workers, limits and TLS of the HTTP front.
    HttpOptions http;
    db::DatabaseConfig database;
    bool demo = false; // fill a new database with a small demo shop
    QString configFile;
    BackupSchedule backup; // the daily backup of a serving server
    ServerTask task = ServerTask::Serve;
    QString taskFile; // the backup file of --backup and --restore
};

// What the command line asked for: a configuration to run, or text to print and an exit code.
struct ConfigResult {
    std::optional<ServerConfig> config;
    QString message;
    int exitCode = 0;
};

// programDir: the folder of the executable (relative paths in the INI file start there).
ConfigResult parseServerConfig(const QStringList& arguments, const QString& programDir);

QString serverUsage();

} // namespace vs::server
