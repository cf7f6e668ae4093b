#pragma once
// Sales by day over a period, net of returns: what the comprehensive statistics chart. Count-card
// bills carry no money taken and bills deleted at checkout count nowhere, as in the shop's figures.

#include "common/currency.h"
#include "common/dataset.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vs::reports {

struct DailySalesOptions {
    QString from;         // "yyyy-MM-dd hh:mm:ss", included
    QString to;           // included
    QString operatorName; // empty: every operator
};

// One row a day that has bills: the day ("yyyy-MM-dd") and the sum of Consume_Money over its
// sale and return bills (returns are negative), in the order of the days.
QString dailySalesSql(const DailySalesOptions& options);

struct DaySales {
    QDate day;
    Currency amount;
    friend bool operator==(const DaySales&, const DaySales&) = default;
};

// Every day from `first` to `last` (both included) with its sales from the answer of
// dailySalesSql; a day without bills has 0. Throws DataSetError when a row's day is not a date.
std::vector<DaySales> dailySales(DataSet& answer, const QDate& first, const QDate& last);

} // namespace vs::reports
