#pragma once
// Clearing the shop's data from the settings screen, one of three ways, inside the caller's
// transaction. What each table loses in each way is one table (clearingRules), so that a new
// table of the schema has to be placed in it.

#include "server/storage/connection.h"

#include <QString>
#include <string_view>
#include <vector>

namespace vs::server::settings {

enum class ClearMode { Initialise = 1, PointsAndConsumption = 2, BusinessRecords = 3 };

enum class Clearing {
    Kept,           // settings, card types and levels, branches, sorts and units, sessions
    Initialised,    // emptied when the database is initialised
    BusinessRecord, // emptied when initialised; rows dated within the range when records are cleared
    Members,        // every member but the walk-in one, whose figures return to 0
    Operators,      // every operator but admin, with his rights row
};

struct TableClearing {
    std::string_view table;
    Clearing clearing;
    std::string_view dateColumn; // of a business record: its "yyyy-mm-dd hh:mm:ss" column
};

const std::vector<TableClearing>& clearingRules();

// from, to: "yyyy-mm-dd", both days whole; read for BusinessRecords only. Refused
// (members::Refused) for an unknown mode or bad dates. Answers the log text.
QString clearData(db::Connection& db, int mode, const QString& from, const QString& to);

} // namespace vs::server::settings
