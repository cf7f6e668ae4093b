#pragma once
// The texts the counter searches goods and members by: which columns of which table, and the
// SQLite index table that holds their trigrams. The indexes themselves are made and refilled by
// storage/searchindex.h; the rewrite of the screens' searches into lookups is sql/textsearch.h.

#include <string_view>
#include <vector>

namespace vs::db {

// One searched table: the texts its searches look into, and its SQLite index table.
struct SearchIndex {
    std::string_view table;
    std::string_view index; // the FTS5 table (SQLite)
    std::vector<std::string_view> columns;
};

// Goods by code, name, short code and barcode; members by card number, name, short code, phone
// and inner card number.
const std::vector<SearchIndex>& searchIndexes();

} // namespace vs::db
