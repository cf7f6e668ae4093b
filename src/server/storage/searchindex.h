#pragma once
// The goods search index: a trigram full-text index over the four texts the counter searches
// goods by (code, name, short code, barcode), so "contains" searches of a large catalogue do not
// scan every goods. SQLite only (FTS5 with the trigram tokenizer); it holds no data of its own
// (external content: the Goods rows) and triggers keep it current whatever writes the goods.
//
// The index refers to goods by rowid. Anything that may renumber rowids (VACUUM) must be followed
// by rebuildGoodsSearchIndex.

#include "server/storage/backend.h"
#include "server/storage/connection.h"

#include <string>
#include <vector>

namespace vs::db {

inline constexpr const char* kGoodsSearchIndex = "Goods_fts";

// The statements that create the index and its triggers; empty for backends without it.
std::vector<std::string> goodsSearchIndexStatements(Backend backend);

// Creates the index (filled from the goods already there) and its triggers when missing.
// Returns the statements run. Runs inside the caller's transaction.
std::vector<std::string> ensureGoodsSearchIndex(Connection& c);

// Refills the index from the Goods rows.
void rebuildGoodsSearchIndex(Connection& c);

} // namespace vs::db
