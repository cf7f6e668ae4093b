/*
 * Reads SQL that is already split into a node tree of words, symbols, literals, quoted names and
 * parenthesised groups, and answers questions about it against the schema. A statement is cut into
 * blocks at UNION, EXCEPT and INTERSECT, and joinBlocks puts them back in order; tablesOf and
 * tableNameRanges find each block's tables and where their names stand. Column references found by
 * columnRefAt are resolved through a chain of scopes, innermost first, falling back to the whole
 * schema, and the classifying helpers judge them by the kinds of the candidate columns. typeOf
 * estimates whether an expression yields text or a number.
 */
#include "server/sql/analysis.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace vs::sql {

namespace {

// Words listed here are never taken as names; isKeyword lower-cases the node before looking it up,
// so the list holds lower case only.
const std::set<std::string>& keywords() {
    static const std::set<std::string> words{
        "all",     "and",     "any",    "apply",   "as",     "asc",     "between",   "by",
        "case",    "collate", "cross",  "default", "delete", "desc",    "distinct",  "else",
        "end",     "escape",  "except", "exists",  "false",  "for",     "from",      "full",
        "group",   "having",  "ilike",  "in",      "inner",  "insert",  "intersect", "into",
        "is",      "join",    "left",   "like",    "limit",  "natural", "not",       "null",
        "offset",  "on",      "option", "or",      "order",  "outer",   "over",      "partition",
        "percent", "right",   "select", "set",     "some",   "then",    "ties",      "top",
        "true",    "union",   "update", "using",   "values", "when",    "where",     "with"};
    return words;
}

// Words after which a FROM list is over.
bool endsTableList(const Node& n) {
    static constexpr std::string_view ends[] = {"where",  "group",     "order", "having", "union",
                                                "except", "intersect", "limit", "option", "for"};
    // A semicolon ends the list as well as the listed clause words.
    if (n.isSymbol(";")) return true;
    return std::any_of(std::begin(ends), std::end(ends), [&](std::string_view w) { return n.isWord(w); });
}

// "name" or "schema.name", returning the last part; i moves past it.
std::string readDottedName(const NodeList& l, size_t& i) {
    // Each dot followed by a name replaces the result, so "dbo.Member" answers Member and leaves i
    // just after it; a dot not followed by a name is left for the caller.
    std::string name = l[i++].text;
    while (i + 1 < l.size() && l[i].isSymbol(".") && isName(l[i + 1])) {
        name = l[i + 1].text;
        i += 2;
    }
    return name;
}

// A table named after INSERT INTO, UPDATE or DELETE FROM, with its alias when one follows.
void readTarget(const NodeList& l, size_t i, std::vector<TableRef>& out) {
    // Nothing is added when the target is absent or is a keyword. An alias must be a plain word
    // that is not a keyword: in "update Member m set", m is taken, while in "update Member set"
    // SET is a keyword and no alias is read.
    if (i >= l.size() || !isName(l[i])) return;
    TableRef ref;
    ref.name = readDottedName(l, i);
    ref.table = schema::findTable(ref.name);
    if (i < l.size() && l[i].kind == NodeKind::Word && isName(l[i])) ref.alias = l[i].text;
    out.push_back(std::move(ref));
}

// A FROM list: tables and derived tables with their aliases, separated by commas or joins.
void readTableList(const NodeList& l, size_t i, std::vector<TableRef>& out) {
    while (i < l.size()) {
        TableRef ref;
        // A parenthesised derived table is stepped over and keeps an empty name; only its alias is
        // recorded.
        if (l[i].kind == NodeKind::Group) {
            ++i;
        } else if (isName(l[i])) {
            ref.name = readDottedName(l, i);
            ref.table = schema::findTable(ref.name);
        } else {
            return;
        }
        // Both "Member as m" and "Member m" give alias m; a keyword after the name, such as WHERE,
        // JOIN or ON, is no alias.
        if (i + 1 < l.size() && l[i].isWord("as") && isName(l[i + 1])) {
            ref.alias = l[i + 1].text;
            i += 2;
        } else if (i < l.size() && isName(l[i])) {
            ref.alias = l[i++].text;
        }
        out.push_back(std::move(ref));
        // Everything up to the next comma, JOIN or APPLY is skipped, join conditions included, and
        // i ends just past that separator. In "from Member m left join Card c on ... where", LEFT
        // is skipped, JOIN leads to Card c, and WHERE then ends the list.
        bool more = false;
        for (; i < l.size() && !more; ++i) {
            if (endsTableList(l[i])) return;
            more = l[i].isSymbol(",") || l[i].isWord("join") || l[i].isWord("apply");
        }
        if (!more) return;
    }
}

// Answers the index of the first node that ends the list, or the size when none does, so a range
// ending here is half-open.
size_t endOfTableList(const NodeList& l, size_t from) {
    for (size_t i = from; i < l.size(); ++i)
        if (endsTableList(l[i])) return i;
    return l.size();
}

// Each schema table that has the column gives one candidate; this is the last resort of resolve.
std::vector<const schema::Column*> columnsNamed(std::string_view column) {
    std::vector<const schema::Column*> out;
    for (const auto& t : schema::tables())
        if (const auto* c = t.findColumn(column)) out.push_back(c);
    return out;
}

// The columns a reference can mean: by its qualifier, else in the nearest scope that has the name.
std::vector<const schema::Column*> resolve(const Scope* scope, const ColumnRef& ref) {
    // A qualifier is matched against alias or table name, and the first match answers at once,
    // even with no column found, which ends the search. Without a qualifier, every table of a
    // scope that has the column is a candidate, and an outer scope is tried only when the inner
    // one has none. Tables unknown to the schema add nothing.
    for (const Scope* s = scope; s; s = s->parent) {
        std::vector<const schema::Column*> found;
        for (const auto& t : s->tables) {
            if (!ref.qualifier.empty() && !sameWord(t.alias, ref.qualifier) &&
                !sameWord(t.name, ref.qualifier))
                continue;
            if (const auto* c = t.table ? t.table->findColumn(ref.column) : nullptr) found.push_back(c);
            if (!ref.qualifier.empty()) return found;
        }
        if (!found.empty()) return found;
    }
    // A qualifier that names no table in scope is tried as a schema table name; failing that, or
    // with no qualifier, every table's column of that name is a candidate.
    if (!ref.qualifier.empty())
        if (const auto* t = schema::findTable(ref.qualifier))
            if (const auto* c = t->findColumn(ref.column)) return {c};
    return columnsNamed(ref.column);
}

bool holdsText(const schema::Column* c) {
    return c->kind == schema::Kind::Text || c->kind == schema::Kind::Memo;
}

bool inList(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::any_of(list.begin(), list.end(), [&](std::string_view w) { return sameWord(w, word); });
}

bool returnsText(std::string_view function) {
    return inList(function,
                  {"substr",       "substring",  "left",    "right",    "ltrim",     "rtrim", "trim",
                   "upper",        "lower",      "replace", "char",     "nchar",     "str",   "space",
                   "replicate",    "reverse",    "stuff",   "strftime", "datetime",  "date",  "time",
                   "to_char",      "printf",     "format",  "concat",   "quotename", "lpad",  "rpad",
                   "group_concat", "string_agg", "getdate"});
}

bool isTextTypeName(const Node& n) {
    return n.kind == NodeKind::Word &&
           inList(n.text, {"varchar", "nvarchar", "char", "nchar", "text", "ntext", "sysname", "character"});
}

// The strongest type among the arguments: any text makes the result text.
ExprType typeOfArguments(const NodeList& children, size_t skip, const Scope* scope) {
    // Arguments before skip are ignored, which is how the IIF condition is left out. A text
    // argument ends the scan; otherwise a text column outranks a number, and no typed argument
    // gives Unknown.
    const auto args = argumentRanges(children);
    bool column = false, number = false;
    for (size_t a = skip; a < args.size(); ++a) {
        const ExprType t = typeOf(children, args[a].begin, args[a].end, scope);
        if (t == ExprType::Text) return t;
        column = column || t == ExprType::TextColumn;
        number = number || t == ExprType::Number;
    }
    return column ? ExprType::TextColumn : (number ? ExprType::Number : ExprType::Unknown);
}

ExprType typeOfCall(const Node& name, const Node& group, const Scope* scope) {
    const auto& c = group.children;
    // The text-returning list is checked first, so LEFT(...) is Text even though LEFT is a
    // keyword; any function not handled below is taken as a number.
    if (returnsText(name.text)) return ExprType::Text;
    if (name.isWord("cast")) {
        // CAST is Text only when the word after AS is a text type name: CAST(x AS varchar(10)) is
        // Text and CAST(x AS int) is Number. With no AS, findWord answers the size and the result
        // is Number.
        const size_t as = findWord(c, "as");
        return as + 1 < c.size() && isTextTypeName(c[as + 1]) ? ExprType::Text : ExprType::Number;
    }
    if (name.isWord("convert"))
        return !c.empty() && isTextTypeName(c.front()) ? ExprType::Text : ExprType::Number;
    if (inList(name.text, {"ifnull", "isnull", "coalesce", "nullif", "max", "min"}))
        return typeOfArguments(c, 0, scope);
    if (name.isWord("iif")) return typeOfArguments(c, 1, scope);
    return ExprType::Number;
}

ExprType typeOfColumn(const Scope* scope, const ColumnRef& ref) {
    switch (classifyColumn(scope, ref)) {
    case ColumnClass::Text:
        return ExprType::TextColumn;
    case ColumnClass::Number:
        return ExprType::Number;
    default:
        return ExprType::Unknown;
    }
}

} // namespace

