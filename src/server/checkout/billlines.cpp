/*
 * Turns a bill's goods lines into StockChange rows and keeps each stocked goods' S_Amount in step
 * with them, counting quantities in integer thousandths. The functions are used in the order a
 * bill needs them: readLineGoods loads each named goods once into a GoodsOfLines map, checkStock
 * and checkPurchaseLimits read that map and refuse by throwing Refused, and writeLines inserts
 * rows while updating both the map and the Goods table. removeLines undoes a bill from the rows
 * already stored, not from any map.
 */
#include "server/checkout/billlines.h"

#include "common/datetext.h"
#include "server/goods/stockmoves.h"
#include "server/rules/refusal.h"

#include <QStringList>

namespace vs::server::checkout {

namespace {

using members::Refused;

// Every refusal carries its own text under the one code kRefusedWithText, and throws, so nothing
// after the failed check runs.
[[noreturn]] void refuse(const QString& reason) {
    throw Refused(members::kRefusedWithText, reason);
}

LineGoods readGoods(db::Connection& db, const QString& id) {
    DataSet g = db.query("select G_Name,Stock_State,S_Amount,Xzzt,Xzsl from Goods where G_id=?", {id});
    // A line naming a goods id with no Goods row refuses the whole bill, naming that id.
    if (g.isEmpty()) refuse(QStringLiteral("商品“%1”不存在，可能已被删除！").arg(id));
    return {g.field(u"G_Name").asString(), g.field(u"Stock_State").asInteger(),
            goods::thousandths(g.field(u"S_Amount").asFloat()), g.field(u"Xzzt").asInteger(),
            g.field(u"Xzsl").asInteger()};
}

// Lines of the same goods are summed so that checks see the bill's total: lines of 1000 and 2500
// thousandths of one goods give 3500.
QMap<QString, std::int64_t> quantityByGoods(const std::vector<SaleLine>& lines) {
    QMap<QString, std::int64_t> out;
    for (const SaleLine& line : lines)
        out[line.goodsId] += line.quantity;
    return out;
}

// Only reached for periods 0 to 3, since checkPurchaseLimits skips a period whose start is
// invalid, so 3 is the one case the default serves.
QString periodName(int period) {
    switch (period) {
    case 0:
        return QStringLiteral("每天");
    case 1:
        return QStringLiteral("每周");
    case 2:
        return QStringLiteral("每月");
    default:
        return QStringLiteral("每年");
    }
}

// What the member bought of one goods from `from` up to and including `to`, returns deducted.
std::int64_t boughtInPeriod(db::Connection& db, const QString& member, const QString& goodsId,
                            const QDate& from, const QDate& to) {
    // Only rows of this member and goods count, on bills not deleted (del_zt 0) and not held (C_Gd
    // 0); the upper bound is the day after `to` with a strict <, so moments later on `to` itself
    // are still counted.
    DataSet rows =
        db.query("select s.State,s.Amount_OUT,s.Amount_IN from StockChange s join M_Consume c on "
                 "c.Consume_id=s.Consume_id where c.M_id=? and s.G_id=? and c.del_zt=0 and c.C_Gd=0 and "
                 "(s.State=2 or s.State=3) and c.Date_Time>=? and c.Date_Time<?",
                 {member, goodsId, dateText(from), dateText(to.addDays(1))});
    std::int64_t bought = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        // Sold rows add Amount_OUT and returned rows take off Amount_IN: 3 bought and 1 returned
        // give 2000.
        if (rows.field(u"State").asInteger() == kSoldLine)
            bought += goods::thousandths(rows.field(u"Amount_OUT").asFloat());
        else
            bought -= goods::thousandths(rows.field(u"Amount_IN").asFloat());
    }
    return bought;
}

// The stock a line moves: out for sold lines, in for returned ones; nothing for goods not counted.
std::int64_t stockDelta(int state, std::int64_t quantity) {
    // A sold line of 1500 gives −1500 and a returned one +1500; this does not look at the goods,
    // so callers skip goods that are not counted.
    return state == kReturnedLine ? quantity : -quantity;
}

void setStock(db::Connection& db, const QString& goodsId, std::int64_t stock) {
    db.execute("update Goods set S_Amount=? where G_id=?", {goods::fromThousandths(stock), goodsId});
}

QString branchCode(db::Connection& db, const QString& branch) {
    // An empty branch skips the lookup and gives an empty code.
    return branch.isEmpty() ? QString()
                            : db.scalar("select ID from ChainSet where Chain_Name=?", {branch}).toString();
}

void insertLine(db::Connection& db, int state, const LineStamp& s, const QString& code, const SaleLine& l) {
    // Sold rows put the quantity in Amount_OUT and 0 in Amount_IN, returned rows the other way
    // round; removeLines reads them back by the same rule.
    const double q = goods::fromThousandths(l.quantity);
    const bool sold = state == kSoldLine;
    // Profit keeps the goods' unit cost at the time of sale: the sales reports take the cost of a
    // line as Profit × quantity and its profit as Member_Price × quantity − Profit × quantity.
    db.execute("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,Member_Price,"
               "Rebate,Profit,Consume_id,Jssp_Kssj,Jssp_Jssj,M_id,U_Name,C_Name,Chain_IC) "
               "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {std::int64_t(state), sold ? QStringLiteral("商品销售") : QStringLiteral("销售退货"), s.moment,
                l.goodsId, l.price, sold ? 0.0 : q, sold ? q : 0.0, l.memberPrice, l.rebate, l.unitCost,
                s.consumeId, l.start, l.end, s.member, s.operatorName, s.branch, code});
}

} // namespace

