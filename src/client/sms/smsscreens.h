#pragma once
// Puts the text message screens where the main window and the notices open them.

namespace vs::client {

// The SMS window (短信群发), the single-message dialog of the notices, and the sender of the
// owner's summary message.
void registerSmsScreens();

} // namespace vs::client
