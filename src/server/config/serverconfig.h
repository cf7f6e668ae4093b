#pragma once
// Settings of the member server: its INI file beside the program, overridden by the command line.

#include "server/backup/schedule.h"
#include "server/http/httpserver.h"
#include "server/storage/database.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace vs::server {

// What the program was started for: to serve, or to back up or restore the database and end.
enum class ServerTask { Serve, Backup, Restore };

struct ServerConfig {
    // Address, port, link password (the command line, VS_SERVER_PASSWORD, server_password_file or
    // server_password, the first one set; the fixed default when none is), workers, limits and TLS
    // of the HTTP front.
    HttpOptions http;
    db::DatabaseConfig database;
    bool demo = false; // fill a new database with a small demo shop
    QString configFile;
    BackupSchedule backup; // the daily backup of a serving server
    ServerTask task = ServerTask::Serve;
    QString taskFile; // the backup file of --backup and --restore
};

// The environment variable that may hold the link password.
inline constexpr const char* kPasswordVariable = "VS_SERVER_PASSWORD";

// What the command line asked for: a configuration to run, or text to print and an exit code.
// warnings: lines for stderr about a configuration that runs but should not stay as it is.
struct ConfigResult {
    std::optional<ServerConfig> config;
    QString message;
    int exitCode = 0;
    QStringList warnings;
};

// programDir: the folder of the executable (relative paths in the INI file start there).
// environment: where VS_SERVER_PASSWORD is looked up.
ConfigResult
parseServerConfig(const QStringList& arguments, const QString& programDir,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Whether a listen address reaches this machine only: 127.0.0.0/8, ::1 (also IPv4-mapped) and
// "localhost". Every other address, the wildcards "0.0.0.0" and "::" among them, is on a network.
bool isLoopbackAddress(const QString& address);

QString serverUsage();

} // namespace vs::server
