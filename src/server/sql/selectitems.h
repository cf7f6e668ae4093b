#pragma once
// The column list of a SELECT as written: where it stands and what each of its items is.

#include "server/sql/analysis.h"

#include <optional>
#include <string>
#include <vector>

namespace vs::sql {

struct SelectItem {
    Range range;                     // the item's nodes
    std::optional<ColumnRef> column; // a column named as itself, with or without an alias
    std::string alias;               // the alias that column is given, if any
    bool star = false;               // "*" or "t.*"
    std::string starQualifier;       // the t of "t.*"
};

// The column list of the SELECT at selectAt: after DISTINCT, ALL or TOP n, up to the clause
// that ends it.
Range selectListRange(const NodeList& l, size_t selectAt);
// The parts of l[r) between its top-level commas.
std::vector<Range> commaSeparated(const NodeList& l, Range r);
std::vector<SelectItem> selectItems(const NodeList& l, size_t selectAt);

} // namespace vs::sql
