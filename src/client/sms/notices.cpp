/*
 * Composes automatic notices from a Thyxx_SMS record, checks message text, and hands each composed
 * notice to whichever dialog and refusal box the widget layer registered. Three function-local
 * statics hold the shared state: the last notice given to SMS_Send_ts, the registered NoticeDialog
 * and the SmsRefusalBox. The setters replace them and the senders read them, so a notice only
 * reaches a screen after setNoticeDialog has run. SMS_Send_ts builds the message through
 * noticeMessage and calls the dialog. runSendJob is the worker side: it checks the content with
 * the SMS library, sends, and records the outcome through Update_SMS.
 */
#include "notices.h"

#include "shell/workstation.h"
#include "smslibrary.h"

#include <QLoggingCategory>

#include <utility>

namespace vs::client {

namespace {

// Created on first use, so lastNotice returns a default record, with an empty hykh, until the
// first SMS_Send_ts.
Thyxx_SMS& lastSent() {
    static Thyxx_SMS notice;
    return notice;
}

// Stays an empty std::function until setNoticeDialog runs; SMS_Send_ts tests it and drops the
// notice while it is empty.
NoticeDialog& noticeDialog() {
    static NoticeDialog d;
    return d;
}

SmsRefusalBox& refusalBox() {
    static SmsRefusalBox box;
    return box;
}

Q_LOGGING_CATEGORY(lcNotices, "vs.sms.notices")

} // namespace

QString shortestAmount(Currency amount) {
    return amount.toPlainString();
}

QString composeNotice(const Thyxx_SMS& n, const QDateTime& now) {
    // Counts and points as plain integers, for example 3 gives "3" and -2 gives "-2".
    auto whole = [](int v) { return QString::number(v); };
    // In this order: a value that itself holds a placeholder's text is never replaced again by an
    // earlier one.
    const std::pair<const char16_t*, QString> fills[] = {
        {u"<会员卡号>", n.hykh},
        {u"<会员姓名>", n.hymc},
        {u"<交费金额>", shortestAmount(n.jfje)},
        {u"<消费金额>", shortestAmount(n.xfje)},
        {u"<累计消费>", shortestAmount(n.ljxf)},
        {u"<本次积分>", whole(n.bcjf)},
        {u"<当前积分>", whole(n.dqjf)},
        {u"<卡内余额>", shortestAmount(n.knje)},
        {u"<赠送金额>", shortestAmount(n.zsje)},
        {u"<当前日期>", now.date().toString(QStringLiteral("yyyy-MM-dd"))},
        {u"<当前时间>", now.time().toString(QStringLiteral("HH:mm:ss"))},
        {u"<生日日期>", n.hysr},
        {u"<兑换积分>", whole(n.dhjf)},
        {u"<客户名称>", n.khmc},
        {u"<应收金额>", shortestAmount(n.ysje)},
        {u"<实收金额>", shortestAmount(n.ssje)},
        {u"<优惠金额>", shortestAmount(n.yhje)},
        {u"<欠款金额>", shortestAmount(n.qkje)},
        {u"<消费次数>", whole(n.xfcs)},
        {u"<剩余次数>", whole(n.Sycs)},
    };
    // Each placeholder is replaced at every place it occurs before the next one is tried; for
    // example "尊敬的<会员姓名>" with hymc "A" becomes "尊敬的A".
    QString text = n.SMS_nr;
    for (const auto& [placeholder, value] : fills)
        text.replace(QString::fromUtf16(placeholder), value);
    return text;
}

// The search follows the order of kForbiddenSmsChars, not the order of the text: "a]b#" reports
// '#' at 3 even though ']' stands at 1, because '#' is checked first.
ForbiddenChar firstForbiddenChar(const QString& text) {
    for (QChar c : kForbiddenSmsChars) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0) return {c, at};
    }
    return {};
}

QString forbiddenCharMessage(QChar ch) {
    return QStringLiteral("短信内容中存在非法字符“") + ch + QStringLiteral("”，请修改后再保存！");
}

// The empty check uses the trimmed text, but the forbidden search runs on the text as given, so
// `at` is a position in what the operator sees and the dialog can select it. An empty refusal
// keeps `at` at -1.
SmsRefusal checkSmsContent(const QString& text) {
    if (text.trimmed().isEmpty()) return {kEmptySmsMessage};
    const ForbiddenChar bad = firstForbiddenChar(text);
    if (bad.at >= 0) return {forbiddenCharMessage(bad.ch), bad.at};
    return {};
}

void setSmsRefusalBox(SmsRefusalBox box) {
    refusalBox() = std::move(box);
}

// With no box registered, the refusal only goes to the log and nobody on screen sees it.
void showSmsRefusal(const QString& text) {
    if (refusalBox())
        refusalBox()(text);
    else
        qCWarning(lcNotices) << "message not sent:" << text;
}

// There is no lower bound: 65 trimmed characters give "您还可以输入-5个字".
QString remainingCharsText(const QString& text) {
    return QStringLiteral("您还可以输入") + QString::number(60 - text.trimmed().size()) +
           QStringLiteral("个字");
}

// Phone and text are trimmed before the library check. A not-signed-in result gets a fixed text.
// Any other failure uses the library's error text, or sendFailureText when that is empty. Every
// branch records a row with sl 1 and the message kind, so the returned text is the one that was
// logged.
QString runSendJob(const SmsMessage& message) {
    const QString phone = message.phone.trimmed();
    const QString text = message.text.trimmed();
    QString errorText;
    QString result;
    const int check = sms::SMS_CheckContent(text, errorText);
    if (check == sms::kNotSignedIn) {
        result = QStringLiteral("用户未登录！");
    } else if (check != sms::kOk) {
        result = errorText.isEmpty() ? sms::sendFailureText(check) : errorText;
    } else {
        QString failed;
        sms::sendWithText(phone, text, failed, result);
    }
    Update_SMS({phone, text, QString(), result, 1, message.kind});
    return result;
}

void setNoticeDialog(NoticeDialog dialog) {
    noticeDialog() = std::move(dialog);
}

// A template of only spaces counts as empty, so no message is made; the message goes to lxdh.
std::optional<SmsMessage> noticeMessage(const Thyxx_SMS& notice, const QDateTime& now) {
    if (notice.SMS_nr.trimmed().isEmpty()) return std::nullopt;
    return SmsMessage{notice.Sms_lx, notice.hykh, notice.hymc, notice.lxdh, composeNotice(notice, now)};
}

// lastSent is updated before the empty-template check, so lastNotice also shows notices that
// produced no message.
void SMS_Send_ts(const Thyxx_SMS& notice) {
    lastSent() = notice;
    const std::optional<SmsMessage> message = noticeMessage(notice, QDateTime::currentDateTime());
    if (!message) return;
    // Read on every call. show = !SMS_Send && Send_zt: with SMS_Send true the message is sent
    // unseen whatever Send_zt says, and with both false it is also sent unseen.
    const bool sendAtOnce = sysSetupIni().readBool(keys::smsSection, keys::smsSend, false);
    if (noticeDialog()) noticeDialog()(*message, !sendAtOnce && notice.Send_zt);
}

const Thyxx_SMS& lastNotice() {
    return lastSent();
}

} // namespace vs::client
