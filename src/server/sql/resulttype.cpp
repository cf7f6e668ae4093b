/*
 * Decides whether a select-list item is money, a floating number or left as computed, by walking
 * the item's node range recursively. resultTypeOfItem strips the alias with itemExpression and
 * tries isMoneyExpression before isFloatingExpression, so an item that would pass both is money.
 * isMoneyExpression, isMoneyCall, isScaledMoney and isPlainNumber call one another on sub-ranges,
 * peeling off parentheses, call arguments and operator operands until they reach a literal or a
 * column, whose class the scope decides.
 */
#include "server/sql/resulttype.h"

#include <algorithm>
#include <initializer_list>

namespace vs::sql {

namespace {

bool isOneOf(const Node& n, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return n.isWord(w); });
}

bool isNumberLiteral(const NodeList& l, size_t begin, size_t end) {
    // An optional sign makes a two-node literal: for "-5" begin moves past the sign and one Number
    // node remains; in "5 -" the first node is no sign, so two nodes remain and the test fails.
    if (end - begin == 2 && (l[begin].isSymbol("-") || l[begin].isSymbol("+"))) ++begin;
    return end - begin == 1 && l[begin].kind == NodeKind::Number;
}

// A number that is not money: a literal, a count, or a column of whole or floating numbers.
bool isPlainNumber(const NodeList& l, size_t begin, size_t end, const Scope* scope) {
    if (isNumberLiteral(l, begin, end)) return true;
    // Two nodes that isCall accepts at begin, the name and its argument group; any count(...) is a
    // plain number whatever its argument.
    if (end - begin == 2 && isCall(l, begin) && l[begin].isWord("count")) return true;
    // A parenthesised expression is judged by its contents; a subquery group is not unwrapped
    // here.
    if (end - begin == 1 && l[begin].kind == NodeKind::Group && !isSubquery(l[begin]))
        return isPlainNumber(l[begin].children, 0, l[begin].children.size(), scope);
    if (const auto ref = columnRefAt(l, begin); ref && ref->end == end)
        return classifyColumn(scope, *ref) == ColumnClass::Number && !isMoneyColumn(scope, *ref);
    // Arithmetic of plain numbers: "(Amount_OUT+Amount_IN)".
    const auto ops = binaryOperators(l, begin, end, {"+", "-", "*", "/"});
    if (ops.empty()) return false;
    const auto parts = operands(begin, end, ops);
    return std::all_of(parts.begin(), parts.end(),
                       [&](const Range& r) { return isPlainNumber(l, r.begin, r.end, scope); });
}

bool isMoneyCall(const Node& name, const Node& group, const Scope* scope) {
    const NodeList& c = group.children;
    const auto args = argumentRanges(c);
    // Exactly one argument that is itself money: "sum(M_Money)" is money, "max(a, b)" is not.
    if (isOneOf(name, {"sum", "min", "max", "abs"}))
        return args.size() == 1 && isMoneyExpression(c, args[0].begin, args[0].end, scope);
    if (isOneOf(name, {"isnull", "coalesce", "ifnull"})) {
        // The first argument must be money and every fallback a number literal or money:
        // "isnull(sum(M_Money), 0)" is money, "coalesce(0, M_Money)" is not.
        if (args.empty() || !isMoneyExpression(c, args[0].begin, args[0].end, scope)) return false;
        return std::all_of(args.begin() + 1, args.end(), [&](const Range& a) {
            return isNumberLiteral(c, a.begin, a.end) || isMoneyExpression(c, a.begin, a.end, scope);
        });
    }
    return false;
}

// Money times or divided by plain numbers: exactly one factor is money and none divides by it.
bool isScaledMoney(const NodeList& l, size_t begin, size_t end, const Scope* scope) {
    const auto ops = binaryOperators(l, begin, end, {"*", "/", "%"});
    if (ops.empty()) return false;
    // A % anywhere rules out the whole product, even when the money sits elsewhere in it.
    if (std::any_of(ops.begin(), ops.end(), [&](size_t k) { return l[k].isSymbol("%"); })) return false;
    const auto factors = operands(begin, end, ops);
    size_t money = 0;
    for (size_t f = 0; f < factors.size(); ++f) {
        if (isMoneyExpression(l, factors[f].begin, factors[f].end, scope)) {
            // ops[f - 1] is the operator just before factor f, so money as a divisor fails: in
            // "2/M_Money" factor 1 follows "/".
            if (f > 0 && l[ops[f - 1]].isSymbol("/")) return false;
            ++money;
        } else if (!isPlainNumber(l, factors[f].begin, factors[f].end, scope)) {
            return false;
        }
    }
    // "M_Money*Qty/2" counts one money factor and passes; "M_Money*M_Money" counts two and fails;
    // with none the product is a plain number, not money.
    return money == 1;
}

} // namespace