std::vector<size_t> binaryOperators(const NodeList& l, size_t begin, size_t end,
                                    std::initializer_list<std::string_view> symbols) {
    // Starting at begin + 1 and requiring the previous node to end an operand skips signs: in "a *
    // -1" the minus follows a symbol and is not counted. Operators inside parentheses sit in a
    // group node's children, so only this level is split.
    std::vector<size_t> out;
    for (size_t i = begin + 1; i < end; ++i)
        if (l[i].kind == NodeKind::Symbol && endsOperand(l[i - 1]) &&
            std::any_of(symbols.begin(), symbols.end(), [&](std::string_view s) { return l[i].text == s; }))
            out.push_back(i);
    return out;
}

std::vector<Range> operands(size_t begin, size_t end, const std::vector<size_t>& operators) {
    // n operators give n + 1 half-open ranges: begin 0, end 5 and operators {1, 3} give [0,1),
    // [2,3) and [4,5).
    std::vector<Range> out;
    size_t start = begin;
    for (size_t op : operators) {
        out.push_back({start, op});
        start = op + 1;
    }
    out.push_back({start, end});
    return out;
}

std::vector<Range> argumentRanges(const NodeList& children) {
    std::vector<Range> out;
    // An empty group has no arguments, while "a,,b" yields an empty middle range and a trailing
    // comma yields an empty last one.
    if (children.empty()) return out;
    size_t start = 0;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].isSymbol(",")) {
            out.push_back({start, i});
            start = i + 1;
        }
    out.push_back({start, children.size()});
    return out;
}

