// A client's SQL text as the server takes it: split and parsed, checked against what a client may
// run, translated for both backends.

#include "entry.h"
#include "server/sql/clientstatements.h"
#include "server/sql/dialect.h"

#include <string_view>

namespace vs::fuzz {

int fuzzSql(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        sql::splitStatements(text);
        for (sql::Parsed& statement : sql::parseStatements(text)) {
            try {
                sql::checkClientStatement(statement, sql::ClientUse::Statements);
            } catch (const sql::RefusedStatement&) {
            }
            for (Backend backend : {Backend::SQLite, Backend::PostgreSQL})
                sql::translateStatement(statement, backend);
        }
    } catch (const sql::DialectError&) {
    }
    return 0;
}

} // namespace vs::fuzz

VS_FUZZ_ENTRY(vs::fuzz::fuzzSql)
