#pragma once
// A client's statement may read a password column only where the connection masks it: as a
// column of its own in the select list of a plain query. Anywhere else (an expression, a
// subquery, a union, a view, a copy into another column, an ordering) its value would come back
// unmasked, so the statement is refused. Conditions on it stay allowed ("where U_Pass=''"); the
// stored value is a salted hash.

#include "server/sql/syntax.h"

namespace vs::db {

// Throws DatabaseError when the statement could read a password column unmasked.
void refuseSecretReads(const sql::Parsed& statement);

} // namespace vs::db
