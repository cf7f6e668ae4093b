#pragma once
// The operation log viewer's query: whole days from the from-date's start to the to-date's end.

#include <QDate>
#include <QString>

namespace vs::client {

// The entries of the days from..to (both whole) whose text holds the filter, newest first.
QString operationLogQuery(const QDate& from, const QDate& to, const QString& contentFilter);

} // namespace vs::client
