/*
 * Builds the member payment list query, either from the filter's period, kind, branch and text or
 * from a caller's condition. Both forms share one select, whose where clause already holds the
 * M_Money–Member join, and one latest-first order.
 */
#include "common/reports/paymentrecords.h"

#include "common/datetext.h"
#include "common/sqlquote.h"

namespace vs::reports {

namespace {

QString paymentsSelect() {
    return QStringLiteral(
        " select M_Money.id,M_Money.M_id,M_Name,Money_State,M_Money.M_Money,Preferential_Money, "
        "M_Money.C_Name,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral "
        "from M_Money,Member where M_Money.M_id=Member.M_id");
}

QString latestFirst() {
    return QStringLiteral(" order by Money_DateTime desc");
}

} // namespace

QString paymentRecordsSql(const PaymentRecordFilter& f) {
    QString sql = paymentsSelect();
    sql += QStringLiteral(" and left(Money_DateTime,10)>=") + sqlQuote(dateText(f.from)) +
           QStringLiteral(" and left(Money_DateTime,10)<=") + sqlQuote(dateText(f.to));
    // Only kinds 1 and 2 narrow by Money_State; 0, or any other number, lists every kind.
    if (f.kind == 1 || f.kind == 2) sql += QStringLiteral(" and Money_State=") + QString::number(f.kind);
    if (!f.branch.isEmpty()) sql += QStringLiteral(" and M_Money.c_name=") + sqlQuote(f.branch);
    const QString t = f.text.trimmed();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" and ") + sqlContainsAny({u"M_Money.M_id", u"M_Name", u"M_Shorthand"}, t);
    }
    return sql + latestFirst();
}

QString paymentRecordsWhereSql(const QString& condition) {
    QString sql = paymentsSelect();
    // The parentheses keep an "or" inside the condition from escaping the join. Without them, "a
    // or b" would let b match rows regardless of M_Money.M_id=Member.M_id.
    if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" and (") + condition + u')';
    return sql + latestFirst();
}

} // namespace vs::reports
