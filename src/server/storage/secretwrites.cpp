#include "server/storage/secretwrites.h"

#include "common/sqlquote.h"
#include "server/security/passwordhash.h"
#include "server/storage/secretcolumns.h"

namespace vs::db {

namespace {

using sql::Node;
using sql::NodeKind;

std::string unquoted(std::string_view literal) {
    // '...' with doubled quotes standing for one.
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'') ++i;
    }
    return out;
}

std::string nameOf(const Node& n) {
    return n.kind == NodeKind::Word || n.kind == NodeKind::QuotedName ? n.text : std::string();
}

// The literals assigned to password columns by "update Table set ... where ...".
std::vector<Node*> passwordLiterals(sql::NodeList& l) {
    std::vector<Node*> found;
    if (l.size() < 6 || !l[0].isWord("update") || !l[2].isWord("set")) return found;
    const std::string table = nameOf(l[1]);
    for (size_t k = 3; k + 2 < l.size(); ++k) {
        if (l[k].isWord("where")) break;
        if (isSecretColumn(table, nameOf(l[k])) && l[k + 1].isSymbol("=") &&
            l[k + 2].kind == NodeKind::String)
            found.push_back(&l[k + 2]);
    }
    return found;
}

} // namespace

void hashSecretWrites(sql::Parsed& statement) {
    for (Node* literal : passwordLiterals(statement.nodes)) {
        const std::string value = unquoted(literal->text);
        if (value.empty() || isPasswordHash(value)) continue; // no password, or already a hash
        literal->text = sqlQuote(std::string_view(hashPassword(value)));
    }
}

std::string hashSecretWrites(const std::string& sql) {
    sql::Parsed parsed = sql::parse(sql);
    if (passwordLiterals(parsed.nodes).empty()) return sql;
    hashSecretWrites(parsed);
    return sql::render(parsed.nodes, Backend::SQLite) + parsed.tail;
}

} // namespace vs::db
