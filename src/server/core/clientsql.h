#pragma once
// Runs the SQL texts that the client's screens compose (in their Transact-SQL-like dialect).
// A text is parsed once; the password writes, the translation (through a cache), the search-index
// lookup and the money typing of the result all work on that parsed form.

#include "common/dataset.h"
#include "server/storage/connection.h"

#include <QString>

namespace vs::server {

// The shortcuts a client's SQL may take. Each gives exactly the result of the plain statement;
// tests turn them off to prove it.
struct ClientSqlOptions {
    bool translationCache = true;
    bool searchIndexes = true;
};

// One query; its whole result with fields named as the query names them and money typed as money.
DataSet runClientQuery(db::Connection& db, const QString& sql, const ClientSqlOptions& options = {});
// One or more statements, all or nothing.
void runClientStatements(db::Connection& db, const QString& sql, const ClientSqlOptions& options = {});

} // namespace vs::server
