#pragma once
// Password columns written by SQL text (the operator's password change) are stored as hashes.

#include "server/sql/syntax.h"

#include <string>

namespace vs::db {

// In "update Users set U_Pass='…'" and "update Member set M_Pass='…'" the new password literal
// is replaced by the literal of its salted hash; every other statement is left as it is.
// statement: one statement as the client wrote it, parsed.
void hashSecretWrites(sql::Parsed& statement);
// The same on the text of one statement.
std::string hashSecretWrites(const std::string& sql);

} // namespace vs::db
