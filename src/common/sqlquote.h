#pragma once
// The one way a text value enters SQL text: as a literal with its single quotes doubled.

#include <QString>
#include <string>
#include <string_view>

namespace vs {

// 'text' with every single quote doubled, so the value can never end the literal.
QString sqlQuote(const QString& text);
std::string sqlQuote(std::string_view text);

// A 'like' operand that finds text anywhere, with the operator's own %, _ and \ matched literally:
// use as  column + " like " + sqlLikeContains(text) + kLikeEscape.
QString sqlLikeContains(const QString& text);
// The same pattern unquoted, for a bound parameter.
QString likeContainsPattern(const QString& text);
inline constexpr const char* kLikeEscape = " escape '\\'";

// Booleans are written into SQL text as "-1" (true) and "0" (false).
inline QString sqlBool(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace vs
