/*
 * Declares each backend's three steps, which backup.cpp chooses between: write a backup file, read
 * a file's mark (nothing when it has none) and restore a file into the live database.
 */
#pragma once
// The backends' halves of backup.h.

#include "server/backup/backup.h"

#include <optional>

namespace vs::server::detail {

void sqliteBackup(const std::string& path, const QString& file);
std::optional<BackupMark> sqliteMark(const QString& file);
void sqliteRestore(const std::string& path, const QString& file);

void pgBackup(const std::string& conninfo, const QString& file);
std::optional<BackupMark> pgMark(const QString& file);
void pgRestore(const std::string& conninfo, const QString& file);

} // namespace vs::server::detail
