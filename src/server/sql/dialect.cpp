#include "server/sql/dialect.h"

#include "server/sql/analysis.h"
#include "server/sql/functions.h"
#include "server/sql/syntax.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>

namespace vs::sql {

namespace {

constexpr size_t kNone = size_t(-1);

Node makeNode(NodeKind kind, std::string text, std::string lead) {
    Node n;
    n.kind = kind;
    n.text = std::move(text);
    n.lead = std::move(lead);
    return n;
}

// A keyword added to the statement is written in the case of the one it stands beside.
std::string likeCaseOf(const Node& sample, std::string_view word) {
    const bool upper =
        std::any_of(sample.text.begin(), sample.text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
        std::none_of(sample.text.begin(), sample.text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    std::string out(word);
    if (upper)
        for (char& c : out)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmedText(const NodeList& l, size_t begin, size_t end, Backend backend) {
    std::string s = render(NodeList(l.begin() + long(begin), l.begin() + long(end)), backend);
    size_t k = 0;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k])))
        ++k;
    return s.substr(k);
}

void replaceRange(NodeList& l, size_t begin, size_t end, NodeList nodes) {
    nodes.front().lead = l[begin].lead;
    l.erase(l.begin() + long(begin), l.begin() + long(end));
    l.insert(l.begin() + long(begin), nodes.begin(), nodes.end());
}

// ---- flags ---------------------------------------------------------------------------------------

struct FlagLiteral {
    bool truth;
    size_t end;
};

std::optional<FlagLiteral> flagLiteralAt(const NodeList& l, size_t i) {
    if (i >= l.size()) return std::nullopt;
    const Node& n = l[i];
    if (n.kind == NodeKind::Number && (n.text == "1" || n.text == "0"))
        return FlagLiteral{n.text == "1", i + 1};
    if (n.isSymbol("-") && i + 1 < l.size() && l[i + 1].kind == NodeKind::Number && l[i + 1].text == "1")
        return FlagLiteral{true, i + 2};
    if (n.isWord("true") || n.isWord("false")) return FlagLiteral{n.isWord("true"), i + 1};
    return std::nullopt;
}

bool isEquality(const Node& n) {
    return n.isSymbol("=") || n.isSymbol("<>") || n.isSymbol("!=");
}

// A comparison starts here: at the start, after a keyword or after a comma, but not where an
// UPDATE assigns its columns.
bool startsCondition(const NodeList& l, size_t i, const Range& set) {
    if (i == 0) return true;
    const Node& prev = l[i - 1];
    if (set.contains(i) && (prev.isWord("set") || prev.isSymbol(","))) return false;
    return prev.isSymbol(",") || (isKeyword(prev) && !prev.isWord("set"));
}

bool endsCondition(const NodeList& l, size_t i) {
    return i == l.size() || isKeyword(l[i]) || l[i].isSymbol(",") || l[i].isSymbol(";");
}

struct FlagComparison {
    size_t begin, end;
    ColumnRef column;
    bool selectsTrue;
};

std::optional<FlagComparison> flagComparisonAt(const NodeList& l, size_t i, const Scope* scope,
                                               const Range& set) {
    if (!startsCondition(l, i, set)) return std::nullopt;
    // column = literal
    if (const auto ref = columnRefAt(l, i); ref && ref->end < l.size() && isEquality(l[ref->end]))
        if (const auto lit = flagLiteralAt(l, ref->end + 1); lit && endsCondition(l, lit->end))
            if (isFlagColumn(scope, *ref))
                return FlagComparison{i, lit->end, *ref, l[ref->end].isSymbol("=") == lit->truth};
    // literal = column
    if (const auto lit = flagLiteralAt(l, i); lit && lit->end < l.size() && isEquality(l[lit->end]))
        if (const auto ref = columnRefAt(l, lit->end + 1); ref && endsCondition(l, ref->end))
            if (isFlagColumn(scope, *ref))
                return FlagComparison{i, ref->end, *ref, l[lit->end].isSymbol("=") == lit->truth};
    return std::nullopt;
}

// A flag may hold -1 or 1 for true; every comparison with a truth literal asks for its truth.
void rewriteFlags(NodeList& l, const Scope* scope, const Range& set, Backend backend) {
    const bool pg = backend == Backend::PostgreSQL;
    for (size_t i = 0; i < l.size(); ++i) {
        const auto c = flagComparisonAt(l, i, scope, set);
        if (!c) continue;
        const std::string column = trimmedText(l, c->column.begin, c->column.end, backend);
        const std::string truth = c->selectsTrue ? (pg ? "true" : "1") : (pg ? "false" : "0");
        replaceRange(l, c->begin, c->end, parse("(" + column + "<>0)=" + truth).nodes);
    }
}

// ---- string concatenation ------------------------------------------------------------------------

bool splitsExpression(const Node& n) {
    static constexpr std::string_view comparisons[] = {",", ";", "=", "<>", "!=", "<", ">", "<=", ">="};
    if (n.kind == NodeKind::Symbol)
        return std::any_of(std::begin(comparisons), std::end(comparisons),
                           [&](auto s) { return n.text == s; });
    return isKeyword(n) && !n.isWord("null") && !n.isWord("true") && !n.isWord("false");
}

// A term that needs no parentheses next to '||': one node, a call or a column name.
bool isSimpleTerm(const NodeList& l, size_t begin, size_t end) {
    if (end - begin == 1) return true;
    if (end - begin == 2 && isCall(l, begin)) return true;
    const auto ref = columnRefAt(l, begin);
    return ref && ref->end == end;
}

// One expression between commas, comparisons and keywords: its '+' join texts when any term is
// a text literal or text function, or when its terms are text columns and no number.
size_t rewriteConcatenation(NodeList& l, size_t begin, size_t end, const Scope* scope) {
    const std::vector<size_t> ops = binaryOperators(l, begin, end, {"+", "-", "||"});
    if (std::none_of(ops.begin(), ops.end(), [&](size_t k) { return l[k].isSymbol("+"); })) return end;
    const std::vector<Range> terms = operands(begin, end, ops);
    bool text = std::any_of(ops.begin(), ops.end(), [&](size_t k) { return l[k].isSymbol("||"); });
    bool column = false, number = false;
    for (const Range& t : terms) {
        const ExprType type = typeOf(l, t.begin, t.end, scope);
        text = text || type == ExprType::Text;
        column = column || type == ExprType::TextColumn;
        number = number || type == ExprType::Number;
    }
    if (!text && !(column && !number)) return end;
    NodeList out;
    for (size_t t = 0; t < terms.size(); ++t) {
        NodeList term(l.begin() + long(terms[t].begin), l.begin() + long(terms[t].end));
        if (!term.empty() && !isSimpleTerm(l, terms[t].begin, terms[t].end)) {
            Node group = makeNode(NodeKind::Group, "(", term.front().lead);
            term.front().lead.clear();
            group.children = std::move(term);
            term = {std::move(group)};
        }
        for (auto& n : term)
            out.push_back(std::move(n));
        if (t < ops.size()) {
            Node op = l[ops[t]];
            if (op.isSymbol("+")) op.text = "||";
            out.push_back(std::move(op));
        }
    }
    const size_t size = out.size();
    l.erase(l.begin() + long(begin), l.begin() + long(end));
    l.insert(l.begin() + long(begin), out.begin(), out.end());
    return begin + size;
}

void rewriteConcatenation(NodeList& l, const Scope* scope) {
    size_t begin = 0;
    while (begin < l.size()) {
        size_t end = begin;
        while (end < l.size() && !splitsExpression(l[end]))
            ++end;
        begin = rewriteConcatenation(l, begin, end, scope) + 1;
    }
}

// ---- names ---------------------------------------------------------------------------------------

bool inAny(const std::vector<Range>& ranges, size_t i) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) { return r.contains(i); });
}

