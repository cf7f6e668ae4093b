#pragma once
// The operation log (Log_Work) that the settings page shows.

#include "server/storage/connection.h"

#include <QString>

namespace vs::server {

// Adds one row: the moment, what was done, and by whom. Runs inside the caller's transaction.
void writeWorkLog(db::Connection& db, const QString& content, const QString& operatorName);

} // namespace vs::server
