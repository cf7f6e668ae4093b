#include "goods/stockmovementslogic.h"

#include "common/datetext.h"
#include "common/sqlquote.h"
#include "goods/purchaselogic.h"

#include <QStringList>

namespace vs::client::movements {

QString movementsQuery(const MovementFilter& f) {
    QString sql = QStringLiteral(
        " select "
        "StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,Amount_OUT,"
        "Rebate,StockChange.U_Name,StockChange.Bz,M_id, "
        "G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*StockChange."
        "Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id");
    sql += QStringLiteral(" and left(Date_Time,10)>=") + sqlQuote(dateText(f.from)) +
           QStringLiteral(" and left(Date_Time,10)<=") + sqlQuote(dateText(f.to)) + u' ';
    const QString t = f.text.trimmed();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" and ") + sqlContainsAny({u"StockChange.G_id", u"G_Name", u"G_Shorthand"}, t);
    }
    if (!f.sort.isEmpty() && f.sort != purchase::kAllSorts)
        sql += QStringLiteral(" and G_Sort=") + sqlQuote(f.sort);
    if (!f.states.isEmpty()) {
        QStringList kinds;
        for (int s : f.states)
            kinds << QString::number(s);
        sql += QStringLiteral(" and State in (") + kinds.join(u',') + u')';
    }
    return sql;
}

} // namespace vs::client::movements
