#pragma once
// The one way a text value enters SQL text: as a literal with its single quotes doubled.

#include <QString>
#include <string>
#include <string_view>

namespace vs {

// 'text' with every single quote doubled, so the value can never end the literal.
QString sqlQuote(const QString& text);
std::string sqlQuote(std::string_view text);

// Booleans are written into SQL text as "-1" (true) and "0" (false).
inline QString sqlBool(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace vs
