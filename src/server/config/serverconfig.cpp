#include "server/config/serverconfig.h"

#include "common/inifile.h"
#include "common/linkdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace vs::server {

namespace {

constexpr const char* kSection = "server";

QString resolve(const QString& path, const QString& base) {
    if (path.isEmpty() || QDir::isAbsolutePath(path)) return path;
    return QDir(base).filePath(path);
}

std::optional<db::Backend> backendNamed(const QString& name) {
    if (name.compare(u"sqlite", Qt::CaseInsensitive) == 0) return db::Backend::SQLite;
    if (name.compare(u"postgresql", Qt::CaseInsensitive) == 0 ||
        name.compare(u"pg", Qt::CaseInsensitive) == 0)
        return db::Backend::PostgreSQL;
    return std::nullopt;
}

ConfigResult error(const QString& text) {
    return {std::nullopt, text + u'\n' + serverUsage(), 2};
}

// "02:30" or "02:30:15".
std::optional<QTime> timeOfDay(const QString& text) {
    for (const auto* format : {"hh:mm", "hh:mm:ss", "h:mm", "h:mm:ss"}) {
        const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (t.isValid()) return t;
    }
    return std::nullopt;
}

// The daily backup: backup_daily, backup_time, backup_folder (relative to the settings file),
// backup_keep.
std::optional<QString> readBackupSchedule(BackupSchedule& b, const IniFile& ini, const QString& section,
                                          const QString& iniBase) {
    b.enabled = ini.readBool(section, QStringLiteral("backup_daily"), b.enabled);
    const QString at = ini.readString(section, QStringLiteral("backup_time"), b.at.toString(u"hh:mm"));
    const auto time = timeOfDay(at);
    if (!time) return QStringLiteral("backup_time must be a time of day such as 02:30, not %1").arg(at);
    b.at = *time;
    b.folder =
        resolve(ini.readString(section, QStringLiteral("backup_folder"), QStringLiteral("backup")), iniBase);
    b.keep = ini.readInteger(section, QStringLiteral("backup_keep"), b.keep);
    if (b.keep < 1) return QStringLiteral("backup_keep must be at least 1");
    return std::nullopt;
}

// Reads the INI file; values absent there keep the defaults. Says what is wrong in it, if anything.
std::optional<QString> readIni(ServerConfig& c, const QString& file, QString& backendName, QString& dbPath) {
    const IniFile ini(file);
    const QString section = QString::fromLatin1(kSection);
    c.http.address = ini.readString(section, QStringLiteral("listen"), c.http.address);
    c.http.port = ini.readInteger(section, QStringLiteral("port"), c.http.port);
    c.http.password = ini.readString(section, QStringLiteral("server_password"), c.http.password);
    backendName = ini.readString(section, QStringLiteral("backend"), backendName);
    dbPath = ini.readString(section, QStringLiteral("database"), dbPath);
    // conninfo, or pg_conninfo as older settings files call it
    const QString conninfo = ini.readString(section, QStringLiteral("pg_conninfo"));
    c.database.conninfo = ini.readString(section, QStringLiteral("conninfo"), conninfo).toStdString();
    c.demo = ini.readBool(section, QStringLiteral("demo"), c.demo);
    c.http.threads = ini.readInteger(section, QStringLiteral("threads"), c.http.threads);
    c.http.tls.certificate = ini.readString(section, QStringLiteral("tls_certificate"), c.http.tls.certificate);
    c.http.tls.key = ini.readString(section, QStringLiteral("tls_key"), c.http.tls.key);
    return readBackupSchedule(c.backup, ini, section, QFileInfo(file).absolutePath());
}

} // namespace

