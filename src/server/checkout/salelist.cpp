/*
 * Keeps a counter's sale list in Consume_List, one row a line, with add, change, remove, clear and
 * read-back. Every write first runs the anonymous-namespace checks: the member must exist with
 * M_State 0, the goods must exist, be in use and not be timed goods, and the figures must be
 * non-negative with a quantity above zero. Each failure throws members::Refused before any row
 * changes. Changes and removals first confirm the line exists and, when an operator is named, that
 * it is that operator's line. Quantities arrive in thousandths and are stored through
 * goods::fromThousandths.
 */
#include "server/checkout/salelist.h"

#include "common/datetext.h"
#include "common/refusals.h"
#include "common/salepacket.h"
#include "server/goods/stockmoves.h"
#include "server/rules/refusal.h"

#include <cmath>

namespace vs::server::checkout {

namespace {

using members::Refused;

// Goods whose Stock_State has this value are refused by checkGoods.
constexpr int kTimedGoods = 2; // Stock_State

[[noreturn]] void refuse(Refusal code, const QString& reason) {
    throw Refused(code, reason);
}

// Only M_State 0 is let through. No row means an unknown card; any other state means disabled.
void checkMember(db::Connection& db, const QString& member) {
    DataSet m = db.query("select M_State from Member where M_id=?", {member});
    if (m.isEmpty()) refuse(Refusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(member));
    if (m.field(0).asInteger() != 0)
        refuse(Refusal::MemberDisabled, QStringLiteral("会员卡“%1”已经禁用，不能消费！").arg(member));
}

void checkGoods(db::Connection& db, const QString& goodsId) {
    DataSet g = db.query("select G_Name,G_State,Stock_State from Goods where G_id=?", {goodsId});
    if (g.isEmpty()) refuse(Refusal::GoodsUnavailable, QStringLiteral("商品编号“%1”不存在！").arg(goodsId));
    const QString name = g.field(u"G_Name").asString();
    // A false G_State means the goods are out of use. The message names the goods by G_Name, not
    // by code.
    if (!g.field(u"G_State").asBoolean())
        refuse(Refusal::GoodsUnavailable, QStringLiteral("商品“%1”已经停用，不能消费！").arg(name));
    if (g.field(u"Stock_State").asInteger() == kTimedGoods)
        refuse(Refusal::GoodsUnavailable,
               QStringLiteral("计时商品“%1”要在消费窗口中计时，不能加入清单！").arg(name));
}

// The rebate test is written as !(finite and >= 0) so that NaN and infinity are refused as well,
// because every comparison with NaN is false. A quantity of exactly 0 is refused here.
void checkFigures(Currency price, double rebate, std::int64_t quantity, Currency memberPrice) {
    if (quantity <= 0) refuse(Refusal::InvalidValue, QStringLiteral("商品的数量必须大于0！"));
    if (price < Currency() || memberPrice < Currency())
        refuse(Refusal::InvalidValue, QStringLiteral("商品的价格不能小于0！"));
    if (!(std::isfinite(rebate) && rebate >= 0))
        refuse(Refusal::InvalidValue, QStringLiteral("折扣率不能小于0！"));
}

// The operator's own line, or any line when no operator is named.
bool lineExists(db::Connection& db, std::int64_t id, const QString& operatorName) {
    // With an empty operatorName any existing line passes. Otherwise U_Name must match, so another
    // operator's line gets the same RowGone refusal as a missing one.
    DataSet r = db.query("select U_Name from Consume_List where id=?", {id});
    return !r.isEmpty() && (operatorName.isEmpty() || r.field(0).asString() == operatorName);
}

void requireLine(db::Connection& db, std::int64_t id, const QString& operatorName) {
    if (!lineExists(db, id, operatorName))
        refuse(Refusal::RowGone, QStringLiteral("消费清单中没有编号为%1的商品，可能已被删除！").arg(id));
}

} // namespace

std::int64_t addListLine(db::Connection& db, const ListLine& line) {
    checkMember(db, line.member);
    checkGoods(db, line.goodsId);
    checkFigures(line.price, line.rebate, line.quantity, line.memberPrice);
    // The cost is checked only when adding, because changeListLine never touches the Profit
    // column.
    if (line.unitCost < Currency()) refuse(Refusal::InvalidValue, QStringLiteral("商品的成本价不能小于0！"));
    // The Profit column receives the unit cost, not a profit. The returned id is read at the end
    // as the new line's id.
    DataSet id =
        db.query("insert into Consume_List(M_id,U_Name,G_id,Price,Rebate,Amount,Member_Price,Profit,"
                 "Date_Time) values(?,?,?,?,?,?,?,?,?) returning id",
                 {line.member, line.operatorName, line.goodsId, line.price, line.rebate,
                  goods::fromThousandths(line.quantity), line.memberPrice, line.unitCost, nowText()});
    return id.field(0).asLargeInt();
}

// This path does not check the member or the goods again. It checks only that the line exists and
// that the figures are valid, and it leaves the cost as it was rung up.
void changeListLine(db::Connection& db, const ListLineChange& c) {
    requireLine(db, c.id, c.operatorName);
    checkFigures(c.price, c.rebate, c.quantity, c.memberPrice);
    db.execute("update Consume_List set Price=?,Rebate=?,Amount=?,Member_Price=? where id=?",
               {c.price, c.rebate, goods::fromThousandths(c.quantity), c.memberPrice, c.id});
}

void removeListLine(db::Connection& db, std::int64_t id, const QString& operatorName) {
    requireLine(db, id, operatorName);
    db.execute("delete from Consume_List where id=?", {id});
}

// Both member and operator must match. An empty list is not refused; it returns 0.
int clearList(db::Connection& db, const QString& member, const QString& operatorName) {
    return int(db.execute("delete from Consume_List where M_id=? and U_Name=?", {member, operatorName}));
}

DataSet listLines(db::Connection& db, const QString& member, const QString& operatorName) {
    DataSet rows = db.query("select l.id,l.G_id,g.G_Name,g.G_Unit,l.Price,l.Amount,l.Rebate,l.Member_Price,"
                            "l.Profit,g.G_Integral,g.Special_Goods from Consume_List l left join Goods g on "
                            "g.G_id=l.G_id where l.M_id=? and l.U_Name=? order by l.id",
                            {member, operatorName});
    // The id is prepended so that the columns line up with the value order appended below.
    QList<FieldDef> fields = saleLineFields(false);
    fields.prepend(FieldDef{QStringLiteral("id"), FieldType::LargeInt, 0});
    DataSet out(fields);
    // For each row, the total is amount × member price: 2.5 units at 4.00 give 10.0. tsje is that
    // total only for special goods, otherwise 0. tsjf is amount × G_Integral.
    for (rows.first(); !rows.eof(); rows.next()) {
        const double amount = rows.field(u"Amount").asFloat();
        const Currency memberPrice = rows.field(u"Member_Price").asCurrency();
        const double total = amount * memberPrice.toDouble();
        out.appendRowValues(
            {rows.field(u"id").asLargeInt(), rows.field(u"G_id").asString(), rows.field(u"G_Name").asString(),
             rows.field(u"G_Unit").asString(), rows.field(u"Price").asCurrency().toDouble(), amount,
             rows.field(u"Rebate").asFloat(), memberPrice.toDouble(), total,
             rows.field(u"Special_Goods").asBoolean() ? total : 0.0,
             amount * rows.field(u"G_Integral").asInteger(), rows.field(u"Profit").asCurrency().toDouble()});
    }
    // The cursor is rewound so that the caller reads from the first row.
    out.first();
    return out;
}

} // namespace vs::server::checkout