bool isTextType(ExprType t) {
    return t == ExprType::Text || t == ExprType::TextColumn;
}

ExprType typeOf(const NodeList& l, size_t begin, size_t end, const Scope* scope) {
    // A single literal decides at once; a group that is not a subquery is typed by its contents,
    // and a subquery stays Unknown.
    if (begin >= end) return ExprType::Unknown;
    const Node& first = l[begin];
    if (end - begin == 1) {
        switch (first.kind) {
        case NodeKind::String:
            return ExprType::Text;
        case NodeKind::Number:
            return ExprType::Number;
        case NodeKind::Group:
            return isSubquery(first) ? ExprType::Unknown : typeOf(first.children, scope);
        default:
            break;
        }
    }
    if (end - begin == 2 && isCall(l, begin)) return typeOfCall(first, l[begin + 1], scope);
    // A column reference must span the whole range, so "m.Name" is typed by its column but "m.Name
    // = 1" falls through.
    if (const auto ref = columnRefAt(l, begin); ref && ref->end == end) return typeOfColumn(scope, *ref);
    bool arithmetic = false;
    // Any "||" makes the result text. Otherwise *, / or %, or a binary + or - under the same sign
    // rule as binaryOperators, make it a number; anything else, such as a comparison, is Unknown.
    for (size_t i = begin; i < end; ++i) {
        if (l[i].isSymbol("||")) return ExprType::Text;
        arithmetic = arithmetic || l[i].isSymbol("*") || l[i].isSymbol("/") || l[i].isSymbol("%") ||
                     ((l[i].isSymbol("+") || l[i].isSymbol("-")) && i > begin && endsOperand(l[i - 1]));
    }
    return arithmetic ? ExprType::Number : ExprType::Unknown;
}

bool isKeyword(const Node& n) {
    return n.kind == NodeKind::Word && keywords().count(lowerAscii(n.text));
}

// Quoted names count as names even when their text is a keyword.
bool isName(const Node& n) {
    return n.kind == NodeKind::QuotedName || (n.kind == NodeKind::Word && !isKeyword(n));
}