// "select Chain_IC from StockChange,Member": both tables have the column; the first one is meant.
void qualifyAmbiguous(NodeList& l, const Scope* scope, const std::vector<Range>& tableNames,
                      const Range& set) {
    for (size_t i = 0; i < l.size(); ++i) {
        if (inAny(tableNames, i)) continue;
        const auto ref = columnRefAt(l, i);
        if (!ref || ref->end != i + 1) continue;
        if (i > 0 && (endsOperand(l[i - 1]) || l[i - 1].isWord("as"))) continue; // an alias
        if (i > 0 && set.contains(i) && (l[i - 1].isWord("set") || l[i - 1].isSymbol(","))) continue;
        const TableRef* owner = ambiguousOwner(scope, ref->column);
        if (!owner) continue;
        Node table = makeNode(NodeKind::Word, owner->reference(), l[i].lead);
        l[i].lead.clear();
        l.insert(l.begin() + long(i), {std::move(table), makeNode(NodeKind::Symbol, ".", "")});
        i += 2;
    }
}

void addFromToDelete(NodeList& l) {
    if (l.size() > 1 && l[0].isWord("delete") && !l[1].isWord("from"))
        l.insert(l.begin() + 1, makeNode(NodeKind::Word, likeCaseOf(l[0], "from"), " "));
}

