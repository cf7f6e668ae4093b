#pragma once
// Puts the settings screens where the main window opens them.

namespace vs::client {

// The settings panel's buttons 操作员设置, 其它设置, 分店设置 and 修改密码.
void registerSettingsScreens();

} // namespace vs::client
