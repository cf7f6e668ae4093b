#pragma once
// The stock movements of a period (purchases, returns to supplier, sales and sales returns) by
// goods, sort and kind: the stock movement list's query and GetSpbd's.

#include <QList>
#include <QString>
#include <optional>

namespace vs {

struct StockMovementFilter {
    QString from, to;  // "yyyy-mm-dd", both days included
    QString goodsText; // goods number, name or initials, found anywhere; blank: every goods
    QString sort;      // G_Sort; empty: every sort
    QList<int> states; // StockChange.State kinds; empty: every kind
};

QString stockMovementsSql(const StockMovementFilter& filter);

// A list of kinds as a caller writes it ("0,1", " 2 , 3 "; empty or blank: none). Anything but
// whole numbers separated by commas gives nothing.
std::optional<QList<int>> parseMovementKinds(const QString& text);

} // namespace vs
