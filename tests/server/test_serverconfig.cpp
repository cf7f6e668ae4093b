// Choosing the database: SQLite by default, PostgreSQL with its connection string from the settings
// file or the command line.

#include "server/config/serverconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vs;
using namespace vs::server;

namespace {

struct Case {
    const char* what;
    const char* ini; // [server] lines of the settings file
    QStringList args;
    bool accepted;
    db::Backend backend;
    const char* conninfo;
};

// The command line with a settings file in dir holding these [server] lines.
ConfigResult parseWithSettings(const QTemporaryDir& dir, const char* iniLines, const QStringList& args) {
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("server.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the settings file");
    f.write(QByteArray("[server]\n") + iniLines);
    f.close();
    return parseServerConfig(QStringList{QStringLiteral("server"), QStringLiteral("--config"), ini} + args,
                             dir.path());
}

} // namespace

TEST(ServerConfig, TheBackendAndItsConnectionStringComeFromTheFileOrTheCommandLine) {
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
        if (c.task != ServerTask::Serve) {
            EXPECT_EQ(r.config->taskFile, QDir::current().absoluteFilePath(c.args[1])) << c.what;
        }
        EXPECT_EQ(r.config->backup.enabled, c.daily) << c.what;
        EXPECT_EQ(r.config->backup.at, c.at) << c.what;
        EXPECT_EQ(r.config->backup.folder, QDir(dir.path()).filePath(QString::fromLatin1(c.folder)))
            << c.what;
        EXPECT_EQ(r.config->backup.keep, c.keep) << c.what;
    }
}
