#pragma once
// Replacing a member's card number: the member and every record that names the card follow.

#include "server/storage/connection.h"

#include <QString>

namespace vs::server::members {

struct CardChange {
    QString newNumber, oldNumber, remark, operatorName;
    QString newInnerId; // inner number of an ID card; empty when ID cards are not in use
};

// Throws Refused (CardRefusal codes) when the new number is empty, the same, or in use as a
// card or sub-card, and when the old card is unknown or the default member. Runs inside the
// caller's transaction and writes the operation log.
void changeCardNumber(db::Connection& db, const CardChange& change);

} // namespace vs::server::members
