#pragma once
// The counter's goods searches ("G_id like '%X%' or G_Name like '%X%' or ...") answered from the
// goods search index instead of a scan of every goods. The rewrite keeps the meaning exactly: it
// applies only when the index can answer the same rows (a plain substring of three characters or
// more), and otherwise leaves the statement as it was.

#include <string>
#include <string_view>

namespace vs::sql {

// statement: one SQLite statement as the translator wrote it. Returns it with every
// parenthesised goods "contains" group of a SELECT over Goods turned into an index lookup.
std::string useGoodsSearchIndex(std::string_view statement);

} // namespace vs::sql
