#pragma once
// Puts the points screens where the main window opens them.

namespace vs::client {

// The settings panel's "积分设置" button opens TFjfsz; the member screens open the points dialogs.
void registerPointsScreens();

} // namespace vs::client
