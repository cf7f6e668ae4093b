// The server's settings: the database (SQLite by default, PostgreSQL with its connection string from
// the settings file or the command line), the daily backup, the HTTP front's numbers and TLS files,
// where the link password comes from, and the refusal of the well-known password on a network.

#include "server/config/serverconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vs;
using namespace vs::server;

namespace {

// Tests parseServerConfig by writing a [server] section into a settings file in a fresh temporary
// folder. The file's path is passed with --config, together with the case's command-line arguments
// and an environment that holds at most VS_SERVER_PASSWORD. Each test walks a table of cases. A
// refused case must leave ConfigResult::config empty and, where the test checks it, return a
// non-zero exit code (2 in most tests). An accepted case is compared field by field with the
// expected backend, backup, HTTP and SQL limits, TLS paths or password. Paths named in the
// settings resolve against the settings file's folder.
struct Case {
    const char* what;
    const char* ini; // [server] lines of the settings file
    // Extra command-line arguments, placed after --config and its file.
    QStringList args;
    // Whether config must come back set; the last two fields are compared only when it does.
    bool accepted;
    db::Backend backend;
    const char* conninfo;
};

// Throws when the file cannot be opened, so a test stops rather than parsing a settings file that
// was never written.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
    f.write(content);
}

// The command line with a settings file in dir holding these [server] lines; the environment is
// empty unless given, so that the machine's own does not count.
ConfigResult parseWithSettings(const QTemporaryDir& dir, const char* iniLines, const QStringList& args,
                               const QProcessEnvironment& environment = QProcessEnvironment()) {
    // The settings file is always server.ini inside dir, so paths relative to it land under dir.
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("server.ini"));
    // The [server] header is written first, so iniLines hold only key=value lines, and an empty
    // iniLines gives a section with no keys.
    writeFile(ini, QByteArray("[server]\n") + iniLines);
    // The first element fills the program-name place, as argv[0] would.
    return parseServerConfig(QStringList{QStringLiteral("server"), QStringLiteral("--config"), ini} + args,
                             dir.path(), environment);
}

// A null password leaves VS_SERVER_PASSWORD unset. An empty one sets it to empty text, which the
// password test expects to be refused.
QProcessEnvironment environmentWith(const char* password) {
    QProcessEnvironment e;
    if (password) e.insert(QStringLiteral("VS_SERVER_PASSWORD"), QString::fromUtf8(password));
    return e;
}

} // namespace