// ---- TOP -----------------------------------------------------------------------------------------

size_t topPosition(const NodeList& l) {
    if (l.empty() || !l[0].isWord("select")) return kNone;
    size_t i = 1;
    if (i < l.size() && (l[i].isWord("distinct") || l[i].isWord("all"))) ++i;
    return i < l.size() && l[i].isWord("top") ? i : kNone;
}

// "select top n ..." ends in "limit n"; a SELECT followed by UNION keeps its own limit inside
// a derived table.
void rewriteTop(NodeList& l, bool followedByCompound) {
    const size_t top = topPosition(l);
    if (top == kNone) return;
    if (top + 1 >= l.size() || (l[top + 1].kind != NodeKind::Number && l[top + 1].kind != NodeKind::Group))
        throw DialectError("TOP 后面应是行数");
    if (top + 2 < l.size() && (l[top + 2].isWord("percent") || l[top + 2].isWord("with")))
        throw DialectError("不支持 TOP ... PERCENT 和 WITH TIES");
    Node count = l[top + 1];
    count.lead.assign(1, ' ');
    Node limit = makeNode(NodeKind::Word, likeCaseOf(l[top], "limit"), " ");
    l.erase(l.begin() + long(top), l.begin() + long(top) + 2);
    l.push_back(std::move(limit));
    l.push_back(std::move(count));
    if (!followedByCompound) return;
    Node group = makeNode(NodeKind::Group, "(", " ");
    const std::string lead = l[0].lead;
    l[0].lead.clear();
    const Node& select = l[0];
    NodeList wrapped{makeNode(NodeKind::Word, select.text, lead), makeNode(NodeKind::Symbol, "*", " "),
                     makeNode(NodeKind::Word, likeCaseOf(select, "from"), " ")};
    group.children = std::move(l);
    wrapped.push_back(std::move(group));
    l = std::move(wrapped);
}

// ---- PostgreSQL result names ---------------------------------------------------------------------

