#pragma once
// The signed-in operator and his rights: five texts of '0'/'1', one character per right.

#include "common/operatorrights.h"

#include <QDateTime>
#include <QString>

namespace vs::client {

extern QString Czy;             // name of the signed-in operator
extern QString CzyID;           // his Users.id ("01" for admin)
extern QString Chain_ID;        // code of his branch
extern QString Chain_Name;      // name of his branch
extern QDateTime BeginDateTime; // start of the shift (last sign-in)
// Rights texts; index 1 M_Consume, 2 Member, 3 Report, 4 Goods, 5 Sys_Setup (0 and 6 unused).
extern QString Qx[7];

using vs::RightArea;

// The right at position (counting from 1) of an area: '0' refuses; anything else grants,
// including a text too short to have that position.
bool hasRight(RightArea area, int position);

// The rights row of an operator (UserPopedom).
QString operatorRightsQuery(const QString& operatorId);

} // namespace vs::client
