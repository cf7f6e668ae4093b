#pragma once
// Automatic notices: the record a business screen fills after a sale, a recharge or an exchange,
// and the sender that composes the text from the template and sends it.

#include "common/currency.h"

#include <QString>

namespace vs::client {

// The recharge notice switch and its template (SMS_SYS hyjf, hyjf_nr), set by the SMS sign-in.
// Off and empty until the SMS service is signed in.
extern bool hyjf_SMS;
extern QString hyjf_nr;
// The consumption notice (hyxf, hyxf_nr) and the exchange notice (dhjf, dhjf_nr), likewise.
extern bool hyxf_SMS;
extern QString hyxf_nr;
extern bool dhjf_SMS;
extern QString dhjf_nr;

// One notice; the template's placeholders are filled from these fields.
struct Thyxx_SMS {
    QString hykh;         // <会员卡号>
    QString hymc;         // <会员姓名>
    QString lxdh;         // telephone the message goes to
    Currency jfje;        // <交费金额>
    Currency xfje;        // <消费金额>
    Currency knje;        // <卡内余额>
    Currency ljxf;        // <累计消费>
    int bcjf = 0;         // <本次积分>
    int dqjf = 0;         // <当前积分>
    QString hysr;         // <生日日期>
    int dhjf = 0;         // <兑换积分>
    QString khmc;         // <客户名称>
    Currency ysje;        // <应收金额>
    Currency ssje;        // <实收金额>
    Currency yhje;        // <优惠金额>
    Currency qkje;        // <欠款金额>
    QString SMS_nr;       // the template
    QString Sms_lx;       // kind of message, kept with the sent record
    Currency zsje;        // <赠送金额>
    bool Send_zt = false; // show the message to the operator before sending
    int xfcs = 0;         // <消费次数>
    int Sycs = 0;         // <剩余次数>
    friend bool operator==(const Thyxx_SMS&, const Thyxx_SMS&) = default;
};

// Composes and sends one notice. The SMS service is not connected yet, so nothing is sent: the
// SMS work replaces this body with the composer and the send dialog.
void SMS_Send_ts(const Thyxx_SMS& notice);

// The last notice handed to SMS_Send_ts (read by tests until messages really go out); an empty
// hykh when none yet.
const Thyxx_SMS& lastNotice();

} // namespace vs::client
