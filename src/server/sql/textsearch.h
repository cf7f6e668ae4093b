#pragma once
// The counter's "contains" searches of goods and members ("G_id like '%X%' or G_Name like '%X%'
// or ...") answered from the search indexes (storage/searchindex.h) instead of a scan of every
// row. The rewrite keeps the meaning exactly: it applies only when the index gives the very rows
// the scan gives (a plain substring of three characters or more, every column one the index
// holds), and otherwise leaves the statement as it was. SQLite only.

#include <string>
#include <string_view>

namespace vs::sql {

// statement: one SQLite statement as the translator wrote it. Returns it with the contains-search
// of a SELECT over one indexed table — a parenthesised group, or a WHERE clause that is nothing
// else — turned into an index lookup.
std::string useSearchIndexes(std::string_view statement);

} // namespace vs::sql
