#pragma once
// Password columns written by SQL text (the operator's password change) are stored as hashes.

#include <string>

namespace vs::db {

// In "update Users set U_Pass='…'" and "update Member set M_Pass='…'" the new password literal
// is replaced by the literal of its salted hash; every other statement comes back unchanged.
std::string hashSecretWrites(const std::string& sql);

} // namespace vs::db
