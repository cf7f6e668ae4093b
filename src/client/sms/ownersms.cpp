#include "ownersms.h"

#include "groupsendlogic.h"
#include "smsaccount.h"
#include "smslibrary.h"

namespace vs::client {

bool sendOwnerSummary(const QString& numbers, const QString& text, QString& reply) {
    // The library takes one number a line, lines ended by CR LF.
    const QString list = numbersToSend(numbers).join(QStringLiteral("\r\n"));
    QString failed;
    QString result;
    const int sent = sms::sendWithText(list, text, failed, result);
    reply = sent == sms::kOk ? result : QStringLiteral("发送失败:\r") + result;
    Update_SMS({list, text, QString(), result, 1, QStringLiteral("给老板发短信")});
    return true;
}

} // namespace vs::client
