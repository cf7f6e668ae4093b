/*
 * Turns SQL text into tokens, tokens into a tree of nested parenthesis groups, and the tree back
 * into text. The Lexer walks the string once, each call to next consuming one token; parse folds
 * blanks and comments into the lead of the next node, the tail of a group before its ")", or the
 * statement's tail, so render can rebuild the text with its layout. Errors carry a one-based
 * position in the original text, built by where.
 */
#include "server/sql/syntax.h"

#include <cctype>

namespace vs::sql {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
// Names may hold letters of any script: every byte of a multi-byte UTF-8 character counts.
bool startsWord(char c) {
    // Bytes from 0x80 both start and continue words, so a UTF-8 name is never split into symbols;
    // "@" keeps T-SQL variables such as @x one word.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool continuesWord(char c) {
    return startsWord(c) || isDigit(c) || c == '$';
}

std::string where(size_t offset) {
    return "（位置 " + std::to_string(offset + 1) + "）";
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : s_(text) {}

    std::vector<Token> run() {
        while (i_ < s_.size())
            out_.push_back(next());
        // Moves the tokens out, so a Lexer runs only once; tokenize builds a new one for each
        // text.
        return std::move(out_);
    }

private:
    // Reads past the end as '\0', so the lookaheads below need no bounds checks of their own.
    char at(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    Token next() {
        const size_t start = i_;
        const char c = s_[i_];
        if (isSpace(c)) {
            while (i_ < s_.size() && isSpace(s_[i_]))
                ++i_;
            return {TokenKind::Space, std::string(s_.substr(start, i_ - start)), start};
        }
        // A line comment stops before the line end, which then becomes a Space token.
        if (c == '-' && at(i_ + 1) == '-') {
            while (i_ < s_.size() && s_[i_] != '\n')
                ++i_;
            return {TokenKind::Comment, std::string(s_.substr(start, i_ - start)), start};
        }
        if (c == '/' && at(i_ + 1) == '*') return blockComment();
        if (c == '\'') return literal(start, start);
        // N'...' is read from the quote: the token text drops the N while its offset stays on the
        // N.
        if ((c == 'N' || c == 'n') && at(i_ + 1) == '\'') return literal(start, start + 1);
        if (c == '[') return quotedName(']', "方括号");
        if (c == '"') return quotedName('"', "双引号");
        if (isDigit(c) || (c == '.' && isDigit(at(i_ + 1)))) return number();
        if (startsWord(c)) {
            while (i_ < s_.size() && continuesWord(s_[i_]))
                ++i_;
            return {TokenKind::Word, std::string(s_.substr(start, i_ - start)), start};
        }
        return symbol();
    }

    // Block comments nest in the client's dialect but not in SQLite's, so inner markers are
    // broken up when the comment is written out again.
    Token blockComment() {
        const size_t start = i_;
        int depth = 0;
        std::string body;
        while (i_ < s_.size()) {
            if (s_[i_] == '/' && at(i_ + 1) == '*') {
                body += depth++ ? "/ *" : "/*";
                i_ += 2;
            } else if (s_[i_] == '*' && at(i_ + 1) == '/') {
                body += --depth ? "* /" : "*/";
                i_ += 2;
                if (depth == 0) return {TokenKind::Comment, body, start};
            } else {
                body += s_[i_++];
            }
        }
        // Reaching the end with depth above zero means the comment never closed.
        throw DialectError("SQL 语句中的注释没有结束" + where(start));
    }

    Token literal(size_t start, size_t quote) {
        i_ = quote + 1;
        while (i_ < s_.size()) {
            if (s_[i_] == '\'') {
                // Doubled quotes are skipped, not undoubled, and the token text keeps its quotes,
                // so the literal is written out unchanged.
                if (at(i_ + 1) == '\'') {
                    i_ += 2;
                    continue;
                }
                ++i_;
                return {TokenKind::String, std::string(s_.substr(quote, i_ - quote)), start};
            }
            ++i_;
        }
        throw DialectError("SQL 语句中的字符串没有结束" + where(start));
    }

    Token quotedName(char close, const char* what) {
        const size_t start = i_++;
        std::string name;
        while (i_ < s_.size()) {
            if (s_[i_] == close) {
                if (at(i_ + 1) == close) {
                    // Inside a quoted name a doubled closing character stands for one: "[a]]b]"
                    // gives the name a]b.
                    name += close;
                    i_ += 2;
                    continue;
                }
                ++i_;
                return {TokenKind::QuotedName, name, start};
            }
            name += s_[i_++];
        }
        throw DialectError(std::string("SQL 语句中的") + what + "没有配对" + where(start));
    }

    Token number() {
        const size_t start = i_;
        if (s_[i_] == '0' && (at(i_ + 1) == 'x' || at(i_ + 1) == 'X')) {
            i_ += 2;
            while (i_ < s_.size() && isHexDigit(s_[i_]))
                ++i_;
            return {TokenKind::Number, std::string(s_.substr(start, i_ - start)), start};
        }
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
        if (at(i_) == '.') {
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        // An exponent needs a digit, optionally after a sign: "1e5" and "1e-5" are one number,
        // while in "1e" the e starts a word. i_ += 2 steps over the e and the sign or first digit.
        if ((at(i_) == 'e' || at(i_) == 'E') &&
            (isDigit(at(i_ + 1)) || ((at(i_ + 1) == '+' || at(i_ + 1) == '-') && isDigit(at(i_ + 2))))) {
            i_ += 2;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        return {TokenKind::Number, std::string(s_.substr(start, i_ - start)), start};
    }

    Token symbol() {
        static constexpr std::string_view pairs[] = {"<=", ">=", "<>", "!=", "!<", "!>",
                                                     "||", "::", "==", "<<", ">>"};
        const size_t start = i_;
        // Two-character operators are tried first so "<=" stays one token; anything else, ( and )
        // included, is a single byte.
        for (auto p : pairs)
            if (s_.substr(i_, 2) == p) {
                i_ += 2;
                return {TokenKind::Symbol, std::string(p), start};
            }
        ++i_;
        return {TokenKind::Symbol, std::string(1, s_[start]), start};
    }

    std::string_view s_;
    size_t i_ = 0;
    std::vector<Token> out_;
};

NodeKind nodeKindOf(TokenKind k) {
    switch (k) {
    case TokenKind::Word:
        return NodeKind::Word;
    case TokenKind::QuotedName:
        return NodeKind::QuotedName;
    case TokenKind::String:
        return NodeKind::String;
    case TokenKind::Number:
        return NodeKind::Number;
    default:
        return NodeKind::Symbol;
    }
}

std::string quoteName(const std::string& name, Backend backend) {
    // Lower-cased for PostgreSQL only; an embedded double quote is doubled, so a"b is written
    // "a""b".
    const std::string n = backend == Backend::PostgreSQL ? lowerAscii(name) : name;
    std::string out = "\"";
    for (char c : n) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::vector<Token> tokenize(std::string_view text) {
    return Lexer(text).run();
}

bool Node::isWord(std::string_view word) const {
    return kind == NodeKind::Word && sameWord(text, word);
}

Parsed parse(std::string_view text) {
    const auto tokens = tokenize(text);
    // Open groups, innermost last; the outermost list is the result.
    std::vector<NodeList> lists(1);
    std::vector<Node> open;
    std::string trivia;
    for (const auto& t : tokens) {
        // Blanks and comments collect until the next node, which takes them as its lead.
        if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) {
            trivia += t.text;
            continue;
        }
        if (t.kind == TokenKind::Symbol && t.text == "(") {
            // lists and open grow together: lists.back() holds the children of open.back(), and
            // lists.front() is the top level.
            Node g{NodeKind::Group, std::move(trivia), "(", {}, {}, t.offset};
            trivia.clear();
            open.push_back(std::move(g));
            lists.emplace_back();
            continue;
        }
        if (t.kind == TokenKind::Symbol && t.text == ")") {
            if (open.empty()) throw DialectError("SQL 语句中的右括号没有配对" + where(t.offset));
            Node g = std::move(open.back());
            open.pop_back();
            g.children = std::move(lists.back());
            lists.pop_back();
            // Trivia before ")" belongs to the group's tail, not to whatever follows the group.
            g.tail = std::move(trivia);
            trivia.clear();
            lists.back().push_back(std::move(g));
            continue;
        }
        lists.back().push_back(Node{nodeKindOf(t.kind), std::move(trivia), t.text, {}, {}, t.offset});
        trivia.clear();
    }
    if (!open.empty()) throw DialectError("SQL 语句中的左括号没有配对" + where(open.back().offset));
    // Trivia after the last node becomes the statement's tail.
    return {std::move(lists.front()), std::move(trivia)};
}

// The lead comes first and a group closes with its tail before ")", so render after parse gives
// back the layout; only quoted names are rewritten in double quotes.
std::string render(const Node& node, Backend backend) {
    std::string out = node.lead;
    switch (node.kind) {
    case NodeKind::QuotedName:
        out += quoteName(node.text, backend);
        break;
    case NodeKind::Group:
        out += '(';
        out += render(node.children, backend);
        out += node.tail;
        out += ')';
        break;
    default:
        out += node.text;
        break;
    }
    return out;
}

std::string render(const NodeList& nodes, Backend backend) {
    std::string out;
    for (const auto& n : nodes)
        out += render(n, backend);
    return out;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool sameWord(std::string_view a, std::string_view b) {
    // Comparing sizes first avoids the copies for words of different lengths; only ASCII letters
    // fold, so other bytes must match exactly.
    return a.size() == b.size() && lowerAscii(a) == lowerAscii(b);
}

} // namespace vs::sql