std::string quotedAlias(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string aliasName(const Node& n) {
    if (n.kind != NodeKind::String) return n.text;
    std::string out;
    for (size_t k = 1; k + 1 < n.text.size(); ++k) {
        out += n.text[k];
        if (n.text[k] == '\'') ++k;
    }
    return out;
}

NodeList aliasNodes(const std::string& name) {
    return {makeNode(NodeKind::Word, "AS", " "), makeNode(NodeKind::Raw, quotedAlias(name), " ")};
}

bool endsSelectList(const Node& n) {
    static constexpr std::string_view words[] = {"from",  "into",  "where",  "group",     "having",
                                                 "order", "union", "except", "intersect", "limit"};
    return std::any_of(std::begin(words), std::end(words), [&](auto w) { return n.isWord(w); });
}

// The result fields of the outermost select list.
struct SelectList {
    std::vector<std::string> aliases; // PostgreSQL: the quoted name each field is given
    ResultTypes types;                // per field; empty when a "*" could not be told column by column
    bool complete = true;
};

// "*" and "t.*" become the columns themselves (on PostgreSQL each under its own name); nothing
// when a table is not one of the shop's.
std::optional<NodeList> expandStar(const Scope* scope, const std::string& qualifier, SelectList& fields,
                                   bool pg) {
    if (!scope || scope->tables.empty()) return std::nullopt;
    std::vector<const TableRef*> refs;
    for (const auto& t : scope->tables)
        if (qualifier.empty() || sameWord(t.reference(), qualifier) || sameWord(t.name, qualifier))
            refs.push_back(&t);
    if (refs.empty() || std::any_of(refs.begin(), refs.end(), [](const TableRef* t) { return !t->table; }))
        return std::nullopt;
    const bool qualify = scope->tables.size() > 1 || !qualifier.empty();
    NodeList out;
    for (const TableRef* t : refs)
        for (const auto& c : t->table->columns) {
            if (!out.empty()) out.push_back(makeNode(NodeKind::Symbol, ",", ""));
            const std::string lead = out.empty() ? "" : " ";
            if (qualify) {
                out.push_back(makeNode(NodeKind::Word, t->reference(), lead));
                out.push_back(makeNode(NodeKind::Symbol, ".", ""));
            }
            out.push_back(makeNode(NodeKind::Word, c.name, qualify ? "" : lead));
            if (pg)
                for (auto& n : aliasNodes(c.name))
                    out.push_back(std::move(n));
            fields.aliases.push_back(c.name);
            fields.types.push_back(c.kind == schema::Kind::Currency  ? ResultType::Money
                                   : c.kind == schema::Kind::Decimal ? ResultType::Floating
                                                                     : ResultType::AsComputed);
        }
    return out;
}

std::optional<NodeList> expandedStar(const NodeList& item, const Scope* scope, SelectList& fields, bool pg) {
    const size_t n = item.size();
    std::optional<NodeList> expanded;
    if (n == 1 && item[0].isSymbol("*")) expanded = expandStar(scope, {}, fields, pg);
    if (n == 3 && isName(item[0]) && item[1].isSymbol(".") && item[2].isSymbol("*"))
        expanded = expandStar(scope, item[0].text, fields, pg);
    if (expanded) expanded->front().lead = item.front().lead;
    return expanded;
}

// PostgreSQL names unquoted result columns in lower case; the client reads them by the names its
// query gives them, so each field of the outermost select list is named explicitly.
void aliasItem(NodeList& item, const Scope* scope, std::vector<std::string>& aliases) {
    const size_t n = item.size();
    if (const auto ref = columnRefAt(item, 0); ref && ref->end == n) {
        // A column is named as the schema spells it, as SQLite names it.
        aliases.push_back(declaredName(scope, *ref));
        for (auto& a : aliasNodes(aliases.back()))
            item.push_back(std::move(a));
        return;
    }
    const Range expression = itemExpression(item);
    if (expression.end == n) return;
    Node& last = item.back();
    aliases.push_back(aliasName(last));
    if (expression.end == n - 2) {
        last = makeNode(NodeKind::Raw, quotedAlias(aliases.back()), last.lead);
    } else {
        Node alias = makeNode(NodeKind::Raw, quotedAlias(aliases.back()), " ");
        item.pop_back();
        item.push_back(makeNode(NodeKind::Word, "AS", " "));
        item.push_back(std::move(alias));
    }
}

NodeList shapeItem(NodeList item, const Scope* scope, SelectList& fields, bool pg) {
    if (item.empty()) return item;
    // SQLite gives a star's columns in the table's order, which is the schema's: the statement
    // keeps its star and the fields are counted from the schema.
    if (auto expanded = expandedStar(item, scope, fields, pg)) return pg ? std::move(*expanded) : item;
    if (item.back().isSymbol("*")) fields.complete = false;
    fields.types.push_back(resultTypeOfItem(item, scope));
    if (pg) aliasItem(item, scope, fields.aliases);
    return item;
}

// The outermost select list: what the schema says of its fields and, on PostgreSQL, their names
// with every "*" written out as the columns.
SelectList shapeSelectList(NodeList& l, const Scope* scope, bool pg) {
    SelectList fields;
    size_t begin = 1;
    if (begin < l.size() && (l[begin].isWord("distinct") || l[begin].isWord("all"))) ++begin;
    if (begin < l.size() && l[begin].isWord("top")) begin += 2;
    size_t end = begin;
    while (end < l.size() && !endsSelectList(l[end]))
        ++end;
    NodeList out(l.begin(), l.begin() + long(std::min(begin, l.size())));
    size_t start = begin;
    for (size_t k = begin; k <= end && begin < l.size(); ++k) {
        if (k < end && !l[k].isSymbol(",")) continue;
        for (auto& n : shapeItem(NodeList(l.begin() + long(start), l.begin() + long(k)), scope, fields, pg))
            out.push_back(std::move(n));
        if (k < end) out.push_back(l[k]);
        start = k + 1;
    }
    for (size_t k = end; k < l.size(); ++k)
        out.push_back(std::move(l[k]));
    l = std::move(out);
    if (!fields.complete) fields.types.clear();
    return fields;
}

// ORDER BY naming a result column must use the quoted name the select list now gives it.
void quoteOrderByAliases(NodeList& l, const std::vector<std::string>& aliases) {
    const size_t order = findWord(l, "order");
    if (order + 1 >= l.size() || !l[order + 1].isWord("by")) return;
    for (size_t k = order + 2; k < l.size(); ++k) {
        if (!isName(l[k]) || isCall(l, k) || l[k - 1].isSymbol(".") ||
            (k + 1 < l.size() && l[k + 1].isSymbol(".")))
            continue;
        for (const auto& a : aliases)
            if (sameWord(a, l[k].text)) {
                l[k] = makeNode(NodeKind::Raw, quotedAlias(a), l[k].lead);
                break;
            }
    }
}

// The client's LIKE ignores the case of Latin letters only (full-width and other letters compare
// as written, as SQLite's LIKE does) and has no escape character unless the statement names one.
// PostgreSQL's LIKE compares case, its ILIKE folds the letters its database's locale folds, and
// both take '\' as their escape by default: a literal pattern is compared under the "C" collation
// (Latin letters folded only), which the trigram indexes are built for, with no escape character.
// A text literal that is a whole operand ("like '%x%' and ...", not "like '%'||M_id||'%'").
bool isWholeLiteral(const NodeList& l, size_t i) {
    if (i >= l.size() || l[i].kind != NodeKind::String) return false;
    return i + 1 == l.size() || isKeyword(l[i + 1]) || l[i + 1].isSymbol(",") || l[i + 1].isSymbol(";");
}

void rewriteLike(NodeList& l) {
    for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i].isWord("like")) continue;
        l[i].text = likeCaseOf(l[i], "ilike");
        if (!isWholeLiteral(l, i + 1)) continue;
        NodeList added{makeNode(NodeKind::Word, likeCaseOf(l[i], "collate"), " "),
                       makeNode(NodeKind::Raw, "\"C\"", " ")};
        if (i + 2 >= l.size() || !l[i + 2].isWord("escape")) {
            added.push_back(makeNode(NodeKind::Word, likeCaseOf(l[i], "escape"), " "));
            added.push_back(makeNode(NodeKind::String, "''", " "));
        }
        l.insert(l.begin() + long(i) + 2, added.begin(), added.end());
        i += 1 + added.size();
    }
}

