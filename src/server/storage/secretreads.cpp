#include "server/storage/secretreads.h"

#include "server/sql/analysis.h"
#include "server/sql/clientstatements.h"
#include "server/sql/selectitems.h"
#include "server/storage/connection.h"
#include "server/storage/secretcolumns.h"
#include "server/storage/secretwrites.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vs::db {

namespace {

using sql::ColumnRef;
using sql::Node;
using sql::NodeKind;
using sql::NodeList;
using sql::Range;
using sql::SelectItem;

[[noreturn]] void refuse() {
    throw DatabaseError(
        "不能这样使用密码列：查询只能把密码列单独作为结果列取出（显示为掩码），或判断它是否为空；"
        "密码由服务器核对。");
}

[[noreturn]] void refuseIndirectReads() {
    throw DatabaseError(
        "不能读取数据库的统计表，也不能使用按文字执行查询或导出整张表的函数：它们会绕过密码列的保护。");
}

bool isWordIn(const Node& n, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return n.isWord(w); });
}

bool isNameNode(const Node& n) {
    return n.kind == NodeKind::Word || n.kind == NodeKind::QuotedName;
}

bool sameName(const std::string& a, const std::string& b) {
    return sql::sameWord(a, b);
}

bool isEmptyText(const Node& n) {
    return n.kind == NodeKind::String && n.text == "''";
}

bool isEquality(const Node& n) {
    return n.isSymbol("=") || n.isSymbol("==") || n.isSymbol("<>") || n.isSymbol("!=");
}

// Ways to read a column's values without naming it: the statistics the databases keep (samples
// of the values, the hashes included), and the functions refused to client SQL altogether, which
// include PostgreSQL's that run a query given as text or export a table given by name.
bool readsIndirectly(const Node& n) {
    static constexpr std::string_view statistics[] = {
        "pg_stats",     "pg_statistic", "pg_stats_ext", "pg_stats_ext_exprs", "pg_statistic_ext_data",
        "sqlite_stat1", "sqlite_stat3", "sqlite_stat4"};
    if (!isNameNode(n)) return false;
    return sql::isRefusedFunction(n.text) ||
           std::any_of(std::begin(statistics), std::end(statistics),
                       [&](std::string_view t) { return sql::sameWord(n.text, t); });
}

// True when a node anywhere names a password column, a table that has one, or an indirect read.
bool mentionsSecrets(const NodeList& l) {
    return std::any_of(l.begin(), l.end(), [](const Node& n) {
        if (n.kind == NodeKind::Group) return mentionsSecrets(n.children);
        return isNameNode(n) && (isSecretColumnName(n.text) || isSecretTable(n.text) || readsIndirectly(n));
    });
}

// The ANDs of a list that close a BETWEEN ("x between a and b"): they join no conditions.
std::vector<bool> betweenAnds(const NodeList& l) {
    std::vector<bool> out(l.size(), false);
    int open = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        if (l[i].isWord("between")) {
            ++open;
        } else if (l[i].isWord("and") && open > 0) {
            out[i] = true;
            --open;
        }
    }
    return out;
}

// Where a table is named: after FROM, JOIN, INTO, UPDATE, or a comma of a FROM list, with its
// schema prefix and its alias.
bool isTableSlot(const NodeList& l, size_t k);

bool inFromList(const NodeList& l, size_t k) {
    for (size_t i = k; i-- > 0;) {
        if (l[i].isWord("from") || l[i].isWord("join")) return true;
        if (isWordIn(l[i], {"select", "where", "group", "order", "having", "union", "except", "intersect",
                            "limit", "set", "values", "returning"}))
            return false;
    }
    return false;
}

// The dotted name ending at j ("main.Users") is a table named where tables stand.
bool endsTableName(const NodeList& l, size_t j) {
    if (!sql::isName(l[j])) return false;
    while (j >= 2 && l[j - 1].isSymbol(".") && sql::isName(l[j - 2]))
        j -= 2;
    return isTableSlot(l, j);
}

