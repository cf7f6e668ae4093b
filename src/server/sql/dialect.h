#pragma once
// The client composes SQL in a Transact-SQL-like dialect; these functions run it on the
// server's own database engine. The rewrite works on tokens, so text inside literals, quoted
// names and comments is never changed.

#include "server/schema/backend.h"
#include "server/sql/resulttype.h"
#include "server/sql/syntax.h"

#include <string>
#include <string_view>
#include <vector>

namespace vs::sql {

// The statements of a text, split on ';' outside literals, names and comments; each trimmed,
// empty ones (blanks and comments only) left out.
std::vector<std::string> splitStatements(std::string_view text);

// The statements of a text, parsed: split on top-level ';', empty ones left out. The server
// parses a client's text once; every later step works on these.
std::vector<Parsed> parseStatements(std::string_view text);

// A SELECT, or a WITH whose main statement is a SELECT.
bool isQuery(std::string_view statement);

// The statement (or statements) rewritten for the backend:
//  - functions: left, right, len, isnull, getdate, substring, charindex, convert, cast, year,
//    month, day, datediff, dateadd, ceiling; TOP n becomes LIMIT n;
//  - [name] becomes "name", N'text' becomes 'text', "delete Table where" gains its FROM;
//  - '+' joining texts becomes '||' (an operand is a literal, a text function or a text column);
//  - a flag compared with -1, 0, 1, true or false is compared by its truth, so a flag stored as
//    -1 and one stored as 1 are both selected by "=1", "<>0" and "=-1";
//  - unqualified names that several tables of a FROM list have are qualified by the first one.
// PostgreSQL also gets LIKE as ILIKE (the client's dialect compares text ignoring case) and
// explicit quoted aliases on the outermost select list, so fields keep the names the query
// gives them. Throws DialectError.
std::string translate(std::string_view tsql, Backend backend);

// One parsed statement translated for the backend, and what its result fields hold.
struct Translation {
    Parsed statement;
    // For a query: what the schema says of each result field (sql/resulttype.h). Empty when the
    // fields cannot be told one by one (a "*" over a derived table) or for other statements.
    ResultTypes resultTypes;
};
Translation translateStatement(Parsed statement, Backend backend);

} // namespace vs::sql
