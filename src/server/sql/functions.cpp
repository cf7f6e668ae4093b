/*
 * Rewrites T-SQL function calls in a parsed node list into expressions of the backend, SQLite or
 * PostgreSQL. rewriteFunctions walks one level of nodes. For each call named in the rewrites()
 * table, it gathers the arguments from the following group, each rendered for the backend, and
 * wraps them in a Call. The matching Rewrite builds replacement text, which replace() parses back
 * into nodes. Rewrites check their argument count through Call and throw DialectError for counts
 * or forms they do not handle. Dates are handled as 'yyyy-mm-dd hh:mm:ss' texts, so date parts are
 * taken by position.
 */
#include "server/sql/functions.h"

#include "server/schema/schema.h"

#include <initializer_list>
#include <map>

namespace vs::sql {

namespace {

// True when the trivia holds a line or block comment opener; trivia of blanks alone is not kept
// with an argument.
bool hasComment(const std::string& trivia) {
    return trivia.find("--") != std::string::npos || trivia.find("/*") != std::string::npos;
}

// Drops leading blanks, tabs and line ends only; trailing ones stay.
std::string ltrimSpace(std::string s) {
    size_t k = 0;
    while (k < s.size() && (s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n'))
        ++k;
    return s.substr(k);
}

// One call argument, kept both as nodes, for type and syntax checks such as cast's 'as', and as
// rendered text, for building the replacement.
struct Arg {
    NodeList nodes;
    std::string text; // rendered for the backend, without surrounding blanks
};

// One Arg for each range argumentRanges gives over the children of the call's parenthesized group,
// that is, for each comma-separated argument.
std::vector<Arg> argumentsOf(const Node& group, Backend backend) {
    std::vector<Arg> out;
    const auto& c = group.children;
    for (const Range& r : argumentRanges(c)) {
        Arg a{NodeList(c.begin() + long(r.begin), c.begin() + long(r.end)), {}};
        a.text = ltrimSpace(render(a.nodes, backend));
        // A comment just before the comma or ')' stays with its argument (it may end in a line end).
        const std::string& trivia = r.end < c.size() ? c[r.end].lead : group.tail;
        if (hasComment(trivia)) a.text += trivia;
        out.push_back(std::move(a));
    }
    return out;
}

// The arguments and context of one call, handed to a Rewrite; scope_ is used only to tell argument
// types in textArg.
class Call {
public:
    Call(std::string name, std::vector<Arg> args, const Scope* scope, Backend backend)
        : name_(std::move(name)), args_(std::move(args)), scope_(scope), backend_(backend) {}

    bool pg() const { return backend_ == Backend::PostgreSQL; }
    size_t count() const { return args_.size(); }
    const std::string& arg(size_t i) const { return args_.at(i).text; }
    const NodeList& nodes(size_t i) const { return args_.at(i).nodes; }
    Backend backend() const { return backend_; }

    // PostgreSQL's text functions take text only, where T-SQL converts numbers by itself.
    std::string textArg(size_t i) const {
        if (!pg() || isTextType(typeOf(nodes(i), scope_))) return arg(i);
        return "cast(" + arg(i) + " as text)";
    }

    // Throws DialectError unless the count lies in [least, most]; each rewrite calls it before
    // reading arguments, so arg(i) stays within range.
    void expectArgs(size_t least, size_t most) const {
        if (args_.size() < least || args_.size() > most)
            throw DialectError("函数 " + name_ + " 的参数个数不对");
    }
    // Always throws, so a rewrite may end a path with it without returning a value.
    [[noreturn]] void unsupported(const std::string& what) const {
        throw DialectError("函数 " + name_ + " 不支持" + what);
    }

private:
    std::string name_;
    std::vector<Arg> args_;
    const Scope* scope_;
    Backend backend_;
};

using Rewrite = std::string (*)(const Call&);

// Current local time as 'YYYY-MM-DD HH:MM:SS' text on both backends, the same form the date texts
// here have.
std::string now(bool pg) {
    return pg ? "to_char(localtimestamp,'YYYY-MM-DD HH24:MI:SS')" : "datetime('now','localtime')";
}

std::string left(const Call& c) {
    c.expectArgs(2, 2);
    // Spelled as the schema's day indexes are, so that those indexes answer day filters.
    return schema::leadingChars(c.textArg(0), c.arg(1), c.backend());
}

// T-SQL gives the whole text when it is shorter than n and '' for n = 0; SQLite's substr with
// a negative start would give the whole text for 0.
std::string right(const Call& c) {
    c.expectArgs(2, 2);
    if (c.pg()) return "right(" + c.textArg(0) + "," + c.arg(1) + ")";
    // With x='abcde': n=2 gives start 4, 'de'; n=0 gives start 6, ''; n=9 gives max(-3,1)=1, the
    // whole text.
    return "substr(" + c.arg(0) + ",max(length(" + c.arg(0) + ")-(" + c.arg(1) + ")+1,1))";
}

// T-SQL's len does not count trailing blanks.
std::string len(const Call& c) {
    c.expectArgs(1, 1);
    return "length(rtrim(" + c.textArg(0) + "))";
}

std::string isnull(const Call& c) {
    c.expectArgs(2, 2);
    // Both take the first argument unless it is null, then the second.
    return std::string(c.pg() ? "coalesce(" : "ifnull(") + c.arg(0) + "," + c.arg(1) + ")";
}

std::string getdate(const Call& c) {
    c.expectArgs(0, 0);
    return now(c.pg());
}

std::string substring(const Call& c) {
    c.expectArgs(3, 3);
    // T-SQL's substring(text, start, length) maps onto substr with the same 1-based start.
    return "substr(" + c.textArg(0) + "," + c.arg(1) + "," + c.arg(2) + ")";
}

std::string charindex(const Call& c) {
    c.expectArgs(2, 3);
    const std::string find = c.pg() ? "strpos" : "instr";
    // T-SQL puts the text searched for first, while strpos and instr take it second, hence the
    // swapped order.
    if (c.count() == 2) return find + "(" + c.textArg(1) + "," + c.textArg(0) + ")";
    // With a start s, the search runs on the text from s on and the position found is shifted
    // back: charindex('b','abcb',3) searches 'cb', finds 2 and gives 2+3-1 = 4, and not found
    // stays 0.
    const std::string rest = "substr(" + c.textArg(1) + "," + c.arg(2) + ")";
    const std::string at = find + "(" + rest + "," + c.textArg(0) + ")";
    return "(case when " + at + ">0 then " + at + "+(" + c.arg(2) + ")-1 else 0 end)";
}

// For a type written like varchar(10) or decimal(9,2), the number at argument index of its group;
// empty when there is no group, the argument is missing or it is not a single number.
std::string typeArgument(const NodeList& type, size_t index) {
    if (type.size() < 2 || type[1].kind != NodeKind::Group) return {};
    const auto& inner = type[1].children;
    const auto args = argumentRanges(inner);
    if (index >= args.size() || args[index].end != args[index].begin + 1) return {};
    const Node& n = inner[args[index].begin];
    return n.kind == NodeKind::Number ? n.text : std::string();
}

bool isOneOf(const std::string& word, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (sameWord(word, n)) return true;
    return false;
}

// convert(type, expr[, style]) and cast(expr as type). Dates are texts "yyyy-mm-dd hh:mm:ss"
// here, so the ISO styles leave them as they are.
std::string convertTo(const Call& c, const std::string& expr, const NodeList& type,
                      const std::string& style) {
    if (type.empty() || type.front().kind != NodeKind::Word) c.unsupported("这种类型写法");
    const std::string name = lowerAscii(type.front().text);
    const bool pg = c.pg();
    const std::string asText = "cast(" + expr + " as text)";
    if (isOneOf(name, {"varchar", "nvarchar", "char", "nchar", "text", "ntext", "sysname"})) {
        std::string value = asText;
        // Style 112 keeps the first ten characters with the dashes removed (yyyymmdd); style 108
        // takes eight characters from position 12, the hh:mm:ss part.
        if (style == "112")
            value = "replace(substr(" + asText + ",1,10),'-','')";
        else if (style == "108")
            value = "substr(" + asText + ",12,8)";
        else if (!style.empty() && !isOneOf(style, {"20", "21", "23", "120", "121", "126"}))
            c.unsupported("日期格式 " + style);
        // A length such as varchar(5) cuts the result to its first 5 characters.
        const std::string length = typeArgument(type, 0);
        return length.empty() ? value : "substr(" + value + ",1," + length + ")";
    }
    if (isOneOf(name, {"int", "integer", "smallint", "tinyint"})) return "cast(" + expr + " as integer)";
    if (name == "bigint") return "cast(" + expr + " as bigint)";
    if (isOneOf(name, {"decimal", "numeric"})) {
        const std::string precision = typeArgument(type, 0), scale = typeArgument(type, 1);
        // PostgreSQL keeps an exact numeric with the given precision and scale; SQLite gets a real
        // rounded to the scale, 0 places when none is given, so decimal(9,2) of 3.456 gives 3.46.
        if (pg)
            return "cast(" + expr + " as numeric" + (precision.empty() ? "" : "(" + precision) +
                   (precision.empty() ? "" : (scale.empty() ? ")" : "," + scale + ")")) + ")";
        return "round(cast(" + expr + " as real)," + (scale.empty() ? "0" : scale) + ")";
    }
    if (isOneOf(name, {"money", "smallmoney"}))
        return pg ? "cast(" + expr + " as numeric(19,4))" : "round(cast(" + expr + " as real),4)";
    if (isOneOf(name, {"float", "real", "double"}))
        return "cast(" + expr + (pg ? " as double precision)" : " as real)");
    // Any nonzero value becomes 1 and zero 0; PostgreSQL needs the boolean cast back to integer.
    if (name == "bit") return pg ? "cast(((" + expr + ")<>0) as integer)" : "((" + expr + ")<>0)";
    if (isOneOf(name, {"datetime", "smalldatetime", "datetime2"})) return asText;
    // A date keeps the first ten characters, yyyy-mm-dd.
    if (name == "date") return "substr(" + asText + ",1,10)";
    c.unsupported("转换为类型 " + type.front().text);
}

std::string convert(const Call& c) {
    c.expectArgs(2, 3);
    // The type is the first argument, taken as nodes so typeArgument can read a length; the
    // optional third argument is the style, as rendered text.
    return convertTo(c, c.arg(1), c.nodes(0), c.count() == 3 ? c.arg(2) : std::string());
}

std::string cast(const Call& c) {
    c.expectArgs(1, 1);
    const NodeList& n = c.nodes(0);
    // cast's single argument reads 'expr as type'; findWord returns the size when there is no
    // 'as'.
    const size_t as = findWord(n, "as");
    if (as == n.size()) c.unsupported("没有 as 的写法");
    const std::string expr = ltrimSpace(render(NodeList(n.begin(), n.begin() + long(as)), c.backend()));
    return convertTo(c, expr, NodeList(n.begin() + long(as) + 1, n.end()), {});
}

// Reads a number at fixed positions of 'yyyy-mm-dd': year at 1 for 4, month at 6 for 2, day at 9
// for 2.
std::string datePart(const Call& c, int from, int length) {
    c.expectArgs(1, 1);
    return "cast(substr(" + c.textArg(0) + "," + std::to_string(from) + "," + std::to_string(length) +
           ") as integer)";
}
std::string year(const Call& c) {
    return datePart(c, 1, 4);
}
std::string month(const Call& c) {
    return datePart(c, 6, 2);
}
std::string day(const Call& c) {
    return datePart(c, 9, 2);
}

enum class Unit { Day, Month, Year };

Unit unitOf(const Call& c) {
    // The unit is the first argument's rendered text, lowercased; any unit other than day, month
    // or year throws.
    const std::string u = lowerAscii(c.arg(0));
    if (isOneOf(u, {"day", "dd", "d"})) return Unit::Day;
    if (isOneOf(u, {"month", "mm", "m"})) return Unit::Month;
    if (isOneOf(u, {"year", "yy", "yyyy"})) return Unit::Year;
    c.unsupported("时间单位 " + c.arg(0));
}

// Counts the boundaries crossed, as T-SQL does: months from the year and month digits alone.
std::string datediff(const Call& c) {
    c.expectArgs(3, 3);
    const std::string a = c.textArg(1), b = c.textArg(2);
    auto part = [](const std::string& x, int from, int n) {
        return "cast(substr(" + x + "," + std::to_string(from) + "," + std::to_string(n) + ") as integer)";
    };
    switch (unitOf(c)) {
    case Unit::Day:
        // Only the date part counts, so times of day never change the result; PostgreSQL's date
        // subtraction gives whole days, and SQLite's julianday difference is cast to integer.
        if (c.pg()) return "(cast(substr(" + b + ",1,10) as date)-cast(substr(" + a + ",1,10) as date))";
        return "cast(julianday(substr(" + b + ",1,10))-julianday(substr(" + a + ",1,10)) as integer)";
    case Unit::Month:
        // (year b - year a)*12 + month b - month a, so going from the last day of one month to the
        // first of the next counts 1.
        return "((" + part(b, 1, 4) + "-" + part(a, 1, 4) + ")*12+" + part(b, 6, 2) + "-" + part(a, 6, 2) +
               ")";
    case Unit::Year:
        return "(" + part(b, 1, 4) + "-" + part(a, 1, 4) + ")";
    }
    return {};
}

// The result keeps the form of the date given: a date stays a date, a moment a moment.
std::string dateadd(const Call& c) {
    c.expectArgs(3, 3);
    const Unit u = unitOf(c);
    // n is the amount to add and d the date, made text on PostgreSQL.
    const std::string n = c.arg(1), d = c.textArg(2);
    const char* name = u == Unit::Day ? "day" : (u == Unit::Month ? "month" : "year");
    std::string moment;
    if (c.pg())
        moment = "to_char(cast(" + d + " as timestamp)+(" + n + ")*interval '1 " + name +
                 "','YYYY-MM-DD HH24:MI:SS')";
    else
        moment = "datetime(" + d + ",(" + n + ")||' " + name + "s')";
    // Cutting to the length of d keeps a 10-character date at 10 characters, while a full moment
    // keeps all 19.
    return "substr(" + moment + ",1,length(" + d + "))";
}

std::string ceiling(const Call& c) {
    c.expectArgs(1, 1);
    return (c.pg() ? "ceiling(" : "ceil(") + c.arg(0) + ")";
}

// PostgreSQL rounds only exact numbers to a number of places.
std::string round(const Call& c) {
    c.expectArgs(2, 3);
    if (c.count() == 3) c.unsupported("第三个参数");
    if (!c.pg()) return "round(" + c.arg(0) + "," + c.arg(1) + ")";
    // Casting to numeric lets round with places accept double precision values as well.
    return "round(cast(" + c.arg(0) + " as numeric)," + c.arg(1) + ")";
}

std::string iif(const Call& c) {
    c.expectArgs(3, 3);
    // iif becomes a searched case, which both backends have.
    return "(case when " + c.arg(0) + " then " + c.arg(1) + " else " + c.arg(2) + " end)";
}

// Keys are lowercase; rewriteFunctions lowercases the called name before looking it up.
const std::map<std::string, Rewrite>& rewrites() {
    static const std::map<std::string, Rewrite> table{
        {"left", left},           {"right", right},     {"len", len},
        {"isnull", isnull},       {"getdate", getdate}, {"substring", substring},
        {"charindex", charindex}, {"convert", convert}, {"cast", cast},
        {"year", year},           {"month", month},     {"day", day},
        {"datediff", datediff},   {"dateadd", dateadd}, {"ceiling", ceiling},
        {"round", round},         {"iif", iif}};
    return table;
}

// Replaces nodes [begin, end) of l by the parse of text; the first new node takes the leading
// trivia of the first replaced one, so blanks and comments before the call stay. The parse must
// give at least one node.
void replace(NodeList& l, size_t begin, size_t end, const std::string& text) {
    NodeList nodes = parse(text).nodes;
    nodes.front().lead = l[begin].lead;
    l.erase(l.begin() + long(begin), l.begin() + long(end));
    l.insert(l.begin() + long(begin), nodes.begin(), nodes.end());
}

} // namespace

void rewriteFunctions(NodeList& l, const Scope* scope, Backend backend) {
    for (size_t i = 0; i < l.size(); ++i) {
        // T-SQL's !< and !> become >= and <=.
        if (l[i].isSymbol("!<")) l[i].text = ">=";
        if (l[i].isSymbol("!>")) l[i].text = "<=";
        // current_timestamp is a bare word, not a call, so it is handled before the call check.
        if (l[i].isWord("current_timestamp")) {
            replace(l, i, i + 1, now(backend == Backend::PostgreSQL));
            continue;
        }
        // A call written after '.' is left as it is.
        if (!isCall(l, i) || (i > 0 && l[i - 1].isSymbol("."))) continue;
        const auto found = rewrites().find(lowerAscii(l[i].text));
        if (found == rewrites().end()) continue;
        const std::string name = lowerAscii(l[i].text);
        // round and iif need no change on SQLite, which has them.
        if (backend == Backend::SQLite && (name == "round" || name == "iif")) continue;
        // The name keeps its spelling as written for error messages.
        const Call call(l[i].text, argumentsOf(l[i + 1], backend), scope, backend);
        const size_t before = l.size();
        // The name and its argument group, nodes i and i+1, are replaced together.
        replace(l, i, i + 2, found->second(call));
        // This moves i to the node after the inserted ones: before 10 nodes, a call at 3 replaced
        // by one node leaves 9, so i += 9+2-10-1 = 0 and the loop's ++ goes to 4.
        i += l.size() + 2 - before - 1;
    }
}

} // namespace vs::sql
