/*
 * Holds the signed-in operator's globals and the rights texts. hasRight picks a text from Qx by
 * the area's number and leaves the character test to rightGranted.
 */
#include "rights.h"

#include "common/sqlquote.h"

namespace vs::client {

QString Czy;
QString CzyID;
QString Chain_ID;
QString Chain_Name;
QDateTime BeginDateTime;
QString Qx[7];

bool hasRight(RightArea area, int position) {
    // int(area) must lie between 0 and 6, the bounds of Qx.
    return rightGranted(Qx[int(area)], position);
}

QString operatorRightsQuery(const QString& operatorId) {
    return QStringLiteral("select * from UserPopedom where u_id=") + sqlQuote(operatorId);
}

} // namespace vs::client
