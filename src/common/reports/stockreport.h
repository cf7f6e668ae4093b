#pragma once
// The stock list: goods with their stock and its cost and sales value.

#include <QString>

namespace vs {

struct StockReportFilter {
    QString goodsText;         // goods number, name or initials, found anywhere (empty: every goods)
    QString sort;              // G_Sort; empty stands for every category
    bool showDisabled = false; // also goods no longer on sale (G_State other than 1)
};

QString stockReportSql(const StockReportFilter& filter);

// The cost fields of the stock list, shown only with the right to see costs.
inline constexpr const char* kStockCostFields[] = {"P_Price", "Cost_Price", "cb"};

} // namespace vs
