#pragma once
// What a client's SQL text may do: read and change the shop's rows, nothing else. Statements
// that would change the connection, the database's structure, the server's settings or reach the
// file system are refused here, on the parsed form, before anything runs; the connections hold
// their own guards behind this one (storage/sqliteconnection, storage/pgconnection).

#include "server/sql/syntax.h"

#include <string_view>

namespace vs::sql {

// A statement a client may not run; what() names what was refused, in words for the operator.
class RefusedStatement : public DialectError {
public:
    using DialectError::DialectError;
};

enum class ClientUse {
    Query,      // one query whose rows are returned: SELECT or WITH ... SELECT
    Statements, // statements that change rows (INSERT, UPDATE, DELETE, REPLACE), or queries
};

// Throws RefusedStatement when the statement is not one the use allows, calls a refused function,
// or is written so that the database could read it otherwise than this parser does.
void checkClientStatement(const Parsed& statement, ClientUse use);

// Functions that change the session, take locks that outlive a statement, load code, run SQL
// texts of their own or reach files, other servers or other sessions (both backends' names).
bool isRefusedFunction(std::string_view name);

// The statement, or any statement nested in it (a WITH part, a subquery), deletes rows of the
// table: a DELETE naming it (bare, quoted or with its schema) before its WHERE.
bool deletesFrom(const Parsed& statement, std::string_view table);

} // namespace vs::sql
