#include "sms/smsscreens.h"

#include "shell/screenopeners.h"

namespace vs::client {

void registerSmsScreens() {}

} // namespace vs::client