bool countsStock(const LineGoods& g) {
    // Stock_State 0 is the only value that counts in stock; every other value leaves S_Amount
    // alone.
    return g.stockState == 0;
}

QString quantityText(std::int64_t thousandths) {
    // Always three decimals, so 1 thousandth shows as "0.001".
    return QString::number(goods::fromThousandths(thousandths), 'f', 3);
}

GoodsOfLines readLineGoods(db::Connection& db, const std::vector<SaleLine>& lines) {
    GoodsOfLines out;
    // A goods named by several lines is read once; the first missing goods refuses before any
    // later one is read.
    for (const SaleLine& line : lines)
        if (!out.contains(line.goodsId)) out.insert(line.goodsId, readGoods(db, line.goodsId));
    return out;
}

void checkStock(const GoodsOfLines& goods, const std::vector<SaleLine>& lines) {
    const auto wanted = quantityByGoods(lines);
    QStringList lacking;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // goods must come from readLineGoods for these same lines; a missing key on this const map
        // gives a default LineGoods.
        const LineGoods& g = goods[it.key()];
        // A goods with stock 2000 and 3500 wanted is listed; every lacking goods is gathered
        // before the single refusal.
        if (countsStock(g) && g.stock < it.value())
            lacking << QStringLiteral("%1（%2）库存%3，销售%4")
                           .arg(g.name, it.key(), quantityText(g.stock), quantityText(it.value()));
    }
    if (!lacking.isEmpty())
        refuse(QStringLiteral("销售数量大于库存量，不能销售！") + lacking.join(QStringLiteral("；")));
}

QDate limitPeriodStart(int period, const QDate& day) {
    switch (period) {
    case 0:
        return day;
    case 1:
        // A Wednesday (dayOfWeek 3) moves back two days to Monday; a Monday stays.
        return day.addDays(1 - day.dayOfWeek()); // weeks start on Monday
    case 2:
        return QDate(day.year(), day.month(), 1);
    case 3:
        return QDate(day.year(), 1, 1);
    default:
        return {};
    }
}

void checkPurchaseLimits(db::Connection& db, const QString& member, const QDate& day,
                         const GoodsOfLines& goods, const std::vector<SaleLine>& lines) {
    const auto wanted = quantityByGoods(lines);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const LineGoods& g = goods[it.key()];
        const QDate from = limitPeriodStart(g.limitPeriod, day);
        // A limit of 0 or less, or an unknown period, skips the goods without any query.
        if (g.limitQuantity <= 0 || !from.isValid()) continue;
        const std::int64_t bought = boughtInPeriod(db, member, it.key(), from, day);
        // Xzsl is in whole units, so a limit of 5 is 5000 thousandths; with 4000 already bought, a
        // sale of 1500 gives 5500 and is refused.
        const std::int64_t limit = std::int64_t(g.limitQuantity) * 1000;
        if (bought + it.value() > limit)
            refuse(QStringLiteral("商品“%1”%2每位会员限购%3，该会员已购买%4，本次购买%5，超出限购数量！")
                       .arg(g.name, periodName(g.limitPeriod))
                       .arg(g.limitQuantity)
                       .arg(quantityText(bought), quantityText(it.value())));
    }
}

void writeLines(db::Connection& db, int state, const LineStamp& stamp, const std::vector<SaleLine>& lines,
                GoodsOfLines& goods) {
    // The branch code is looked up once per bill, not per line.
    const QString code = branchCode(db, stamp.branch);
    for (const SaleLine& line : lines) {
        insertLine(db, state, stamp, code, line);
        // The running stock is kept in the map, so two lines of one goods build on each other:
        // from 5000, sold lines of 1000 and 2000 write 4000 and then 2000.
        LineGoods& g = goods[line.goodsId];
        if (!countsStock(g)) continue;
        g.stock += stockDelta(state, line.quantity);
        setStock(db, line.goodsId, g.stock);
    }
}

int removeLines(db::Connection& db, const QString& consumeId) {
    // The left join keeps rows whose goods is gone; their Stock_State is null and they are
    // skipped, as is any goods not counted in stock.
    DataSet rows =
        db.query("select s.State,s.G_id,s.Amount_IN,s.Amount_OUT,g.Stock_State,g.S_Amount from StockChange s "
                 "left join Goods g on g.G_id=s.G_id where s.Consume_id=? and (s.State=2 or s.State=3)",
                 {consumeId});
    QMap<QString, std::int64_t> stock;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.field(u"Stock_State").isNull() || rows.field(u"Stock_State").asInteger() != 0) continue;
        const QString id = rows.field(u"G_id").asString();
        // The starting stock is read only from the first row of each goods; later rows adjust the
        // map value, so each goods is written once at the end.
        if (!stock.contains(id)) stock.insert(id, goods::thousandths(rows.field(u"S_Amount").asFloat()));
        const int state = rows.field(u"State").asInteger();
        const std::int64_t q =
            goods::thousandths(rows.field(state == kReturnedLine ? u"Amount_IN" : u"Amount_OUT").asFloat());
        // Subtracting the line's delta reverses it: a sold row of 1500 puts 1500 back, a returned
        // one takes 1500 off.
        stock[id] -= stockDelta(state, q); // undoing the movement
    }
    for (auto it = stock.cbegin(); it != stock.cend(); ++it)
        setStock(db, it.key(), it.value());
    // The count is taken from the delete itself, so it includes rows of goods that were skipped
    // above.
    return int(
        db.execute("delete from StockChange where Consume_id=? and (State=2 or State=3)", {consumeId}));
}

} // namespace vs::server::checkout
