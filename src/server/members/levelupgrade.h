#pragma once
// Automatic level upgrade: a member whose AutoUp flag is set belongs to the discount level whose
// band [C_Up, C_Down] of accumulated consumption holds his M_Consume. Applied after a sale or a
// return changes M_Consume, and for every member when the settings ask for it.

#include "common/currency.h"
#include "server/storage/connection.h"

#include <QString>
#include <vector>

namespace vs::server::members {

// One discount level as the upgrade reads it.
struct LevelBand {
    QString id;
    QString name;
    Currency from; // C_Up
    Currency to;   // C_Down
};

// The level a member with this consumption belongs to.
// - No band holds the consumption: he keeps his current level (a gap between bands never
//   takes a member's discount away).
// - Several bands hold it: the one with the highest lower bound wins (overlapping bands favour
//   the member who has spent more); among equal lower bounds his current level stays if it is
//   one of them, otherwise the level with the smallest id.
// - A band whose upper bound is below its lower bound holds nothing.
QString levelForConsumption(const std::vector<LevelBand>& levels, Currency consumption,
                            const QString& currentLevel);

// Every row of Rebate_Card, ordered by id.
std::vector<LevelBand> loadLevelBands(db::Connection& db);

// Moves the members with AutoUp set (one member, or all when memberId is empty) to the level
// their consumption belongs to; the walk-in customer is never moved. Writes one Log_Work row
// per member moved, in the name of operatorName. Runs inside the caller's transaction when one
// is open (a sale), otherwise in its own. Returns how many members changed level.
int applyLevelUpgrade(db::Connection& db, const QString& memberId, const QString& operatorName);

} // namespace vs::server::members
