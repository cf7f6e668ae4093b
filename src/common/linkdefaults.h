#pragma once
// Values the counter client and the member server agree on out of the box.

namespace vs {

// The fixed six-letter text: the default link password (setting server_password on both sides)
// and the prefix of each client instance's identifier.
inline constexpr const char* kDefaultServerPassword = "Varnel";
inline constexpr int kDefaultServerPort = 8080;
inline constexpr const char* kServerProgramName = "VarnelSoft_Member_Server";
inline constexpr const char* kClientProgramName = "VarnelSoft_Member_Client";

} // namespace vs
