#pragma once
// Receipt entry routines. Each takes the record of one receipt; the routine decides from the
// receipt settings whether and how it is printed.

#include "common/currency.h"

#include <QString>

namespace vs::client {

// The recharge receipt: a stored-value deposit (jfzt 1) or a count-card payment (jfzt 2).
struct TPrintXP_Member_Money {
    QString hykh;  // card number
    QString hyxm;  // member name
    Currency knje; // balance
    int hycs = 0;  // remaining uses
    Currency jfje; // amount paid in
    Currency yhje; // bonus credited
    int jfzt = 1;  // 1 stored value, 2 count card
    int cs = 0;    // uses bought
    QString bz;    // remark
    friend bool operator==(const TPrintXP_Member_Money&, const TPrintXP_Member_Money&) = default;
};

// Prints the recharge receipt. The receipt printer (raw ESC/POS or the MemberMoney template) is
// not driven yet: for now this only takes the record, and the receipt printer work replaces the
// body. Callers already call it exactly where the receipt is printed.
void PrintXP_Member_Money(const TPrintXP_Member_Money& record);

// The last record handed to PrintXP_Member_Money (until the printer is driven, tests and the
// receipt printer work read what a screen asked to print). Empty hykh when none yet.
const TPrintXP_Member_Money& lastMemberMoneyReceipt();

} // namespace vs::client
