/*
 * Builds the stock movement list query, which joins StockChange with Goods and adds conditions for
 * the day range, typed goods text, sort and state kinds. It also parses a caller's comma-separated
 * kinds into the state numbers that filter uses.
 */
#include "common/reports/stockmovements.h"

#include "common/sqlquote.h"

#include <QStringList>
#include <algorithm>

namespace vs {

QString stockMovementsSql(const StockMovementFilter& filter) {
    QString sql = QStringLiteral(
        " select "
        "StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,Amount_OUT,"
        "Rebate,StockChange.U_Name,StockChange.Bz,M_id, "
        "G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*StockChange."
        "Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id");
    // The first ten characters of Date_Time are compared with each day as text, so both end days
    // are wholly included.
    sql += QStringLiteral(" and left(Date_Time,10)>=") + sqlQuote(filter.from) +
           QStringLiteral(" and left(Date_Time,10)<=") + sqlQuote(filter.to) + u' ';
    const QString typed = filter.goodsText.trimmed();
    if (!typed.isEmpty())
        sql +=
            QStringLiteral(" and ") + sqlContainsAny({u"StockChange.G_id", u"G_Name", u"G_Shorthand"}, typed);
    if (!filter.sort.isEmpty()) sql += QStringLiteral(" and G_Sort=") + sqlQuote(filter.sort);
    // The states are written as bare numbers: {0, 1} gives " and State in (0,1)". An empty list
    // adds no condition.
    if (!filter.states.isEmpty()) {
        QStringList kinds;
        for (int state : filter.states)
            kinds << QString::number(state);
        sql += QStringLiteral(" and State in (") + kinds.join(u',') + u')';
    }
    return sql;
}

// Blank text gives an empty list, meaning every kind, not a failure. At most nine digits keeps
// toInt within int range. An empty item, as in "1,,2" or a trailing comma, a sign or any other
// character rejects the whole text.
std::optional<QList<int>> parseMovementKinds(const QString& text) {
    QList<int> kinds;
    if (text.trimmed().isEmpty()) return kinds;
    for (const QString& item : text.split(u',')) {
        const QString digits = item.trimmed();
        const bool wholeNumber =
            !digits.isEmpty() && digits.size() <= 9 &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!wholeNumber) return std::nullopt;
        kinds << digits.toInt();
    }
    return kinds;
}

} // namespace vs
