// Choosing the database: SQLite by default, PostgreSQL with its connection string from the settings
// file or the command line.

#include "server/config/serverconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        const QString ini = QDir(dir.path()).filePath(QStringLiteral("server.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[server]\n") + c.ini);
        f.close();
        const ConfigResult r = parseServerConfig(
            QStringList{QStringLiteral("server"), QStringLiteral("--config"), ini} + c.args, dir.path());
        ASSERT_EQ(r.config.has_value(), c.accepted) << c.what << ": " << r.message.toStdString();
        if (!r.config) {
            EXPECT_NE(r.exitCode, 0) << c.what;
            continue;
        }
        EXPECT_EQ(r.config->database.backend, c.backend) << c.what;
        EXPECT_EQ(r.config->database.conninfo, c.conninfo) << c.what;
    }
}
