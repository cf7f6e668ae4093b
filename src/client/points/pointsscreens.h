#pragma once
// Puts the points screens where the main window opens them.

namespace vs::client {

// The settings panel's "积分设置" button opens TFjfsz.
void registerPointsScreens();

} // namespace vs::client
