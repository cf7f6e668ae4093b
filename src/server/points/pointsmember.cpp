#include "server/points/pointsmember.h"

#include "server/members/memberrecord.h"
#include "server/points/pointsrefusal.h"

namespace vs::server::points {

using members::CardRefusal;
using members::Refused;

PointsMember loadPointsMember(db::Connection& db, const QString& card, MemberUse use) {
    if (card == members::kDefaultMember)
        throw Refused(CardRefusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能进行此操作！"));
    DataSet r =
        db.query("select M_Name,C_D_Name,M_Integral,M_Degree,M_State from Member where M_id=?", {card});
    if (r.isEmpty())
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(card));
    PointsMember m;
    m.id = card;
    m.name = r.field(u"M_Name").asString();
    m.countType = r.field(u"C_D_Name").asString().trimmed();
    m.points = r.field(u"M_Integral").asInteger();
    m.uses = r.field(u"M_Degree").asInteger();
    m.enabled = r.field(u"M_State").asInteger() == 0;
    if (use == MemberUse::MustBeEnabled && !m.enabled)
        refuse(PointsRefusal::MemberDisabled,
               QStringLiteral("会员“%1”（%2）已被禁用，不能进行此操作！").arg(m.name, card));
    return m;
}

bool movePoints(db::Connection& db, const QString& card, std::int64_t change) {
    // The condition is checked by the same statement that writes, so a change made meanwhile by
    // another counter cannot be overdrawn even where transactions do not queue.
    return db.execute("update Member set M_Integral=M_Integral+? where M_id=? and M_Integral+?>=0",
                      {change, card, change}) == 1;
}

} // namespace vs::server::points
