#pragma once
// The one way a text value enters SQL text: as a literal with its single quotes doubled.

#include <QString>
#include <initializer_list>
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
// "column like '%typed%' escape '\'": typed found anywhere in the column, matched literally.
QString sqlContains(QStringView column, const QString& typed);
// "(c1 like '%typed%' escape '\' or c2 like ... )": typed found in any of the columns.
QString sqlContainsAny(std::initializer_list<QStringView> columns, const QString& typed);

// Booleans are written into SQL text as "-1" (true) and "0" (false).
inline QString sqlBool(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace vs
