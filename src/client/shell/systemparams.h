#pragma once
// The shop-wide system parameters, loaded once at start-up.

namespace vs::client {

// Loads the shop's parameters into the globals the screens read. The parameters themselves
// arrive with the system-parameters screen work; until then this loads nothing.
void Load_Xtcs();

} // namespace vs::client
