/*
 * Finds the password columns that an UPDATE, an INSERT or REPLACE, or an upsert writes, pairs each
 * one with the single literal written there, and rewrites those literals as hashes before the
 * statement runs. secretWrites first walks the whole node tree, groups included, for inserts into
 * a password table without a column list. It then reads the SET clauses, and the VALUES rows or
 * SELECT items that line up with each listed password column by position. hashSecretWrites refuses
 * any write whose value is not one literal. It swaps each literal node, matched by its address in
 * the parsed tree, for a quoted hash.
 */
#include "server/storage/secretwrites.h"

#include "common/sqlquote.h"
#include "server/security/passwordhash.h"
#include "server/sql/analysis.h"
#include "server/sql/selectitems.h"
#include "server/storage/connection.h"
#include "server/storage/secretcolumns.h"

#include <algorithm>
#include <map>

namespace vs::db {

namespace {

using sql::Node;
using sql::NodeKind;
using sql::NodeList;
using sql::Range;

[[noreturn]] void refuseValue() {
    throw DatabaseError(
        "密码列只能写入一个文字常量（服务器保存它的散列值），不能写入表达式、其他列或子查询的值。");
}

[[noreturn]] void refuseByPosition() {
    throw DatabaseError("向有密码列的表插入数据时必须列出列名，密码列只能写入文字常量。");
}

bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The one literal of l[r): a text, a number of digits or NULL, in parentheses or not.
const Node* literalOf(const NodeList& l, Range r) {
    // Only a range of exactly one node qualifies, so 'a'||'b' yields nullptr. A non-subquery group
    // is unwrapped again and again, so ((('x'))) yields the inner string node. A number counts
    // only when its text is all digits, so 1.5 yields nullptr.
    if (r.end != r.begin + 1) return nullptr;
    const Node& n = l[r.begin];
    if (n.kind == NodeKind::String || n.isWord("null")) return &n;
    if (n.kind == NodeKind::Number && isDigits(n.text)) return &n;
    if (n.kind == NodeKind::Group && !sql::isSubquery(n))
        return literalOf(n.children, {0, n.children.size()});
    return nullptr;
}

// The password column l[r) names as a whole (bare or qualified): its last node.
const Node* secretColumnOf(const NodeList& l, Range r) {
    const auto ref = sql::columnRefAt(l, r.begin);
    // The column reference must cover the whole range, so "U_Pass" or "u.U_Pass" match, while
    // "U_Pass || ''" does not.
    if (!ref || ref->end != r.end || !isSecretColumnName(ref->column)) return nullptr;
    return &l[r.end - 1];
}

// Scans only the given list and never the children of groups, so words inside parentheses or
// subqueries are not found; returns l.size() when none is present.
size_t findTopLevel(const NodeList& l, size_t from, std::initializer_list<std::string_view> words) {
    for (size_t i = from; i < l.size(); ++i)
        if (std::any_of(words.begin(), words.end(), [&](std::string_view w) { return l[i].isWord(w); }))
            return i;
    return l.size();
}

size_t findSymbol(const NodeList& l, Range r, std::string_view symbol) {
    for (size_t i = r.begin; i < r.end; ++i)
        if (l[i].isSymbol(symbol)) return i;
    return r.end;
}

// "col = value" and "(col, ...) = (value, ...)" of the SET at `set`, up to WHERE, FROM or RETURNING.
void readAssignments(const NodeList& l, size_t set, std::vector<SecretWrite>& out) {
    // The clause ends at the first top-level WHERE, FROM or RETURNING, or at the statement's end.
    const Range clause{set + 1, findTopLevel(l, set + 1, {"where", "from", "returning"})};
    for (const Range& a : sql::commaSeparated(l, clause)) {
        const size_t eq = findSymbol(l, a, "=");
        if (eq == a.end) continue; // not an assignment: the database refuses the statement
        const Range target{a.begin, eq}, value{eq + 1, a.end};
        if (const Node* column = secretColumnOf(l, target)) {
            // A value that is not one literal is recorded as nullptr, so hashSecretWrites refuses
            // the statement rather than skipping the column.
            out.push_back({column, literalOf(l, value)});
            continue;
        }
        if (eq != a.begin + 1 || l[a.begin].kind != NodeKind::Group) continue;
        // A row of columns set from a row of values, position by position.
        const NodeList& columns = l[a.begin].children;
        const auto columnRanges = sql::argumentRanges(columns);
        // "(a, U_Pass) = (select ...)" or a row of the wrong width leaves valueRanges unmatched,
        // so every password column in the row gets nullptr and is refused.
        const bool rowOfValues = value.end == value.begin + 1 && l[value.begin].kind == NodeKind::Group &&
                                 !sql::isSubquery(l[value.begin]);
        const auto valueRanges =
            rowOfValues ? sql::argumentRanges(l[value.begin].children) : std::vector<Range>{};
        for (size_t k = 0; k < columnRanges.size(); ++k)
            if (const Node* column = secretColumnOf(columns, columnRanges[k]))
                out.push_back({column, valueRanges.size() == columnRanges.size()
                                           ? literalOf(l[value.begin].children, valueRanges[k])
                                           : nullptr});
    }
}

void readUpdate(const NodeList& l, std::vector<SecretWrite>& out) {
    const size_t set = sql::findWord(l, "set");
    if (set < l.size()) readAssignments(l, set, out);
}

// The table named at i ("main.Users"), its last part; i moves past it.
std::string readTableName(const NodeList& l, size_t& i) {
    // For "main.Users", name becomes "main" and then "Users", and i ends on the node after
    // "Users".
    std::string name = l[i++].text;
    while (i + 1 < l.size() && l[i].isSymbol(".") && sql::isName(l[i + 1])) {
        name = l[i + 1].text;
        i += 2;
    }
    return name;
}

// The values an INSERT's source gives the column at `position`: one per VALUES row or per
// SELECT of the source.
void readSourceValues(const NodeList& l, size_t source, size_t position, size_t columns, const Node* column,
                      std::vector<SecretWrite>& out) {
    if (source < l.size() && l[source].isWord("values")) {
        // VALUES rows are groups separated by commas, hence the step of two. Each row adds one
        // entry, and a row whose width differs from the column list gives nullptr.
        for (size_t i = source + 1; i < l.size() && l[i].kind == NodeKind::Group; i += 2) {
            const auto values = sql::argumentRanges(l[i].children);
            out.push_back(
                {column, values.size() == columns ? literalOf(l[i].children, values[position]) : nullptr});
            if (i + 1 >= l.size() || !l[i + 1].isSymbol(",")) break;
        }
        return;
    }
    if (source < l.size() && l[source].isWord("select")) {
        // Every top-level SELECT from the source on adds an entry, for example each arm of "select
        // ... union select ...". An arm with a different number of items gives nullptr.
        for (size_t i = source; i < l.size(); ++i) {
            if (!l[i].isWord("select")) continue;
            const auto items = sql::selectItems(l, i);
            out.push_back({column, items.size() == columns ? literalOf(l, items[position].range) : nullptr});
        }
        return;
    }
    // DEFAULT VALUES writes no password value, so nothing is recorded.
    if (source + 1 < l.size() && l[source].isWord("default") && l[source + 1].isWord("values")) return;
    out.push_back({column, nullptr}); // a source that cannot be read: refused
}

void readInsert(const NodeList& l, std::vector<SecretWrite>& out) {
    size_t i = findTopLevel(l, 1, {"into"});
    // When no INTO is found, the table name is read right after the first word.
    i = i < l.size() ? i + 1 : 1;
    if (i >= l.size() || !sql::isName(l[i])) return;
    const std::string table = readTableName(l, i);
    if (i + 1 < l.size() && l[i].isWord("as")) i += 2;
    // A non-subquery group after the table is the column list; each password column in it is read
    // at its position k in the source.
    if (i < l.size() && l[i].kind == NodeKind::Group && !sql::isSubquery(l[i])) {
        const NodeList& columns = l[i].children;
        const auto columnRanges = sql::argumentRanges(columns);
        for (size_t k = 0; k < columnRanges.size(); ++k)
            if (const Node* column = secretColumnOf(columns, columnRanges[k]))
                readSourceValues(l, i + 1, k, columnRanges.size(), column, out);
    } else if (isSecretTable(table) &&
               !(i + 1 < l.size() && l[i].isWord("default") && l[i + 1].isWord("values"))) {
        refuseByPosition();
    }
    // An upsert: "on conflict ... do update set ...".
    for (size_t k = i; k + 2 < l.size(); ++k)
        if (l[k].isWord("do") && l[k + 1].isWord("update") && l[k + 2].isWord("set"))
            readAssignments(l, k + 2, out);
}

// Anywhere in a statement, "into <table with a password column>" without its column list.
void refuseInsertsByPosition(const NodeList& l) {
    for (size_t i = 0; i < l.size(); ++i) {
        // Recurses into every group before looking at this level, so an INSERT nested in
        // parentheses is checked too; the first offending one throws.
        if (l[i].kind == NodeKind::Group) refuseInsertsByPosition(l[i].children);
        if (!l[i].isWord("into") || i + 1 >= l.size() || !sql::isName(l[i + 1])) continue;
        size_t k = i + 1;
        if (!isSecretTable(readTableName(l, k))) continue;
        if (k + 1 < l.size() && l[k].isWord("as")) k += 2;
        const bool listed = k < l.size() && l[k].kind == NodeKind::Group && !sql::isSubquery(l[k]);
        const bool defaults = k + 1 < l.size() && l[k].isWord("default") && l[k + 1].isWord("values");
        if (!listed && !defaults) refuseByPosition();
    }
}

// Drops the outer quotes and keeps one of each doubled quote: for 'it''s', i=3 copies a quote and
// skips the next one, giving it's.
std::string unquoted(std::string_view literal) {
    // '...' with doubled quotes standing for one.
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'') ++i;
    }
    return out;
}

