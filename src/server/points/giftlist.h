#pragma once
// The gifts a member is about to take for his points, kept on the server while the counter
// chooses them: one Exchange_List row a line, per member and operator, until the list is cleared.

#include "server/storage/connection.h"

#include <QString>
#include <cstdint>

namespace vs::server::points {

struct GiftListLine {
    QString member, operatorName, goodsId;
    double quantity = 0; // Exchange_Amount
    QString remark;      // Exchange_Bz
};

// Adds a line and returns its id. Its points are the quantity × the goods' points per unit, as
// the exchange itself counts them, and its cost the goods' cost price. Throws members::Refused:
// the walk-in customer, an unknown or disabled card, goods that do not exist, are out of use or
// cannot be exchanged, a quantity below 1.
std::int64_t addGiftLine(db::Connection& db, const GiftListLine& line);

// Removes a line of the operator (any operator's when none is named). Throws members::Refused
// (RowGone) when there is no such line.
void removeGiftLine(db::Connection& db, std::int64_t id, const QString& operatorName);

// Removes the member's list of the operator; returns how many lines went.
int clearGiftList(db::Connection& db, const QString& member, const QString& operatorName);

} // namespace vs::server::points
