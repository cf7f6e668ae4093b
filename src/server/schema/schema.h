#pragma once
// The shop's tables, columns and indexes: one list of definitions from which the server creates a
// new database, brings an older one up to date and fills the rows a new shop needs.

#include "common/dataset.h"
#include "server/schema/backend.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vs::schema {

class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a column holds, as the client reads and writes it.
enum class Kind {
    Text,     // short text of at most `size` characters
    Memo,     // long text
    Integer,  // whole number
    Boolean,  // flag; the client writes -1 for true and 0 for false
    Currency, // money, fixed point with 4 decimals
    Decimal,  // floating point (rates, quantities)
    Binary,   // a picture
    AutoKey,  // integer key numbered by the database
};

struct Column {
    std::string name;
    Kind kind = Kind::Text;
    int size = 0;             // characters of a Text column
    bool key = false;         // the table's primary key (an AutoKey column always is)
    std::string defaultValue; // SQL literal; empty for the kind's default ('' or 0)
};

struct Index {
    std::string name; // ix_<table>_<columns>, lower case; "_first<n>" when firstChars is set
    std::vector<std::string> columns;
    bool unique = false;
    // When above 0, the last column is indexed by its first this many characters, as the reports'
    // day filters read a time text ("left(Date_Time,10)>='2026-12-01'").
    int firstChars = 0;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<Index> indexes;

    // Names compared ignoring case; nullptr when there is no such column.
    const Column* findColumn(std::string_view column) const;
    const Column* keyColumn() const;
};

// A result field's packet type and size, recovered from the column's declared type.
struct FieldTypeInfo {
    FieldType type = FieldType::String;
    int size = 0;
};

// The schema a database has now; every name lower-cased.
struct ExistingSchema {
    std::map<std::string, std::set<std::string>> columnsByTable;
    std::set<std::string> indexes;
};

const std::vector<Table>& tables();
// Case-insensitive; nullptr when there is no such table.
const Table* findTable(std::string_view name);

// The first `count` characters of a text, spelled as this backend's indexes and the translated
// client SQL both spell it, so that an index on it answers the client's day filters.
std::string leadingChars(std::string_view text, std::string_view count, Backend backend);

// The column's type, default and constraints as this backend declares them.
std::string columnDefinition(const Column& column, Backend backend);
// Every table, then every index, each "if not exists".
std::vector<std::string> createStatements(Backend backend);
// What brings `existing` up to the current schema: missing tables, columns and indexes.
// Empty when the database is current.
std::vector<std::string> upgradeStatements(Backend backend, const ExistingSchema& existing);
// The rows every new shop starts with: operator admin, the head shop, the default level,
// the walk-in customer and the one-row settings tables.
std::vector<std::string> seedStatements(Backend backend);
// A small believable shop to try the system with; run after seedStatements.
std::vector<std::string> demoStatements(Backend backend);

// VARCHAR(n), TEXT, INTEGER, BOOLEAN, CURRENCY, DECIMAL, BLOB and their PostgreSQL spellings;
// an unknown type falls back to the type's affinity (INT → integer, CHAR/TEXT → memo, ...).
FieldTypeInfo fieldTypeForDeclaredType(std::string_view declared);

// The column is Boolean in at least one table (Use_ID is a flag in Sys_Setup, text in Member).
bool isFlagColumn(std::string_view column);
// Every table that has the column holds text in it (Text or Memo); false for unknown names.
bool isTextOnlyColumn(std::string_view column);

} // namespace vs::schema
