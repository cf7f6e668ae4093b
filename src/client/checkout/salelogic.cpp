/*
 * Holds the sale rules behind the sale dialog, kept apart from any widget. It builds SQL text for
 * goods, level prices, points per amount, held lines and fresh member values. It turns query rows
 * into GoodsRow, LevelPrice and Line values and moves lines in and out of DataSet rows through
 * appendLine, currentLine and changeCurrentLine, with totalLine deriving each line's totals. Timed
 * goods enter with no quantity; when a held order is reloaded, heldLine bills them through
 * Get_Jsspsl. It also computes the amount due and the points, builds the six settlement options,
 * and fills the server arguments, the held order header, the receipt and the notice. The caller
 * supplies the current time.
 */
#include "salelogic.h"

#include "common/salepacket.h"
#include "common/sqlquote.h"

#include <cmath>
#include <stdexcept>

namespace vs::client::sale {

namespace {

const QString kMinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");
const QString kNone = QStringLiteral("无");

// Each reader coerces the raw value to the field's type before converting it, so a text or null
// value still yields a typed number. textAt reads the value as text without coercion.
Currency moneyAt(const DataSet& ds, int row, QStringView field) {
    return DataSet::coerce(ds.value(row, field), FieldType::Currency).value<Currency>();
}
double numberAt(const DataSet& ds, int row, QStringView field) {
    return DataSet::coerce(ds.value(row, field), FieldType::Float).toDouble();
}
int integerAt(const DataSet& ds, int row, QStringView field) {
    return DataSet::coerce(ds.value(row, field), FieldType::Integer).toInt();
}
bool flagAt(const DataSet& ds, int row, QStringView field) {
    return DataSet::coerce(ds.value(row, field), FieldType::Boolean).toBool();
}
QString textAt(const DataSet& ds, int row, QStringView field) {
    return ds.value(row, field).toString();
}

QString orNone(const QString& text) {
    // An empty card or level name is sent as 无.
    return text.isEmpty() ? kNone : text;
}

Currency money(const QVariant& v) {
    return DataSet::coerce(v, FieldType::Currency).value<Currency>();
}

// The line fields every held row carries in the same way.
Line heldCommon(const DataSet& held, int row) {
    Line l;
    l.G_id = textAt(held, row, u"G_id");
    l.g_name = textAt(held, row, u"G_Name");
    l.Price = moneyAt(held, row, u"Price");
    l.Rebate = moneyAt(held, row, u"Rebate");
    l.Member_Price = moneyAt(held, row, u"Member_Price");
    // Profit holds the cost price, the same as in buildLine.
    l.Profit = moneyAt(held, row, u"Cost_Price");
    return l;
}

// zje, tsje and tsjf of a line whose quantity and unit price are set.
void totalLine(Line& l, double pointsPerUnit, bool specialGoods) {
    // Worked example: a Member_Price of 8.50, an Amount of 2 and 1.5 points per unit give a zje of
    // 17.00 and a tsjf of 3. tsje equals zje (17.00) only for special goods; otherwise it is zero.
    l.zje = l.Member_Price.times(l.Amount);
    l.tsje = specialGoods ? l.zje : Currency();
    l.tsjf = pointsPerUnit * l.Amount;
}

} // namespace

// ---- queries ----

QString goodsSearchSql(const QString& text) {
    // Only goods with G_State=1 are listed. Blank text returns all of them; otherwise the trimmed
    // text is matched against any of the four columns.
    QString sql = QStringLiteral(" select * from Goods where G_State=1");
    const QString x = text.trimmed();
    if (x.isEmpty()) return sql;
    return sql + QStringLiteral(" and ") + sqlContainsAny({u"G_id", u"G_Name", u"G_Shorthand", u"G_TM"}, x);
}

QString levelPriceSql(const QString& goodsId, const QString& level) {
    // Both values are quoted with sqlQuote before they are joined into the SQL.
    return QStringLiteral(" select DJ_Rebate,DJ_Price,DJ_ZT from Grade_Rebate where G_ID=") +
           sqlQuote(goodsId) + QStringLiteral(" and C_R_Name=") + sqlQuote(level);
}

QString perPointSql(const QString& level) {
    return QStringLiteral("select jfje from Rebate_Card where C_R_Name=") + sqlQuote(level);
}

QString heldLinesSql(const QString& consumeId) {
    return QStringLiteral(" select StockChange.G_id,G_Name,G_Unit,Price,Amount_OUT,Rebate,Member_Price,"
                          "G_Integral,Special_Goods,Cost_Price,Stock_State,Jssp_Kssj,Jssp_Jssj,S_G_Unit,"
                          "Jssp_Zt,Jssp_Je from StockChange,Goods where StockChange.G_id=Goods.G_id and "
                          "Consume_id=") +
           sqlQuote(consumeId);
}

QString freshBalanceSql(const QString& card) {
    return QStringLiteral("select M_Money from Member where M_Id=") + sqlQuote(card);
}

QString freshPointsSql(const QString& card) {
    return QStringLiteral("select M_Integral from Member where M_Id=") + sqlQuote(card);
}

QString noticeMemberSql(const QString& card) {
    return QStringLiteral("select M_Integral,M_Money,M_Consume from Member where m_id=") + sqlQuote(card);
}

QString stockSql(const QString& goodsId) {
    return QStringLiteral("select S_Amount from Goods where G_id=") + sqlQuote(goodsId);
}

// ---- lines ----

GoodsRow goodsFromRow(const DataSet& goods, int row) {
    GoodsRow g;
    g.G_id = textAt(goods, row, u"G_id");
    g.G_Name = textAt(goods, row, u"G_Name");
    g.G_Unit = textAt(goods, row, u"G_Unit");
    g.price.listPrice = moneyAt(goods, row, u"S_Price");
    g.price.ownRate = moneyAt(goods, row, u"S_Rebate");
    g.price.offerOn = flagAt(goods, row, u"Price_State");
    g.price.offerPrice = moneyAt(goods, row, u"Special_offer");
    g.price.offerFirstDay = textAt(goods, row, u"Date_Time1");
    g.price.offerLastDay = textAt(goods, row, u"Date_Time2");
    g.stock = numberAt(goods, row, u"S_Amount");
    g.stockState = integerAt(goods, row, u"Stock_State");
    g.jsspZt = integerAt(goods, row, u"Jssp_Zt");
    g.jsspJe = moneyAt(goods, row, u"Jssp_Je");
    g.pointsPerUnit = numberAt(goods, row, u"G_Integral");
    g.specialGoods = flagAt(goods, row, u"Special_Goods");
    g.costPrice = moneyAt(goods, row, u"Cost_Price");
    return g;
}

std::optional<pricing::LevelPrice> levelFromRows(const DataSet& rows) {
    // Only the first row is read. No row gives nullopt, so priceLine prices the goods without a
    // level price.
    if (rows.isEmpty()) return std::nullopt;
    pricing::LevelPrice level;
    level.mode = integerAt(rows, 0, u"DJ_ZT");
    level.rate = moneyAt(rows, 0, u"DJ_Rebate");
    level.price = moneyAt(rows, 0, u"DJ_Price");
    return level;
}

bool stockRefused(const GoodsRow& goods, double quantity, bool saleMode, bool minusStock) {
    // A line is refused only when all four conditions hold: negative stock is not allowed, the
    // dialog is in sale mode, stockState is 0, and the quantity is strictly above the stock. For
    // example, with a stock of 5, a quantity of 5 passes and 5.5 is refused.
    return !minusStock && saleMode && goods.stockState == 0 && quantity > goods.stock;
}

QString timedUnit(int jsspZt) {
    // Mode 3 bills minutes, matching Get_Jsspsl's case 3; every other mode bills hours.
    return jsspZt == 3 ? QStringLiteral("分钟") : QStringLiteral("小时");
}

Line buildLine(const GoodsRow& goods, double quantity, Currency levelRate,
               const std::optional<pricing::LevelPrice>& level, const QDateTime& now) {
    // The goods are priced once; the resulting rate is used for both timed and ordinary lines.
    const pricing::LinePrice priced = pricing::priceLine(goods.price, levelRate, level, now.date());
    Line l;
    l.G_id = goods.G_id;
    l.g_name = goods.G_Name;
    l.Rebate = priced.rate;
    l.Profit = goods.costPrice;
    if (goods.timed()) {
        // Billed when the held order is reloaded: no quantity yet.
        l.G_Unit = timedUnit(goods.jsspZt);
        // A timed line is priced by its jsspJe per unit. With Amount 0, its zje and tsjf start at
        // zero, and its start time is stamped to the minute.
        l.Price = goods.jsspJe;
        l.Member_Price = pricing::discounted(goods.jsspJe, priced.rate);
        l.Amount = 0;
        l.kssj = minuteText(now);
    } else {
        l.G_Unit = goods.G_Unit;
        l.Price = priced.listPrice;
        l.Member_Price = priced.unitPrice;
        l.Amount = quantity;
    }
    totalLine(l, goods.pointsPerUnit, goods.specialGoods);
    return l;
}

DataSet emptyOrdinaryLines() {
    return emptySaleLines(false);
}

DataSet emptyTimedLines() {
    return emptySaleLines(true);
}

void appendLine(DataSet& lines, const Line& l) {
    // The fields are written after append() on the row it added. kssj and jssj exist only in the
    // timed set, so they are written only when the set has them.
    lines.append();
    lines.field(u"G_id").setValue(l.G_id);
    lines.field(u"g_name").setValue(l.g_name);
    lines.field(u"G_Unit").setValue(l.G_Unit);
    lines.field(u"Price").setValue(l.Price.toDouble());
    lines.field(u"Amount").setValue(l.Amount);
    lines.field(u"Rebate").setValue(l.Rebate.toDouble());
    lines.field(u"Member_Price").setValue(l.Member_Price.toDouble());
    lines.field(u"zje").setValue(l.zje.toDouble());
    lines.field(u"tsje").setValue(l.tsje.toDouble());
    lines.field(u"tsjf").setValue(l.tsjf);
    lines.field(u"Profit").setValue(l.Profit.toDouble());
    if (lines.hasField(u"kssj")) {
        lines.field(u"kssj").setValue(l.kssj);
        lines.field(u"jssj").setValue(l.jssj);
    }
}

Line currentLine(const DataSet& lines) {
    const int row = lines.recNo();
    // Having no current row, for example in an empty set, throws logic_error, so callers must have
    // a row selected.
    if (row < 0) throw std::logic_error("no current sale line");
    Line l;
    l.G_id = textAt(lines, row, u"G_id");
    l.g_name = textAt(lines, row, u"g_name");
    l.G_Unit = textAt(lines, row, u"G_Unit");
    l.Price = moneyAt(lines, row, u"Price");
    l.Amount = numberAt(lines, row, u"Amount");
    l.Rebate = moneyAt(lines, row, u"Rebate");
    l.Member_Price = moneyAt(lines, row, u"Member_Price");
    l.zje = moneyAt(lines, row, u"zje");
    l.tsje = moneyAt(lines, row, u"tsje");
    l.tsjf = numberAt(lines, row, u"tsjf");
    l.Profit = moneyAt(lines, row, u"Profit");
    if (lines.hasField(u"kssj")) {
        l.kssj = textAt(lines, row, u"kssj");
        l.jssj = textAt(lines, row, u"jssj");
    }
    return l;
}

void changeCurrentLine(DataSet& lines, Currency price, Currency rate, double amount) {
    // tsje and tsjf keep the values the line was added with.
    const Currency memberPrice = pricing::discounted(price, rate);
    lines.field(u"Price").setValue(price.toDouble());
    lines.field(u"Rebate").setValue(rate.toDouble());
    lines.field(u"Amount").setValue(amount);
    lines.field(u"Member_Price").setValue(memberPrice.toDouble());
    lines.field(u"zje").setValue(memberPrice.times(amount).toDouble());
}

bool heldRowIsTimed(const DataSet& held, int row) {
    // In held rows, a Stock_State of 2 marks a timed line.
    return integerAt(held, row, u"Stock_State") == 2;
}

Line heldLine(const DataSet& held, int row, const QDateTime& now) {
    Line l = heldCommon(held, row);
    // A timed line is billed from its stored start up to now in its own Jssp_Zt mode, and jssj is
    // stamped with now. An invalid start time makes Get_Jsspsl throw, and the exception passes out
    // of heldLine.
    if (heldRowIsTimed(held, row)) {
        l.G_Unit = textAt(held, row, u"S_G_Unit");
        l.kssj = textAt(held, row, u"Jssp_Kssj");
        l.Amount = Get_Jsspsl(l.kssj, now, integerAt(held, row, u"Jssp_Zt"));
        l.jssj = minuteText(now);
    } else {
        l.G_Unit = textAt(held, row, u"G_Unit");
        l.Amount = numberAt(held, row, u"Amount_OUT");
    }
    totalLine(l, numberAt(held, row, u"G_Integral"), flagAt(held, row, u"Special_Goods"));
    return l;
}

QString minuteText(const QDateTime& moment) {
    return moment.toString(kMinuteFormat);
}

double Get_Jsspsl(const QString& start, const QDateTime& now, int mode) {
    // now is formatted and parsed back in the same minute format, so seconds on either side never
    // count.
    const QDateTime from = QDateTime::fromString(start.trimmed(), kMinuteFormat);
    if (!from.isValid()) throw std::invalid_argument("计时商品的开始时间无效：" + start.toStdString());
    const QDateTime to = QDateTime::fromString(minuteText(now), kMinuteFormat);
    // This gives whole elapsed minutes, split into hours h and the remaining minutes r.
    const qint64 m = from.secsTo(to) / 60;
    const qint64 h = m / 60;
    const qint64 r = m % 60;
    // Worked example for 2h40m (m=160, h=2, r=40): mode 0 gives 3, mode 1 gives 2.5, mode 2 gives
    // 3 and mode 3 gives 160. For 2h10m (r=10): mode 0 gives 2.5, mode 1 gives 2 and mode 2 gives
    // 3. An unknown mode gives 0.
    switch (mode) {
    case 0:
        return double(h) + (r >= 30 ? 1.0 : (r > 0 ? 0.5 : 0.0));
    case 1:
        return double(h) + (r >= 30 ? 0.5 : 0.0);
    case 2:
        return double(h) + (r > 0 ? 1.0 : 0.0);
    case 3:
        return double(m);
    default:
        return 0;
    }
}

// ---- amount and points ----

Currency linesTotal(const DataSet& lines) {
    // An empty set totals to a zero Currency.
    Currency sum;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += moneyAt(lines, row, u"zje");
    return sum;
}

Currency specialTotal(const DataSet& lines) {
    Currency sum;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += moneyAt(lines, row, u"tsje");
    return sum;
}

double extraPoints(const DataSet& lines) {
    return lines.sumFloat(u"tsjf");
}

Currency amountDue(Currency ordinary, Currency timed, int decimals) {
    // The two totals are added first and rounded once, half away from zero. For example, with 0
    // decimals, 12.50 becomes 13 and -12.50 becomes -13.
    return (ordinary + timed).rounded(decimals, RoundingMode::HalfAwayFromZero);
}

QString amountText(Currency amount, int decimals) {
    return amount.toString(decimals);
}

double pointsOfCard(double pointsEarned, const QString& card) {
    // The walk-in card earns no points.
    return card == kWalkInCard ? 0.0 : pointsEarned;
}

QString pointsLabel(double points, bool returnMode) {
    // The points are rounded to whole numbers. Adding 0.0 turns a negative zero, such as -0.3
    // rounded, into 0, so the label never shows "-0".
    const QString n = QString::number(std::round(points) + 0.0, 'f', 0);
    return returnMode ? QStringLiteral("本次退货共退") + n + u'分'
                      : QStringLiteral("本次消费共积") + n + u'分';
}

// ---- settlement ----

QString optionCaption(Option option) {
    switch (option) {
    case Option::StoredValue:
        return QStringLiteral("储值卡结帐");
    case Option::Cash:
        return QStringLiteral("现金结帐");
    case Option::BankCard:
        return QStringLiteral("信用卡结帐");
    case Option::Points:
        return QStringLiteral("积分结帐");
    case Option::Union:
        return QStringLiteral("联合结帐");
    case Option::Hold:
        return QStringLiteral("本单挂单");
    }
    // This is reached only for a value outside the six options, since every case returns.
    throw std::logic_error("unknown settlement option");
}

Currency UnionParts::total() const {
    return cash + nonCash();
}

Currency UnionParts::nonCash() const {
    return storedValue + bankCard + points + voucher + alipay + wechat + other;
}

namespace {
Settlement settlementOf(Option option) {
    Settlement s;
    s.option = option;
    s.Fkfs_Str = optionCaption(option);
    return s;
}
} // namespace

Settlement storedValueSettlement(Currency amount) {
    Settlement s = settlementOf(Option::StoredValue);
    s.czk = amount;
    return s;
}

Settlement cashSettlement(Currency amount, Currency received, bool saleMode) {
    Settlement s = settlementOf(Option::Cash);
    s.xj = amount;
    // In return mode the received sum is ignored: xjsf is the amount and there is no change. In
    // sale mode, an amount of 45 with 50 received gives an xjsf of 50 and a zl of 5.
    s.xjsf = saleMode ? received : amount;
    s.zl = saleMode ? cashChange(amount, received) : Currency();
    return s;
}

Settlement bankCardSettlement(Currency amount) {
    Settlement s = settlementOf(Option::BankCard);
    s.xyk = amount;
    return s;
}

Settlement pointsSettlement(Currency amount, int pointsPerYuan) {
    Settlement s = settlementOf(Option::Points);
    // jfje counts the points spent, while FK_Jf is the money they cover.
    s.jfje = points::pointsNeeded(amount, pointsPerYuan);
    s.FK_Jf = amount;
    return s;
}

Settlement unionSettlement(Currency amount, const UnionParts& parts, int pointsPerYuan) {
    Settlement s = settlementOf(Option::Union);
    s.czk = parts.storedValue;
    s.xyk = parts.bankCard;
    s.FK_Jf = parts.points;
    s.jfje = points::pointsNeeded(parts.points, pointsPerYuan);
    s.FK_Djq = parts.voucher;
    s.FK_Zfb = parts.alipay;
    s.FK_Wx = parts.wechat;
    s.FK_Qt = parts.other;
    // Cash covers whatever the non-cash parts leave, and change is the cash received minus that.
    // For example, an amount of 100 with 60 stored value and 50 cash gives an xj of 40, an xjsf of
    // 50 and a zl of 10.
    s.xj = amount - parts.nonCash();
    s.xjsf = parts.cash;
    s.zl = parts.cash - s.xj;
    return s;
}

Settlement holdSettlement(Currency amount) {
    Settlement s = settlementOf(Option::Hold);
    s.qk = amount;
    return s;
}

Currency cashChange(Currency amount, Currency received) {
    return received - amount;
}

std::optional<QString> cashRefusal(Currency amount, Currency received) {
    if (amount > received) return QStringLiteral("收费金额不能小于消费金额");
    return std::nullopt;
}

bool pointsShort(Currency amount, int pointsPerYuan, int memberPoints) {
    return points::pointsNeeded(amount, pointsPerYuan) > memberPoints;
}

std::optional<UnionRefusal> unionRefusal(Currency amount, const UnionParts& parts, Currency balance,
                                         int memberPoints, int pointsPerYuan) {
    // The checks run in a fixed order and the first failure is returned together with the field to
    // focus: stored value against the balance, then the points, then a total below the amount
    // (which names no field), then non-cash above the amount.
    if (parts.storedValue > balance)
        return UnionRefusal{QStringLiteral("卡内金额不足"), UnionField::StoredValue};
    if (points::pointsNeeded(parts.points, pointsPerYuan) > memberPoints)
        return UnionRefusal{QStringLiteral("会员剩余积分不够本次消费"), UnionField::Points};
    if (amount > parts.total()) return UnionRefusal{QStringLiteral("结帐金额不能小于消费金额"), std::nullopt};
    // Only cash may exceed the amount due: the excess is change.
    if (parts.nonCash() > amount)
        return UnionRefusal{QStringLiteral("结帐金额不能大于消费金额"), UnionField::Cash};
    return std::nullopt;
}

QString unionCashNote(Currency amount, const UnionParts& parts) {
    // This gives the same change as zl in unionSettlement.
    return QStringLiteral("找零金额：") + (parts.cash - (amount - parts.nonCash())).toString(2) + u'元';
}

std::optional<QString> holdRefusal(int ordinaryLines, int timedLines) {
    // A hold is refused only when both line sets are empty.
    if (ordinaryLines == 0 && timedLines == 0) return QStringLiteral("请选择要结账的商品!");
    return std::nullopt;
}

bool balanceShort(Currency balance, Currency part) {
    // The check is strictly less, so a balance equal to the part is enough.
    return balance < part;
}

double settledPoints(double pointsEarned, const QString& card, Currency perPoint, const Settlement& s,
                     const points::PointRules& rules) {
    // A walk-in card earns zero. The per-point amount is made whole, and the voucher and points
    // payments are passed on so Get_Integral can apply the rules to them.
    return points::Get_Integral(pointsOfCard(pointsEarned, card), points::wholePerPoint(perPoint), s.FK_Djq,
                                s.FK_Jf, rules);
}

// ---- what goes to the server ----

args::SaveConsume saveArgs(const SaleContext& sale, const Settlement& s, Currency ordinaryTotal,
                           const QDateTime& now) {
    args::SaveConsume a;
    a.AOptDatetime = now;
    a.ACzy = sale.operatorName;
    a.AM_Id = sale.member.M_id;
    a.AC_B_Name = orNone(sale.member.storedValueCard);
    a.ABz = sale.note;
    a.AC_M_ID = sale.member.childCard;
    a.AFkfs = s.Fkfs_Str;
    a.AC_R_Name = orNone(sale.member.level);
    a.AMC = sale.member.M_Name;
    a.AC_Name = sale.branch;
    a.ATemp_ID = sale.heldId;
    // In return mode Axfze is the ordinary lines' total; in sale mode it is the amount due. AYsze
    // is always the amount due.
    a.Axfze = (sale.returnMode ? ordinaryTotal : sale.amount).toDouble();
    a.AYsze = sale.amount.toDouble();
    a.ACzk = s.czk.toDouble();
    a.Axj = s.xj.toDouble();
    a.Axyk = s.xyk.toDouble();
    // Ajfje is a count of points, not money.
    a.Ajfje = s.jfje;
    a.jf = sale.jf;
    a.ASyje = sale.syje.toDouble();
    a.FK_Djq = s.FK_Djq;
    a.FK_Zfb = s.FK_Zfb;
    a.FK_Wx = s.FK_Wx;
    a.FK_Qt = s.FK_Qt;
    return a;
}

DataSet heldHeader(const SaleContext& sale) {
    // The header is a single row, whose Debt field holds the amount due.
    DataSet h = emptyHeldOrderHeader();
    h.append();
    h.field(u"M_id").setValue(sale.member.M_id);
    h.field(u"U_Name").setValue(sale.operatorName);
    h.field(u"Debt").setValue(sale.amount.toDouble());
    h.field(u"Consume_BZ").setValue(sale.note);
    h.field(u"C_M_ID").setValue(sale.member.childCard);
    h.field(u"id").setValue(sale.heldId);
    h.field(u"C_Name").setValue(sale.branch);
    return h;
}

TPrintXP_Member_Consume consumeReceipt(const SaleContext& sale, const Settlement& s, const QString& consumeId,
                                       Currency balance, int points) {
    TPrintXP_Member_Consume r;
    r.Consume_id = consumeId;
    r.hy_knje = balance;
    r.hy_jf = points;
    r.bcjf = points::shownPoints(sale.jf);
    r.yfje = sale.amount;
    // The receipt's paid amount is zero, and the payment text gets the 会员退货 suffix in return mode.
    r.sfje = Currency();
    r.fkfs = s.Fkfs_Str + (sale.returnMode ? QStringLiteral(":会员退货") : QString());
    r.hykh = sale.member.M_id;
    r.hyxm = sale.member.M_Name;
    r.bzxx = sale.note;
    r.xj = s.xj;
    r.czk = s.czk;
    r.xyk = s.xyk;
    // The count of points spent is turned into Currency through fromYuan to fit the receipt field.
    r.jfje = Currency::fromYuan(s.jfje);
    r.djq = s.FK_Djq;
    r.zfb = s.FK_Zfb;
    r.wx = s.FK_Wx;
    r.qt = s.FK_Qt;
    r.czy = sale.operatorName;
    return r;
}

Thyxx_SMS consumeNotice(const SaleContext& sale, const DataSet& after, const QString& templateText) {
    // The member's values after the sale are read from the first row only, so an empty set throws.
    if (after.isEmpty()) throw std::logic_error("the member row after the sale is missing");
    Thyxx_SMS n;
    n.hykh = sale.member.M_id;
    n.hymc = sale.member.M_Name;
    n.lxdh = sale.member.phone.trimmed();
    n.xfje = sale.amount;
    n.knje = money(after.value(0, u"M_Money"));
    n.ljxf = money(after.value(0, u"M_Consume"));
    n.bcjf = points::shownPoints(sale.jf);
    n.dqjf = integerAt(after, 0, u"M_Integral");
    // Both the amount due and the amount paid are set to the sale amount.
    n.ysje = sale.amount;
    n.ssje = sale.amount;
    n.SMS_nr = templateText;
    n.Sms_lx = QStringLiteral("会员消费");
    n.Send_zt = true;
    return n;
}

} // namespace vs::client::sale
