#pragma once
// Receipt entry routines. Each takes the record of one receipt; the routine decides from the
// receipt settings whether and how it is printed.

#include "devices/receiptrecords.h"

#include <QString>
#include <vector>

namespace vs::client {

using devices::TPrintXP_Dhsp_Line;
using devices::TPrintXP_Member_Consume;
using devices::TPrintXP_Member_Degree;
using devices::TPrintXP_Member_Money;

// Prints the recharge receipt. The receipt printer (raw ESC/POS or the MemberMoney template) is
// not driven yet: for now this only takes the record, and the receipt printer work replaces the
// body. Callers already call it exactly where the receipt is printed.
void PrintXP_Member_Money(const TPrintXP_Member_Money& record);

// The last record handed to PrintXP_Member_Money (until the printer is driven, tests and the
// receipt printer work read what a screen asked to print). Empty hykh when none yet.
const TPrintXP_Member_Money& lastMemberMoneyReceipt();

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

// Kicks the cash drawer through the receipt printer's queue, whether receipts are printed or not.
void OpenMoney();

// A sample consumption receipt printed with the given settings (not yet saved), raw or through
// the template as their printer kind says: the settings screen's test print.
void printTestReceipt(const devices::ReceiptSettings& settings);

// The file of a receipt template beside the program: report/<name>.html (PrintPOS, MemberMoney,
// MemberDegree).
QString receiptTemplatePath(const QString& name);

} // namespace vs::client
