#include "server/storage/secretwrites.h"

#include "common/sqlquote.h"
#include "server/security/passwordhash.h"
#include "server/sql/syntax.h"
#include "server/storage/secretcolumns.h"

namespace vs::db {

namespace {

using sql::Token;
using sql::TokenKind;

// Where a password literal sits in the text, and what it holds.
struct Literal {
    size_t begin, end;
    std::string value;
};

std::string unquoted(std::string_view original) {
    // original is '...' (maybe with an N before it); doubled quotes stand for one.
    const size_t open = original.find('\'');
    const size_t close = original.rfind('\'');
    std::string out;
    for (size_t i = open + 1; i < close; ++i) {
        out += original[i];
        if (original[i] == '\'') ++i;
    }
    return out;
}

std::vector<Literal> passwordLiterals(const std::string& text) {
    const std::vector<Token> all = sql::tokenize(text);
    std::vector<size_t> idx; // tokens that are not blanks or comments
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind != TokenKind::Space && all[i].kind != TokenKind::Comment) idx.push_back(i);
    auto name = [&](size_t k) -> std::string {
        const Token& t = all[idx[k]];
        return (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName) ? t.text : std::string();
    };
    std::vector<Literal> found;
    if (idx.size() < 6 || !sql::sameWord(name(0), "update")) return found;
    const std::string table = name(1);
    if (!sql::sameWord(name(2), "set")) return found;
    for (size_t k = 3; k + 2 < idx.size(); ++k) {
        if (sql::sameWord(name(k), "where")) break;
        const Token& eq = all[idx[k + 1]];
        const Token& value = all[idx[k + 2]];
        if (!isSecretColumn(table, name(k)) || eq.kind != TokenKind::Symbol || eq.text != "=" ||
            value.kind != TokenKind::String)
            continue;
        const size_t begin = value.offset;
        const size_t end = idx[k + 2] + 1 < all.size() ? all[idx[k + 2] + 1].offset : text.size();
        found.push_back({begin, end, unquoted(std::string_view(text).substr(begin, end - begin))});
    }
    return found;
}

} // namespace

std::string hashSecretWrites(const std::string& sql) {
    std::vector<Literal> literals = passwordLiterals(sql);
    std::string out = sql;
    // Replace from the back so earlier offsets stay valid.
    for (auto it = literals.rbegin(); it != literals.rend(); ++it) {
        if (it->value.empty() || isPasswordHash(it->value)) continue; // no password, or already a hash
        out.replace(it->begin, it->end - it->begin, sqlQuote(std::string_view(hashPassword(it->value))));
    }
    return out;
}

} // namespace vs::db
