/*
 * Appends one row to Log_Work, stamped with nowText(), through the caller's own connection.
 */
#include "server/rules/worklog.h"

#include "common/datetext.h"

namespace vs::server {

void writeWorkLog(db::Connection& db, const QString& content, const QString& operatorName) {
    db.execute("insert into Log_Work(Log_Time,Content,U_Name) values(?,?,?)",
               {nowText(), content, operatorName});
}

} // namespace vs::server
