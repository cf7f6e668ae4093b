/*
 * Hooks the SMS window, the notice dialog, the refusal box and the owner-summary sender into the
 * shell's screen openers.
 */
#include "sms/smsscreens.h"

#include "shell/screenopeners.h"
#include "shell/smshook.h"
#include "sms/ownersms.h"
#include "sms/senddialog.h"
#include "sms/smswindow.h"

namespace vs::client {

void registerSmsScreens() {
    setSmsSender(sendOwnerSummary);
    smsActions().smsWindow = openSmsWindow;
    setNoticeDialog(runNoticeDialog);
    setSmsRefusalBox(showSmsNotice);
}

} // namespace vs::client
