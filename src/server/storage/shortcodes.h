#pragma once
// Short codes (pinyin initials) of members and goods, kept by the server where the database
// cannot compute them itself.

#include "server/storage/connection.h"

#include <string_view>

namespace vs::db {

// Fills the empty short codes of members and goods from their names, inside the caller's
// transaction (if any); returns the rows filled.
int fillEmptyShortCodes(Connection& c);

// Makes again the short codes an older server made (each character read alone) and the empty
// ones, inside the caller's transaction; codes someone gave by hand are kept. Returns the rows
// changed.
int remakeOlderShortCodes(Connection& c);

// The statement may leave a member or goods without its short code: it inserts into Member or
// Goods, or names one of their name or short-code columns. Words inside literals do not count.
bool mayLeaveShortCodeEmpty(std::string_view sql);

} // namespace vs::db