TEST(ServerConfig, TheBackendAndItsConnectionStringComeFromTheFileOrTheCommandLine) {
    // The default is SQLite with no connection string. backend=pg and pg_conninfo are read as well
    // as the current keys, and command-line values replace the file's. PostgreSQL without a
    // connection string, an unknown backend name, and a flag without its value are all refused.
    const Case cases[] = {
        {"default", "", {}, true, db::Backend::SQLite, ""},
        {"file",
         "backend=postgresql\nconninfo=dbname=shop host=db1\n",
         {},
         true,
         db::Backend::PostgreSQL,
         "dbname=shop host=db1"},
        {"older key",
         "backend=pg\npg_conninfo=dbname=old\n",
         {},
         true,
         db::Backend::PostgreSQL,
         "dbname=old"},
        {"command line over file",
         "backend=sqlite\nconninfo=dbname=a\n",
         {"--backend", "postgresql", "--conninfo", "dbname=b"},
         true,
         db::Backend::PostgreSQL,
         "dbname=b"},
        {"no connection string", "", {"--backend", "postgresql"}, false, db::Backend::SQLite, ""},
        {"unknown backend", "", {"--backend", "oracle"}, false, db::Backend::SQLite, ""},
        {"missing value", "", {"--conninfo"}, false, db::Backend::SQLite, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const ConfigResult r = parseWithSettings(dir, c.ini, c.args);
        // ASSERT stops the whole test at the first case whose acceptance is wrong, printing the
        // parser's message.
        ASSERT_EQ(r.config.has_value(), c.accepted) << c.what << ": " << r.message.toStdString();
        if (!r.config) {
            EXPECT_NE(r.exitCode, 0) << c.what;
            continue;
        }
        EXPECT_EQ(r.config->database.backend, c.backend) << c.what;
        EXPECT_EQ(r.config->database.conninfo, c.conninfo) << c.what;
    }
}

TEST(ServerConfig, TheDailyBackupAndTheBackupTasksAreRead) {
    struct BackupCase {
        const char* what;
        const char* ini;
        QStringList args;
        bool accepted;
        ServerTask task;
        bool daily;
        QTime at;
        const char* folder; // relative to the settings file's folder
        int keep;
    };
    // Defaults: daily backup off, at 02:00, into a backup folder beside the settings file, keeping
    // 7. An hour past 23 or keeping 0 is refused. --backup and --restore each take a file and set
    // the task; both together, or either without a file, is refused.
    const BackupCase cases[] = {
        {"defaults", "", {}, true, ServerTask::Serve, false, QTime(2, 0), "backup", 7},
        {"daily",
         "backup_daily=1\nbackup_time=23:45\nbackup_folder=saved/shop\nbackup_keep=3\n",
         {},
         true,
         ServerTask::Serve,
         true,
         QTime(23, 45),
         "saved/shop",
         3},
        {"seconds",
         "backup_time=4:05:30\n",
         {},
         true,
         ServerTask::Serve,
         false,
         QTime(4, 5, 30),
         "backup",
         7},
        {"bad time", "backup_time=25:00\n", {}, false, {}, false, {}, "", 0},
        {"nothing kept", "backup_keep=0\n", {}, false, {}, false, {}, "", 0},
        {"backup", "", {"--backup", "a.db"}, true, ServerTask::Backup, false, QTime(2, 0), "backup", 7},
        {"restore", "", {"--restore", "a.db"}, true, ServerTask::Restore, false, QTime(2, 0), "backup", 7},
        {"both", "", {"--backup", "a.db", "--restore", "b.db"}, false, {}, false, {}, "", 0},
        {"no file", "", {"--restore"}, false, {}, false, {}, "", 0},
    };
    for (const BackupCase& c : cases) {
        QTemporaryDir dir;
        const ConfigResult r = parseWithSettings(dir, c.ini, c.args);
        ASSERT_EQ(r.config.has_value(), c.accepted) << c.what << ": " << r.message.toStdString();
        if (!r.config) {
            EXPECT_NE(r.exitCode, 0) << c.what;
            continue;
        }
        EXPECT_EQ(r.config->task, c.task) << c.what;
        // c.args[1] is the file after --backup or --restore. It must come back absolute against
        // the current folder, not the settings folder.
        if (c.task != ServerTask::Serve) {
            EXPECT_EQ(r.config->taskFile, QDir::current().absoluteFilePath(c.args[1])) << c.what;
        }
        EXPECT_EQ(r.config->backup.enabled, c.daily) << c.what;
        EXPECT_EQ(r.config->backup.at, c.at) << c.what;
        // Unlike the task file, the backup folder resolves against the settings file's folder:
        // saved/shop becomes dir/saved/shop.
        EXPECT_EQ(r.config->backup.folder, QDir(dir.path()).filePath(QString::fromLatin1(c.folder)))
            << c.what;
        EXPECT_EQ(r.config->backup.keep, c.keep) << c.what;
    }
}

TEST(ServerConfig, TheHttpFrontAndSqlLimitsAreReadInTheirUnitsWithinTheirRanges) {
    struct Numbers {
        int threads;
        qint64 maxBodyBytes;
        int headerTimeoutMs;
        int idleTimeoutMs;
        int maxConnections;
        int sqlReadMs;
        int sqlWriteMs;
    };
    struct NumberCase {
        const char* what;
        const char* ini;
        const char* refusedKey; // the key the error names, or nullptr when accepted
        Numbers expected;
    };
    constexpr qint64 MB = 1024 * 1024;
    // Defaults: 8 threads, 32 MiB bodies, 10 s header and 60 s idle deadlines, 4096 connections,
    // and SQL limits of 30 s for reads and 10 s for writes.
    const Numbers defaults{8, 32 * MB, 10000, 60000, 4096, 30000, 10000};
    // Sizes are read in MiB and times in seconds, then stored in bytes and milliseconds:
    // header_timeout=3 becomes 3000, and max_body_mb=5 becomes 5242880. Zero turns off only the
    // SQL limits; threads, body size, header deadline and connections must be positive. Bodies may
    // be up to 4096 MiB, and a write limit of 86401 s is refused. Non-numbers, fractions and
    // negative values are refused, while an empty value keeps the default.
    const NumberCase cases[] = {
        {"defaults", "", nullptr, defaults},
        {"empty values keep the defaults", "threads=\nsql_read_limit=\n", nullptr, defaults},
        {"all set",
         "threads=32\nmax_body_mb=5\nheader_timeout=3\nidle_timeout=120\nmax_connections=20000\n"
         "sql_read_limit=45\nsql_write_limit=2\n",
         nullptr,
         {32, 5 * MB, 3000, 120000, 20000, 45000, 2000}},
        {"no SQL limits",
         "sql_read_limit=0\nsql_write_limit=0\n",
         nullptr,
         {8, 32 * MB, 10000, 60000, 4096, 0, 0}},
        {"largest body", "max_body_mb=4096\n", nullptr, {8, 4096 * MB, 10000, 60000, 4096, 30000, 10000}},
        {"no workers", "threads=0\n", "threads", {}},
        {"no body", "max_body_mb=0\n", "max_body_mb", {}},
        {"body past the range", "max_body_mb=4097\n", "max_body_mb", {}},
        {"header deadline not a number", "header_timeout=ten\n", "header_timeout", {}},
        {"header deadline of nothing", "header_timeout=0\n", "header_timeout", {}},
        {"negative idle time", "idle_timeout=-1\n", "idle_timeout", {}},
        {"no connections", "max_connections=0\n", "max_connections", {}},
        {"negative read limit", "sql_read_limit=-5\n", "sql_read_limit", {}},
        {"write limit past a day", "sql_write_limit=86401\n", "sql_write_limit", {}},
        {"fraction", "idle_timeout=1.5\n", "idle_timeout", {}},
    };
    for (const NumberCase& c : cases) {
        QTemporaryDir dir;
        const ConfigResult r = parseWithSettings(dir, c.ini, {});
        ASSERT_EQ(r.config.has_value(), c.refusedKey == nullptr) << c.what << ": " << r.message.toStdString();
        if (!r.config) {
            EXPECT_EQ(r.exitCode, 2) << c.what;
            // The refusal message has to name the key that was refused.
            EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.refusedKey))) << c.what;
            continue;
        }
        const HttpOptions& h = r.config->http;
        EXPECT_EQ(h.threads, c.expected.threads) << c.what;
        // The database's connection count must follow the thread count, not max_connections: 32
        // threads give 32.
        EXPECT_EQ(r.config->database.maxConnections, c.expected.threads) << c.what;
        EXPECT_EQ(h.maxBodyBytes, c.expected.maxBodyBytes) << c.what;
        EXPECT_EQ(h.headerTimeoutMs, c.expected.headerTimeoutMs) << c.what;
        EXPECT_EQ(h.idleTimeoutMs, c.expected.idleTimeoutMs) << c.what;
        EXPECT_EQ(h.maxConnections, c.expected.maxConnections) << c.what;
        EXPECT_EQ(r.config->database.clientReadLimitMs, c.expected.sqlReadMs) << c.what;
        EXPECT_EQ(r.config->database.clientWriteLimitMs, c.expected.sqlWriteMs) << c.what;
    }
}

