#include "ownersms.h"

#include "notices.h"
#include "smsaccount.h"
#include "smslibrary.h"

#include <QRegularExpression>

namespace vs::client {

bool sendOwnerSummary(const QString& numbers, const QString& text, QString& reply) {
    // The library takes one number a line, lines ended by CR LF.
    const QString list = numbers.trimmed()
                             .split(QRegularExpression(QStringLiteral("\\s*[\\r\\n]+\\s*")))
                             .join(QStringLiteral("\r\n"));
    QString failed;
    QString result = sendFailureText(sms::kNetworkError);
    const int sent = sms::SMS_Send(list, text, failed, result);
    if (sms::sendResultText(sent).isEmpty()) result = sendFailureText(sent);
    reply = sent == sms::kOk ? result : QStringLiteral("发送失败:\r") + result;
    Update_SMS({list, text, QString(), result, 1, QStringLiteral("给老板发短信")});
    return true;
}

} // namespace vs::client
