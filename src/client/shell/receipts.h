#pragma once
// Receipt entry routines. Each takes the record of one receipt; the routine decides from the
// receipt settings whether and how it is printed.

#include "devices/handoverreceipt.h"
#include "devices/receiptrecords.h"
#include "shell/receipttemplates.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace vs::client {

using devices::TPrintXP_Dhsp_Line;
using devices::TPrintXP_Member_Consume;
using devices::TPrintXP_Member_Degree;
using devices::TPrintXP_Member_Money;

// The receipt routines read the receipt settings of Sys_Setup.ini each time. With receipts off
// they do nothing; on a POS printer (dyfs 1) the receipt goes as one raw job "POS_Print" to the
// configured queue; otherwise its template (report/*.html) is filled and printed on an ordinary
// printer. A print that fails only says "打印失败:打印机驱动出错": the sale or payment it belongs
// to is saved before and stays saved.

// What every failed print says.
inline const QString kReceiptPrintFailed = QStringLiteral("打印失败:打印机驱动出错");

// Prints the recharge receipt (template MemberMoney, printed at once).
void PrintXP_Member_Money(const TPrintXP_Member_Money& record);

// The last record handed to PrintXP_Member_Money, printed or not. Empty hykh when none yet.
const TPrintXP_Member_Money& lastMemberMoneyReceipt();

struct TPrintXP_Dhsp {
    QString hykh; // card number
    std::vector<TPrintXP_Dhsp_Line> lines;
    friend bool operator==(const TPrintXP_Dhsp&, const TPrintXP_Dhsp&) = default;
};

// The consumption receipt: its goods lines are read by the sale number (template PrintPOS, shown in
// the print preview).
void PrintXP_Member_Consume(const TPrintXP_Member_Consume& record);
// The count-card receipt (template MemberDegree, printed at once).
void PrintXP_Member_Degree(const TPrintXP_Member_Degree& record);
// The gift exchange receipt: always raw while receipts are on; the member row (points left) is read
// when it is printed, so call it after the exchange was saved.
void PrintXP_58_Dhsp(const QString& card, const std::vector<TPrintXP_Dhsp_Line>& lines);

// The last record each routine was handed (empty until one was).
const TPrintXP_Member_Consume& lastMemberConsumeReceipt();
const TPrintXP_Member_Degree& lastMemberDegreeReceipt();
const TPrintXP_Dhsp& lastExchangeReceipt();

// The shift handover receipt: nothing with receipts off; with the ordinary printer (dyfs 0) the
// template report/Jbgl.html filled with templateValues, in the print preview; otherwise the raw
// receipt, p_sl copies each followed by blankline empty lines, as one raw job "Print". An empty
// printer name or a printer that cannot be had prints nothing and says nothing.
void PrintXP_Jbgl(const devices::HandoverReceipt& receipt, const TemplateValues& templateValues);

// A report template of the folder report/ (a window's printed report) filled and shown in the
// print preview, whatever the receipt settings.
void previewReportTemplate(const QString& name, const TemplateValues& values);

// Kicks the cash drawer through the receipt printer's queue, whether receipts are printed or not.
void OpenMoney();

// A sample consumption receipt printed with the given settings (not yet saved), raw or through
// the template as their printer kind says: the settings screen's test print.
void printTestReceipt(const devices::ReceiptSettings& settings);

// The file of a receipt template beside the program: report/<name>.html (PrintPOS, MemberMoney,
// MemberDegree).
QString receiptTemplatePath(const QString& name);

// What the receipts hand to the widget layer: a filled template to show in the print preview (the
// consumption receipt) or to print at once on the ordinary printer (printerName when it names one,
// else the default printer), and the message of a failed print. Until the widget layer sets it,
// templates are not printed and messages go to the log.
struct ReceiptOutput {
    std::function<void(const QString& html)> preview;
    std::function<void(const QString& html, const QString& printerName)> print;
    std::function<void(const QString& text)> message;
};
void setReceiptOutput(ReceiptOutput output);
const ReceiptOutput& receiptOutput();

// The moment printed on the receipts: now, unless tests fix it.
void setReceiptClock(std::function<QDateTime()> clock);

} // namespace vs::client