bool isTableSlot(const NodeList& l, size_t k) {
    if (k == 0) return false;
    const Node& prev = l[k - 1];
    if (isWordIn(prev, {"from", "join", "into", "update", "table", "delete"})) return true;
    if (prev.isSymbol(",")) return inFromList(l, k);
    if (prev.isSymbol(".")) return k >= 2 && endsTableName(l, k - 2);
    // "update or replace Users"
    if (k >= 3 && l[k - 2].isWord("or") && l[k - 3].isWord("update")) return true;
    if (prev.isWord("as")) return k >= 2 && endsTableName(l, k - 2);
    return endsTableName(l, k - 1); // the alias after a table's name
}

// The end of an operand that stands for a password column's whole value: the column, the column
// in parentheses, or isnull/ifnull/coalesce(column, '').
std::optional<size_t> secretOperandEnd(const NodeList& l, size_t i) {
    if (i >= l.size()) return std::nullopt;
    if (const auto ref = sql::columnRefAt(l, i)) {
        if (isSecretColumnName(ref->column)) return ref->end;
        return std::nullopt;
    }
    const Node& n = l[i];
    if (n.kind == NodeKind::Group && !sql::isSubquery(n)) {
        const auto inner = secretOperandEnd(n.children, 0);
        if (inner && *inner == n.children.size()) return i + 1;
        return std::nullopt;
    }
    if (sql::isCall(l, i) && isWordIn(n, {"isnull", "ifnull", "coalesce"})) {
        const NodeList& args = l[i + 1].children;
        const auto ranges = sql::argumentRanges(args);
        if (ranges.size() == 2 && secretOperandEnd(args, ranges[0].begin) == ranges[0].end &&
            ranges[1].end == ranges[1].begin + 1 && isEmptyText(args[ranges[1].begin]))
            return i + 2;
    }
    return std::nullopt;
}

// What may stand before a test for emptiness: the start of a condition or of a value.
bool opensCondition(const NodeList& l, size_t k, const std::vector<bool>& betweenAnd) {
    if (k == 0) return true;
    const Node& prev = l[k - 1];
    if (prev.isSymbol(",")) return true;
    if (prev.isWord("not")) return opensCondition(l, k - 1, betweenAnd);
    if (prev.isWord("and")) return !betweenAnd[k - 1];
    return isWordIn(prev, {"where", "on", "having", "when", "then", "else", "or", "select", "distinct"});
}

// What may follow a test for emptiness: the end of the condition or of the value.
bool closesCondition(const NodeList& l, size_t k) {
    if (k >= l.size()) return true;
    const Node& next = l[k];
    if (next.isSymbol(",") || next.isSymbol(";")) return true;
    if (isWordIn(next, {"and",   "or",     "then",  "else",   "end",   "when",   "where",     "group",
                        "order", "having", "limit", "offset", "union", "except", "intersect", "from",
                        "join",  "inner",  "left",  "right",  "full",  "cross",  "as",        "returning"}))
        return true;
    // An alias: "select U_Pass<>'' hasPassword from Users".
    return sql::isName(next) && (k + 1 == l.size() || l[k + 1].isSymbol(",") || l[k + 1].isWord("from"));
}

// The end of a test of a password column for being empty starting at i: "col = ''", "col <> ''",
// "'' = col", "col is [not] null", "col isnull", "col notnull".
std::optional<size_t> emptinessTestEnd(const NodeList& l, size_t i, const std::vector<bool>& betweenAnd) {
    if (!opensCondition(l, i, betweenAnd)) return std::nullopt;
    std::optional<size_t> end;
    if (const auto operand = secretOperandEnd(l, i)) {
        const size_t e = *operand;
        if (e + 1 < l.size() && isEquality(l[e]) && isEmptyText(l[e + 1])) {
            end = e + 2;
        } else if (e + 1 < l.size() && l[e].isWord("is") && l[e + 1].isWord("null")) {
            end = e + 2;
        } else if (e + 2 < l.size() && l[e].isWord("is") && l[e + 1].isWord("not") &&
                   l[e + 2].isWord("null")) {
            end = e + 3;
        } else if (e < l.size() && isWordIn(l[e], {"isnull", "notnull"}) &&
                   !(e + 1 < l.size() && l[e + 1].kind == NodeKind::Group)) {
            end = e + 1;
        }
    } else if (i + 2 < l.size() && isEmptyText(l[i]) && isEquality(l[i + 1])) {
        end = secretOperandEnd(l, i + 2);
    }
    if (end && closesCondition(l, *end)) return end;
    return std::nullopt;
}

