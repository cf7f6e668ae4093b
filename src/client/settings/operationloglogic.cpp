#include "settings/operationloglogic.h"

#include "common/datetext.h"
#include "common/operationlog.h"

#include <QDateTime>
#include <QTime>

namespace vs::client {

QString operationLogQuery(const QDate& from, const QDate& to, const QString& contentFilter) {
    // The to-field keeps the end of its day, so the last day's entries are all listed.
    return operationLogSql(dateTimeText(QDateTime(from, QTime(0, 0))),
                           dateTimeText(QDateTime(to, QTime(23, 59, 59))), contentFilter);
}

} // namespace vs::client
