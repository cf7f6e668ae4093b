#pragma once
// The rights an operator holds as stored: admin holds every right, and so does an operator without
// a rights row (as the client reads it).

#include "common/operatorrights.h"
#include "server/storage/connection.h"

#include <QString>
#include <array>
#include <optional>

namespace vs::server {

// The five rights texts of an operator, in the order of kRightAreas; empty texts grant all.
using RightsTexts = std::array<QString, 5>;

// The stored rights of the operator with this name: all granted for admin and for an operator
// without a rights row; none when there is no such operator (deleted while signed in).
std::optional<RightsTexts> storedRights(db::Connection& db, const QString& operatorName);
bool rightsGrant(const RightsTexts& rights, RightArea area, int position);

} // namespace vs::server
