#include "sms/smsscreens.h"

#include "shell/screenopeners.h"
#include "shell/smshook.h"
#include "sms/ownersms.h"
#include "sms/smswindow.h"

namespace vs::client {

void registerSmsScreens() {
    setSmsSender(sendOwnerSummary);
    smsActions().smsWindow = openSmsWindow;
}

} // namespace vs::client
