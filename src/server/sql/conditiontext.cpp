#include "conditiontext.h"

#include "syntax.h"

#include <algorithm>
#include <array>

namespace vs::sql {

namespace {

// Words that would make the text more than a condition on the rows already chosen.
constexpr std::array<std::string_view, 24> kStatementWords{
    "select", "union",  "intersect", "except", "from",    "join",     "into",   "insert",
    "update", "delete", "drop",      "create", "alter",   "truncate", "pragma", "attach",
    "detach", "vacuum", "with",      "exec",   "execute", "grant",    "copy",   "returning"};

bool isStatementWord(const Token& t) {
    if (t.kind != TokenKind::Word) return false;
    return std::any_of(kStatementWords.begin(), kStatementWords.end(),
                       [&](std::string_view w) { return sameWord(t.text, w); });
}

} // namespace

bool isConditionOnly(std::string_view text) {
    try {
        parse(text); // balanced parentheses, terminated literals
        for (const Token& t : tokenize(text)) {
            if (t.kind == TokenKind::Comment || isStatementWord(t)) return false;
            if (t.kind == TokenKind::Symbol && t.text.find(';') != std::string::npos) return false;
        }
        return true;
    } catch (const DialectError&) {
        return false;
    }
}

} // namespace vs::sql
