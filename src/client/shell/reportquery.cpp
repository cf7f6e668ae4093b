#include "reportquery.h"

#include "gateway.h"

namespace vs::client {

bool selectForReport(QWidget* window, const QString& sql, DataSet& into) {
    Q_UNUSED(window);
    return Select_SQL(sql, into);
}

} // namespace vs::client
