#pragma once
// The operation log (Log_Work) as the settings page's viewer and GetLog read it: the entries of a
// period whose text holds a filter, newest first.

#include <QString>

namespace vs {

// Entries logged from `from` to `to` (date-time texts, both included) whose Content holds the
// trimmed filter literally (its %, _ and \ are text, not patterns); an empty filter finds all.
QString operationLogSql(const QString& from, const QString& to, const QString& contentFilter);

// Clearing the log removes every entry, whatever the viewer lists.
inline constexpr const char* kClearOperationLogSql = "delete from Log_Work";

} // namespace vs
