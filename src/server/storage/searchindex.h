#pragma once
// The search indexes: trigram indexes over the texts the counter searches goods and members by,
// so "contains" searches of a large catalogue or member list do not scan every row.
// - SQLite: one FTS5 table with the trigram tokenizer per searched table, holding no data of its
//   own (external content: the table's rows), kept current by triggers whatever writes the rows;
//   the server turns the screens' contains-searches into lookups in it (sql/textsearch.h). It
//   refers to rows by rowid: anything that may renumber rowids (VACUUM) must be followed by
//   rebuildSearchIndexes.
// - PostgreSQL: a GIN trigram index (pg_trgm) per searched text, which answers the translated
//   ILIKE searches as they are. When the database refuses the pg_trgm extension (no right to
//   create it), the server says so in its log and searches scan.

#include "server/schema/backend.h"
#include "server/schema/searchtables.h"
#include "server/storage/connection.h"

#include <string>
#include <vector>

namespace vs::db {

// Creates the indexes (filled from the rows already there) and their triggers when missing.
// Returns the statements run. Runs inside the caller's transaction.
std::vector<std::string> ensureSearchIndexes(Connection& c);

// Refills the SQLite indexes from their tables.
void rebuildSearchIndexes(Connection& c);

} // namespace vs::db
