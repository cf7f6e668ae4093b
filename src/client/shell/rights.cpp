#include "rights.h"

namespace vs::client {

QString Czy;
QString CzyID;
QString Chain_ID;
QString Chain_Name;
QDateTime BeginDateTime;
QString Qx[7];

bool hasRight(RightArea area, int position) {
    const QString& text = Qx[int(area)];
    if (position < 1 || position > text.size()) return true;
    return text.at(position - 1) != u'0';
}

} // namespace vs::client
