/*
 * Turns a lines packet into a StockOrder and books it. bookStockOrder reads each goods of the
 * order once into a map and checks a return against that stock. Then, line by line, it writes a
 * StockChange row and updates the goods row. The map entry is updated too, so a later line for the
 * same goods averages against the stock and cost left by the earlier ones. Quantities become whole
 * thousandths before any sum or comparison, so repeated lines add up exactly. The refusals for
 * unknown, non-stock or short goods all come before the first write.
 */
#include "server/goods/stockmoves.h"

#include "common/callerinput.h"
#include "common/datetext.h"
#include "server/rules/refusal.h"

#include <QMap>
#include <QStringList>
#include <cmath>

namespace vs::server::goods {

namespace {

using members::Refused;

// Every refusal here carries its own text under members::kRefusedWithText.
[[noreturn]] void refuse(const QString& reason) {
    throw Refused(members::kRefusedWithText, reason);
}

// Shows a thousandths count with three decimals: 2500 gives "2.500".
QString quantityText(std::int64_t q) {
    return QString::number(fromThousandths(q), 'f', 3);
}

// What the order needs of one goods, read once.
struct GoodsState {
    QString name;
    std::int64_t stock = 0; // thousandths
    Currency cost;
};

// Refuses both a missing goods and any goods whose Stock_State is not 0. The stored S_Amount is
// rounded here to whole thousandths.
GoodsState readGoods(db::Connection& db, const QString& id) {
    DataSet g = db.query("select G_Name,Stock_State,S_Amount,Cost_Price from Goods where G_id=?", {id});
    if (g.isEmpty()) refuse(QStringLiteral("商品“%1”不存在，可能已被删除！").arg(id));
    const QString name = g.field(u"G_Name").asString();
    if (g.field(u"Stock_State").asInteger() != 0)
        refuse(QStringLiteral("商品“%1”（%2）不是库存商品，不能进货或退货！").arg(name, id));
    return {name, thousandths(g.field(u"S_Amount").asFloat()), g.field(u"Cost_Price").asCurrency()};
}

// Each goods is read once, however many lines name it.
QMap<QString, GoodsState> readAllGoods(db::Connection& db, const StockOrder& order) {
    QMap<QString, GoodsState> goods;
    for (const StockLine& line : order.lines)
        if (!goods.contains(line.goodsId)) goods.insert(line.goodsId, readGoods(db, line.goodsId));
    return goods;
}

// A return may not take any goods below zero unless the shop allows negative stock.
void checkReturnStock(const StockOrder& order, const QMap<QString, GoodsState>& goods) {
    // The check is on the total per goods, not per line. With a stock of 5, two return lines of 3
    // make 6 and are refused, though either alone would fit.
    if (order.kind != MoveKind::Return || order.allowNegativeStock) return;
    QMap<QString, std::int64_t> returned;
    for (const StockLine& line : order.lines)
        returned[line.goodsId] += thousandths(line.quantity);
    QStringList lacking;
    for (auto it = returned.cbegin(); it != returned.cend(); ++it) {
        // Every key of returned comes from the same lines that readAllGoods filled the map from,
        // so the entry is always there.
        const GoodsState& g = goods[it.key()];
        if (g.stock - it.value() < 0)
            lacking << QStringLiteral("%1（%2）库存%3，退货%4")
                           .arg(g.name, it.key(), quantityText(g.stock), quantityText(it.value()));
    }
    if (!lacking.isEmpty())
        refuse(QStringLiteral("以下商品库存不足，不能退货：") + lacking.join(QStringLiteral("；")));
}

// A sign-carrying quantity moved into stock by this line.
std::int64_t stockDelta(MoveKind kind, const StockLine& line) {
    // A purchase line with a negative quantity gives a negative delta, so it takes stock out like
    // a return.
    const std::int64_t q = thousandths(line.quantity);
    return kind == MoveKind::Purchase ? q : -q;
}

void writeMovement(db::Connection& db, const StockOrder& o, const StockLine& line, const QString& moment,
                   const QString& branchCode) {
    const bool purchase = o.kind == MoveKind::Purchase;
    // The stored quantity is rounded to thousandths first, so 1.23456 is written as 1.235. A
    // purchase goes to Amount_IN with its sign and a return goes to Amount_OUT. State holds the
    // kind's value, 0 or 1.
    const double q = fromThousandths(thousandths(line.quantity));
    db.execute("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,Member_Price,"
               "U_Name,C_Name,Chain_IC) values(?,?,?,?,?,?,?,?,?,?,?)",
               {std::int64_t(o.kind), purchase ? QStringLiteral("商品进货") : QStringLiteral("商品退货"),
                moment, line.goodsId, line.price, purchase ? q : 0.0, purchase ? 0.0 : q, line.price,
                o.operatorName, o.branch, branchCode});
}

void applyLine(db::Connection& db, MoveKind kind, const StockLine& line, GoodsState& g) {
    const std::int64_t delta = stockDelta(kind, line);
    if (kind == MoveKind::Purchase) {
        // averagedCost keeps the cost for a quantity of zero or less, so only a positive line
        // changes Cost_Price and P_Price. Stock 10 at 5.00 plus 10 bought at 7.00 gives 6.00.
        g.cost = averagedCost(fromThousandths(g.stock), g.cost, line.quantity, line.price);
        if (delta > 0)
            db.execute("update Goods set P_Price=?,Cost_Price=? where G_id=?",
                       {line.price, g.cost, line.goodsId});
    }
    // The map is updated as well as the row, so the next line for this goods starts from the new
    // stock.
    g.stock += delta;
    db.execute("update Goods set S_Amount=? where G_id=?", {fromThousandths(g.stock), line.goodsId});
}

QString logText(const StockOrder& o, const QMap<QString, GoodsState>& goods) {
    QStringList parts;
    Currency total;
    for (const StockLine& line : o.lines) {
        parts << QStringLiteral("%1（%2）%3×%4")
                     .arg(goods[line.goodsId].name, line.goodsId, quantityText(thousandths(line.quantity)),
                          line.price.toString(2));
        // The total uses the same rounded quantity that is stored.
        total += line.price.times(fromThousandths(thousandths(line.quantity)));
    }
    return QStringLiteral("%1：%2，合计金额%3")
        .arg(o.kind == MoveKind::Purchase ? QStringLiteral("商品进货") : QStringLiteral("商品退货"),
             parts.join(QStringLiteral("；")), total.toString(2));
}

} // namespace

std::int64_t thousandths(double quantity) {
    // NaN is refused first, because it would pass no range test and llround of it has no defined
    // result.
    if (std::isnan(quantity)) throw std::invalid_argument("数量不是有效数字");
    // 2^63 thousandths is past any stock; beyond it the rounding below has no defined result.
    if (!(std::fabs(quantity * 1000.0) < 0x1p63)) throw std::overflow_error("数量超出范围");
    return std::llround(quantity * 1000.0);
}

double fromThousandths(std::int64_t q) {
    return double(q) / 1000.0;
}

Currency averagedCost(double stock, Currency cost, double quantity, Currency price) {
    const std::int64_t s = thousandths(stock);
    const std::int64_t q = thousandths(quantity);
    // With q of zero or less the cost stays as it was. With s of zero or less there is nothing on
    // hand to average with, so the price is taken as the cost.
    if (q <= 0) return cost;
    if (s <= 0) return price;
    // (s*c + q*p) / (s + q) in ten-thousandths; 128 bits keep large stock times large cost exact.
    const __int128 value = __int128(s) * cost.raw() + __int128(q) * price.raw();
    const __int128 units = s + q;
    __int128 quotient = value / units;
    const __int128 rest = value % units;
    // Rounds half up. Stock 1 at 1.0000 (raw 10000) plus 2 at 2.0000 (raw 20000): the value is
    // 50,000,000 over 3000 units. That gives 16666 with 2000 over, and 4000 ≥ 3000 makes it 16667,
    // that is 1.6667.
    if (rest * 2 >= units) ++quotient; // the value is never negative here unless a price is
    // Division truncates toward zero, so a negative value needs the mirror step to round away from
    // zero.
    if (rest * 2 <= -units) --quotient;
    return Currency::fromRaw(std::int64_t(quotient));
}

StockOrder stockOrderFromPacket(DataSet p, MoveKind kind) {
    if (p.isEmpty()) refuse(QStringLiteral("请先选择商品后再保存！"));
    StockOrder o;
    o.kind = kind;
    const PacketRow r(p);
    // The three columns are required of the packet before any row is read.
    for (const auto field : {u"G_id", u"Price", u"Amount"})
        r.require(field);
    for (p.first(); !p.eof(); p.next()) {
        StockLine line;
        line.goodsId = r.text(u"G_id").trimmed();
        line.price = r.money(u"Price");
        line.quantity = r.number(u"Amount");
        if (line.goodsId.isEmpty()) refuse(QStringLiteral("商品编号不能为空！"));
        // A quantity that rounds to zero thousandths, such as 0.0004, is refused like 0.
        if (withCallerFigures([&] { return thousandths(line.quantity); }) == 0)
            refuse(QStringLiteral("商品“%1”的数量不能为0").arg(line.goodsId));
        o.lines.push_back(line);
        // Operator and branch come from the first row that has them; later rows' values are
        // ignored.
        if (o.operatorName.isEmpty()) o.operatorName = r.text(u"U_Name");
        if (o.branch.isEmpty()) o.branch = r.text(u"C_Name");
    }
    return o;
}

QString bookStockOrder(db::Connection& db, const StockOrder& order) {
    QMap<QString, GoodsState> goods = readAllGoods(db, order);
    checkReturnStock(order, goods);
    // All movements of one order share a single timestamp.
    const QString moment = nowText();
    // An empty branch gives an empty code without a query.
    const QString branchCode =
        order.branch.isEmpty()
            ? QString()
            : db.scalar("select ID from ChainSet where Chain_Name=?", {order.branch}).toString();
    for (const StockLine& line : order.lines) {
        // Each line's movement row is written before its stock change.
        writeMovement(db, order, line, moment, branchCode);
        applyLine(db, order.kind, line, goods[line.goodsId]);
    }
    return logText(order, goods);
}

} // namespace vs::server::goods
