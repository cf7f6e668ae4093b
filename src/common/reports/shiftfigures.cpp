/*
 * Builds the seven SQL reads behind the shift handover and the comprehensive statistics, plus the
 * stock read, and turns their one-row answers into figures and captioned texts. The caller runs
 * the array from figureReads and hands the answers back in the same order to shiftFigures.
 * shiftFigures reads each answer by fixed column positions, so a select list and the field indexes
 * read from it must change together. figureGroups then formats the figures in window order, and
 * figureText looks one up. The variant changes where the operator condition goes, a spacing in the
 * bill conditions, the count expression of the movement reads and the title of the last group.
 */
#include "common/reports/shiftfigures.h"

#include "common/sqlquote.h"

#include <QRegularExpression>
#include <stdexcept>
#include <string>

namespace vs::reports {

namespace {

// The period's condition on a date column, both ends included (compared as text).
QString periodOf(const QString& column, const FigureOptions& o) {
    // The comparison is textual, which orders correctly only because both the ends and the column
    // use the same fixed-width, zero-padded date-time form.
    return column + QStringLiteral(">=") + sqlQuote(o.from) + QStringLiteral(" and ") + column +
           QStringLiteral("<=") + sqlQuote(o.to);
}

// Begins with " and " so it can follow any condition already in the where clause.
QString operatorIs(const QString& name) {
    return QStringLiteral(" and U_Name=") + sqlQuote(name);
}

// One read: its select and table, the period column and the kind of row it counts, in two parts.
// The handover names the operator between the two parts; the comprehensive statistics after
// both, and only when one is chosen.
QString read(const FigureOptions& o, const QString& selectFrom, const QString& dateColumn,
             const QString& kindBefore, const QString& kindAfter) {
    // Trace for a sale bill in the handover: period, then " and Consume_Money>=0 and
    // Consume_Degree=0", then " and U_Name='name'", then " and del_zt=0". The comprehensive
    // statistics put the same operator condition last, and leave it out when the name is empty.
    // The handover adds it even for an empty name.
    const bool handover = o.variant == FigureVariant::Handover;
    QString sql = selectFrom + QStringLiteral(" where ") + periodOf(dateColumn, o) + kindBefore;
    if (handover) sql += operatorIs(o.operatorName);
    sql += kindAfter;
    if (!handover && !o.operatorName.isEmpty()) sql += operatorIs(o.operatorName);
    return sql;
}

// Bills deleted at checkout count nowhere.
QString billRead(const FigureOptions& o, const QString& selectFrom, const QString& kind) {
    // del_zt=0 is passed as kindAfter, so in the handover it follows the operator condition.
    return read(o, selectFrom, QStringLiteral("Date_Time"), kind, QStringLiteral(" and del_zt=0"));
}

// The answer's columns are the count, the quantity and the money (Price times quantity), in the
// order movementsOf reads them. The call sites pass state 0 with Amount_IN for purchases and state
// 1 with Amount_OUT for supplier returns.
QString movementRead(const FigureOptions& o, const char* amountColumn, int state) {
    const QString amount = QString::fromLatin1(amountColumn);
    const QString count =
        o.variant == FigureVariant::Handover ? QStringLiteral("count(*)") : QStringLiteral("count(id)");
    return read(o,
                QStringLiteral("select ") + count + QStringLiteral(",sum(") + amount +
                    QStringLiteral("),sum(Price*") + amount + QStringLiteral(") from StockChange"),
                QStringLiteral("Date_Time"), {}, QStringLiteral(" and State=") + QString::number(state));
}

// The call sites pass state 1 for stored-value recharges and 2 for count-card recharges. Both
// answers give the recharge sum first and the preferential sum second.
QString rechargeRead(const FigureOptions& o, int moneyState) {
    return read(o, QStringLiteral("select sum(M_Money),sum(Preferential_Money) from M_Money"),
                QStringLiteral("Money_DateTime"), {},
                QStringLiteral(" and Money_State=") + QString::number(moneyState));
}

// The answer's only row; a missing row is a broken read, not an empty period.
DataSet& rowOf(DataSet& answer) {
    // An aggregate select with no group by yields one row even when no bill matches, so a missing
    // row means the read did not run as built.
    if (answer.isEmpty()) throw DataSetError("统计查询没有返回结果");
    answer.first();
    return answer;
}

// Reads the payment columns starting at column `first`: stored value, cash, bank card, points.
void readCardCashPoints(DataSet& a, int first, PaymentSums& s) {
    // Field positions first through first+3 must match the select order Reserve, Cash,
    // Credit_Card, Integral. Both bill reads put these at columns 1 to 4.
    s.reserve = a.field(first).asCurrency();
    s.cash = a.field(first + 1).asCurrency();
    s.creditCard = a.field(first + 2).asCurrency();
    s.points = a.field(first + 3).asLargeInt();
}

// Voucher, Alipay, WeChat, other: the order both bill reads select them in.
void readOtherKinds(DataSet& a, int first, PaymentSums& s) {
    // The sale read has Debt and EraseMoney at columns 5 and 6, so its other kinds start at 7. The
    // return read has neither, so its other kinds start at 5.
    s.voucher = a.field(first).asCurrency();
    s.alipay = a.field(first + 1).asCurrency();
    s.weChat = a.field(first + 2).asCurrency();
    s.other = a.field(first + 3).asCurrency();
}

Movements movementsOf(DataSet& answer) {
    DataSet& a = rowOf(answer);
    // Count, quantity and amount, at columns 0, 1 and 2 of movementRead's select.
    return {a.field(0).asLargeInt(), a.field(1).asFloat(), a.field(2).asCurrency()};
}

} // namespace

std::array<QString, kFigureReads> figureReads(const FigureOptions& o) {
    const bool handover = o.variant == FigureVariant::Handover;
    // The comprehensive statistics leave a space before the kind of bill.
    const QString gap = handover ? QString() : QStringLiteral(" ");
    // The array order is the contract with shiftFigures: answers[0] sales, [1] returns, [2]
    // count-card bills, [3] and [4] recharges, [5] purchases, [6] supplier returns.
    return {
        billRead(
            o,
            QStringLiteral("select count(Consume_id),sum(Reserve),sum(Cash),sum(Credit_Card),sum(Integral),"
                           "sum(Debt),sum(EraseMoney),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from "
                           "M_Consume "),
            QStringLiteral(" and Consume_Money>=0") + gap + QStringLiteral(" and Consume_Degree=0")),
        // A return bill stores every payment part negative, so each part is read by its size: the
        // voucher, Alipay, WeChat and other refunds are taken off the sales like cash is.
        billRead(
            o,
            QStringLiteral("select count(Consume_id),sum(abs(Reserve)),sum(abs(Cash)),sum(abs(Credit_Card)),"
                           "sum(abs(Integral)),sum(abs(FK_Djq)),sum(abs(FK_Zfb)),sum(abs(FK_Wx)),"
                           "sum(abs(FK_Qt)) from M_Consume"),
            QStringLiteral(" and Consume_Money<0") + gap + QStringLiteral(" and Consume_Degree=0")),
        billRead(o, QStringLiteral("select count(Consume_id),sum(Consume_Degree) from M_Consume"),
                 QStringLiteral(" and Consume_Degree<>0")),
        rechargeRead(o, 1),
        rechargeRead(o, 2),
        movementRead(o, "Amount_IN", 0),
        movementRead(o, "Amount_OUT", 1),
    };
}

// The three sums are quantity, value at cost and value at sale price, in the order stockFigures
// reads them.
QString stockRead() {
    return QStringLiteral(
        "select sum(S_Amount),sum(S_Amount*Cost_Price),sum(S_Price*S_Amount) from Goods where G_State=1");
}

// Each answer must already be the result of the read at the same index of figureReads. rowOf
// throws on the first answer without a row, so no partial figures are returned.
ShiftFigures shiftFigures(std::span<DataSet, kFigureReads> answers) {
    ShiftFigures f;
    DataSet& sale = rowOf(answers[0]);
    f.sales.bills = sale.field(0).asLargeInt();
    readCardCashPoints(sale, 1, f.sales);
    // Column 5 of the sale read is sum(Debt), column 6 is sum(EraseMoney).
    f.onAccount = sale.field(5).asCurrency();
    f.roundedOff = sale.field(6).asCurrency();
    readOtherKinds(sale, 7, f.sales);

    DataSet& ret = rowOf(answers[1]);
    f.returns.bills = ret.field(0).asLargeInt();
    readCardCashPoints(ret, 1, f.returns);
    readOtherKinds(ret, 5, f.returns);

    DataSet& count = rowOf(answers[2]);
    f.countBills = count.field(0).asLargeInt();
    f.countUses = count.field(1).asLargeInt();

    DataSet& stored = rowOf(answers[3]);
    DataSet& countCard = rowOf(answers[4]);
    f.storedRecharge = stored.field(0).asCurrency();
    f.countRecharge = countCard.field(0).asCurrency();
    // The discount adds the preferential sums of both recharge answers, column 1 of each.
    f.discount = stored.field(1).asCurrency() + countCard.field(1).asCurrency();

    f.purchases = movementsOf(answers[5]);
    f.supplierReturns = movementsOf(answers[6]);
    return f;
}

StockFigures stockFigures(DataSet& answer) {
    DataSet& a = rowOf(answer);
    // Quantity is read as a float because stock amounts may be fractional.
    return {a.field(0).asFloat(), a.field(1).asCurrency(), a.field(2).asCurrency()};
}

QString moneyText(Currency amount) {
    // Always two decimals, for example 12.3 gives "12.30元".
    return amount.toString(2) + QStringLiteral("元");
}
QString billsText(std::int64_t count) {
    return QString::number(count) + QStringLiteral("单");
}
QString pointsText(std::int64_t points) {
    return QString::number(points) + QStringLiteral("分");
}
QString usesText(std::int64_t uses) {
    return QString::number(uses) + QStringLiteral("次");
}
QString quantityText(double quantity) {
    // Formats with two decimals, then strips trailing zeros and a bare point: 12.50 gives "12.5",
    // 10.00 gives "10" and 0.00 gives "0".
    return QString::number(quantity, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}
QString wholeQuantityText(double quantity) {
    // Format 'f' with precision 0 rounds rather than truncates, so 12.6 gives "13".
    return QString::number(quantity, 'f', 0);
}

// The group index that figureText takes is the position here: 0 consumption, 1 recharges, 2
// purchases and returns, 3 totals. The variant only picks the title of group 3. Points appear in
// group 0 but no total includes them.
std::vector<FigureGroup> figureGroups(const ShiftFigures& f, FigureVariant variant) {
    const PaymentSums& s = f.sales;
    const PaymentSums& r = f.returns;
    return {
        {QStringLiteral("会员消费情况  "),
         {{QStringLiteral("消费单数："), billsText(s.bills)},
          {QStringLiteral("储值卡消费："), moneyText(s.reserve)},
          {QStringLiteral("现金消费："), moneyText(s.cash)},
          {QStringLiteral("信用卡消费："), moneyText(s.creditCard)},
          {QStringLiteral("积分消费："), pointsText(s.points)},
          {QStringLiteral("代金券消费："), moneyText(s.voucher)},
          {QStringLiteral("微信消费："), moneyText(s.weChat)},
          {QStringLiteral("支付宝消费："), moneyText(s.alipay)},
          {QStringLiteral("其它消费："), moneyText(s.other)},
          {QStringLiteral("挂单金额："), moneyText(f.onAccount)},
          {QStringLiteral("抹零金额："), moneyText(f.roundedOff)},
          {QStringLiteral("退货单数："), billsText(r.bills)},
          {QStringLiteral("储值卡退货："), moneyText(r.reserve)},
          {QStringLiteral("现金退货："), moneyText(r.cash)},
          {QStringLiteral("信用卡退货："), moneyText(r.creditCard)},
          {QStringLiteral("积分退货："), pointsText(r.points)},
          {QStringLiteral("代金券退货："), moneyText(r.voucher)},
          {QStringLiteral("微信退货："), moneyText(r.weChat)},
          {QStringLiteral("支付宝退货："), moneyText(r.alipay)},
          {QStringLiteral("其它退货："), moneyText(r.other)},
          {QStringLiteral("计次单数："), billsText(f.countBills)},
          {QStringLiteral("计次卡消费："), usesText(f.countUses)}}},
        {QStringLiteral("会员交费情况  "),
         {{QStringLiteral("储值交费："), moneyText(f.storedRecharge)},
          {QStringLiteral("计次交费："), moneyText(f.countRecharge)},
          {QStringLiteral("优惠金额："), moneyText(f.discount)},
          {QStringLiteral("交费合计："), moneyText(f.allRecharges())}}},
        {QStringLiteral("进退货情况  "),
         {{QStringLiteral("进货单数："), billsText(f.purchases.count)},
          {QStringLiteral("进货数量："), quantityText(f.purchases.quantity)},
          {QStringLiteral("进货总额："), moneyText(f.purchases.amount)},
          {QStringLiteral("退货单数："), billsText(f.supplierReturns.count)},
          {QStringLiteral("退货数量："), quantityText(f.supplierReturns.quantity)},
          {QStringLiteral("退货总额："), moneyText(f.supplierReturns.amount)},
          {QStringLiteral("金额合计："), moneyText(f.movementTotal())}}},
        {variant == FigureVariant::Handover ? QStringLiteral("综合消费统计  ")
                                            : QStringLiteral("综合费用统计  "),
         {{QStringLiteral("现金合计："), moneyText(f.cashTotal())},
          {QStringLiteral("储值卡合计："), moneyText(f.netStoredValue())},
          {QStringLiteral("信用卡合计："), moneyText(f.netCreditCard())},
          {QStringLiteral("微信合计："), moneyText(f.netWeChat())},
          {QStringLiteral("代金券合计："), moneyText(f.netVoucher())},
          {QStringLiteral("支付宝合计："), moneyText(f.netAlipay())},
          {QStringLiteral("其它合计："), moneyText(f.netOther())},
          {QStringLiteral("营业合计："), moneyText(f.businessTotal())}}},
    };
}

// Linear search, where the first row with an equal caption in the chosen group wins. A group index
// past the end falls through to the throw. The returned reference points into groups, so the
// vector must outlive its use.
const QString& figureText(const std::vector<FigureGroup>& groups, std::size_t group, const QString& caption) {
    if (group < groups.size())
        for (const auto& [rowCaption, text] : groups[group].rows)
            if (rowCaption == caption) return text;
    throw std::logic_error("no figure " + caption.toStdString() + " in group " + std::to_string(group));
}

} // namespace vs::reports