bool isCall(const NodeList& l, size_t i) {
    if (i + 1 >= l.size() || l[i].kind != NodeKind::Word || l[i + 1].kind != NodeKind::Group) return false;
    // A keyword followed by a group, as in IN (...) or EXISTS (...), is not a call; LEFT and RIGHT
    // are the exceptions.
    return !isKeyword(l[i]) || l[i].isWord("left") || l[i].isWord("right");
}

bool isSubquery(const Node& group) {
    if (group.kind != NodeKind::Group || group.children.empty()) return false;
    const Node& first = group.children.front();
    // Extra parentheses around a query still count, so ((select ...)) is a subquery.
    return first.isWord("select") || first.isWord("with") || isSubquery(first);
}

bool endsOperand(const Node& n) {
    switch (n.kind) {
    case NodeKind::Symbol:
        return false;
    case NodeKind::Word:
        // NULL, END, TRUE and FALSE close an operand, so a + or - after CASE ... END is binary;
        // other keywords and all symbols do not.
        return !isKeyword(n) || n.isWord("null") || n.isWord("end") || n.isWord("true") || n.isWord("false");
    default:
        return true;
    }
}

size_t findWord(const NodeList& l, std::string_view word, size_t from) {
    for (size_t i = from; i < l.size(); ++i)
        if (l[i].isWord(word)) return i;
    // When the word is not found, the answer is the list size, which callers compare against.
    return l.size();
}

std::optional<ColumnRef> columnRefAt(const NodeList& l, size_t i) {
    if (i >= l.size() || !isName(l[i]) || isCall(l, i)) return std::nullopt;
    // A name preceded by a dot is the tail of a chain that starts earlier, so only the chain's
    // first name gives a reference.
    if (i > 0 && l[i - 1].isSymbol(".")) return std::nullopt;
    std::vector<std::string> parts{l[i].text};
    size_t j = i + 1;
    while (j < l.size() && l[j].isSymbol(".")) {
        // A call or a non-name after a dot rejects the whole chain, as with "m.*".
        if (j + 1 >= l.size() || !isName(l[j + 1]) || isCall(l, j + 1)) return std::nullopt;
        parts.push_back(l[j + 1].text);
        j += 2;
    }
    // At most three parts are allowed: in "dbo.Member.M_id" the qualifier is Member and the column
    // is M_id, and end is one past the last name.
    if (parts.size() > 3) return std::nullopt;
    return ColumnRef{i, j, parts.size() > 1 ? parts[parts.size() - 2] : std::string(), parts.back()};
}

std::vector<Block> splitBlocks(NodeList list) {
    // The list is taken by value and its nodes are moved out. There is always at least one block,
    // which is empty for an empty list.
    std::vector<Block> out(1);
    for (size_t i = 0; i < list.size(); ++i) {
        Node& n = list[i];
        Block& current = out.back();
        // The set operator, together with a following ALL or DISTINCT, closes the current block as
        // its separator, and a new block starts.
        if (n.isWord("union") || n.isWord("except") || n.isWord("intersect")) {
            current.separator.push_back(std::move(n));
            if (i + 1 < list.size() && (list[i + 1].isWord("all") || list[i + 1].isWord("distinct")))
                current.separator.push_back(std::move(list[++i]));
            out.emplace_back();
            continue;
        }
        // The SELECT of "insert into ... select" and of "with ... select" is a block of its own.
        if (n.isWord("select") && !current.nodes.empty() && !current.nodes.front().isWord("select") &&
            findWord(current.nodes, "select") == current.nodes.size())
            out.emplace_back();
        out.back().nodes.push_back(std::move(n));
    }
    return out;
}

// Each block's nodes come before its separator, the order in which splitBlocks took them, so
// joining a split list gives it back.
NodeList joinBlocks(std::vector<Block> blocks) {
    NodeList out;
    for (auto& b : blocks) {
        for (auto& n : b.nodes)
            out.push_back(std::move(n));
        for (auto& n : b.separator)
            out.push_back(std::move(n));
    }
    return out;
}

