#pragma once
// Receipt entry routines. Each takes the record of one receipt; the routine decides from the
// receipt settings whether and how it is printed.

#include "common/currency.h"

#include <QString>
#include <vector>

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

// The consumption receipt: a sale or a return.
struct TPrintXP_Member_Consume {
    QString Consume_id;        // the sale number
    Currency hy_knje;          // balance
    int hy_jf = 0;             // points
    int bcjf = 0;              // points of this sale
    Currency yfje;             // amount due
    Currency sfje;             // amount paid
    QString fkfs;              // payment text
    QString hykh;              // card number
    QString hyxm;              // member name
    QString bzxx;              // note
    Currency xj, czk, xyk;     // cash, stored value, bank card
    Currency jfje;             // points spent (a number of points)
    Currency djq, zfb, wx, qt; // voucher, Alipay, WeChat, other
    QString czy;               // operator
    friend bool operator==(const TPrintXP_Member_Consume&, const TPrintXP_Member_Consume&) = default;
};

// The count-card receipt.
struct TPrintXP_Member_Degree {
    QString hykh, hyxm, hylx; // card number, member name, count-card type
    int xfcs = 0;             // uses consumed
    int sycs = 0;             // uses left
    QString xfrq;             // time of the consumption
    QString czy, bz;          // operator, note
    friend bool operator==(const TPrintXP_Member_Degree&, const TPrintXP_Member_Degree&) = default;
};

// One line of a gift exchange receipt.
struct TPrintXP_Dhsp_Line {
    QString G_id, G_Name;
    double Exchange_Amount = 0;
    int Exchange_Integral = 0;
    QString Exchange_Bz;
    friend bool operator==(const TPrintXP_Dhsp_Line&, const TPrintXP_Dhsp_Line&) = default;
};

struct TPrintXP_Dhsp {
    QString hykh; // card number
    std::vector<TPrintXP_Dhsp_Line> lines;
    friend bool operator==(const TPrintXP_Dhsp&, const TPrintXP_Dhsp&) = default;
};

// Like PrintXP_Member_Money: each takes its record; the receipt printer work makes them print.
void PrintXP_Member_Consume(const TPrintXP_Member_Consume& record);
void PrintXP_Member_Degree(const TPrintXP_Member_Degree& record);
void PrintXP_58_Dhsp(const QString& card, const std::vector<TPrintXP_Dhsp_Line>& lines);

// The last record each routine was handed (empty until one was).
const TPrintXP_Member_Consume& lastMemberConsumeReceipt();
const TPrintXP_Member_Degree& lastMemberDegreeReceipt();
const TPrintXP_Dhsp& lastExchangeReceipt();

} // namespace vs::client
