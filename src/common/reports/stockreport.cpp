/*
 * Builds the stock list query over Goods, filtered by typed text, sort and enabled state.
 */
#include "common/reports/stockreport.h"

#include "common/sqlquote.h"

namespace vs {

// The goods-text condition is always added. With blank text its pattern is '%%', which matches any
// text.
QString stockReportSql(const StockReportFilter& filter) {
    QString sql =
        QStringLiteral(" select G_id,G_Sort,G_Name,G_Unit,G_Bz,P_Price,S_Price,S_Amount,Cost_Price,G_State,"
                       "Cost_Price*S_Amount as cb,S_Price*S_Amount as xs from Goods where ") +
        sqlContainsAny({u"G_id", u"G_Name", u"G_Shorthand"}, filter.goodsText.trimmed());
    if (!filter.sort.isEmpty()) sql += QStringLiteral(" and G_Sort=") + sqlQuote(filter.sort);
    if (!filter.showDisabled) sql += QStringLiteral(" and G_State=1");
    return sql;
}

} // namespace vs
