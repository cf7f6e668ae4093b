#include "server/backup/backends.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace vs::server::detail {

namespace {

// One open SQLite file, closed when it goes.
class SqliteFile {
public:
    SqliteFile(const std::string& path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("cannot open " + path);
        sqlite3_busy_timeout(db_, 10000);
    }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return db_; }
    void execute(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw BackupError(what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    }

private:
    sqlite3* db_ = nullptr;
};

// Copies the whole of `from` into `to` in one step: one read transaction on the source and the
// write lock on the destination for the whole copy. Waits while another connection writes.
void copyDatabase(SqliteFile& from, SqliteFile& to) {
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b) to.fail("cannot start the copy");
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 200; ++tries) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) to.fail("the copy failed");
}

QString text(sqlite3_stmt* s, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p ? QString::fromUtf8(p) : QString();
}

} // namespace

void sqliteBackup(const std::string& path, const QString& file) {
    // Written beside the target and renamed, so a failed backup leaves no half file under its name.
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        SqliteFile live(path, SQLITE_OPEN_READWRITE); // reads only; a WAL file is read through its index
        SqliteFile copy(partial.toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyDatabase(live, copy);
        // A backup is one self-contained file, readable without a write-ahead log beside it.
        copy.execute("PRAGMA journal_mode=DELETE");
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) throw BackupError("cannot write " + file.toStdString());
}

std::optional<BackupMark> sqliteMark(const QString& file) {
    SqliteFile backup(file.toStdString(), SQLITE_OPEN_READONLY);
    sqlite3_stmt* s = nullptr;
    // Fails on a file that is not an SQLite database and on one without the mark table.
    if (sqlite3_prepare_v2(backup.handle(), "select system,schema_level,taken_at from vs_backup_mark", -1, &s,
                           nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<BackupMark> mark;
    if (sqlite3_step(s) == SQLITE_ROW) mark = BackupMark{text(s, 0), sqlite3_column_int(s, 1), text(s, 2)};
    sqlite3_finalize(s);
    return mark;
}

void sqliteRestore(const std::string& path, const QString& file) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    SqliteFile backup(file.toStdString(), SQLITE_OPEN_READONLY);
    SqliteFile live(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyDatabase(backup, live);
    // The live file stays in write-ahead-log mode, as the server keeps it.
    live.execute("PRAGMA journal_mode=WAL");
}

} // namespace vs::server::detail
