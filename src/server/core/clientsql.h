#pragma once
// Runs the SQL texts that the client's screens compose (in their Transact-SQL-like dialect).

#include "common/dataset.h"
#include "server/storage/connection.h"

#include <QString>

namespace vs::server {

// One query; its whole result with fields named as the query names them.
DataSet runClientQuery(db::Connection& db, const QString& sql);
// One or more statements, all or nothing.
void runClientStatements(db::Connection& db, const QString& sql);

} // namespace vs::server
