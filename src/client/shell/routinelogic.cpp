#include "shell/routinelogic.h"

#include "common/datetext.h"
#include "common/sqlquote.h"

namespace vs::client {

QString memberColumnQuery(const QString& column, const QString& memberId) {
    return QStringLiteral("select %1 from Member where M_id=").arg(column) + sqlQuote(memberId);
}

QString dayCountUsesQuery(const QString& memberId, const QDate& day) {
    return QStringLiteral("select count(Consume_Degree) as Consume_Degree from M_Consume where M_id=") +
           sqlQuote(memberId) + QStringLiteral(" and Consume_Degree>0 and left(Date_Time,10)=") +
           sqlQuote(dateText(day));
}

} // namespace vs::client
