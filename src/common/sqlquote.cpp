/*
 * Turns user text into SQL literals and like conditions. sqlQuote doubles single quotes.
 * likeContainsPattern escapes the like wildcards and wraps the text in %. The contains helpers
 * combine both with kLikeEscape into a condition over one or several columns.
 */
#include "common/sqlquote.h"

namespace vs {

QString sqlQuote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        // Each single quote is written twice: it's becomes 'it''s'.
        if (c == u'\'') out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

std::string sqlQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

QString likeContainsPattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (QChar c : text) {
        // Backslash, % and _ each get a backslash before them: 50%_a becomes %50\%\_a%. sqlQuote
        // later leaves the backslashes untouched.
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

QString sqlLikeContains(const QString& text) {
    return sqlQuote(likeContainsPattern(text));
}

namespace {

QString likeContainsCondition(const QString& typed) {
    // kLikeEscape declares the backslash as the escape character, which the pattern from
    // likeContainsPattern relies on.
    return QStringLiteral(" like ") + sqlLikeContains(typed) + QLatin1String(kLikeEscape);
}

} // namespace

QString sqlContains(QStringView column, const QString& typed) {
    return column.toString() + likeContainsCondition(typed);
}

QString sqlContainsAny(std::initializer_list<QStringView> columns, const QString& typed) {
    // The condition is built once and reused for every column. An empty column list gives "()".
    const QString condition = likeContainsCondition(typed);
    QString out(u'(');
    for (QStringView column : columns) {
        if (out.size() > 1) out += QStringLiteral(" or ");
        out += column;
        out += condition;
    }
    return out + u')';
}

} // namespace vs
