/*
 * Builds the goods sales report's summary and detail queries and picks best sellers from a summary
 * answer. Both queries join StockChange to Goods, with sales as State 2 and returns as State 3.
 * They share the period, goods-text, sort and branch conditions from the helpers below.
 * bestSellers merges the summary's per-branch rows into one entry per goods before sorting.
 */
#include "common/reports/goodssales.h"

#include "common/sqlquote.h"

#include <QHash>
#include <algorithm>

namespace vs {

namespace {

QString periodCondition(const GoodsSalesFilter& filter) {
    // Only the yyyy-mm-dd part is compared, so both end days are included whatever the time of a
    // line.
    return QStringLiteral(" and left(Date_Time,10)>=") + sqlQuote(filter.from) +
           QStringLiteral(" and left(Date_Time,10)<=") + sqlQuote(filter.to);
}

QString goodsTextCondition(const QString& typed) {
    return QStringLiteral(" and ") + sqlContainsAny({u"StockChange.G_id", u"G_Name", u"G_Shorthand"}, typed);
}

QString equalsWhenChosen(QStringView column, const QString& value) {
    if (value.isEmpty()) return {};
    return QStringLiteral(" and ") + column.toString() + QLatin1Char('=') + sqlQuote(value);
}

QString sortAndBranch(const GoodsSalesFilter& filter) {
    return equalsWhenChosen(u"G_Sort", filter.sort) + equalsWhenChosen(u"StockChange.C_Name", filter.branch);
}

// The detail lines of one movement kind. The goods text is always part of it: an empty one
// matches every goods.
QString detailLines(const GoodsSalesFilter& filter, QStringView columns, int state) {
    return QStringLiteral("select id,StockChange.G_id,G_Name,Price,") + columns.toString() +
           QStringLiteral(" from StockChange,Goods where StockChange.G_id=Goods.G_id and State=") +
           QString::number(state) + periodCondition(filter) + goodsTextCondition(filter.goodsText.trimmed()) +
           sortAndBranch(filter);
}

} // namespace

QString goodsSalesSummarySql(const GoodsSalesFilter& filter) {
    // Each row's Amount_OUT-Amount_IN nets sales against returns; for example, rows moving 5 out
    // and 2 in give sl 3. zcb multiplies Profit by that net quantity, and lr subtracts it from the
    // net amount. The State test is in parentheses so its "or" cannot bind across the appended
    // "and" conditions.
    QString sql = QStringLiteral(
        " select StockChange.G_id,G_Name,sum(Member_Price*Amount_OUT-Member_Price*Amount_IN) as zje,"
        "sum(Amount_OUT-Amount_IN) as sl,StockChange.C_Name,sum(Profit*(Amount_OUT-Amount_IN)) as zcb,"
        "sum((Member_Price*Amount_OUT-Member_Price*Amount_IN)-(Profit*(Amount_OUT-Amount_IN))) as lr "
        "from StockChange,Goods where (State=2 or State=3) and StockChange.G_id=Goods.G_id");
    sql += periodCondition(filter);
    const QString typed = filter.goodsText.trimmed();
    if (!typed.isEmpty()) sql += goodsTextCondition(typed);
    sql += sortAndBranch(filter);
    return sql + QStringLiteral(" group by StockChange.G_id,G_Name,StockChange.C_Name");
}

QString goodsSalesDetailSql(const GoodsSalesFilter& filter) {
    // Both column lists are built once, on the first call. They must keep the same count and order
    // because the two selects are joined with union all.
    static const QString sold =
        QStringLiteral("Amount_OUT as sl,Rebate,Date_Time,StockChange.C_Name,Consume_id,Price*Rebate as zhj,"
                       "Member_Price*Amount_OUT as zje,Member_Price,Profit*Amount_OUT as zcb,"
                       "Member_Price*Amount_OUT-Profit*Amount_OUT as lr");
    static const QString returned =
        QStringLiteral("-Amount_IN as sl,Rebate,Date_Time,StockChange.C_Name,Consume_id,Price*Rebate as zhj,"
                       "-Member_Price*Amount_IN as zje,Member_Price,-Profit*Amount_IN as zcb,"
                       "-(Member_Price*Amount_IN-Profit*Amount_IN) as lr");
    return detailLines(filter, sold, 2) + QStringLiteral(" union all ") + detailLines(filter, returned, 3);
}

QList<GoodsSold> bestSellers(const DataSet& summary, SalesMeasure measure, int count) {
    // The summary has a row per goods and branch: each goods' rows are added up first.
    QList<GoodsSold> goods;
    // Maps a goods id to its index in goods. Rows of the same goods from different branches thus
    // add into one entry, kept in the order the goods first appear.
    QHash<QString, qsizetype> positionOf;
    const int id = summary.fieldIndexOrThrow(u"G_id");
    const int name = summary.fieldIndexOrThrow(u"G_Name");
    const int amount = summary.fieldIndexOrThrow(u"zje");
    const int quantity = summary.fieldIndexOrThrow(u"sl");
    for (int row = 0; row < summary.rowCount(); ++row) {
        const QString goodsId = summary.value(row, id).toString();
        auto at = positionOf.constFind(goodsId);
        if (at == positionOf.cend()) {
            at = positionOf.insert(goodsId, goods.size());
            goods.push_back({goodsId, summary.value(row, name).toString(), {}, 0});
        }
        GoodsSold& sold = goods[*at];
        // The sum is coerced to Currency whatever type the database gave it. A goods with amounts
        // of 30 and 12 in two branches ends with 42.
        sold.amount += DataSet::coerce(summary.value(row, amount), FieldType::Currency).value<Currency>();
        sold.quantity += summary.value(row, quantity).toDouble();
    }
    // Ties on the chosen measure fall back to the goods id, which is unique after merging, so the
    // order is fully determined.
    const auto better = [measure](const GoodsSold& a, const GoodsSold& b) {
        if (measure == SalesMeasure::Amount && a.amount != b.amount) return a.amount > b.amount;
        if (measure == SalesMeasure::Quantity && a.quantity != b.quantity) return a.quantity > b.quantity;
        return a.id < b.id;
    };
    std::sort(goods.begin(), goods.end(), better);
    // Only the first count entries are kept after sorting; a list with fewer goods is returned
    // whole.
    if (goods.size() > count) goods.resize(count);
    return goods;
}

} // namespace vs
