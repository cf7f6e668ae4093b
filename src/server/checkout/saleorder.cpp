/*
 * Turns the sale dialog's line packets into SaleLine values and checks the money and points of a
 * bill, all without the database. Each line is read and validated in turn; the first bad line
 * throws. checkPayment sums the payment parts, treats what they leave as money paid in points, and
 * checks the points against it in integer arithmetic on Currency's raw ten-thousandths. Every
 * refusal throws members::Refused with kRefusedWithText and a readable reason.
 */
#include "server/checkout/saleorder.h"

#include "common/callerinput.h"
#include "server/goods/stockmoves.h"
#include "server/rules/refusal.h"

#include <cmath>

namespace vs::server::checkout {

namespace {

using members::Refused;

[[noreturn]] void refuse(const QString& reason) {
    throw Refused(members::kRefusedWithText, reason);
}

SaleLine readLine(const DataSet& p, bool timed) {
    const PacketRow r(p);
    SaleLine line;
    line.goodsId = r.text(u"G_id").trimmed();
    line.name = r.text(u"g_name");
    line.unit = r.text(u"G_Unit");
    line.price = r.money(u"Price");
    line.memberPrice = r.money(u"Member_Price");
    line.rebate = r.number(u"Rebate", 1.0);
    line.quantity = withCallerFigures([&] { return goods::thousandths(r.number(u"Amount")); });
    // The dialog puts the goods' cost price into the line's Profit field.
    line.unitCost = r.money(u"Profit");
    line.timed = timed;
    if (timed) {
        line.start = r.text(u"kssj");
        line.end = r.text(u"jssj");
    }
    if (line.goodsId.isEmpty()) refuse(QStringLiteral("商品编号不能为空！"));
    // A negative quantity is always refused. Zero is refused only on ordinary lines, since a timed
    // line may still be at zero.
    if (line.quantity < 0 || (!timed && line.quantity == 0))
        refuse(
            QStringLiteral("商品“%1”的数量必须大于0！").arg(line.name.isEmpty() ? line.goodsId : line.name));
    if (line.price < Currency() || line.memberPrice < Currency())
        refuse(
            QStringLiteral("商品“%1”的价格不能小于0！").arg(line.name.isEmpty() ? line.goodsId : line.name));
    return line;
}

} // namespace

std::vector<SaleLine> linesFromPacket(const DataSet& packet, bool timed) {
    DataSet p = packet;
    std::vector<SaleLine> lines;
    for (p.first(); !p.eof(); p.next())
        lines.push_back(readLine(p, timed));
    return lines;
}

// The division truncates. For example, 12.34 yuan has raw 123400; at 10 points per yuan that gives
// 1234000 / 10000 = 123 points.
std::int64_t pointsForMoney(Currency money, std::int64_t pointsPerYuan) {
    // raw is in ten-thousandths; the product fits easily for any amount a counter handles.
    return money.raw() * pointsPerYuan / Currency::Scale;
}

Currency checkPayment(Currency amount, const Payment& p, const PointsPayment& rule) {
    if (amount < Currency()) refuse(QStringLiteral("金额不能小于0！"));
    const Currency parts[] = {p.cash, p.storedValue, p.bankCard, p.voucher, p.alipay, p.wechat, p.other};
    Currency paid;
    for (Currency part : parts) {
        if (part < Currency()) refuse(QStringLiteral("付款金额不能小于0！"));
        paid += part;
    }
    if (p.pointsPaid < 0) refuse(QStringLiteral("积分付款不能小于0！"));
    // What the other parts leave is taken as paid by points. A negative value means the parts
    // overpaid.
    const Currency byPoints = amount - paid;
    if (byPoints < Currency())
        refuse(QStringLiteral("付款合计%1元大于应付金额%2元！").arg(paid.toString(2), amount.toString(2)));
    // With no points involved, the shop's points rule is never consulted.
    if (byPoints.isZero() && p.pointsPaid == 0) return byPoints;
    if (!rule.allowed) refuse(QStringLiteral("本店没有启用积分结帐！"));
    if (rule.pointsPerYuan <= 0) refuse(QStringLiteral("积分结帐的兑换比例没有设置！"));
    // Take 3.33 left at 3 points per yuan: raw 33300 × 3 = 99900, needed 9, not whole, so only 9
    // is accepted. Take 3.00 left: 90000 gives needed 9 and a whole product, so 9 or 8 is
    // accepted. needed > 0 stops 0 from allowing -1. Any points paid with nothing left give needed
    // 0 and are refused.
    const std::int64_t exact = byPoints.raw() * rule.pointsPerYuan;
    const std::int64_t needed = exact / Currency::Scale;
    const bool whole = exact % Currency::Scale == 0;
    const bool consistent = p.pointsPaid == needed || (whole && needed > 0 && p.pointsPaid == needed - 1);
    if (!consistent)
        refuse(QStringLiteral("付款合计与应付金额不符：积分付款%1元应使用%2积分，实际为%3积分！")
                   .arg(byPoints.toString(2))
                   .arg(needed)
                   .arg(p.pointsPaid));
    return byPoints;
}

// Truncation runs toward zero, so -3.7 becomes -3. NaN and infinity are refused.
std::int64_t wholePoints(double jf) {
    if (!std::isfinite(jf)) refuse(QStringLiteral("本次积分不正确！"));
    return std::int64_t(std::trunc(jf));
}

// Both -12.9 and 12.9 give 12.
std::int64_t pointsTakenBack(double jf) {
    return std::llabs(wholePoints(jf));
}

} // namespace vs::server::checkout
