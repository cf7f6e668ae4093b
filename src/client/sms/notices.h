#pragma once
// Automatic notices: the record a business screen fills after a sale, a recharge or an exchange,
// the composer that fills a template from it, and the single-message send they go through.

#include "common/currency.h"
#include "smsaccount.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vs::client {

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

// The template with every placeholder replaced, in a fixed order; amounts and counts in their
// shortest decimal form ("12.5", "3", "-2"). <当前日期> is now's "yyyy-MM-dd", <当前时间> its
// "HH:mm:ss".
QString composeNotice(const Thyxx_SMS& notice, const QDateTime& now);

// Amount text of a placeholder: the shortest decimal form, no thousands separators.
QString shortestAmount(Currency amount);

// The characters a message must not hold, in the order they are checked.
inline const QString kForbiddenSmsChars = QStringLiteral("#%&[]");
// The first forbidden character found (checked in that order) and its first position; at -1 when
// the text holds none.
struct ForbiddenChar {
    QChar ch;
    qsizetype at = -1;
};
ForbiddenChar firstForbiddenChar(const QString& text);
// "短信内容中存在非法字符“#”，请修改后再保存！" for that character.
QString forbiddenCharMessage(QChar ch);
// The counter label of every message box: "您还可以输入" + (60 - trimmed length) + "个字".
QString remainingCharsText(const QString& text);
inline const QString kRemainingCharsInitial = QStringLiteral("您还可以输入60个汉字");

// What the single-message send refuses, checked in this order: an empty (trimmed) text, then the
// forbidden characters. An empty text when the message may go; for a forbidden character, at is
// where it first stands (the dialog selects it).
struct SmsRefusal {
    QString text;
    qsizetype at = -1;
    bool ok() const { return text.isEmpty(); }
};
inline const QString kEmptySmsMessage = QStringLiteral("短信内容不能为空,请重新输入！");
SmsRefusal checkSmsContent(const QString& text);

// How a refusal is told when no dialog is on the screen (the birthday sender): the widget layer
// shows it in a "系统信息" box; unset, it goes to the log.
using SmsRefusalBox = std::function<void(const QString& text)>;
void setSmsRefusalBox(SmsRefusalBox box);
void showSmsRefusal(const QString& text);

// One message for the single-message dialog and its send job.
struct SmsMessage {
    QString kind; // Sms_lx, kept in SMS_Record.bz
    QString card; // shown on the dialog
    QString name; // shown on the dialog
    QString phone;
    QString text;
};

// The send job of the single-message dialog, run on the SMS worker: content check (which repeats
// the client's sign-in), SMS_Send when it passed, and the record through Update_SMS. Returns the
// result text that was recorded.
QString runSendJob(const SmsMessage& message);

// The single-message dialog TF_Send_SMS as the widget layer provides it: show (modal, the operator
// may edit and send) or press its send at once without showing it. Unset (a client without the
// SMS screens), notices are dropped.
using NoticeDialog = std::function<void(const SmsMessage& message, bool show)>;
void setNoticeDialog(NoticeDialog dialog);

// The message of a notice composed now; none for an empty template.
std::optional<SmsMessage> noticeMessage(const Thyxx_SMS& notice, const QDateTime& now);

// Composes and sends one notice: nothing for an empty template; shown first when Send_zt is true
// and this workstation's SMS_Send is false.
void SMS_Send_ts(const Thyxx_SMS& notice);

// The last notice handed to SMS_Send_ts (the screens' tests read it); an empty hykh when none yet.
const Thyxx_SMS& lastNotice();

} // namespace vs::client
