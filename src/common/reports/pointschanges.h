#pragma once
// The points changes of a period: points earned and paid with bills, points given with recharges,
// points spent on gifts and points changed by hand, one row per change, the latest first.

#include "common/dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vs::reports {

// lxzt of a row: which of the six sources it comes from. 0 stands for every type in the filters.
enum class PointsChangeType {
    All = 0,
    EarnedBySale = 1,  // 会员消费增加: R_Integral of a bill
    PaidAtSale = 2,    // 积分消费减少: Integral paid on a bill
    RechargeBonus = 3, // 充值积分增加: Integral of a recharge
    Exchange = 4,      // 兑换积分减少: points spent on a gift
    OtherIncrease = 5, // 其它积分增加: a manual change upwards
    OtherDecrease = 6, // 其它积分减少: a manual change downwards
};
inline constexpr int kPointsChangeTypes = 6;

struct PointsChangesFilter {
    QDate from, to;     // both days included
    QString memberText; // card number, name or name initials, found anywhere; blank: everyone
};

// The union of the six sources; each row has Date_Time, M_id, m_name, jfzj (increase), jfjs
// (decrease), lx (type text), lxzt (type number), czy (operator), bz (remark) and Chain_IC.
QString pointsChangesSql(const PointsChangesFilter& filter);

// The picker's items: "所有类型", then the six types in lxzt order.
QStringList pointsChangeTypeItems();

// The rows of one type (lxzt), or all of them for PointsChangeType::All, in their order.
DataSet pointsChangesOfType(const DataSet& changes, PointsChangeType type);

} // namespace vs::reports
