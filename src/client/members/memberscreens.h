#pragma once
// The member screens joined to the main window: their hooks, the panel buttons that open them.

namespace vs::client {

// Registers every member screen and the panel buttons that open them (called once at start-up).
void registerMemberScreens();

} // namespace vs::client
