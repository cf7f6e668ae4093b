#pragma once
// What a receipt is made of: the record each receipt kind is printed from, the receipt settings
// of the counter and what the raw layouts read besides the record (goods lines, the member row of
// an exchange, the signed-in operator and the moment of printing).

#include "common/currency.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace vs::devices {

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

// One sale line of a consumption receipt, as read from the bill's stock changes.
struct ConsumeGoodsLine {
    QString G_id, G_Name;
    Currency Price;    // unit price
    double Rebate = 1; // discount rate
    double Amount = 0; // quantity
    Currency zje;      // line total (member price x quantity)
    Currency Member_Price;
    friend bool operator==(const ConsumeGoodsLine&, const ConsumeGoodsLine&) = default;
};

// The member row an exchange receipt shows, read after the exchange was saved.
struct ExchangeMember {
    QString M_ID, M_Name;
    Currency M_Money;
    int M_Integral = 0; // points left
    friend bool operator==(const ExchangeMember&, const ExchangeMember&) = default;
};

// Which items the raw consumption receipt shows (Sys_Setup.ini [printer], each true by default).
struct ConsumeReceiptItems {
    bool bt1 = true, bt2 = true, lsdh = true, hykh = true, hyxm = true, dqjf = true, knye = true;
    bool G_id = true, Price = true, Rebate = true, Amount = true, sum = true;
    bool xfbz = true, xfhj = true, bcjf = true, yfje = true, sfje = true, czy = true, cdsj = true;
    bool jz1 = true, jz2 = true, G_Name = true, fkfs = true;
    friend bool operator==(const ConsumeReceiptItems&, const ConsumeReceiptItems&) = default;
};

// The receipt settings of the counter: Sys_Setup.ini [printer] (and [F_xp] qx).
struct ReceiptSettings {
    bool qydyj_YN = false;        // receipts are printed at all
    int dyfs = 0;                 // 0 ordinary printer (templates), 1 POS printer (raw)
    QString printer_name;         // the raw queue
    int kd = 0;                   // paper width: 0 58 mm, 1 76 mm
    QString p_sl = "1";           // copies (text)
    QString blankline = "8";      // line feeds before the cut (text)
    QString C1_name, C2_name;     // titles
    QString F1_name, F2_name;     // footers
    bool CheckBox25 = false;      // print the logo picture
    bool CheckBox26 = false;      // print the QR-code picture
    QString AdvEdit11, AdvEdit12; // picture files
    ConsumeReceiptItems items;
    bool qx = true; // kick the drawer when a raw receipt starts
    friend bool operator==(const ReceiptSettings&, const ReceiptSettings&) = default;
};

// The frame every raw receipt shares, taken from the settings.
struct TPrint_Record {
    QString bt1, bt2; // titles
    QString P_Name;   // printer
    QString jz1, jz2; // footers
    int XP_KH = 8;    // blank lines before the cut
    int fs = 1;       // copies
    bool XP_Image1 = false, XP_Image2 = false;
    QString Image_Str1, Image_Str2;
    bool qx = true;      // drawer kick before the first copy
    int paperDots = 384; // printable width in dots (58 mm paper); wider pictures are scaled down
    friend bool operator==(const TPrint_Record&, const TPrint_Record&) = default;
};
TPrint_Record Get_Print_Record(const ReceiptSettings& settings);

// What every raw layout reads besides its record.
struct ReceiptContext {
    QString Czy;   // the signed-in operator
    QDateTime now; // the moment printed on the receipt
};

} // namespace vs::devices