// ---- the walk over a statement -------------------------------------------------------------------

// The block whose select list names the result: the first SELECT, after any WITH part.
size_t mainSelect(const std::vector<Block>& blocks) {
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].nodes.empty()) return kNone;
        if (blocks[b].nodes.front().isWord("select")) return b;
        if (!blocks[b].nodes.front().isWord("with")) return kNone;
    }
    return kNone;
}

class Translator {
public:
    explicit Translator(Backend backend) : backend_(backend) {}

    void statement(NodeList& nodes) {
        types_.clear();
        if (!nodes.empty()) queryList(nodes, nullptr, true);
    }

    // What the schema says of the fields of the last statement's result.
    ResultTypes resultTypes() const { return types_; }

private:
    bool pg() const { return backend_ == Backend::PostgreSQL; }

    void queryList(NodeList& list, const Scope* outer, bool outermost) {
        auto blocks = splitBlocks(std::move(list));
        std::deque<Scope> scopes;
        SelectList fields;
        const size_t main = outermost ? mainSelect(blocks) : kNone;
        for (size_t b = 0; b < blocks.size(); ++b) {
            NodeList& l = blocks[b].nodes;
            const Scope& scope = scopes.emplace_back(Scope{tablesOf(l), outer});
            groups(l, &scope);
            rewriteExpressions(l, &scope, setClause(l), tableNameRanges(l));
            addFromToDelete(l);
            if (b == main) fields = shapeSelectList(l, &scope, pg());
            rewriteTop(l, !blocks[b].separator.empty());
        }
        if (pg() && !fields.aliases.empty()) quoteOrderByAliases(blocks.back().nodes, fields.aliases);
        if (main != kNone) types_ = std::move(fields.types);
        list = joinBlocks(std::move(blocks));
    }

