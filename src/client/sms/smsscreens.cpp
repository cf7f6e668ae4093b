#include "sms/smsscreens.h"

#include "shell/screenopeners.h"
#include "shell/smshook.h"
#include "sms/ownersms.h"

namespace vs::client {

void registerSmsScreens() {
    setSmsSender(sendOwnerSummary);
}

} // namespace vs::client
