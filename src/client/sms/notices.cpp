#include "notices.h"

namespace vs::client {

bool hyjf_SMS = false;
QString hyjf_nr;
bool hyxf_SMS = false;
QString hyxf_nr;
bool dhjf_SMS = false;
QString dhjf_nr;

namespace {
Thyxx_SMS& lastSent() {
    static Thyxx_SMS notice;
    return notice;
}
} // namespace

void SMS_Send_ts(const Thyxx_SMS& notice) {
    // Not sent yet: the SMS work composes the template and sends here.
    lastSent() = notice;
}

const Thyxx_SMS& lastNotice() {
    return lastSent();
}

} // namespace vs::client
