/*
 * Builds the query for the operation log viewer. Both dates go through sqlQuote and the filter
 * goes through sqlContains.
 */
#include "common/operationlog.h"

#include "common/sqlquote.h"

namespace vs {

QString operationLogSql(const QString& from, const QString& to, const QString& contentFilter) {
    // id breaks ties among entries with the same Log_Time, so their order is fixed.
    return QStringLiteral("select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between ") +
           sqlQuote(from) + QStringLiteral(" and ") + sqlQuote(to) + QStringLiteral(") and (") +
           sqlContains(u"Content", contentFilter.trimmed()) +
           QStringLiteral(") order by Log_Time desc,id desc");
}

} // namespace vs
