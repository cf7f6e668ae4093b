#include "server/sql/textsearch.h"

#include "server/schema/searchtables.h"
#include "server/sql/analysis.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

namespace vs::sql {

namespace {

using db::SearchIndex;

// The trigram index finds nothing for texts of fewer characters (code points), so those keep the
// scan.
constexpr size_t kShortestIndexedText = 3;

size_t codePoints(const std::string& utf8) {
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; }));
}

bool isSearchedColumn(const SearchIndex& index, const std::string& name) {
    return std::any_of(index.columns.begin(), index.columns.end(),
                       [&](std::string_view c) { return sameWord(c, name); });
}

// The text between the quotes of a literal, quotes undoubled.
std::string literalText(const Node& n) {
    std::string s = n.text.substr(1, n.text.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '\'') ++i;
    }
    return out;
}

// '%X%' with X free of wildcards (escaped ones, under escape '\', stand for themselves):
// the plain substring X, or nothing when the pattern is anything else.
std::optional<QString> containedText(const std::string& pattern, bool backslashEscapes) {
    if (pattern.size() < 2 || pattern.front() != '%' || pattern.back() != '%') return std::nullopt;
    const std::string inner = pattern.substr(1, pattern.size() - 2);
    std::string text;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char ch = inner[i];
        if (backslashEscapes && ch == '\\') {
            if (i + 1 == inner.size()) return std::nullopt;
            text += inner[++i];
        } else if (ch == '%' || ch == '_') {
            return std::nullopt;
        } else {
            text += ch;
        }
    }
    if (codePoints(text) < kShortestIndexedText) return std::nullopt;
    return QString::fromStdString(text);
}

struct SearchGroup {
    std::vector<std::string> columns;
    QString text;
};

// l: "col like 'p' [escape '\'] or col like 'p' ..." with one pattern throughout, every column
// one of the index's.
std::optional<SearchGroup> searchGroup(const NodeList& l, const SearchIndex& index,
                                       const std::string& table) {
    SearchGroup g;
    std::optional<std::string> pattern;
    bool escapes = false;
    size_t i = 0;
    while (i < l.size()) {
        if (!g.columns.empty()) {
            if (!l[i].isWord("or")) return std::nullopt;
            ++i;
        }
        const auto ref = columnRefAt(l, i);
        if (!ref || !isSearchedColumn(index, ref->column)) return std::nullopt;
        if (!ref->qualifier.empty() && !sameWord(ref->qualifier, table)) return std::nullopt;
        i = ref->end;
        if (i + 1 >= l.size() || !l[i].isWord("like") || l[i + 1].kind != NodeKind::String)
            return std::nullopt;
        const std::string p = literalText(l[i + 1]);
        i += 2;
        bool escaped = false;
        if (i < l.size() && l[i].isWord("escape")) {
            if (i + 1 >= l.size() || l[i + 1].kind != NodeKind::String || literalText(l[i + 1]) != "\\")
                return std::nullopt;
            escaped = true;
            i += 2;
        }
        if (pattern && (*pattern != p || escapes != escaped)) return std::nullopt;
        pattern = p;
        escapes = escaped;
        g.columns.push_back(ref->column);
    }
    if (!pattern) return std::nullopt;
    const auto text = containedText(*pattern, escapes);
    if (!text) return std::nullopt;
    g.text = *text;
    return g;
}

std::string quoted(const QString& s, QChar quote) {
    QString out = s;
    out.replace(quote, QString(2, quote));
    return (quote + out + quote).toStdString();
}

// A phrase query: the trigram index matches it as a substring of the named columns, folding the
// case of every letter. That is a superset of what LIKE finds (which folds Latin letters only),
// so the index narrows the rows and the search itself still decides.
std::string indexLookup(const SearchGroup& g, const SearchIndex& index, const std::string& table) {
    std::string query;
    if (g.columns.size() < index.columns.size()) {
        query = "{";
        for (size_t i = 0; i < g.columns.size(); ++i)
            query += (i ? " " : "") + g.columns[i];
        query += "} : ";
    }
    query += quoted(g.text, QLatin1Char('"'));
    const std::string fts(index.index);
    return table + ".rowid in (select rowid from " + fts + " where " + fts + " match " +
           quoted(QString::fromStdString(query), QLatin1Char('\'')) + ")";
}

