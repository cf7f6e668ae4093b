#pragma once
// The SMS service link.

namespace vs::client {

// Signs in to the SMS service at start-up. The SMS service is not built yet: nothing happens.
void SMS_dl();

} // namespace vs::client
