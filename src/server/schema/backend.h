#pragma once
// The database engines the member server can keep the shop's data in.

namespace vs {

// SQLite is the embedded default; PostgreSQL serves larger chains.
enum class Backend { SQLite, PostgreSQL };

namespace db {
using vs::Backend;
} // namespace db

} // namespace vs
