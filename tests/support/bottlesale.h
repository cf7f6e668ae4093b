#pragma once
// The sale the server tests make again and again: one bottle of 玫瑰精油 (P9, 12.50) paid from
// the member's stored value, as the counter sends it.

#include "common/methodargs.h"
#include "common/salepacket.h"

#include <QDateTime>

namespace vs::test {

inline args::SaveConsume bottleSale(const QString& member, const QString& cardType) {
    DataSet lines = emptySaleLines(false);
    lines.appendRowValues({QStringLiteral("P9"), QStringLiteral("玫瑰精油"), QStringLiteral("瓶"), 12.5, 1.0,
                           1.0, 12.5, 12.5, 0.0, 0.0, 7.5});
    args::SaveConsume a;
    a.AOptDatetime = QDateTime::currentDateTime();
    a.ACzy = QStringLiteral("admin");
    a.AM_Id = member;
    a.AC_B_Name = cardType;
    a.AFkfs = QStringLiteral("储值卡结帐");
    a.AC_R_Name = QStringLiteral("普通会员");
    a.AMC = member;
    a.AC_Name = QStringLiteral("总店");
    a.Axfze = a.AYsze = a.ACzk = 12.5;
    a.Vspxx = RemoteVariant(lines);
    return a;
}

} // namespace vs::test
