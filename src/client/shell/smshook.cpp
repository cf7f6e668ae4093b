/*
 * Keeps one replaceable SMS sender, empty until it is set, and passes each send through it or
 * fails with the not-set-up notice.
 */
#include "smshook.h"

namespace vs::client {

namespace {

SmsSender& sender() {
    static SmsSender s;
    return s;
}

} // namespace

void setSmsSender(SmsSender s) {
    sender() = std::move(s);
}

bool sendSms(const QString& phone, const QString& text, QString& reply) {
    if (!sender()) {
        reply = kSmsServiceOff;
        return false;
    }
    return sender()(phone, text, reply);
}

} // namespace vs::client