// A column's position in ORDER BY or GROUP BY ("order by 2", "order by 02"); `which` when given.
bool isPosition(const Node& n, std::optional<size_t> which = std::nullopt) {
    if (n.kind != NodeKind::Number ||
        !std::all_of(n.text.begin(), n.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const size_t digits = n.text.find_first_not_of('0');
    const std::string value = digits == std::string::npos ? "0" : n.text.substr(digits);
    return !which || value == std::to_string(*which);
}

// A '*' standing for columns: "select *", ", *", "t.*", "returning *" (not count(*) nor a product).
bool isStarItem(const NodeList& l, size_t i) {
    return l[i].isSymbol("*") && i > 0 &&
           (isWordIn(l[i - 1], {"select", "distinct", "all", "returning"}) || l[i - 1].isSymbol(",") ||
            l[i - 1].isSymbol("."));
}

// "*" of the SELECT at `owner` (of the statement, for RETURNING) covers a table with a password
// column.
bool starCoversSecrets(const NodeList& l, size_t owner) {
    const auto tables = sql::tablesOf(NodeList(l.begin() + std::ptrdiff_t(owner), l.end()));
    return std::any_of(tables.begin(), tables.end(),
                       [](const sql::TableRef& t) { return isSecretTable(t.name); });
}

size_t ownerOfStar(const NodeList& l, size_t i) {
    for (size_t k = i; k-- > 0;)
        if (l[k].isWord("select")) return k;
    return 0;
}

bool isPlainQuery(const NodeList& l) {
    if (l.empty() || !l.front().isWord("select")) return false;
    return std::none_of(l.begin(), l.end(), [](const Node& n) {
        return isWordIn(n, {"union", "except", "intersect", "into"});
    });
}

class SecretUses {
public:
    explicit SecretUses(const NodeList& statement) {
        for (const SecretWrite& w : secretWrites(statement))
            writeTargets_.insert(w.column);
        collectRowNames(statement);
    }

    void check(const NodeList& statement) {
        walk(statement, isPlainQuery(statement) ? Place::Query : Place::Other);
    }

private:
    // Where a list stands: the whole of a plain query, the subquery of EXISTS (whose columns
    // nobody reads), or anywhere else.
    enum class Place { Query, Exists, Other };

    // The names and aliases of the tables with a password column: in PostgreSQL such a name
    // alone stands for a whole row, the hash included.
    void collectRowNames(const NodeList& l) {
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i].kind == NodeKind::Group) collectRowNames(l[i].children);
            if (!sql::isName(l[i]) || !isTableSlot(l, i) || (i > 0 && l[i - 1].isSymbol("."))) continue;
            size_t k = i;
            while (k + 2 < l.size() && l[k + 1].isSymbol(".") && sql::isName(l[k + 2]))
                k += 2;
            if (!isSecretTable(l[k].text)) continue;
            rowNames_.push_back(l[k].text);
            if (k + 2 < l.size() && l[k + 1].isWord("as") && sql::isName(l[k + 2]))
                rowNames_.push_back(l[k + 2].text);
            else if (k + 1 < l.size() && sql::isName(l[k + 1]))
                rowNames_.push_back(l[k + 1].text);
        }
    }

    bool isRowName(const std::string& name) const {
        return std::any_of(rowNames_.begin(), rowNames_.end(),
                           [&](const auto& r) { return sameName(r, name); });
    }

    // "t.*" is the row of t; "*" the rows of the tables of its SELECT.
    bool coversSecrets(const NodeList& l, size_t owner, const std::string& qualifier) const {
        return qualifier.empty() ? starCoversSecrets(l, owner) : isRowName(qualifier);
    }

    bool isMaskedAlias(const std::string& name) const {
        return std::any_of(maskedAliases_.begin(), maskedAliases_.end(),
                           [&](const auto& a) { return sameName(a, name); });
    }

    void walk(const NodeList& l, Place place) {
        const auto ands = betweenAnds(l);
        Range columns{l.size(), l.size()};
        std::vector<SelectItem> items;
        if (place == Place::Query) {
            columns = sql::selectListRange(l, 0);
            items = sql::selectItems(l, 0);
            noteMaskedColumns(l, items);
        }
        for (size_t i = 0; i < l.size();) {
            if (i == columns.begin && columns.begin < columns.end) {
                for (const SelectItem& item : items)
                    walkQueryColumn(l, item, place, ands);
                i = columns.end;
                continue;
            }
            i = step(l, i, place, ands);
        }
    }

    // The columns of a plain query the connection masks: a password column as itself, or a
    // star. Their aliases and positions name the hash too (in WHERE, ORDER BY 2, ...).
    void noteMaskedColumns(const NodeList& l, const std::vector<SelectItem>& items) {
        std::vector<size_t> positions;
        bool secretStar = false;
        for (size_t k = 0; k < items.size(); ++k) {
            const SelectItem& item = items[k];
            if (item.column && isSecretColumnName(item.column->column)) {
                positions.push_back(k + 1);
                if (!item.alias.empty()) maskedAliases_.push_back(item.alias);
            }
            secretStar = secretStar || (item.star && coversSecrets(l, 0, item.starQualifier));
        }
        if (positions.empty() && !secretStar) return;
        refuseOrdinals(l, positions, secretStar);
    }

    static void refuseOrdinals(const NodeList& l, const std::vector<size_t>& positions, bool secretStar) {
        for (size_t i = 1; i + 1 < l.size(); ++i) {
            if (!l[i].isWord("by") || !isWordIn(l[i - 1], {"order", "group"})) continue;
            size_t end = i + 1;
            while (end < l.size() && !isWordIn(l[end], {"limit", "offset", "having", "order", "window"}))
                ++end;
            for (const Range& r : sql::commaSeparated(l, {i + 1, end})) {
                if (r.begin >= r.end || !isPosition(l[r.begin])) continue;
                if (secretStar || std::any_of(positions.begin(), positions.end(),
                                              [&](size_t p) { return isPosition(l[r.begin], p); }))
                    refuse();
            }
        }
    }

    void walkQueryColumn(const NodeList& l, const SelectItem& item, Place place,
                         const std::vector<bool>& ands) {
        if (item.star) return; // masked column by column
        if (item.column && isSecretColumnName(item.column->column)) return;
        for (size_t i = item.range.begin; i < item.range.end;)
            i = step(l, i, place, ands);
    }

    size_t step(const NodeList& l, size_t i, Place place, const std::vector<bool>& ands) {
        const Node& n = l[i];
        if (readsIndirectly(n)) refuseIndirectReads();
        if (const auto end = emptinessTestEnd(l, i, ands)) return *end;
        if (n.kind == NodeKind::Group) {
            const bool exists = i > 0 && l[i - 1].isWord("exists");
            walk(n.children, exists ? Place::Exists : Place::Other);
            return i + 1;
        }
        if (isStarItem(l, i)) {
            const std::string qualifier = l[i - 1].isSymbol(".") && i >= 2 ? l[i - 2].text : std::string();
            if (place != Place::Exists && coversSecrets(l, ownerOfStar(l, i), qualifier)) refuse();
            return i + 1;
        }
        if (const auto ref = sql::columnRefAt(l, i)) {
            checkReference(l, *ref);
            return ref->end;
        }
        if (isNameNode(n) && (isSecretColumnName(n.text) || isMaskedAlias(n.text))) refuse();
        return i + 1;
    }

    void checkReference(const NodeList& l, const ColumnRef& ref) const {
        for (size_t k = ref.begin; k + 1 < ref.end; ++k)
            if (isNameNode(l[k]) && isSecretColumnName(l[k].text)) refuse();
        if (isSecretColumnName(ref.column)) {
            if (!writeTargets_.count(&l[ref.end - 1])) refuse();
            return;
        }
        if (isTableSlot(l, ref.begin)) return;
        if (isRowName(ref.column) || (ref.qualifier.empty() && isMaskedAlias(ref.column))) refuse();
    }

    std::set<const Node*> writeTargets_;
    std::vector<std::string> rowNames_;
    std::vector<std::string> maskedAliases_;
};

} // namespace

void refuseSecretReads(const sql::Parsed& statement) {
    const NodeList& l = statement.nodes;
    if (!mentionsSecrets(l)) return;
    SecretUses(l).check(l);
}

} // namespace vs::db
