/*
 * Finds the column list of a SELECT in a node list and splits it into items. selectListRange skips
 * DISTINCT, ALL and TOP and runs to the first clause keyword or ";", commaSeparated cuts that
 * range at commas, and describe marks each part as a star, a bare column, an aliased column, or
 * none of these. Parentheses are single Group nodes, so only top-level commas and keywords are
 * seen.
 */
#include "server/sql/selectitems.h"

#include <algorithm>

namespace vs::sql {

namespace {

bool endsSelectList(const Node& n) {
    static constexpr std::string_view ends[] = {"from",   "into",   "where",  "group",     "order",
                                                "having", "union",  "except", "intersect", "limit",
                                                "offset", "window", "on",     "returning"};
    return n.isSymbol(";") ||
           std::any_of(std::begin(ends), std::end(ends), [&](std::string_view w) { return n.isWord(w); });
}

// "TOP n", "TOP (n)", with PERCENT and WITH TIES.
size_t skipTop(const NodeList& l, size_t i) {
    if (i >= l.size() || !l[i].isWord("top")) return i;
    // Steps over TOP and the node after it, the count or its group; std::min keeps the index in
    // range when TOP ends the list.
    i += 2;
    if (i < l.size() && l[i].isWord("percent")) ++i;
    if (i + 1 < l.size() && l[i].isWord("with") && l[i + 1].isWord("ties")) i += 2;
    return std::min(i, l.size());
}

SelectItem describe(const NodeList& l, Range r) {
    SelectItem item{r, std::nullopt, {}, false, {}};
    const size_t n = r.end - r.begin;
    if (n == 1 && l[r.begin].isSymbol("*")) {
        item.star = true;
    } else if (n == 3 && isName(l[r.begin]) && l[r.begin + 1].isSymbol(".") && l[r.begin + 2].isSymbol("*")) {
        item.star = true;
        item.starQualifier = l[r.begin].text;
    } else if (const auto ref = columnRefAt(l, r.begin)) {
        if (ref->end == r.end) {
            item.column = ref;
        } else if (ref->end + 1 == r.end && isName(l[ref->end])) {
            item.column = ref;
            item.alias = l[ref->end].text;
        } else if (ref->end + 2 == r.end && l[ref->end].isWord("as") && isName(l[ref->end + 1])) {
            item.column = ref;
            item.alias = l[ref->end + 1].text;
        }
    }
    return item;
}

} // namespace

Range selectListRange(const NodeList& l, size_t selectAt) {
    size_t i = selectAt + 1;
    while (i < l.size() && (l[i].isWord("distinct") || l[i].isWord("all")))
        ++i;
    i = skipTop(l, i);
    size_t end = i;
    while (end < l.size() && !endsSelectList(l[end]))
        ++end;
    return {i, end};
}

std::vector<Range> commaSeparated(const NodeList& l, Range r) {
    std::vector<Range> out;
    size_t begin = r.begin;
    // i runs up to r.end inclusive so the last part is closed too: "a , b" over {0, 3} gives {0,
    // 1} and {2, 3}; an empty range gives one empty part.
    for (size_t i = r.begin; i <= r.end; ++i)
        if (i == r.end || l[i].isSymbol(",")) {
            out.push_back({begin, i});
            begin = i + 1;
        }
    return out;
}

std::vector<SelectItem> selectItems(const NodeList& l, size_t selectAt) {
    std::vector<SelectItem> out;
    for (const Range& r : commaSeparated(l, selectListRange(l, selectAt)))
        out.push_back(describe(l, r));
    return out;
}

} // namespace vs::sql
