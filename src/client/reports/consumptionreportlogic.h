#pragma once
// The query of the consumption report: the bills of a period.

#include <QDate>
#include <QString>

namespace vs::client {

// The bill summary query for a period (both days included) and an optional member text.
QString consumptionSummarySql(const QDate& from, const QDate& to, const QString& memberText);

} // namespace vs::client
