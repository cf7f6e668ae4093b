#pragma once
// Puts the checkout's screens where other subsystems and the main window open them.

namespace vs::client {

// The online payment settings (在线支付设置).
void registerCheckoutScreens();

} // namespace vs::client
