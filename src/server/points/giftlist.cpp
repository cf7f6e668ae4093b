/*
 * Keeps the gift list a counter builds before an exchange, one Exchange_List row per line.
 * addGiftLine validates the member and goods and stores the line with its points and cost price.
 * removeGiftLine deletes one line, and clearGiftList deletes a member's whole list for one
 * operator.
 */
#include "server/points/giftlist.h"

#include "common/datetext.h"
#include "common/refusals.h"
#include "server/goods/stockmoves.h"
#include "server/points/exchange.h"
#include "server/points/pointsmember.h"
#include "server/points/pointsrefusal.h"

namespace vs::server::points {

std::int64_t addGiftLine(db::Connection& db, const GiftListLine& line) {
    // Called only for its refusals (walk-in customer, unknown or disabled card); the loaded member
    // is not used.
    loadPointsMember(db, line.member, MemberUse::MustBeEnabled);
    DataSet g = db.query("select G_Name,G_State,Exchange_State,E_Integral,Cost_Price from Goods where G_id=?",
                         {line.goodsId});
    if (g.isEmpty())
        throw members::Refused(Refusal::GoodsUnavailable,
                               QStringLiteral("商品编号“%1”不存在！").arg(line.goodsId));
    if (!g.field(u"G_State").asBoolean() || !g.field(u"Exchange_State").asBoolean())
        refuse(PointsRefusal::NotExchangeable,
               QStringLiteral("商品“%1”不能兑换！").arg(g.field(u"G_Name").asString()));
    const std::int64_t quantity = goods::thousandths(line.quantity);
    // Below 1000 thousandths means less than one piece, so 0.5 is refused.
    if (quantity < 1000) refuse(PointsRefusal::BadQuantity, QStringLiteral("请输入兑换数量！"));
    // Uses the same rounding as the exchange: 2.5 pieces at 3 points gives 7500 / 1000 = 7.
    const std::int64_t points = giftPoints(line.quantity, g.field(u"E_Integral").asInteger());
    DataSet id =
        db.query("insert into Exchange_List(M_id,U_Name,G_id,Exchange_Amount,Exchange_Integral,Cost_Price,"
                 "Exchange_Bz,Date_Time) values(?,?,?,?,?,?,?,?) returning id",
                 {line.member, line.operatorName, line.goodsId, goods::fromThousandths(quantity), points,
                  g.field(u"Cost_Price").asCurrency(), line.remark, nowText()});
    return id.field(0).asLargeInt();
}

void removeGiftLine(db::Connection& db, std::int64_t id, const QString& operatorName) {
    DataSet r = db.query("select U_Name from Exchange_List where id=?", {id});
    // A line belonging to another operator is reported as missing, like an absent one; an empty
    // operator name skips that test.
    if (r.isEmpty() || (!operatorName.isEmpty() && r.field(0).asString() != operatorName))
        throw members::Refused(Refusal::RowGone,
                               QStringLiteral("兑换清单中没有编号为%1的商品，可能已被删除！").arg(id));
    db.execute("delete from Exchange_List where id=?", {id});
}

int clearGiftList(db::Connection& db, const QString& member, const QString& operatorName) {
    // The affected row count; 0 when the member has no list for that operator.
    return int(db.execute("delete from Exchange_List where M_id=? and U_Name=?", {member, operatorName}));
}

} // namespace vs::server::points