// The literal stored for a password literal: the hash of its text; NULL and '' are "no password".
Node storedLiteral(const Node& written) {
    Node stored = written;
    stored.kind = NodeKind::String;
    // NULL and any other word give empty text, which is hashed like ''. A value that already is a
    // hash is passed through unchanged.
    const std::string value = written.kind == NodeKind::String   ? unquoted(written.text)
                              : written.kind == NodeKind::Number ? written.text
                                                                 : std::string();
    stored.text = sqlQuote(std::string_view(isPasswordHash(value) ? value : hashPassword(value)));
    return stored;
}

// Matching is by node address, so the map must be built from this same tree before any node is
// changed. Replacements are never groups, so the recursion only reaches original groups.
void replaceNodes(NodeList& l, const std::map<const Node*, Node>& replacements) {
    for (Node& n : l) {
        if (const auto it = replacements.find(&n); it != replacements.end()) n = it->second;
        if (n.kind == NodeKind::Group) replaceNodes(n.children, replacements);
    }
}

} // namespace

std::vector<SecretWrite> secretWrites(const NodeList& statement) {
    // The positional-insert check runs before the first word is looked at, so it covers every
    // statement kind.
    refuseInsertsByPosition(statement);
    std::vector<SecretWrite> out;
    if (statement.empty()) return out;
    if (statement.front().isWord("update")) readUpdate(statement, out);
    if (statement.front().isWord("insert") || statement.front().isWord("replace")) readInsert(statement, out);
    return out;
}

void hashSecretWrites(sql::Parsed& statement) {
    std::map<const Node*, Node> replacements;
    for (const SecretWrite& w : secretWrites(statement.nodes)) {
        if (!w.value) refuseValue();
        // emplace keeps the first entry when the same literal node is reported twice.
        replacements.emplace(w.value, storedLiteral(*w.value));
    }
    replaceNodes(statement.nodes, replacements);
}

std::string hashSecretWrites(const std::string& sql) {
    sql::Parsed parsed = sql::parse(sql);
    // Nothing to hash returns the text unchanged; otherwise it is rendered again for SQLite and
    // parsed.tail is appended after it.
    if (secretWrites(parsed.nodes).empty()) return sql;
    hashSecretWrites(parsed);
    return sql::render(parsed.nodes, Backend::SQLite) + parsed.tail;
}

} // namespace vs::db
