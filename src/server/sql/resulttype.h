#pragma once
// What the schema says of a query's result fields, so that both backends type them alike. The
// shop's reports are mostly sums of money, and they must come back as money (fixed point, four
// decimals) whatever floating or numeric type the database computes them in.
//
// Money is: a CURRENCY column; sum, min, max, abs of money; isnull/coalesce/ifnull of money with
// money or number literals; -money and +money; money + money and money - money; money times a
// plain number, a plain number times money and money divided by a plain number (a number literal,
// a count or a column that holds numbers but not money). Anything else (avg, money times money, money plus
// a number, ...) keeps the type the database gives it.

#include "server/sql/analysis.h"

#include <cstdint>
#include <vector>

namespace vs::sql {

enum class ResultType : std::uint8_t {
    AsComputed, // the type the database gives it
    Money,      // currency with four decimals
    Floating,   // a floating number, also where every value is whole (a sum of quantities)
};
using ResultTypes = std::vector<ResultType>;

// The expression l[begin, end) as the scope sees it.
bool isMoneyExpression(const NodeList& l, size_t begin, size_t end, const Scope* scope);

// A floating number: a DECIMAL column (quantities, rates), or sum, min, max, abs or a sign of one.
bool isFloatingExpression(const NodeList& l, size_t begin, size_t end, const Scope* scope);

// One item of a select list, by its expression (the item without its alias).
ResultType resultTypeOfItem(const NodeList& item, const Scope* scope);

// The expression of a select-list item: the item without "as alias" or a trailing alias name.
Range itemExpression(const NodeList& item);

} // namespace vs::sql
