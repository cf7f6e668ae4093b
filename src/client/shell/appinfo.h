#pragma once
// The program's names as the operator sees them.

namespace vs::client {

// Window caption and the application's title (the caption of its standard message boxes).
inline constexpr const char* kMainCaption = "澄嵘会员管理系统 v6.8";
inline constexpr const char* kApplicationTitle = "澄嵘会员";
// The operator manual beside the executable.
inline constexpr const char* kHelpDocument = "澄嵘会员管理系统操作说明.html";

} // namespace vs::client
