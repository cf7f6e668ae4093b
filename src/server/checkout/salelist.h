#pragma once
// The sale list a counter may keep on the server while it rings up a member's goods: one
// Consume_List row a line, kept per member and operator until the list is cleared. Its lines
// read back as the sale dialog's lines packet, so a sale can be saved straight from it.

#include "common/currency.h"
#include "common/dataset.h"
#include "server/storage/connection.h"

#include <QString>
#include <cstdint>

namespace vs::server::checkout {

struct ListLine {
    QString member, operatorName, goodsId;
    Currency price;            // list price per unit
    double rebate = 1;         // rate applied
    std::int64_t quantity = 0; // thousandths
    Currency memberPrice;      // price charged per unit
    Currency unitCost;         // the goods' cost price when the line was rung up
};

// Adds a line and returns its id. Throws members::Refused: an unknown card (UnknownCard), a
// disabled one (MemberDisabled), goods that do not exist, are out of use or are timed goods
// (GoodsUnavailable: a timed line needs its start and end), a quantity not above zero, a price,
// member price or cost below zero and a rate below zero (InvalidValue).
std::int64_t addListLine(db::Connection& db, const ListLine& line);

struct ListLineChange {
    std::int64_t id = 0;
    QString operatorName; // empty: any operator's line
    Currency price;
    double rebate = 1;
    std::int64_t quantity = 0;
    Currency memberPrice;
};

// Changes the prices, rate and quantity of a line (checked as when adding). Throws
// members::Refused (RowGone) when there is no such line of that operator.
void changeListLine(db::Connection& db, const ListLineChange& change);

// Removes a line; RowGone as above.
void removeListLine(db::Connection& db, std::int64_t id, const QString& operatorName);

// Removes the member's list of the operator; returns how many lines went.
int clearList(db::Connection& db, const QString& member, const QString& operatorName);

// The member's list of the operator in the order it was rung up: id, then the fields of the sale
// dialog's lines (G_id, g_name, G_Unit, Price, Amount, Rebate, Member_Price, zje, tsje, tsjf,
// Profit) worked out as the dialog works them out.
DataSet listLines(db::Connection& db, const QString& member, const QString& operatorName);

} // namespace vs::server::checkout
