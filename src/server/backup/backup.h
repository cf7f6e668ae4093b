#pragma once
// Backups of the shop's database, taken and restored by the server program itself.
// - SQLite: the online backup API. A backup is a consistent copy even while a server is saving
//   sales on the same file; a restore writes the backup into the live file in one step under the
//   database's write lock, so a running server's connections see the old shop or the restored
//   one, never a mix, and nobody has to stop it first.
// - PostgreSQL: pg_dump in its custom format and pg_restore in one transaction, with the tools of
//   the installed PostgreSQL; the password goes to them through the environment.
// Every backup carries a mark (the table vs_backup_mark: this system's name and schema level). A
// restore reads the mark from the file before it touches the live data and refuses a file
// without it, or one written by a newer program.

#include "server/storage/database.h"

#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace vs::server {

// The backup or restore could not be done; what() says why. Nothing live was changed.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a backup says of itself.
struct BackupMark {
    QString system;
    int schemaLevel = 0;
    QString takenAt; // "yyyy-MM-dd hh:mm:ss"
};

// The name every backup of this system carries.
inline constexpr const char* kBackupSystem = "VarnelSoft Member";

// Writes a backup of the database to file (replaced when it exists).
void backupDatabase(const db::DatabaseConfig& database, const QString& file);

// The mark of a backup file; BackupError when the file is not a backup of this system.
BackupMark readBackupMark(db::Backend backend, const QString& file);

// Replaces the whole database with the backup in file, after checking its mark, and returns the
// mark. The schema is as the backup has it: bring it up to date as at start-up afterwards.
BackupMark restoreDatabase(const db::DatabaseConfig& database, const QString& file);

} // namespace vs::server
