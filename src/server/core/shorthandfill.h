#pragma once

#include "server/storage/connection.h"

namespace vs::server {

// Fills the empty short codes of members and goods from their names; returns rows filled.
int fillMissingShorthands(db::Connection& db);

} // namespace vs::server
