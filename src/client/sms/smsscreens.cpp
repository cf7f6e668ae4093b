#include "sms/smsscreens.h"

#include "shell/screenopeners.h"
#include "sms/smswindow.h"

namespace vs::client {

void registerSmsScreens() {
    smsActions().smsWindow = openSmsWindow;
}

} // namespace vs::client
