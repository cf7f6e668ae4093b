#pragma once
// The counter's "contains" searches of goods and members ("G_id like '%X%' or G_Name like '%X%'
// or ...") answered from the search indexes (storage/searchindex.h) instead of a scan of every
// row. The index only narrows the rows: the search stays as written on the rows it gives, so the
// result is exactly the scan's. It applies where the index finds every row the search can match (a
// plain substring of three characters or more, every column one the index holds) and otherwise
// leaves the statement as it was. SQLite only.

#include "server/sql/syntax.h"

#include <string>
#include <string_view>

namespace vs::sql {

// statement: one SQLite statement as the translator wrote it. Turns the contains-search of a
// SELECT over one indexed table — a parenthesised group, or a WHERE clause that is nothing else —
// into "(index lookup and (the search))". True when it changed the statement.
bool useSearchIndexes(Parsed& statement);
// The same on the statement's text.
std::string useSearchIndexes(std::string_view statement);

} // namespace vs::sql