TEST(ServerConfig, TlsFilesComeInPairsRelativeToTheSettingsFile) {
    struct TlsCase {
        const char* what;
        const char* ini;
        bool accepted;
        const char* certificate; // expected, relative to the settings file's folder; "" for none
        const char* key;
    };
    // Paths are relative to the settings folder. A certificate without a key, a key without a
    // certificate, or a named file that does not exist (tls/other.key) is refused.
    const TlsCase cases[] = {
        {"plain HTTP", "", true, "", ""},
        {"both", "tls_certificate=tls/server.crt\ntls_key=tls/server.key\n", true, "tls/server.crt",
         "tls/server.key"},
        {"certificate alone", "tls_certificate=tls/server.crt\n", false, "", ""},
        {"key alone", "tls_key=tls/server.key\n", false, "", ""},
        {"missing key file", "tls_certificate=tls/server.crt\ntls_key=tls/other.key\n", false, "", ""},
    };
    for (const TlsCase& c : cases) {
        QTemporaryDir dir;
        // Both files are created for every case, so the refusal of tls/other.key can only come
        // from its absence.
        QDir(dir.path()).mkdir(QStringLiteral("tls"));
        for (const char* name : {"tls/server.crt", "tls/server.key"})
            writeFile(QDir(dir.path()).filePath(QString::fromLatin1(name)), "PEM");
        const ConfigResult r = parseWithSettings(dir, c.ini, {});
        ASSERT_EQ(r.config.has_value(), c.accepted) << c.what << ": " << r.message.toStdString();
        if (!r.config) {
            // Every TLS refusal message must mention a tls_ key.
            EXPECT_TRUE(r.message.contains(QStringLiteral("tls_"))) << c.what;
            continue;
        }
        const auto expected = [&](const char* relative) {
            // An empty expected path means no file, compared against a null QString.
            return *relative ? QDir(dir.path()).filePath(QString::fromLatin1(relative)) : QString();
        };
        EXPECT_EQ(r.config->http.tls.certificate, expected(c.certificate)) << c.what;
        EXPECT_EQ(r.config->http.tls.key, expected(c.key)) << c.what;
        // TLS must count as on exactly when a certificate is expected.
        EXPECT_EQ(r.config->http.tls.enabled(), *c.certificate != 0) << c.what;
    }
}

