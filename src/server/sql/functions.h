#pragma once
// T-SQL functions rewritten into the backend's own: left, right, len, isnull, getdate, substring,
// charindex, convert, cast, year, month, day, datediff, dateadd, ceiling (and, for PostgreSQL,
// round and iif).

#include "server/sql/analysis.h"

namespace vs::sql {

// Rewrites the calls standing directly in `l`; their arguments have been rewritten already.
void rewriteFunctions(NodeList& l, const Scope* scope, Backend backend);

} // namespace vs::sql
