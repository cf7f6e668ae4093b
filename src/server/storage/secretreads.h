#pragma once
// A client's statement may use a password column in two ways only: as a column of its own in the
// select list of a plain query (the connection masks it in the result), or tested for being empty
// ("U_Pass=''", "M_Pass<>''", "U_Pass is null", "isnull(M_Pass,'')=''"), which is all a screen
// needs to know. Its writes are checked by secretwrites. Any other use (inside an expression or a
// function, compared with any other value, in a union, a subquery's result, a view, an ordering,
// a copy into another column) could give the stored hash or a piece of it away, and the statement
// is refused.

#include "server/sql/syntax.h"

namespace vs::db {

// Throws DatabaseError when the statement uses a password column in any other way.
void refuseSecretReads(const sql::Parsed& statement);

} // namespace vs::db
