#include "smsgateway.h"

namespace vs::client {

void SMS_dl() {
    // Not built yet: no SMS account is signed in.
}

} // namespace vs::client
