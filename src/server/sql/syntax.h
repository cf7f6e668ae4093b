#pragma once
// Tokens and parenthesised groups of the client's SQL texts, kept with their spacing and comments
// so that a statement can be rewritten piece by piece and written out again.

#include "server/schema/backend.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vs::sql {

// An SQL text that cannot be read: unterminated literal or comment, unbalanced brackets or
// parentheses, or a construct that has no equivalent on the backend.
class DialectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TokenKind {
    Space,      // blanks and line ends
    Comment,    // -- to the end of the line, or /* ... */
    Word,       // keyword, name or T-SQL variable, as written
    QuotedName, // [name] or "name"; text holds the bare name
    String,     // '...' with doubled quotes; text holds the literal without any N prefix
    Number,
    Symbol, // operator or punctuation, including ( and )
};

struct Token {
    TokenKind kind;
    std::string text;
    size_t offset; // in the original text
};

// Throws DialectError for an unterminated literal, quoted name or comment.
std::vector<Token> tokenize(std::string_view text);

enum class NodeKind {
    Word,
    QuotedName,
    String,
    Number,
    Symbol,
    Group, // ( children )
    Raw,   // written out exactly as its text (produced by rewrites)
};

struct Node {
    NodeKind kind = NodeKind::Raw;
    std::string lead; // blanks and comments before the node
    std::string text;
    std::vector<Node> children; // Group
    std::string tail;           // Group: blanks and comments before ')'
    size_t offset = 0;

    bool isWord(std::string_view word) const; // case-insensitive
    bool isSymbol(std::string_view symbol) const { return kind == NodeKind::Symbol && text == symbol; }
};

using NodeList = std::vector<Node>;

struct Parsed {
    NodeList nodes;
    std::string tail; // blanks and comments after the last node
};

// Throws DialectError for unbalanced parentheses and the errors of tokenize.
Parsed parse(std::string_view text);

// Quoted names are written "name" (lower-cased for PostgreSQL, which folds unquoted names).
std::string render(const Node& node, Backend backend);
std::string render(const NodeList& nodes, Backend backend);

std::string lowerAscii(std::string_view s);
bool sameWord(std::string_view a, std::string_view b);

} // namespace vs::sql
