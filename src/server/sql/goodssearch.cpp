/*
 * Turns a substring search over the Goods table into a lookup in its trigram search index.
 * useGoodsSearchIndex skips texts lacking the needed keywords and otherwise parses one SELECT that
 * reads only Goods. A parenthesized group at the top level is a candidate when searchGroup reads
 * it as an OR of LIKE '%X%' tests on the searched columns, all with one pattern. indexLookup then
 * builds a raw rowid IN lookup that replaces the group. Anything not read that way is left as it
 * is, and when nothing changes the original text comes back unaltered.
 */
#include "server/sql/goodssearch.h"

#include "server/sql/analysis.h"
#include "server/storage/searchindex.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

namespace vs::sql {

namespace {

// The columns a grouped LIKE may name; when a group names as many columns as this list holds, no
// column filter is written.
constexpr std::array<std::string_view, 4> kSearchedColumns{"G_id", "G_Name", "G_Shorthand", "G_TM"};
// The trigram index finds nothing for shorter texts, so those keep the scan.
constexpr qsizetype kShortestIndexedText = 3;

bool isSearchedColumn(const std::string& name) {
    return std::any_of(kSearchedColumns.begin(), kSearchedColumns.end(),
                       [&](std::string_view c) { return sameWord(c, name); });
}

// The text between the quotes of a literal, quotes undoubled.
std::string literalText(const Node& n) {
    // Drops the first and last characters, the quotes, and turns each doubled quote into one:
    // 'it''s' gives it's.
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
    // With escapes, '%ab\_c%' gives ab_c; 'ab%', '%a_b%' and too-short texts like '%ab%' give
    // nothing, the length counted in QString's UTF-16 units.
    if (pattern.size() < 2 || pattern.front() != '%' || pattern.back() != '%') return std::nullopt;
    const std::string inner = pattern.substr(1, pattern.size() - 2);
    std::string text;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char ch = inner[i];
        if (backslashEscapes && ch == '\\') {
            // A lone backslash at the end cannot be read.
            if (i + 1 == inner.size()) return std::nullopt;
            text += inner[++i];
        } else if (ch == '%' || ch == '_') {
            return std::nullopt;
        } else {
            text += ch;
        }
    }
    QString q = QString::fromStdString(text);
    if (q.size() < kShortestIndexedText) return std::nullopt;
    return q;
}

// The columns named in one group and the text they are searched for.
struct SearchGroup {
    std::vector<std::string> columns;
    QString text;
};

// children: "col like 'p' [escape '\'] or col like 'p' ..." with one pattern throughout.
std::optional<SearchGroup> searchGroup(const NodeList& l, const std::string& table) {
    // After the first term, each must start with 'or'; a column outside kSearchedColumns, a
    // qualifier other than the table's reference, or any other node left over gives nothing.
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
        if (!ref || !isSearchedColumn(ref->column)) return std::nullopt;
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
        // Every term must share the first term's pattern and escape choice, so the group asks one
        // question of several columns.
        if (pattern && (*pattern != p || escapes != escaped)) return std::nullopt;
        pattern = p;
        escapes = escaped;
        g.columns.push_back(ref->column);
    }
    // An empty group gives nothing.
    if (!pattern) return std::nullopt;
    const auto text = containedText(*pattern, escapes);
    if (!text) return std::nullopt;
    g.text = *text;
    return g;
}

// Doubles the quote character inside and wraps in it: ab"c with '"' gives "ab""c".
std::string quoted(const QString& s, QChar quote) {
    QString out = s;
    out.replace(quote, QString(2, quote));
    return (quote + out + quote).toStdString();
}

// A phrase query: the trigram index matches it as a plain substring of the named columns.
std::string indexLookup(const SearchGroup& g, const std::string& table) {
    std::string query;
    // With fewer names than kSearchedColumns holds, a column filter such as '{G_Name G_TM} : '
    // limits the match.
    if (g.columns.size() < kSearchedColumns.size()) {
        query = "{";
        for (size_t i = 0; i < g.columns.size(); ++i)
            query += (i ? " " : "") + g.columns[i];
        query += "} : ";
    }
    // G_Name like '%abc%' on Goods gives Goods.rowid in (select rowid from <index> where <index>
    // match '{G_Name} : "abc"').
    query += quoted(g.text, QLatin1Char('"'));
    const std::string fts = db::kGoodsSearchIndex;
    return table + ".rowid in (select rowid from " + fts + " where " + fts + " match " +
           quoted(QString::fromStdString(query), QLatin1Char('\'')) + ")";
}

// The one Goods table the query reads; nothing when it reads several tables or none.
std::optional<std::string> goodsReference(const NodeList& block) {
    // Exactly one table must be read, named Goods in any case; its reference() is what search
    // qualifiers are compared with.
    const auto tables = tablesOf(block);
    if (tables.size() != 1 || !sameWord(tables.front().name, "Goods")) return std::nullopt;
    return tables.front().reference();
}

bool mayHoldSearch(std::string_view s) {
    // Cheap check before parsing: without like, goods and select somewhere in the text, in any
    // case, the statement cannot qualify.
    const std::string lower = lowerAscii(s);
    return lower.find("like") != std::string::npos && lower.find("goods") != std::string::npos &&
           lower.find("select") != std::string::npos;
}

} // namespace

std::string useGoodsSearchIndex(std::string_view statement) {
    if (!mayHoldSearch(statement)) return std::string(statement);
    Parsed parsed = parse(statement);
    // Only a statement that parses to one block and starts with select is handled.
    if (splitBlocks(parsed.nodes).size() != 1 || findWord(parsed.nodes, "select") != 0)
        return std::string(statement);
    const auto table = goodsReference(parsed.nodes);
    if (!table) return std::string(statement);
    bool changed = false;
    // Only groups at the top level of the statement are looked at, not groups nested in them, so
    // the search must stand in its own parentheses there.
    for (Node& n : parsed.nodes) {
        if (n.kind != NodeKind::Group) continue;
        const auto group = searchGroup(n.children, *table);
        if (!group) continue;
        Node lookup;
        lookup.kind = NodeKind::Raw;
        // The replacement keeps the group's leading trivia and its parentheses, so it stays one
        // operand of any surrounding and/or.
        lookup.lead = n.lead;
        lookup.text = indexLookup(*group, *table);
        lookup.text.insert(lookup.text.begin(), '(');
        lookup.text.push_back(')');
        n = std::move(lookup);
        changed = true;
    }
    if (!changed) return std::string(statement);
    // Rendered for SQLite, with the trailing trivia of the parse appended.
    return render(parsed.nodes, Backend::SQLite) + parsed.tail;
}

} // namespace vs::sql
