/*
 * Holds the gift-exchange rules without any window: the SQL for the goods list and for reading the
 * member back, the in-memory lines packet and how one line is filled, the points arithmetic and
 * the points check, and the mapping of lines to receipt lines and of a member row to an exchange
 * notice. A line's points are fixed by linePoints when appendGiftLine fills it. Every later total
 * sums that stored Exchange_Integral, so the quantity dialog, the total label and the check before
 * saving all use the same numbers.
 */
#include "points/giftexchangelogic.h"

#include "common/sqlquote.h"
#include "points/pointsrules.h"

#include <cmath>

namespace vs::client::giftexchange {

QString exchangeGoodsQuery(const QString& text) {
    QString sql = QStringLiteral("select G_id,G_Name,E_Integral,S_Amount,Cost_Price,G_Bz from Goods where "
                                 "G_State=1 and Exchange_State=1");
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        // The trimmed text becomes one condition over the number, name and short-code columns,
        // built by sqlContainsAny.
        sql += QStringLiteral(" and ") + sqlContainsAny({u"G_id", u"G_Name", u"G_Shorthand"}, t);
    }
    return sql;
}

GiftGoods goodsFromRow(DataSet& goods) {
    GiftGoods g;
    g.id = goods.field(u"G_id").asString();
    g.name = goods.field(u"G_Name").asString();
    g.pointsPerUnit = goods.field(u"E_Integral").asInteger();
    g.costPrice = goods.field(u"Cost_Price").asFloat();
    return g;
}

DataSet emptyGiftLines() {
    return DataSet({{QStringLiteral("G_id"), FieldType::String, 20},
                    {QStringLiteral("G_Name"), FieldType::String, 50},
                    {QStringLiteral("Exchange_Amount"), FieldType::Float, 0},
                    {QStringLiteral("Exchange_Integral"), FieldType::Integer, 0},
                    {QStringLiteral("Exchange_Bz"), FieldType::String, 100},
                    {QStringLiteral("Cost_Price"), FieldType::Float, 0}});
}

const QString kNoQuantity = QStringLiteral("请输入兑换数量！");

bool quantityAccepted(double quantity) {
    // trunc drops the fraction toward zero: 0.9 and -0.5 both become 0 and are refused, while 1.2
    // is accepted.
    return std::trunc(quantity) != 0;
}

// Whole points, cut off as the server cuts them (in thousandths of a piece, so 2.5 × 3 is exactly
// 7.5 and gives 7): the check before saving must agree with what the server charges.
int linePoints(double quantity, int pointsPerUnit) {
    // Rounding to thousandths first removes binary error: 2.5 × 1000 gives 2500, times 3 gives
    // 7500, and integer division by 1000 gives 7.
    const std::int64_t thousandths = std::llround(quantity * 1000);
    return int(thousandths * pointsPerUnit / 1000);
}

void appendGiftLine(DataSet& lines, const GiftGoods& goods, double quantity, const QString& note) {
    lines.append();
    lines.field(u"G_id").setValue(goods.id);
    lines.field(u"G_Name").setValue(goods.name);
    lines.field(u"Exchange_Amount").setValue(quantity);
    lines.field(u"Exchange_Integral").setValue(linePoints(quantity, goods.pointsPerUnit));
    lines.field(u"Exchange_Bz").setValue(note);
    lines.field(u"Cost_Price").setValue(goods.costPrice);
}

int pointsOfLines(const DataSet& lines) {
    // The sum covers every row and is cast to int.
    return int(lines.sumInteger(u"Exchange_Integral"));
}

const QString kNotEnoughPoints = QStringLiteral("兑换商品所需积分大于余额积分，不能兑换！");

QString pointsRefusal(int needed, int memberPoints) {
    // An empty string means the exchange is allowed; callers test the result with isEmpty.
    return needed > memberPoints ? kNotEnoughPoints : QString();
}

const QString kAskRemoveLine = QStringLiteral("是否要删除该兑换商品?");

std::vector<TPrintXP_Dhsp_Line> receiptLines(const DataSet& lines) {
    std::vector<TPrintXP_Dhsp_Line> out;
    // There is one receipt line per packet row, in row order. Cost_Price is not carried onto the
    // receipt.
    for (int row = 0; row < lines.rowCount(); ++row) {
        TPrintXP_Dhsp_Line l;
        l.G_id = lines.value(row, u"G_id").toString();
        l.G_Name = lines.value(row, u"G_Name").toString();
        l.Exchange_Amount = lines.value(row, u"Exchange_Amount").toDouble();
        l.Exchange_Integral = lines.value(row, u"Exchange_Integral").toInt();
        l.Exchange_Bz = lines.value(row, u"Exchange_Bz").toString();
        out.push_back(l);
    }
    return out;
}

QString memberAfterQuery(const QString& card) {
    return QStringLiteral("select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID=") +
           sqlQuote(card);
}

Thyxx_SMS exchangeNotice(DataSet& after, int exchangedPoints, const QString& templateText) {
    Thyxx_SMS n;
    n.hykh = after.field(u"M_ID").asString();
    n.hymc = after.field(u"M_Name").asString();
    n.lxdh = after.field(u"M_Tel").asString();
    n.knje = after.field(u"M_Money").asCurrency();
    n.ljxf = after.field(u"M_Consume").asCurrency();
    n.dqjf = after.field(u"M_Integral").asInteger();
    n.dhjf = exchangedPoints;
    // No points are earned by an exchange, so the earned-points field is 0.
    n.bcjf = 0;
    n.SMS_nr = templateText;
    n.Sms_lx = QStringLiteral("兑换积分");
    n.Send_zt = true;
    return n;
}

} // namespace vs::client::giftexchange
