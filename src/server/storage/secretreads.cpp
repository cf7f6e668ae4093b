#include "server/storage/secretreads.h"

#include "server/sql/analysis.h"
#include "server/storage/connection.h"
#include "server/storage/secretcolumns.h"

#include <algorithm>

namespace vs::db {

namespace {

using sql::Node;
using sql::NodeKind;
using sql::NodeList;

enum class Clause { Other, Select, Condition, Into, Set };

bool isNameNode(const Node& n) {
    return n.kind == NodeKind::Word || n.kind == NodeKind::QuotedName;
}

bool namesSecretColumn(const Node& n) {
    return isNameNode(n) && isSecretColumnName(n.text);
}

// The clause a keyword starts; `current` for any other node.
Clause clauseAfter(const Node& n, Clause current) {
    if (n.kind != NodeKind::Word) return current;
    if (n.isWord("select")) return Clause::Select;
    if (n.isWord("where") || n.isWord("on") || n.isWord("having")) return Clause::Condition;
    if (n.isWord("into")) return Clause::Into;
    if (n.isWord("set")) return Clause::Set;
    static constexpr std::string_view others[] = {"from",      "join",   "group",     "order",  "values",
                                                  "union",     "except", "intersect", "limit",  "offset",
                                                  "returning", "update", "delete",    "insert", "with"};
    if (n.isWord("as")) return current; // an alias, not a clause
    for (std::string_view w : others)
        if (n.isWord(w)) return Clause::Other;
    return current;
}

[[noreturn]] void refuse() {
    throw DatabaseError("不能读取密码列：密码只能由服务器核对，不能作为查询结果返回。");
}

// "U_Pass=" as the target of an assignment of an UPDATE.
bool isAssignmentTarget(const NodeList& l, size_t i) {
    return i > 0 && (l[i - 1].isWord("set") || l[i - 1].isSymbol(",")) && i + 1 < l.size() &&
           l[i + 1].isSymbol("=");
}

// A '*' standing for columns: "select *", ", *", "t.*" (not the argument of count(*)).
bool isStarItem(const NodeList& l, size_t i) {
    return l[i].isSymbol("*") && i > 0 &&
           (l[i - 1].isWord("select") || l[i - 1].isWord("distinct") || l[i - 1].isWord("all") ||
            l[i - 1].isSymbol(",") || l[i - 1].isSymbol("."));
}

bool readsSecretTable(const NodeList& l, size_t selectAt) {
    const NodeList block(l.begin() + std::ptrdiff_t(selectAt), l.end());
    for (const sql::TableRef& t : sql::tablesOf(block)) {
        if (!t.table) continue;
        for (const auto& c : t.table->columns)
            if (isSecretColumn(t.table->name, c.name)) return true;
    }
    return false;
}

bool endsSelectList(const Node& n) {
    static constexpr std::string_view ends[] = {"from",   "into",  "where",  "group",     "order",
                                                "having", "union", "except", "intersect", "limit"};
    return std::any_of(std::begin(ends), std::end(ends), [&](std::string_view w) { return n.isWord(w); });
}

// A select-list item the connection masks: a column, "*" or "t.*", with or without an alias.
bool isBareItem(const NodeList& l, size_t begin, size_t end) {
    if (end - begin == 1 && l[begin].isSymbol("*")) return true;
    if (end - begin == 3 && isNameNode(l[begin]) && l[begin + 1].isSymbol(".") && l[begin + 2].isSymbol("*"))
        return true;
    const auto ref = sql::columnRefAt(l, begin);
    if (!ref) return false;
    if (ref->end == end) return true;
    if (ref->end + 1 == end) return isNameNode(l[ref->end]) && !sql::isKeyword(l[ref->end]);
    return ref->end + 2 == end && l[ref->end].isWord("as") && isNameNode(l[ref->end + 1]);
}

void check(const NodeList& l, Clause clause, bool plainQuery);

// The select list of a plain query: its columns are masked by the connection; expressions are
// checked as any other part of the statement.
size_t checkTopSelectList(const NodeList& l, size_t selectAt) {
    size_t i = selectAt + 1;
    while (i < l.size() && (l[i].isWord("distinct") || l[i].isWord("all")))
        ++i;
    if (i < l.size() && l[i].isWord("top")) i += 2;
    size_t end = i;
    while (end < l.size() && !endsSelectList(l[end]))
        ++end;
    size_t itemBegin = i;
    for (size_t k = i; k <= end; ++k) {
        if (k < end && !l[k].isSymbol(",")) continue;
        if (!isBareItem(l, itemBegin, k)) {
            const NodeList item(l.begin() + std::ptrdiff_t(itemBegin), l.begin() + std::ptrdiff_t(k));
            check(item, Clause::Select, false);
        }
        itemBegin = k + 1;
    }
    return end;
}

void check(const NodeList& l, Clause clause, bool plainQuery) {
    size_t selectAt = l.size();
    for (size_t i = 0; i < l.size(); ++i) {
        const Node& n = l[i];
        clause = clauseAfter(n, clause);
        if (n.isWord("select")) {
            selectAt = i;
            if (plainQuery) {
                i = checkTopSelectList(l, i) - 1;
                continue;
            }
        }
        if (n.kind == NodeKind::Group) {
            check(n.children, clause, false);
        } else if (namesSecretColumn(n)) {
            const bool allowed = clause == Clause::Condition || clause == Clause::Into ||
                                 (clause == Clause::Set && isAssignmentTarget(l, i));
            if (!allowed) refuse();
        } else if (clause == Clause::Select && isStarItem(l, i) && selectAt < l.size() &&
                   readsSecretTable(l, selectAt)) {
            refuse();
        }
    }
}

// True when a node anywhere names a password column or a table that has one.
bool mentionsSecrets(const NodeList& l) {
    return std::any_of(l.begin(), l.end(), [](const Node& n) {
        if (n.kind == NodeKind::Group) return mentionsSecrets(n.children);
        return isNameNode(n) && (isSecretColumnName(n.text) || isSecretTable(n.text));
    });
}

} // namespace

void refuseSecretReads(const sql::Parsed& statement) {
    const NodeList& l = statement.nodes;
    if (!mentionsSecrets(l)) return;
    // Only a single plain SELECT gives its columns the origin the connection masks by.
    const bool plainQuery = !l.empty() && l.front().isWord("select") && sql::splitBlocks(l).size() == 1;
    check(l, Clause::Other, plainQuery);
}

} // namespace vs::db
