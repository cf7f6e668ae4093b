#pragma once
// The SMS worker's way to the application's thread, where the server link and the windows live.

#include <functional>

namespace vs::client {

// Runs fn on the application's thread and waits for it; at once when already there. False (and
// fn not run, or not waited for) when the application quits or the SMS worker is being stopped.
bool runOnMainThread(const std::function<void()>& fn);

// True on the application's thread (or when there is no application).
bool onMainThread();

} // namespace vs::client
