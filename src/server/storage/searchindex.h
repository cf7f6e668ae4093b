#pragma once
// The goods search index: trigram indexes over the four texts the counter searches goods by
// (code, name, short code, barcode), so "contains" searches of a large catalogue do not scan
// every goods.
// - SQLite: one FTS5 table with the trigram tokenizer, holding no data of its own (external
//   content: the Goods rows), kept current by triggers whatever writes the goods; the server turns
//   the screens' contains-searches into lookups in it (sql/goodssearch.h). It refers to goods by
//   rowid: anything that may renumber rowids (VACUUM) must be followed by rebuildGoodsSearchIndex.
// - PostgreSQL: a GIN trigram index (pg_trgm) per text, which answers the translated ILIKE
//   searches as they are. When the database refuses the pg_trgm extension (no right to create
//   it), the server says so in its log and searches scan.

#include "server/storage/backend.h"
#include "server/storage/connection.h"

#include <string>
#include <vector>

namespace vs::db {

inline constexpr const char* kGoodsSearchIndex = "Goods_fts";

// Creates the index (filled from the goods already there) and its triggers when missing.
// Returns the statements run. Runs inside the caller's transaction.
std::vector<std::string> ensureGoodsSearchIndex(Connection& c);

// Refills the index from the Goods rows.
void rebuildGoodsSearchIndex(Connection& c);

} // namespace vs::db