QString serverUsage() {
    return QStringLiteral(
        "Usage: VarnelSoft_Member_Server [options]\n"
        "  --config FILE        settings file (default: VarnelSoft_Member_Server.ini beside the program)\n"
        "  --listen ADDR:PORT   address and port to serve (port 0 picks a free port and prints it)\n"
        "  --database PATH      SQLite database file (default: data/member.db beside the program)\n"
        "  --backend NAME       sqlite (default) or postgresql\n"
        "  --conninfo TEXT      PostgreSQL connection string, e.g. \"host=127.0.0.1 dbname=member\"\n"
        "  --password TEXT      link password, overriding server_password of the settings file\n"
        "  --demo               fill a new database with a small demo shop\n"
        "  --backup FILE        write a backup of the database to FILE, then end\n"
        "  --restore FILE       replace the database with the backup in FILE, then end\n"
        "  --help               this text\n");
}

ConfigResult parseServerConfig(const QStringList& arguments, const QString& programDir) {
    ServerConfig c;
    c.http.password = QString::fromLatin1(kDefaultServerPassword);
    c.configFile = QDir(programDir).filePath(QStringLiteral("VarnelSoft_Member_Server.ini"));
    QString backendName = QStringLiteral("sqlite");
    QString dbPath = QStringLiteral("data/member.db");

    // The config file comes first so that the other options override it.
    for (int i = 1; i < arguments.size(); ++i)
        if (arguments[i] == u"--config") {
            if (i + 1 >= arguments.size()) return error(QStringLiteral("--config needs a file"));
            c.configFile = arguments[i + 1];
        }
    const QString iniBase = QFileInfo(c.configFile).absolutePath();
    if (const auto wrong = readIni(c, c.configFile, backendName, dbPath)) return error(*wrong);
    QString dbBase = iniBase;

    std::optional<QString> password;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (a == u"--help" || a == u"-h") return {std::nullopt, serverUsage(), 0};
        if (a == u"--demo") {
            c.demo = true;
        } else if (a == u"--config") {
            ++i;
        } else if (a == u"--listen") {
            const auto v = value();
            const qsizetype colon = v ? v->lastIndexOf(u':') : -1;
            bool ok = false;
            const int port = colon >= 0 ? v->mid(colon + 1).toInt(&ok) : 0;
            if (!ok || port < 0 || port > 65535) return error(QStringLiteral("--listen needs ADDR:PORT"));
            c.http.address = v->left(colon);
            c.http.port = port;
        } else if (a == u"--database") {
            const auto v = value();
            if (!v) return error(QStringLiteral("--database needs a path"));
            dbPath = *v;
            dbBase = QDir::currentPath();
        } else if (a == u"--backend") {
            const auto v = value();
            if (!v) return error(QStringLiteral("--backend needs sqlite or postgresql"));
            backendName = *v;
        } else if (a == u"--conninfo") {
            const auto v = value();
            if (!v) return error(QStringLiteral("--conninfo needs a connection string"));
            c.database.conninfo = v->toStdString();
        } else if (a == u"--backup" || a == u"--restore") {
            const auto v = value();
            if (!v) return error(QStringLiteral("%1 needs a file").arg(a));
            if (c.task != ServerTask::Serve) return error(QStringLiteral("--backup and --restore go alone"));
            c.task = a == u"--backup" ? ServerTask::Backup : ServerTask::Restore;
            c.taskFile = QDir::current().absoluteFilePath(*v);
        } else if (a == u"--password") {
            password = value();
            if (!password) return error(QStringLiteral("--password needs a text"));
        } else {
            return error(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    if (password) c.http.password = *password;
    if (c.http.password.isEmpty()) return error(QStringLiteral("the link password must not be empty"));
    const auto backend = backendNamed(backendName);
    if (!backend) return error(QStringLiteral("unknown database backend: %1").arg(backendName));
    c.database.backend = *backend;
    if (*backend == db::Backend::PostgreSQL && c.database.conninfo.empty())
        return error(QStringLiteral("the PostgreSQL backend needs a connection string (conninfo)"));
    c.database.path = resolve(dbPath, dbBase).toStdString();
    c.database.maxConnections = c.http.threads;
    return {c, {}, 0};
}

} // namespace vs::server