bool isMoneyExpression(const NodeList& l, size_t begin, size_t end, const Scope* scope) {
    if (begin >= end) return false;
    const Node& first = l[begin];
    if (end - begin == 1 && first.kind == NodeKind::Group)
        return !isSubquery(first) && isMoneyExpression(first.children, 0, first.children.size(), scope);
    if (end - begin == 2 && isCall(l, begin)) return isMoneyCall(first, l[begin + 1], scope);
    if (const auto ref = columnRefAt(l, begin); ref && ref->end == end) return isMoneyColumn(scope, *ref);
    if (const auto terms = binaryOperators(l, begin, end, {"+", "-", "||"}); !terms.empty()) {
        // Concatenation anywhere in the chain yields text, so the whole chain is not money even
        // when each part is.
        if (std::any_of(terms.begin(), terms.end(), [&](size_t k) { return l[k].isSymbol("||"); }))
            return false;
        const auto parts = operands(begin, end, terms);
        return std::all_of(parts.begin(), parts.end(),
                           [&](const Range& r) { return isMoneyExpression(l, r.begin, r.end, scope); });
    }
    if (first.isSymbol("-") || first.isSymbol("+")) {
        // A sign before one term: "-M_Money", "-(a-b)"; "-a*2" is the scaled money below.
        if (binaryOperators(l, begin + 1, end, {"*", "/", "%"}).empty())
            return isMoneyExpression(l, begin + 1, end, scope);
    }
    return isScaledMoney(l, begin, end, scope);
}

Range itemExpression(const NodeList& item) {
    const size_t n = item.size();
    if (n == 0) return {};
    const Node& last = item.back();
    const bool aliasLike = isName(last) || last.kind == NodeKind::String;
    if (n >= 3 && aliasLike && item[n - 2].isWord("as")) return {0, n - 2};
    // A trailing name or string after a node that ends an operand is an alias: "sum(a) total"
    // gives {0, 2}. A "." before it means "t.col" is a qualified column, not an alias.
    if (n >= 2 && aliasLike && endsOperand(item[n - 2]) && !item[n - 2].isSymbol(".")) return {0, n - 1};
    return {0, n};
}

bool isFloatingExpression(const NodeList& l, size_t begin, size_t end, const Scope* scope) {
    if (begin >= end) return false;
    const Node& first = l[begin];
    if (end - begin == 1 && first.kind == NodeKind::Group)
        return !isSubquery(first) && isFloatingExpression(first.children, 0, first.children.size(), scope);
    // Only these aggregate calls pass floatness through; arithmetic on decimal columns stays as
    // computed.
    if (end - begin == 2 && isCall(l, begin) && isOneOf(first, {"sum", "min", "max", "abs"})) {
        const NodeList& c = l[begin + 1].children;
        const auto args = argumentRanges(c);
        return args.size() == 1 && isFloatingExpression(c, args[0].begin, args[0].end, scope);
    }
    if (const auto ref = columnRefAt(l, begin); ref && ref->end == end) return isDecimalColumn(scope, *ref);
    // A sign before a floating expression; anything else, number literals included, is not
    // floating.
    return (first.isSymbol("-") || first.isSymbol("+")) && isFloatingExpression(l, begin + 1, end, scope);
}

ResultType resultTypeOfItem(const NodeList& item, const Scope* scope) {
    const Range r = itemExpression(item);
    if (isMoneyExpression(item, r.begin, r.end, scope)) return ResultType::Money;
    if (isFloatingExpression(item, r.begin, r.end, scope)) return ResultType::Floating;
    return ResultType::AsComputed;
}

} // namespace vs::sql
