#pragma once
// The goods sales report: per goods and branch the quantity, amount, cost and profit of a period
// net of sales returns (summary), and every sale and sales-return line of it (detail).

#include "common/currency.h"
#include "common/dataset.h"

#include <QList>
#include <QString>

namespace vs {

// Dates are "yyyy-mm-dd", both days included. An empty text or picker value puts no condition.
struct GoodsSalesFilter {
    QString from, to;
    QString goodsText; // goods number, name or initials, found anywhere
    QString sort;      // G_Sort
    QString branch;    // StockChange.C_Name
};

// One row per goods and branch: zje amount, sl quantity, zcb cost, lr profit, all net of returns.
QString goodsSalesSummarySql(const GoodsSalesFilter& filter);
// The sale lines, then the sales-return lines with quantity, amount, cost and profit negated.
QString goodsSalesDetailSql(const GoodsSalesFilter& filter);

// The fields of either answer that tell cost and profit, shown only with the right to see them.
inline constexpr const char* kGoodsSalesCostFields[] = {"zcb", "lr"};

// One goods' sales over every branch of a summary answer.
struct GoodsSold {
    QString id, name;
    Currency amount;
    double quantity = 0;
    friend bool operator==(const GoodsSold&, const GoodsSold&) = default;
};

enum class SalesMeasure { Amount, Quantity };

// The best-selling goods of a summary answer by the measure, best first, at most `count`; equal
// sales are ordered by goods number.
QList<GoodsSold> bestSellers(const DataSet& summary, SalesMeasure measure, int count = 10);

} // namespace vs
