#pragma once
// Names of the server's tables as the client's SQL texts use them.

namespace vs::tables {
inline constexpr const char* Member = "Member";
inline constexpr const char* Child_Member = "Child_Member";
inline constexpr const char* Users = "Users";
inline constexpr const char* UserPopedom = "UserPopedom";
inline constexpr const char* Sys_Setup = "Sys_Setup";
inline constexpr const char* Integral = "Integral";
} // namespace vs::tables