TEST(ServerConfig, TheLinkPasswordComesFromTheFirstSourceSet) {
    // In the settings folder: pw.txt holds "from-file" on its first line, crlf.txt "dos" with CRLF,
    // other.txt "other-file".
    struct PasswordCase {
        const char* what;
        const char* ini;
        QStringList args;
        const char* environment; // VS_SERVER_PASSWORD, or nullptr when unset
        const char* password;    // in effect, or nullptr when refused
        bool warned;             // the process-list warning
    };
    // Precedence, highest first: a command-line source, then VS_SERVER_PASSWORD, then
    // server_password_file, then server_password, then the built-in default. Only a file's first
    // line is used, with a CRLF ending removed. Giving both --password and --password-file is
    // refused, and so is a file that cannot be read, an empty environment value or empty settings
    // text, with no fallback to a lower source.
    const PasswordCase cases[] = {
        {"built-in default", "", {}, nullptr, "Varnel", false},
        {"settings text", "server_password=from-ini\n", {}, nullptr, "from-ini", false},
        {"settings file over settings text",
         "server_password=from-ini\nserver_password_file=pw.txt\n",
         {},
         nullptr,
         "from-file",
         false},
        {"line break of a Windows editor", "server_password_file=crlf.txt\n", {}, nullptr, "dos", false},
        {"environment over settings file",
         "server_password_file=pw.txt\n",
         {},
         "from-env",
         "from-env",
         false},
        {"command-line file over environment",
         "",
         {"--password-file", "other.txt"},
         "from-env",
         "other-file",
         false},
        {"command line over environment",
         "server_password=from-ini\n",
         {"--password", "typed"},
         "from-env",
         "typed",
         true},
        {"both command-line sources",
         "",
         {"--password", "a", "--password-file", "pw.txt"},
         nullptr,
         nullptr,
         false},
        {"unreadable settings file", "server_password_file=missing.txt\n", {}, nullptr, nullptr, false},
        {"unreadable command-line file", "", {"--password-file", "missing.txt"}, nullptr, nullptr, false},
        {"empty environment", "server_password=from-ini\n", {}, "", nullptr, false},
        {"empty settings text", "server_password=\n", {}, nullptr, nullptr, false},
        {"no file named", "", {"--password-file"}, nullptr, nullptr, false},
    };
    for (const PasswordCase& c : cases) {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        writeFile(folder.filePath(QStringLiteral("pw.txt")), "from-file\nsecond line\n");
        writeFile(folder.filePath(QStringLiteral("crlf.txt")), "dos\r\n");
        writeFile(folder.filePath(QStringLiteral("other.txt")), "other-file");
        // --password-file names a file from the current folder, as a shell does.
        QStringList args = c.args;
        // indexOf gives -1 when the flag is absent, so fileArg is 0 and nothing changes. When the
        // flag is last, fileArg equals the size and the missing value reaches the parser as given.
        const qsizetype fileArg = args.indexOf(QStringLiteral("--password-file")) + 1;
        if (fileArg > 0 && fileArg < args.size()) args[fileArg] = folder.filePath(args[fileArg]);
        const ConfigResult r = parseWithSettings(dir, c.ini, args, environmentWith(c.environment));
        ASSERT_EQ(r.config.has_value(), c.password != nullptr) << c.what << ": " << r.message.toStdString();
        if (!r.config) {
            EXPECT_EQ(r.exitCode, 2) << c.what;
            continue;
        }
        EXPECT_EQ(r.config->http.password, QString::fromUtf8(c.password)) << c.what;
        // Only the --password case expects a warning. A password typed on the command line shows
        // in the process list, and the warning must point to the file and environment ways
        // instead.
        ASSERT_EQ(r.warnings.size(), c.warned ? 1 : 0) << c.what;
        if (c.warned) {
            EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("process list"))) << c.what;
            EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("--password-file"))) << c.what;
            EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("VS_SERVER_PASSWORD"))) << c.what;
        }
    }
}