struct Target {
    const SearchIndex* index = nullptr;
    std::string table; // as the query names it (its alias when it has one)
};

// The one indexed table the query reads; nothing when it reads several tables or another one.
std::optional<Target> searchedTable(const NodeList& block) {
    const auto tables = tablesOf(block);
    if (tables.size() != 1) return std::nullopt;
    for (const SearchIndex& s : db::searchIndexes())
        if (sameWord(tables.front().name, s.table)) return Target{&s, tables.front().reference()};
    return std::nullopt;
}

bool mayHoldSearch(std::string_view s) {
    const std::string lower = lowerAscii(s);
    return lower.find("like") != std::string::npos && lower.find("select") != std::string::npos;
}

Node makeNode(NodeKind kind, std::string text, std::string lead) {
    Node n;
    n.kind = kind;
    n.text = std::move(text);
    n.lead = std::move(lead);
    return n;
}

// "(index lookup and (the search as written))".
Node narrowedSearch(std::string lead, Node search, const SearchGroup& g, const Target& t) {
    Node out = makeNode(NodeKind::Group, "(", std::move(lead));
    out.children.push_back(makeNode(NodeKind::Raw, indexLookup(g, *t.index, t.table), ""));
    out.children.push_back(makeNode(NodeKind::Word, "and", " "));
    search.lead.assign(1, ' ');
    out.children.push_back(std::move(search));
    return out;
}

// Parenthesised groups: "... and (col like ... or col like ...)".
bool rewriteGroups(NodeList& nodes, const Target& t) {
    bool changed = false;
    for (Node& n : nodes) {
        if (n.kind != NodeKind::Group) continue;
        if (const auto g = searchGroup(n.children, *t.index, t.table)) {
            std::string lead = n.lead;
            n = narrowedSearch(std::move(lead), std::move(n), *g, t);
            changed = true;
        }
    }
    return changed;
}

// A whole WHERE clause that is one such chain: "where col like ... or col like ... [order by]".
bool rewriteWhereChain(NodeList& nodes, const Target& t) {
    const size_t where = findWord(nodes, "where");
    if (where == nodes.size()) return false;
    size_t end = where + 1;
    while (end < nodes.size() && !nodes[end].isWord("order") && !nodes[end].isWord("group"))
        ++end;
    const auto first = nodes.begin() + std::ptrdiff_t(where + 1), last = nodes.begin() + std::ptrdiff_t(end);
    const NodeList chain(first, last);
    const auto g = searchGroup(chain, *t.index, t.table);
    if (!g) return false;
    Node search = makeNode(NodeKind::Group, "(", "");
    search.children = chain;
    search.children.front().lead.clear();
    Node narrowed = narrowedSearch(chain.front().lead, std::move(search), *g, t);
    nodes.erase(first, last);
    nodes.insert(nodes.begin() + std::ptrdiff_t(where + 1), std::move(narrowed));
    return true;
}

} // namespace

bool useSearchIndexes(Parsed& statement) {
    NodeList& nodes = statement.nodes;
    if (nodes.empty() || !nodes.front().isWord("select")) return false;
    for (const char* compound : {"union", "except", "intersect"})
        if (findWord(nodes, compound) != nodes.size()) return false;
    const auto target = searchedTable(nodes);
    if (!target) return false;
    return rewriteWhereChain(nodes, *target) || rewriteGroups(nodes, *target);
}

std::string useSearchIndexes(std::string_view statement) {
    if (!mayHoldSearch(statement)) return std::string(statement);
    Parsed parsed = parse(statement);
    if (!useSearchIndexes(parsed)) return std::string(statement);
    return render(parsed.nodes, Backend::SQLite) + parsed.tail;
}

} // namespace vs::sql
