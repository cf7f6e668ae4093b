/*
 * Takes and restores backups through the backend functions, adding the mark on the way out and
 * checking it on the way in. backupDatabase writes the mark through a single-connection Database
 * that is destroyed before the backend copies the file. restoreDatabase lets readBackupMark refuse
 * the file before the backend touches the live data.
 */
#include "server/backup/backup.h"

#include "server/backup/backends.h"
#include "server/schema/schema.h"

#include <QFileInfo>

namespace vs::server {

namespace {

// How far the schema has grown: its tables, columns and indexes counted. Upgrades only add, so a
// database written by a newer program has a higher level.
int schemaLevel() {
    // Each table counts one plus its columns and indexes; a table with 3 columns and 1 index adds
    // 5.
    int level = 0;
    for (const auto& t : schema::tables())
        level += 1 + int(t.columns.size() + t.indexes.size());
    return level;
}

// Done in its own transaction just before the copy, so the copy holds it.
void writeMark(db::Database& database) {
    auto lease = database.acquire();
    db::Connection& c = *lease;
    db::Transaction t(c);
    c.execute("create table if not exists vs_backup_mark(system varchar(40), schema_level integer, "
              "taken_at varchar(19))");
    // The delete keeps exactly one mark row, however many backups were taken before.
    c.execute("delete from vs_backup_mark");
    c.execute("insert into vs_backup_mark(system,schema_level,taken_at) values(?,?,?)",
              db::SqlParams{QString::fromLatin1(kBackupSystem), std::int64_t(schemaLevel()),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    t.commit();
}

BackupError notABackup(const QString& file, const QString& why) {
    return BackupError(QStringLiteral("%1 is not a backup of this system: %2").arg(file, why).toStdString());
}

} // namespace

void backupDatabase(const db::DatabaseConfig& config, const QString& file) {
    // A SQLite path with no file behind it is refused before any database is opened.
    if (config.backend == db::Backend::SQLite && !QFileInfo::exists(QString::fromStdString(config.path)))
        throw BackupError("there is no database at " + config.path);
    db::DatabaseConfig one = config;
    // One connection is enough for the mark, and the block ends it before the copy starts.
    one.maxConnections = 1;
    {
        db::Database database(one);
        writeMark(database);
    }
    if (config.backend == db::Backend::SQLite)
        detail::sqliteBackup(config.path, file);
    else
        detail::pgBackup(config.conninfo, file);
}

BackupMark readBackupMark(db::Backend backend, const QString& file) {
    if (!QFileInfo(file).isFile()) throw notABackup(file, QStringLiteral("no such file"));
    const auto mark = backend == db::Backend::SQLite ? detail::sqliteMark(file) : detail::pgMark(file);
    if (!mark) throw notABackup(file, QStringLiteral("it has no backup mark"));
    if (mark->system != QLatin1String(kBackupSystem))
        throw notABackup(file, QStringLiteral("it was written by %1").arg(mark->system));
    // A lower level is accepted, because upgrades only add; the caller brings the restored schema
    // up to date afterwards.
    if (mark->schemaLevel > schemaLevel())
        throw BackupError(QStringLiteral("%1 was written by a newer program (schema level %2, this one %3)")
                              .arg(file)
                              .arg(mark->schemaLevel)
                              .arg(schemaLevel())
                              .toStdString());
    return *mark;
}

BackupMark restoreDatabase(const db::DatabaseConfig& config, const QString& file) {
    const BackupMark mark = readBackupMark(config.backend, file);
    if (config.backend == db::Backend::SQLite)
        detail::sqliteRestore(config.path, file);
    else
        detail::pgRestore(config.conninfo, file);
    return mark;
}

} // namespace vs::server
