#pragma once
// The query of the payment record list: the member payments of a period by kind, branch and
// member.

#include <QDate>
#include <QString>

namespace vs::client::payments {

struct RecordFilter {
    QString text;   // card number, name or initials; empty: everyone
    QDate from, to; // both days included
    int kind = 0;   // 0 all, 1 stored value, 2 count card (the list index of "交费类别：")
    QString branch; // empty: every branch
};

// The payments of the filter, the latest first.
QString recordsQuery(const RecordFilter& f);

} // namespace vs::client::payments
