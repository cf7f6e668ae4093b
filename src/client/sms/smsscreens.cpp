#include "sms/smsscreens.h"

#include "shell/screenopeners.h"
#include "sms/senddialog.h"

namespace vs::client {

void registerSmsScreens() {
    setNoticeDialog(runNoticeDialog);
    setSmsRefusalBox(showSmsNotice);
}

} // namespace vs::client
