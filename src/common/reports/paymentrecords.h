#pragma once
// The member payments (recharges of stored value and count cards): the list of a period by kind,
// branch and member, and the same list narrowed by a condition of the caller's.

#include <QDate>
#include <QString>

namespace vs::reports {

struct PaymentRecordFilter {
    QString text;   // card number, name or initials; empty: everyone
    QDate from, to; // both days included
    int kind = 0;   // 0 all, 1 stored value, 2 count card (Money_State; the index of "交费类别：")
    QString branch; // empty: every branch
};

// The payments of the filter, the latest first.
QString paymentRecordsSql(const PaymentRecordFilter& f);
// Every payment for which the condition holds, the latest first. The condition is placed in the
// text as it is: the caller makes sure it is one condition only.
QString paymentRecordsWhereSql(const QString& condition);

} // namespace vs::reports