std::vector<TableRef> tablesOf(const NodeList& block) {
    std::vector<TableRef> out;
    if (block.empty()) return out;
    const Node& first = block.front();
    // UPDATE may carry a FROM list besides its target, and DELETE and INSERT accept an optional
    // FROM or INTO before the target. A block that starts with any other word has no tables.
    if (first.isWord("select")) {
        const size_t from = findWord(block, "from");
        if (from < block.size()) readTableList(block, from + 1, out);
    } else if (first.isWord("update")) {
        readTarget(block, 1, out);
        const size_t from = findWord(block, "from");
        if (from < block.size()) readTableList(block, from + 1, out);
    } else if (first.isWord("delete")) {
        readTarget(block, block.size() > 1 && block[1].isWord("from") ? 2 : 1, out);
    } else if (first.isWord("insert")) {
        readTarget(block, block.size() > 1 && block[1].isWord("into") ? 2 : 1, out);
    }
    return out;
}

std::vector<Range> tableNameRanges(const NodeList& block) {
    std::vector<Range> out;
    if (block.empty()) return out;
    const Node& first = block.front();
    // The FROM range begins at the FROM word itself. For UPDATE a second range runs from the start
    // to SET, and for DELETE the range runs to WHERE or to the end.
    if (first.isWord("select") || first.isWord("update")) {
        const size_t from = findWord(block, "from");
        if (from < block.size()) out.push_back({from, endOfTableList(block, from + 1)});
        if (first.isWord("update")) out.push_back({0, findWord(block, "set")});
    } else if (first.isWord("delete")) {
        out.push_back({0, findWord(block, "where")});
    } else if (first.isWord("insert")) {
        // An INSERT's target ends before the column-list group, VALUES or SELECT.
        size_t end = 1;
        while (end < block.size() && block[end].kind != NodeKind::Group && !block[end].isWord("values") &&
               !block[end].isWord("select"))
            ++end;
        out.push_back({0, end});
    }
    return out;
}

Range setClause(const NodeList& block) {
    if (block.empty() || !block.front().isWord("update")) return {};
    const size_t set = findWord(block, "set");
    // Runs from SET to whichever of WHERE and FROM comes first after it. With no SET both ends
    // equal the size, which gives an empty range.
    return {set, std::min(findWord(block, "where", set), findWord(block, "from", set))};
}

bool isFlagColumn(const Scope* scope, const ColumnRef& ref) {
    // One Boolean candidate among several is enough.
    const auto cols = resolve(scope, ref);
    return std::any_of(cols.begin(), cols.end(),
                       [](const auto* c) { return c->kind == schema::Kind::Boolean; });
}

std::string declaredName(const Scope* scope, const ColumnRef& ref) {
    const auto cols = resolve(scope, ref);
    // Answers the schema's name for the first candidate, else the name as written.
    return cols.empty() ? ref.column : cols.front()->name;
}

namespace {

bool allOfKind(const Scope* scope, const ColumnRef& ref, schema::Kind kind) {
    // Every candidate must have the kind, and no candidate at all answers false; a name that is
    // money in one table and text in another counts as neither.
    const auto cols = resolve(scope, ref);
    return !cols.empty() &&
           std::all_of(cols.begin(), cols.end(), [&](const auto* c) { return c->kind == kind; });
}

} // namespace

bool isMoneyColumn(const Scope* scope, const ColumnRef& ref) {
    return allOfKind(scope, ref, schema::Kind::Currency);
}

bool isDecimalColumn(const Scope* scope, const ColumnRef& ref) {
    return allOfKind(scope, ref, schema::Kind::Decimal);
}

ColumnClass classifyColumn(const Scope* scope, const ColumnRef& ref) {
    const auto cols = resolve(scope, ref);
    if (cols.empty()) return ColumnClass::Unknown;
    // No candidates, or a mix of text and other kinds, is Unknown; any kind that is not text
    // counts as Number.
    const auto texts = std::count_if(cols.begin(), cols.end(), holdsText);
    if (texts == 0) return ColumnClass::Number;
    return size_t(texts) == cols.size() ? ColumnClass::Text : ColumnClass::Unknown;
}

const TableRef* ambiguousOwner(const Scope* scope, const std::string& column) {
    // The innermost scope in which any table has the column decides: two or more owners answer the
    // first of them, a single owner answers null, and a scope with none passes to its parent.
    // Tables unknown to the schema are never owners.
    for (const Scope* s = scope; s; s = s->parent) {
        std::vector<const TableRef*> owners;
        for (const auto& t : s->tables)
            if (t.table && t.table->findColumn(column)) owners.push_back(&t);
        if (owners.size() > 1) return owners.front();
        if (owners.size() == 1) return nullptr;
    }
    return nullptr;
}

} // namespace vs::sql