    void expressionList(NodeList& list, const Scope* scope) {
        groups(list, scope);
        rewriteExpressions(list, scope, {}, {});
    }

    void groups(NodeList& list, const Scope* scope) {
        for (auto& n : list) {
            if (n.kind != NodeKind::Group) continue;
            if (isSubquery(n))
                queryList(n.children, scope, false);
            else
                expressionList(n.children, scope);
        }
    }

    void rewriteExpressions(NodeList& l, const Scope* scope, const Range& set,
                            const std::vector<Range>& tableNames) {
        rewriteFunctions(l, scope, backend_);
        qualifyAmbiguous(l, scope, tableNames, set);
        rewriteFlags(l, scope, set, backend_);
        rewriteConcatenation(l, scope);
        if (pg()) rewriteLike(l);
    }

    Backend backend_;
    ResultTypes types_;
};

} // namespace

std::vector<std::string> splitStatements(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    int depth = 0;
    bool hasContent = false;
    auto finish = [&](size_t end) {
        if (hasContent) {
            std::string s(text.substr(start, end - start));
            const auto first = s.find_first_not_of(" \t\r\n");
            const auto last = s.find_last_not_of(" \t\r\n");
            out.push_back(s.substr(first, last - first + 1));
        }
        hasContent = false;
    };
    for (const Token& t : tokenize(text)) {
        if (t.kind == TokenKind::Symbol && t.text == ";" && depth == 0) {
            finish(t.offset);
            start = t.offset + 1;
            continue;
        }
        if (t.kind == TokenKind::Symbol && t.text == "(") ++depth;
        if (t.kind == TokenKind::Symbol && t.text == ")") --depth;
        if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment) hasContent = true;
    }
    finish(text.size());
    return out;
}

std::vector<Parsed> parseStatements(std::string_view text) {
    Parsed parsed = parse(text);
    std::vector<Parsed> out;
    Parsed current;
    for (auto& n : parsed.nodes) {
        if (!n.isSymbol(";")) {
            current.nodes.push_back(std::move(n));
        } else if (!current.nodes.empty()) {
            out.push_back(std::move(current));
            current = {};
        }
    }
    if (!current.nodes.empty()) {
        current.tail = std::move(parsed.tail);
        out.push_back(std::move(current));
    }
    return out;
}

Translation translateStatement(Parsed statement, Backend backend) {
    Translator translator(backend);
    translator.statement(statement.nodes);
    return {std::move(statement), translator.resultTypes()};
}

bool isQuery(std::string_view statement) {
    const Parsed parsed = parse(statement);
    const NodeList* l = &parsed.nodes;
    while (!l->empty() && l->front().kind == NodeKind::Group)
        l = &l->front().children;
    if (l->empty()) return false;
    if (l->front().isWord("select")) return true;
    if (!l->front().isWord("with")) return false;
    // with [recursive] name [(columns)] as (query) [, ...] main statement
    const NodeList& n = *l;
    size_t i = 1;
    if (i < n.size() && n[i].isWord("recursive")) ++i;
    while (i < n.size()) {
        ++i;
        if (i < n.size() && n[i].kind == NodeKind::Group) ++i;
        if (i + 1 >= n.size() || !n[i].isWord("as") || n[i + 1].kind != NodeKind::Group) return false;
        i += 2;
        if (i < n.size() && n[i].isSymbol(",")) {
            ++i;
            continue;
        }
        break;
    }
    return i < n.size() && (n[i].isWord("select") || isSubquery(n[i]));
}

std::string translate(std::string_view tsql, Backend backend) {
    Parsed parsed = parse(tsql);
    Translator translator(backend);
    NodeList out, current;
    for (auto& n : parsed.nodes) {
        if (n.isSymbol(";")) {
            translator.statement(current);
            for (auto& c : current)
                out.push_back(std::move(c));
            current.clear();
            out.push_back(std::move(n));
        } else {
            current.push_back(std::move(n));
        }
    }
    translator.statement(current);
    for (auto& c : current)
        out.push_back(std::move(c));
    return render(out, backend) + parsed.tail;
}

} // namespace vs::sql
