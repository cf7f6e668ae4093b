#pragma once
// The stock movement list's filter as its screen holds it (dates, the sort picker's text).

#include <QDate>
#include <QList>
#include <QString>

namespace vs::client::movements {

struct MovementFilter {
    QDate from, to;    // both days included
    QString text;      // goods code, name or short code; empty: every goods
    QString sort;      // empty or "所有类别": every sort
    QList<int> states; // empty: every kind
};

// The movements of the filter: the goods text, the sort and the kinds in that order.
QString movementsQuery(const MovementFilter& f);

} // namespace vs::client::movements
