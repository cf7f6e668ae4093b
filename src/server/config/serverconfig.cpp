/*
 * Builds the server's ServerConfig from built-in defaults, then the [server] section of the
 * settings file, then the command line, with the environment also taking part in choosing the link
 * password. parseServerConfig first looks for --config, then lets readIni fill the config through
 * the kNumberSettings table, the TLS pair and the backup schedule while collecting the password
 * sources. Next it applies the other options, picks the password with choosePassword, and checks
 * the backend and database path last. Errors come back as a ConfigResult with no config, the
 * reason followed by the usage text, and code 2. Relative paths from the settings file resolve
 * against its folder; command-line paths resolve against the current directory.
 */
#include "server/config/serverconfig.h"

#include "common/inifile.h"
#include "common/linkdefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <arpa/inet.h>
#include <utility>

namespace vs::server {

namespace {

constexpr const char* kSection = "server";

// Empty and absolute paths pass unchanged. "backup" with base /etc/vs becomes /etc/vs/backup.
QString resolve(const QString& path, const QString& base) {
    if (path.isEmpty() || QDir::isAbsolutePath(path)) return path;
    return QDir(base).filePath(path);
}

// Names are compared case-insensitively, and "pg" counts as postgresql. Anything else gives
// nullopt, which the caller reports as an unknown backend.
std::optional<db::Backend> backendNamed(const QString& name) {
    if (name.compare(u"sqlite", Qt::CaseInsensitive) == 0) return db::Backend::SQLite;
    if (name.compare(u"postgresql", Qt::CaseInsensitive) == 0 ||
        name.compare(u"pg", Qt::CaseInsensitive) == 0)
        return db::Backend::PostgreSQL;
    return std::nullopt;
}

// Every configuration error carries exit code 2 and ends with the usage text.
ConfigResult error(const QString& text) {
    return {std::nullopt, text + u'\n' + serverUsage(), 2};
}

// "02:30" or "02:30:15".
std::optional<QTime> timeOfDay(const QString& text) {
    // The text is trimmed and the formats are tried in order; the first valid time wins. The h
    // forms let a one-digit hour through, and the forms with seconds accept a seconds part.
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
    // Each key falls back to the current value in b. backup_time's fallback is b.at formatted as
    // hh:mm, so an absent key re-parses the existing time.
    b.enabled = ini.readBool(section, QStringLiteral("backup_daily"), b.enabled);
    const QString at = ini.readString(section, QStringLiteral("backup_time"), b.at.toString(u"hh:mm"));
    const auto time = timeOfDay(at);
    if (!time) return QStringLiteral("backup_time must be a time of day such as 02:30, not %1").arg(at);
    b.at = *time;
    // The folder falls back to "backup" beside the settings file, not to b.folder.
    b.folder =
        resolve(ini.readString(section, QStringLiteral("backup_folder"), QStringLiteral("backup")), iniBase);
    b.keep = ini.readInteger(section, QStringLiteral("backup_keep"), b.keep);
    // Because a bad backup_time returns before this point, the first wrong key stops the rest from
    // being read.
    if (b.keep < 1) return QStringLiteral("backup_keep must be at least 1");
    return std::nullopt;
}

// A whole-number key of [server]: its range in its own unit (seconds, MB, ...) and where its
// value is kept, in the unit the program uses (milliseconds, bytes, ...).
struct NumberSetting {
    const char* key;
    int min;
    int max;
    const char* unit;
    // For example, header_timeout=30 has stored 1000, so it is kept as 30000 ms.
    qint64 stored; // one unit of the key in the kept value's unit
    // Used only to show defaults in the usage text.
    qint64 (*get)(const ServerConfig&);
    // Receives the value already multiplied into the kept unit.
    void (*set)(ServerConfig&, qint64);
};

constexpr qint64 kMillisecond = 1000;
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr int kDay = 24 * 3600;

// Each setter except max_body_mb's narrows to int. The ranges keep those values within int:
// idle_timeout at most 86400 s × 1000 = 86,400,000 ms. max_body_mb keeps qint64, since 4096 MB is
// 4,294,967,296 bytes.
const NumberSetting kNumberSettings[] = {
    {"threads", 1, 256, "workers", 1, [](const ServerConfig& c) -> qint64 { return c.http.threads; },
     [](ServerConfig& c, qint64 v) { c.http.threads = int(v); }},
    {"max_body_mb", 1, 4096, "MB", kMegabyte, [](const ServerConfig& c) { return c.http.maxBodyBytes; },
     [](ServerConfig& c, qint64 v) { c.http.maxBodyBytes = v; }},
    {"header_timeout", 1, 3600, "seconds", kMillisecond,
     [](const ServerConfig& c) -> qint64 { return c.http.headerTimeoutMs; },
     [](ServerConfig& c, qint64 v) { c.http.headerTimeoutMs = int(v); }},
    {"idle_timeout", 1, kDay, "seconds", kMillisecond,
     [](const ServerConfig& c) -> qint64 { return c.http.idleTimeoutMs; },
     [](ServerConfig& c, qint64 v) { c.http.idleTimeoutMs = int(v); }},
    {"max_connections", 1, 1000000, "connections", 1,
     [](const ServerConfig& c) -> qint64 { return c.http.maxConnections; },
     [](ServerConfig& c, qint64 v) { c.http.maxConnections = int(v); }},
    {"sql_read_limit", 0, kDay, "seconds, 0 for none", kMillisecond,
     [](const ServerConfig& c) -> qint64 { return c.database.clientReadLimitMs; },
     [](ServerConfig& c, qint64 v) { c.database.clientReadLimitMs = int(v); }},
    {"sql_write_limit", 0, kDay, "seconds, 0 for none", kMillisecond,
     [](const ServerConfig& c) -> qint64 { return c.database.clientWriteLimitMs; },
     [](ServerConfig& c, qint64 v) { c.database.clientWriteLimitMs = int(v); }},
};

// An absent or empty key keeps the default.
std::optional<QString> readNumber(ServerConfig& c, const NumberSetting& n, const IniFile& ini,
                                  const QString& section) {
    // Surrounding spaces are ignored, and a key that is only spaces keeps the default.
    const QString text = ini.readString(section, QString::fromLatin1(n.key)).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    // toInt rejects fractions such as "2.5" and any non-number. The range check then rejects, for
    // example, threads=300.
    const int value = text.toInt(&ok);
    if (!ok || value < n.min || value > n.max)
        return QStringLiteral("%1 must be a whole number from %2 to %3 (%4), not %5")
            .arg(QString::fromLatin1(n.key))
            .arg(n.min)
            .arg(n.max)
            .arg(QString::fromLatin1(n.unit), text);
    // An int times a qint64 is computed in qint64. max_body_mb=16 gives 16 × 1048576 = 16777216
    // bytes.
    n.set(c, value * n.stored);
    return std::nullopt;
}

// tls_certificate and tls_key: both or neither, each a readable file.
std::optional<QString> readTlsFiles(TlsFiles& tls, const IniFile& ini, const QString& section,
                                    const QString& iniBase) {
    // Both paths resolve against the settings file's folder.
    tls.certificate = resolve(ini.readString(section, QStringLiteral("tls_certificate")).trimmed(), iniBase);
    tls.key = resolve(ini.readString(section, QStringLiteral("tls_key")).trimmed(), iniBase);
    if (tls.certificate.isEmpty() != tls.key.isEmpty())
        return QStringLiteral("tls_certificate and tls_key go together: set both (PEM files) or neither");
    // Readability is checked now, while the configuration is read. The first unreadable file is
    // the one reported.
    for (const auto& [key, path] : {std::pair{"tls_certificate", tls.certificate}, {"tls_key", tls.key}})
        if (!path.isEmpty() && !QFileInfo(path).isReadable())
            return QStringLiteral("%1: cannot read %2").arg(QString::fromLatin1(key), path);
    return std::nullopt;
}

// Where the link password may come from, highest first once the environment is added.
struct PasswordSettings {
    std::optional<QString> commandLine;     // --password TEXT
    std::optional<QString> commandLineFile; // --password-file FILE
    // Already resolved against the settings file's folder.
    std::optional<QString> settingsFile;    // server_password_file, resolved
    std::optional<QString> settingsText;    // server_password
};

// Reads the INI file; values absent there keep the defaults. Says what is wrong in it, if anything.
std::optional<QString> readIni(ServerConfig& c, const QString& file, QString& backendName, QString& dbPath,
                               PasswordSettings& password) {
    const IniFile ini(file);
    const QString section = QString::fromLatin1(kSection);
    const QString iniBase = QFileInfo(file).absolutePath();
    // listen and port fall back to the defaults in c. The port is not range-checked here.
    c.http.address = ini.readString(section, QStringLiteral("listen"), c.http.address);
    c.http.port = ini.readInteger(section, QStringLiteral("port"), c.http.port);
    // Only a present key is recorded. A present but empty server_password is therefore kept, and
    // it is refused later as an empty password if it is the source chosen.
    if (ini.valueExists(section, QStringLiteral("server_password")))
        password.settingsText = ini.readString(section, QStringLiteral("server_password"));
    const QString passwordFile = ini.readString(section, QStringLiteral("server_password_file")).trimmed();
    if (!passwordFile.isEmpty()) password.settingsFile = resolve(passwordFile, iniBase);
    // Backend and database are kept as text so the command line can still replace them. They are
    // checked and resolved afterwards.
    backendName = ini.readString(section, QStringLiteral("backend"), backendName);
    dbPath = ini.readString(section, QStringLiteral("database"), dbPath);
    // conninfo, or pg_conninfo as older settings files call it
    const QString conninfo = ini.readString(section, QStringLiteral("pg_conninfo"));
    c.database.conninfo = ini.readString(section, QStringLiteral("conninfo"), conninfo).toStdString();
    c.demo = ini.readBool(section, QStringLiteral("demo"), c.demo);
    // Checks run in order: numbers, then the TLS pair, then the backup schedule. The first wrong
    // key ends the read.
    for (const NumberSetting& n : kNumberSettings)
        if (auto wrong = readNumber(c, n, ini, section)) return wrong;
    if (auto wrong = readTlsFiles(c.http.tls, ini, section, iniBase)) return wrong;
    return readBackupSchedule(c.backup, ini, section, iniBase);
}

// The first line of a password file, without its line break; nullopt when it cannot be read.
std::optional<QString> firstLineOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // readLine stops at the first line break. Removing \n and then \r also handles CRLF files. An
    // empty file gives an empty password, which parseServerConfig refuses.
    QByteArray line = f.readLine();
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// The link password in effect and where it came from (for the error texts).
struct PasswordChoice {
    QString password;
    QString origin;
    std::optional<QString> error;
};

PasswordChoice passwordFromFile(const QString& path, const QString& origin) {
    // A file that can be opened always wins, even when its first line is empty.
    if (auto line = firstLineOf(path)) return {*line, origin, std::nullopt};
    return {{}, origin, QStringLiteral("%1: cannot read the password file %2").arg(origin, path)};
}

PasswordChoice choosePassword(const PasswordSettings& s, const QProcessEnvironment& environment) {
    const QString variable = QString::fromLatin1(kPasswordVariable);
    // The two command-line sources together are an error before either one is read.
    if (s.commandLine && s.commandLineFile)
        return {{}, {}, QStringLiteral("--password and --password-file go alone: give one of them")};
    if (s.commandLine) return {*s.commandLine, QStringLiteral("--password"), std::nullopt};
    if (s.commandLineFile) return passwordFromFile(*s.commandLineFile, QStringLiteral("--password-file"));
    // A set variable counts even when it is empty, and is then refused as an empty password.
    if (environment.contains(variable)) return {environment.value(variable), variable, std::nullopt};
    if (s.settingsFile) return passwordFromFile(*s.settingsFile, QStringLiteral("server_password_file"));
    if (s.settingsText) return {*s.settingsText, QStringLiteral("server_password"), std::nullopt};
    // parseServerConfig refuses this fallback on an address that is not loopback when serving.
    return {QString::fromLatin1(kDefaultServerPassword), QStringLiteral("the built-in default"),
            std::nullopt};
}

// Added to the warnings whenever --password was given, whether or not it is the password used.
QString commandLinePasswordWarning() {
    return QStringLiteral("warning: --password shows the link password to every user of this machine in the "
                          "process list; use --password-file FILE (or server_password_file in the settings "
                          "file) or the environment variable %1 instead")
        .arg(QString::fromLatin1(kPasswordVariable));
}

// Every installation knows the built-in password: it is good for this machine alone.
QString defaultPasswordOnNetwork(const QString& address, const QString& configFile) {
    // Returned with code 2 and without the usage text, since the options themselves were valid.
    return QStringLiteral(
               "VarnelSoft_Member_Server: will not listen on %1 with the built-in default link password,\n"
               "which every installation knows; %1 is reachable from the network.\n"
               "Set a password of your own, in one of these ways:\n"
               "  server_password_file=FILE in the [server] section of %2\n"
               "    (its first line; keep it readable by the server's account only)\n"
               "  the environment variable %3\n"
               "  server_password=TEXT in the [server] section of %2\n"
               "and set the same server_password in the [user] section of each counter's SysSetup.ini.\n"
               "(Listening on 127.0.0.1 only, the default password is allowed.)\n")
        .arg(address, configFile, QString::fromLatin1(kPasswordVariable));
}

// The usage lines of the whole-number keys, their ranges and defaults from the table.
QString numberSettingsUsage() {
    // Defaults come from a default-constructed ServerConfig, divided back into the key's unit. For
    // example, header timeout milliseconds are divided by 1000 to show seconds.
    const ServerConfig defaults;
    QString text;
    for (const NumberSetting& n : kNumberSettings)
        text += QStringLiteral("  %1=%2..%3 (%4; default %5)\n")
                    .arg(QString::fromLatin1(n.key))
                    .arg(n.min)
                    .arg(n.max)
                    .arg(QString::fromLatin1(n.unit))
                    .arg(n.get(defaults) / n.stored);
    return text;
}

} // namespace

QString serverUsage() {
    return QStringLiteral(
               "Usage: VarnelSoft_Member_Server [options]\n"
               "  --config FILE        settings file (default: VarnelSoft_Member_Server.ini beside the "
               "program)\n"
               "  --listen ADDR:PORT   address and port to serve (port 0 picks a free port and prints it)\n"
               "  --database PATH      SQLite database file (default: data/member.db beside the program)\n"
               "  --backend NAME       sqlite (default) or postgresql\n"
               "  --conninfo TEXT      PostgreSQL connection string, e.g. \"host=127.0.0.1 dbname=member\"\n"
               "  --password-file FILE link password: the first line of FILE\n"
               "  --password TEXT      link password (shown in the process list: prefer --password-file)\n"
               "  --demo               fill a new database with a small demo shop\n"
               "  --backup FILE        write a backup of the database to FILE, then end\n"
               "  --restore FILE       replace the database with the backup in FILE, then end\n"
               "  --help               this text\n"
               "The link password: the command line, else the environment variable %1, else the first line\n"
               "of server_password_file, else server_password of the settings file, else the built-in\n"
               "default (allowed on a loopback address only).\n"
               "Settings file, section [server]: listen, port, backend, database, conninfo, demo,\n"
               "  server_password_file, server_password, tls_certificate and tls_key (PEM files, both or\n"
               "  neither), backup_daily, backup_time, backup_folder, backup_keep, and\n")
               .arg(QString::fromLatin1(kPasswordVariable)) +
           numberSettingsUsage();
}

// Brackets around an IPv6 literal are removed first. localhost, any 127.x.x.x, ::1 and
// ::ffff:127.x.x.x count as loopback. Other host names, an empty text and other addresses give
// false.
bool isLoopbackAddress(const QString& address) {
    QString host = address.trimmed();
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // Bytes 12 to 15 of a v4-mapped address hold the IPv4 address, so byte 12 is its first octet.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

ConfigResult parseServerConfig(const QStringList& arguments, const QString& programDir,
                               const QProcessEnvironment& environment) {
    ServerConfig c;
    // By default the settings file lies beside the program.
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
    PasswordSettings passwords;
    if (const auto wrong = readIni(c, c.configFile, backendName, dbPath, passwords))
        return error(QStringLiteral("%1: %2").arg(c.configFile, *wrong));
    // The database path starts relative to the settings folder; --database switches it to the
    // current directory.
    QString dbBase = iniBase;

    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Taking a value advances i, so the value is never parsed as an option. At the end of the
        // list it returns nullopt and i is unchanged.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (a == u"--help" || a == u"-h") return {std::nullopt, serverUsage(), 0};
        if (a == u"--demo") {
            c.demo = true;
        } else if (a == u"--config") {
            // Skips the file name already taken in the first pass.
            ++i;
        } else if (a == u"--listen") {
            const auto v = value();
            // Splitting at the last colon lets "[::1]:8080" give address "[::1]" and port 8080.
            // With no value or no colon, ok stays false and the error returns before v is used.
            // Port 0 passes.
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
            // A second --backup or --restore is refused, whichever of the two came first.
            if (c.task != ServerTask::Serve) return error(QStringLiteral("--backup and --restore go alone"));
            c.task = a == u"--backup" ? ServerTask::Backup : ServerTask::Restore;
            // The file is made absolute against the current directory.
            c.taskFile = QDir::current().absoluteFilePath(*v);
        } else if (a == u"--password") {
            passwords.commandLine = value();
            if (!passwords.commandLine) return error(QStringLiteral("--password needs a text"));
        } else if (a == u"--password-file") {
            const auto v = value();
            if (!v) return error(QStringLiteral("--password-file needs a file"));
            passwords.commandLineFile = QDir::current().absoluteFilePath(*v);
        } else {
            return error(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    // The password is chosen only after all options are read, since --password may come anywhere.
    const PasswordChoice password = choosePassword(passwords, environment);
    if (password.error) return error(*password.error);
    if (password.password.isEmpty())
        return error(QStringLiteral("the link password (from %1) must not be empty").arg(password.origin));
    c.http.password = password.password;
    // The built-in password is refused only when serving; --backup and --restore run with it on
    // any address.
    if (c.task == ServerTask::Serve && c.http.password == QString::fromLatin1(kDefaultServerPassword) &&
        !isLoopbackAddress(c.http.address))
        return {std::nullopt, defaultPasswordOnNetwork(c.http.address, c.configFile), 2};
    const auto backend = backendNamed(backendName);
    if (!backend) return error(QStringLiteral("unknown database backend: %1").arg(backendName));
    c.database.backend = *backend;
    if (*backend == db::Backend::PostgreSQL && c.database.conninfo.empty())
        return error(QStringLiteral("the PostgreSQL backend needs a connection string (conninfo)"));
    c.database.path = resolve(dbPath, dbBase).toStdString();
    // The database gets as many connections as there are HTTP worker threads.
    c.database.maxConnections = c.http.threads;
    ConfigResult result{c, {}, 0};
    // The warning accompanies a successful result rather than stopping it.
    if (passwords.commandLine) result.warnings << commandLinePasswordWarning();
    return result;
}

} // namespace vs::server
