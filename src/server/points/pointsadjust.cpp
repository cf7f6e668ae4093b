/*
 * Applies a manual points change. adjustPoints loads the member in any state, checks the change
 * and updates the balance through movePoints. It then records the signed change with its remark in
 * an M_Integral row and builds the log text.
 */
#include "server/points/pointsadjust.h"

#include "common/datetext.h"
#include "server/points/pointsmember.h"
#include "server/points/pointsrefusal.h"

#include <cstdlib>
#include <limits>

namespace vs::server::points {

namespace {

void checkChange(const PointsAdjustment& a, const PointsMember& m) {
    if (a.change == 0) refuse(PointsRefusal::NoChange, QStringLiteral("请输入要增加或减少的积分！"));
    // Summed in 64 bits so the range tests cannot wrap: 50 points with a change of -80 gives -30
    // and is refused.
    if (std::int64_t(m.points) + a.change < 0)
        refuse(PointsRefusal::NotEnoughPoints, QStringLiteral("会员积分小于要减少的积分，请重新输入！"));
    // 2,147,483,000 points plus 1,000 passes the 32-bit maximum and is refused rather than stored.
    if (std::int64_t(m.points) + a.change > std::numeric_limits<std::int32_t>::max())
        refuse(PointsRefusal::TooManyPoints, QStringLiteral("增加后的会员积分超出范围，请重新输入！"));
}

} // namespace

QString adjustmentRemark(const PointsAdjustment& a) {
    // A remark of only spaces counts as none; a real remark is returned untrimmed.
    if (!a.remark.trimmed().isEmpty()) return a.remark;
    return a.change >= 0 ? QStringLiteral("积分增加") : QStringLiteral("积分减少");
}

QString adjustPoints(db::Connection& db, const PointsAdjustment& a) {
    // AnyState lets a disabled member's points be adjusted too.
    const PointsMember m = loadPointsMember(db, a.card, MemberUse::AnyState);
    checkChange(a, m);
    // Re-checks the balance in the writing statement, in case another counter took points after
    // the load.
    if (!movePoints(db, a.card, a.change))
        refuse(PointsRefusal::NotEnoughPoints, QStringLiteral("会员积分小于要减少的积分，请重新输入！"));
    db.execute("insert into M_Integral(M_id,Date_Time,Integral,Integral_bz,U_Name) values(?,?,?,?,?)",
               {a.card, nowText(), std::int64_t(a.change), adjustmentRemark(a), a.operatorName});
    const QString what = a.change > 0
                             ? QStringLiteral("会员积分增加：会员 %1（%2）增加 %3 分，剩余积分 %4 分")
                             : QStringLiteral("会员积分减少：会员 %1（%2）减少 %3 分，剩余积分 %4 分");
    // The remaining balance is computed from the loaded points, not read back.
    return what.arg(a.card, m.name)
               .arg(std::abs(std::int64_t(a.change)))
               .arg(std::int64_t(m.points) + a.change) +
           QStringLiteral("，备注：") + adjustmentRemark(a);
}

} // namespace vs::server::points
