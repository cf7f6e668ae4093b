#pragma once
// What the rewrites need to know about a parsed statement: keywords, names, function calls,
// the tables each SELECT reads and what the shop's schema says about a column.

#include "server/schema/schema.h"
#include "server/sql/syntax.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vs::sql {

bool isKeyword(const Node& n);
// A quoted name, or a word that is no keyword.
bool isName(const Node& n);
// A word followed by its parenthesised arguments ("left" and "right" count, "in (" does not).
bool isCall(const NodeList& l, size_t i);
// A group holding a SELECT (or WITH ... SELECT).
bool isSubquery(const Node& group);
// What may stand left of a binary operator: a literal, a name, a group, NULL or END.
bool endsOperand(const Node& n);
// Index of the first top-level word `word` at or after `from`; l.size() when there is none.
size_t findWord(const NodeList& l, std::string_view word, size_t from = 0);

// A column named bare, as table.column or as schema.table.column: nodes [begin, end).
struct ColumnRef {
    size_t begin = 0;
    size_t end = 0;
    std::string qualifier;
    std::string column;
};
// The reference starting at i; none inside a dotted name, for a call or for "table.*".
std::optional<ColumnRef> columnRefAt(const NodeList& l, size_t i);

struct TableRef {
    const schema::Table* table = nullptr; // nullptr for derived tables and unknown names
    std::string name;
    std::string alias;
    const std::string& reference() const { return alias.empty() ? name : alias; }
};

// The tables one block can name, with the scope of the enclosing query as parent.
struct Scope {
    std::vector<TableRef> tables;
    const Scope* parent = nullptr;
};

// A SELECT of a compound query (or the INSERT, UPDATE, DELETE or WITH part of a statement),
// with the UNION/EXCEPT/INTERSECT words that follow it.
struct Block {
    NodeList nodes;
    NodeList separator;
};
std::vector<Block> splitBlocks(NodeList list);
NodeList joinBlocks(std::vector<Block> blocks);

// The tables a block reads or writes: its FROM list with joins, or the target of a DML statement.
std::vector<TableRef> tablesOf(const NodeList& block);

struct Range {
    size_t begin = 0;
    size_t end = 0;
    bool contains(size_t i) const { return i >= begin && i < end; }
};
// Where table names stand: the FROM list of a SELECT, the target of INSERT, UPDATE or DELETE.
std::vector<Range> tableNameRanges(const NodeList& block);
// The assignments of an UPDATE: from SET to WHERE, FROM or the end.
Range setClause(const NodeList& block);

// What the schema says about a column as the scope sees it.
enum class ColumnClass { Unknown, Text, Number };
bool isFlagColumn(const Scope* scope, const ColumnRef& ref);
// The schema's spelling of the column the reference means; its own spelling when unknown.
std::string declaredName(const Scope* scope, const ColumnRef& ref);
// Every column the reference can mean holds money (a CURRENCY column).
bool isMoneyColumn(const Scope* scope, const ColumnRef& ref);
// Every column the reference can mean holds a floating number (a DECIMAL column).
bool isDecimalColumn(const Scope* scope, const ColumnRef& ref);
ColumnClass classifyColumn(const Scope* scope, const ColumnRef& ref);
// When a bare column name is found in more than one table of the nearest scope that has it,
// the first of them (in FROM order).
const TableRef* ambiguousOwner(const Scope* scope, const std::string& column);

// Top-level operators of l[begin, end) among `symbols` that join two operands (a sign in front
// of an operand is not one), and the operands they separate.
std::vector<size_t> binaryOperators(const NodeList& l, size_t begin, size_t end,
                                    std::initializer_list<std::string_view> symbols);
std::vector<Range> operands(size_t begin, size_t end, const std::vector<size_t>& operators);

// The arguments of a call: ranges of the group's children between top-level commas.
std::vector<Range> argumentRanges(const NodeList& children);

// How an expression takes part in T-SQL's '+': a literal or text function makes it text,
// a text column only when no number stands beside it.
enum class ExprType { Unknown, Text, TextColumn, Number };
ExprType typeOf(const NodeList& l, size_t begin, size_t end, const Scope* scope);
inline ExprType typeOf(const NodeList& l, const Scope* scope) {
    return typeOf(l, 0, l.size(), scope);
}
bool isTextType(ExprType t);

} // namespace vs::sql
