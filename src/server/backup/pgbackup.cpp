/*
 * Carries out the PostgreSQL backups by running pg_dump and pg_restore as child processes.
 * toolLink turns the connection string into a command-line conninfo plus an environment holding
 * the password. pgTool chooses the binary, and runTool or mustRun start it and wait for it without
 * a time limit. pgBackup dumps into a .partial file that then replaces the target, pgMark reads
 * the mark's row out of an archive, and pgRestore replaces the database's contents in one
 * transaction.
 */
#include "server/backup/backends.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <libpq-fe.h>

namespace vs::server::detail {

namespace {

// The tools of the newest PostgreSQL installed, else the ones on the PATH.
QString pgTool(const QString& name) {
    // The highest numeric directory with an executable tool wins: with 14 and 16 both present,
    // 16/bin/pg_dump is chosen. Non-numeric names read as 0 and can never win.
    QString best;
    int bestVersion = 0;
    const QDir installed(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& entry : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString tool = installed.filePath(entry + QStringLiteral("/bin/") + name);
        if (entry.toInt() > bestVersion && QFileInfo(tool).isExecutable()) {
            bestVersion = entry.toInt();
            best = tool;
        }
    }
    // The PATH is searched only when no installed version has the tool; if neither has it, this
    // throws.
    if (best.isEmpty()) best = QStandardPaths::findExecutable(name);
    if (best.isEmpty()) throw BackupError(name.toStdString() + " is not installed (PostgreSQL client tools)");
    return best;
}

// Backslashes are escaped before quotes so that the added backslashes are not doubled: o'k becomes
// 'o\'k'.
QString quotedValue(const char* value) {
    QString v = QString::fromUtf8(value);
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// The connection string split into what may go on a command line and the password, which goes
// to the tools through the environment only.
struct ToolLink {
    QString conninfo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

ToolLink toolLink(const std::string& conninfo) {
    char* error = nullptr;
    // On failure libpq may fill error, which is freed after being copied into the message.
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        const std::string why = error ? error : "out of memory";
        PQfreemem(error);
        throw BackupError("bad PostgreSQL connection string: " + why);
    }
    ToolLink link;
    QStringList parts;
    // The option array ends at an entry with a null keyword; options without a value are left out.
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        // The password goes into the copied environment as PGPASSWORD and never into the conninfo
        // passed as an argument.
        if (qstrcmp(o->keyword, "password") == 0)
            link.environment.insert(QStringLiteral("PGPASSWORD"), QString::fromUtf8(o->val));
        else
            parts << QString::fromUtf8(o->keyword) + u'=' + quotedValue(o->val);
    }
    PQconninfoFree(options);
    link.conninfo = parts.join(u' ');
    return link;
}

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

ToolRun runTool(const QString& name, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess p;
    p.setProcessEnvironment(environment);
    // pgTool may throw BackupError before any process is started.
    p.start(pgTool(name), arguments);
    if (!p.waitForStarted()) throw BackupError("cannot start " + name.toStdString());
    p.waitForFinished(-1);
    ToolRun r;
    // A tool that crashed counts as exit code -1, so mustRun treats it as failed.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

ToolRun mustRun(const QString& name, const QStringList& arguments, const QProcessEnvironment& environment) {
    ToolRun r = runTool(name, arguments, environment);
    // Any nonzero exit becomes a BackupError carrying the tool's trimmed standard error.
    if (r.exitCode != 0) throw BackupError(name.toStdString() + " failed: " + r.err.trimmed().toStdString());
    return r;
}

} // namespace

void pgBackup(const std::string& conninfo, const QString& file) {
    const ToolLink link = toolLink(conninfo);
    // The dump goes to file.partial first, so a failed dump never replaces an earlier backup at
    // file.
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    QDir().mkpath(QFileInfo(file).absolutePath());
    mustRun(QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--file"), partial, QStringLiteral("--dbname"),
             link.conninfo},
            link.environment);
    // The old file is removed first because QFile::rename does not overwrite an existing target.
    QFile::remove(file);
    if (!QFile::rename(partial, file)) throw BackupError("cannot write " + file.toStdString());
}

std::optional<BackupMark> pgMark(const QString& file) {
    // The mark table's rows as the archive would load them; fails on a file that is no archive.
    const ToolRun r = runTool(QStringLiteral("pg_restore"),
                              {QStringLiteral("--data-only"), QStringLiteral("--table=vs_backup_mark"),
                               QStringLiteral("--file=-"), file},
                              QProcessEnvironment::systemEnvironment());
    if (r.exitCode != 0) return std::nullopt;
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    // The line after "COPY … vs_backup_mark" holds the first row, tab-separated as system, level
    // and taken_at; only that row is read, and writeMark keeps just one.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(u"COPY ") || !lines[i].contains(u"vs_backup_mark")) continue;
        const QStringList values = lines[i + 1].split(u'\t');
        // A row without exactly three columns is not a mark.
        if (values.size() != 3) return std::nullopt;
        return BackupMark{values[0], values[1].toInt(), values[2]};
    }
    return std::nullopt;
}

void pgRestore(const std::string& conninfo, const QString& file) {
    const ToolLink link = toolLink(conninfo);
    // Everything the archive holds is dropped and loaded again in one transaction: a failure
    // leaves the database as it was.
    mustRun(QStringLiteral("pg_restore"),
            {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
             QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
             QStringLiteral("--exit-on-error"), QStringLiteral("--dbname"), link.conninfo, file},
            link.environment);
}

} // namespace vs::server::detail
