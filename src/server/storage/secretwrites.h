#pragma once
// Password columns written by a client's SQL text (the operator's own password change) are stored
// as hashes. The value written must be one literal, so that the server can hash it; a statement
// that writes a password column with anything else (an expression, another column, a subquery, a
// table's columns by position) is refused, so no clear text is ever stored.

#include "server/sql/syntax.h"

#include <string>
#include <vector>

namespace vs::db {

// A password column written by a statement: the last name node of the column as the statement
// names it, and the literal written there (nullptr when the value is not one literal).
struct SecretWrite {
    const sql::Node* column = nullptr;
    const sql::Node* value = nullptr;
};

// Every password column the statement writes by name: in the SET of "update", in the column
// list of "insert"/"replace" with its VALUES rows or the columns of its SELECT, in the SET of an
// upsert. Throws DatabaseError when the statement fills a table with a password column by
// position (insert without a column list), where the value written cannot be known.
std::vector<SecretWrite> secretWrites(const sql::NodeList& statement);

// Replaces each password literal by the literal of its salted hash; throws DatabaseError when a
// password column is written with anything but one literal. An empty password (or NULL) stays
// the empty text, "no password set"; a value that already is a hash is kept.
void hashSecretWrites(sql::Parsed& statement);
// The same on the text of one statement.
std::string hashSecretWrites(const std::string& sql);

} // namespace vs::db