TEST(ServerConfig, TheBuiltInPasswordServesThisMachineOnly) {
    struct AddressCase {
        const char* what;
        const char* ini;
        QStringList args;
        const char* environment;
        bool accepted;
    };
    // The built-in password is accepted only when listening on loopback: the default address, any
    // 127.x.x.x, localhost in any letter case, ::1 with or without brackets, and IPv4-mapped
    // 127.0.0.1. Refused are all-address listens, LAN addresses, a host name that only begins with
    // localhost, and the built-in text written into the settings. An own password from the
    // environment or the settings is accepted, as is a --backup run that listens nowhere.
    const AddressCase cases[] = {
        {"default address", "", {}, nullptr, true},
        {"loopback", "", {"--listen", "127.0.0.1:8080"}, nullptr, true},
        {"other loopback", "", {"--listen", "127.20.30.40:8080"}, nullptr, true},
        {"localhost", "", {"--listen", "LocalHost:8080"}, nullptr, true},
        {"IPv6 loopback", "", {"--listen", "::1:8080"}, nullptr, true},
        {"IPv6 loopback in brackets", "", {"--listen", "[::1]:8080"}, nullptr, true},
        {"IPv4-mapped loopback", "", {"--listen", "::ffff:127.0.0.1:8080"}, nullptr, true},
        {"every IPv4 address", "", {"--listen", "0.0.0.0:8080"}, nullptr, false},
        {"every IPv6 address", "", {"--listen", ":::8080"}, nullptr, false},
        {"LAN address", "", {"--listen", "192.168.1.20:8080"}, nullptr, false},
        {"LAN address from the settings file", "listen=10.0.0.5\n", {}, nullptr, false},
        {"host name", "", {"--listen", "localhost.example.com:8080"}, nullptr, false},
        {"IPv4-mapped LAN address", "", {"--listen", "::ffff:192.168.1.20:8080"}, nullptr, false},
        {"default text written out",
         "server_password=Varnel\n",
         {"--listen", "0.0.0.0:8080"},
         nullptr,
         false},
        {"own password from the environment", "", {"--listen", "0.0.0.0:8080"}, "s3cret", true},
        {"own password in the settings", "listen=192.168.1.20\nserver_password=s3cret\n", {}, nullptr, true},
        {"a backup listens nowhere", "", {"--listen", "0.0.0.0:8080", "--backup", "a.db"}, nullptr, true},
    };
    for (const AddressCase& c : cases) {
        QTemporaryDir dir;
        const ConfigResult r = parseWithSettings(dir, c.ini, c.args, environmentWith(c.environment));
        ASSERT_EQ(r.config.has_value(), c.accepted) << c.what << ": " << r.message.toStdString();
        // Accepted cases need no further checks.
        if (r.config) continue;
        EXPECT_EQ(r.exitCode, 2) << c.what;
        // The refusal must name all three ways to give an own password.
        for (const char* way : {"server_password_file", "VS_SERVER_PASSWORD", "server_password="})
            EXPECT_TRUE(r.message.contains(QString::fromLatin1(way))) << c.what << ": " << way;
    }
}
