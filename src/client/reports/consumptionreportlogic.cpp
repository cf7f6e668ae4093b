/*
 * Builds the SQL text of the bill summary: the undeleted bills joined to their members over a
 * period. An optional member text can match several member fields. The bills come newest first.
 */
#include "reports/consumptionreportlogic.h"

#include "common/datetext.h"
#include "common/sqlquote.h"

namespace vs::client {

QString consumptionSummarySql(const QDate& from, const QDate& to, const QString& memberText) {
    QString sql = QStringLiteral(
        " select "
        "Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,"
        "Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,"
        "Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and "
        "del_zt=0");
    // Comparing the first ten characters as text includes both end days whole. This needs dateText
    // to match the stored date's format.
    sql += QStringLiteral(" and left(Date_Time,10)>=") + sqlQuote(dateText(from)) +
           QStringLiteral(" and left(Date_Time,10)<=") + sqlQuote(dateText(to));
    const QString t = memberText.trimmed();
    // A blank or whitespace-only member text adds no condition.
    if (!t.isEmpty()) {
        sql += QStringLiteral(" and ") +
               sqlContainsAny({u"M_Consume.M_id", u"M_name", u"M_Shorthand", u"C_M_ID"}, t);
    }
    return sql + QStringLiteral(" order by Date_Time desc");
}

} // namespace vs::client
