/*
 * Turns an order of gift lines into a points exchange. Each goods is read once into a Gift;
 * quantities, points and stock are checked, and the member's points are taken with a conditional
 * update. Each line then gets an ExchangeGoods row and, for goods kept in stock, a StockChange
 * movement linked to that row's id. Quantities are handled in thousandths of a piece so that sums
 * and comparisons are exact. deleteExchange undoes one row by finding its movements through the
 * same link.
 */
#include "server/points/exchange.h"

#include "common/callerinput.h"
#include "common/datetext.h"
#include "server/goods/stockmoves.h"
#include "server/points/pointsmember.h"
#include "server/points/pointsrefusal.h"

#include <QMap>
#include <QStringList>
#include <cmath>
#include <limits>

namespace vs::server::points {

namespace {

using goods::fromThousandths;
using goods::thousandths;
using members::Refused;

// What the exchange needs of one goods, read once.
struct Gift {
    QString name;
    int pointsPerUnit = 0;
    bool countedInStock = false; // Stock_State 0
    std::int64_t stock = 0;      // thousandths
    Currency cost;
};

[[noreturn]] void refuseNoGifts() {
    refuse(PointsRefusal::NoGifts, QStringLiteral("请先添加要兑换的商品！"));
}

QString quantityText(std::int64_t q) {
    return QString::number(fromThousandths(q), 'f', 3);
}

// Refuses a goods that is missing, out of use, not marked exchangeable or has negative points per
// unit; zero points per unit passes.
Gift readGift(db::Connection& db, const QString& id) {
    DataSet g = db.query("select G_Name,G_State,Exchange_State,E_Integral,Stock_State,S_Amount,Cost_Price "
                         "from Goods where G_id=?",
                         {id});
    if (g.isEmpty())
        refuse(PointsRefusal::NotExchangeable, QStringLiteral("商品“%1”不存在，可能已被删除！").arg(id));
    Gift gift;
    gift.name = g.field(u"G_Name").asString();
    gift.pointsPerUnit = g.field(u"E_Integral").asInteger();
    if (!g.field(u"G_State").asBoolean() || !g.field(u"Exchange_State").asBoolean() || gift.pointsPerUnit < 0)
        refuse(PointsRefusal::NotExchangeable,
               QStringLiteral("商品“%1”（%2）不能用积分兑换！").arg(gift.name, id));
    gift.countedInStock = g.field(u"Stock_State").asInteger() == 0;
    gift.stock = thousandths(g.field(u"S_Amount").asFloat());
    gift.cost = g.field(u"Cost_Price").asCurrency();
    return gift;
}

// More than any counter hands out in one exchange; keeps the points arithmetic in range.
constexpr double kMostPieces = 1e9;

// A gift is at least one whole piece, as the exchange dialog asks for.
void checkQuantities(const ExchangeOrder& order) {
    // Runs on the caller's doubles before any lookup: NaN, infinity, anything below one piece or
    // above kMostPieces is refused, naming the first bad line.
    for (const GiftLine& line : order.lines)
        if (!std::isfinite(line.quantity) || line.quantity < 1 || line.quantity > kMostPieces)
            refuse(PointsRefusal::BadQuantity,
                   QStringLiteral("商品“%1”的兑换数量不正确，请输入兑换数量！").arg(line.goodsId));
}

QMap<QString, Gift> readGifts(db::Connection& db, const ExchangeOrder& order) {
    QMap<QString, Gift> gifts;
    // A goods repeated over several lines is read once, and every later lookup by a line's goods
    // id finds an entry.
    for (const GiftLine& line : order.lines)
        if (!gifts.contains(line.goodsId)) gifts.insert(line.goodsId, readGift(db, line.goodsId));
    return gifts;
}

std::int64_t orderPoints(const ExchangeOrder& order, const QMap<QString, Gift>& gifts) {
    std::int64_t sum = 0;
    for (const GiftLine& line : order.lines) {
        const std::int64_t points = giftPoints(line.quantity, gifts[line.goodsId].pointsPerUnit);
        // The bound keeps the sum within the 32-bit range; a larger total returns the largest
        // 64-bit value, which takePoints then refuses as more than the balance.
        if (points > std::numeric_limits<std::int32_t>::max() - sum)
            return std::numeric_limits<std::int64_t>::max();
        sum += points;
    }
    return sum;
}

void checkStock(const ExchangeOrder& order, const QMap<QString, Gift>& gifts, bool allowNegativeStock) {
    if (allowNegativeStock) return;
    QMap<QString, std::int64_t> wanted;
    for (const GiftLine& line : order.lines)
        if (gifts[line.goodsId].countedInStock) wanted[line.goodsId] += thousandths(line.quantity);
    QStringList lacking;
    // QMap iterates in goods-id order, so the refusal lists every lacking goods sorted by id, not
    // just the first.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const Gift& g = gifts[it.key()];
        if (g.stock < it.value())
            lacking << QStringLiteral("%1（%2）库存%3，兑换%4")
                           .arg(g.name, it.key(), quantityText(g.stock), quantityText(it.value()));
    }
    if (!lacking.isEmpty())
        refuse(PointsRefusal::NotEnoughStock,
               QStringLiteral("以下商品库存不足，不能兑换：") + lacking.join(QStringLiteral("；")));
}

void takePoints(db::Connection& db, const PointsMember& m, std::int64_t points) {
    // This is the exchange's first write. The comparison refuses an unaffordable sum before
    // touching the row, and movePoints refuses again if the balance dropped meanwhile.
    if (points > m.points || !movePoints(db, m.id, -points))
        refuse(PointsRefusal::NotEnoughPoints, QStringLiteral("兑换商品所需积分大于余额积分，不能兑换！"));
}

struct Branch {
    QString name, code;
};

// Exchanges carry no branch; the movement takes the operator's.
Branch branchOf(db::Connection& db, const QString& operatorName) {
    DataSet u = db.query("select C_Name,C_ID from Users where U_Name=?", {operatorName});
    // An unknown operator gives an empty branch name and code rather than a refusal.
    if (u.isEmpty()) return {};
    return {u.field(u"C_Name").asString(), u.field(u"C_ID").asString()};
}

std::int64_t insertExchangeRow(db::Connection& db, const ExchangeOrder& order, const GiftLine& line,
                               std::int64_t points, const QString& moment) {
    // The quantity is stored rounded to thousandths, the same figure the stock movement uses; the
    // returned id becomes the movement's link.
    DataSet id = db.query("insert into ExchangeGoods(M_id,G_id,Date_Time,Exchange_Amount,Exchange_Integral,"
                          "Exchange_Bz,U_Name) values(?,?,?,?,?,?,?) returning id",
                          {order.card, line.goodsId, moment, fromThousandths(thousandths(line.quantity)),
                           points, line.remark, order.operatorName});
    return id.field(0).asLargeInt();
}

void moveGiftOut(db::Connection& db, const ExchangeOrder& order, const GiftLine& line,
                 std::int64_t exchangeId, Gift& gift, const QString& moment, const Branch& branch) {
    const std::int64_t q = thousandths(line.quantity);
    // Price, member price and profit all carry the cost price; Consume_id holds the exchange id as
    // decimal text, which giveStockBack matches.
    db.execute("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,Member_Price,"
               "Profit,Consume_id,M_id,U_Name,C_Name,Bz,Chain_IC) values(?,?,?,?,?,0,?,?,?,?,?,?,?,?,?)",
               {std::int64_t(kExchangeMove), QStringLiteral("积分兑换"), moment, line.goodsId, gift.cost,
                fromThousandths(q), gift.cost, gift.cost, QString::number(exchangeId), order.card,
                order.operatorName, branch.name, line.remark, branch.code});
    // gift refers into the caller's map, so a second line of the same goods lowers the already
    // lowered stock, not the stock read at the start.
    gift.stock -= q;
    db.execute("update Goods set S_Amount=? where G_id=?", {fromThousandths(gift.stock), line.goodsId});
}

QString exchangeLogText(const ExchangeOrder& order, const PointsMember& m, const QMap<QString, Gift>& gifts,
                        std::int64_t points) {
    QStringList parts;
    for (const GiftLine& line : order.lines)
        parts << QStringLiteral("%1（%2）×%3")
                     .arg(gifts[line.goodsId].name, line.goodsId, quantityText(thousandths(line.quantity)));
    // The remaining points are the balance loaded before takePoints minus the total.
    return QStringLiteral("积分兑换：会员 %1（%2）兑换 %3，共 %4 分，剩余积分 %5 分")
        .arg(m.id, m.name, parts.join(QStringLiteral("；")))
        .arg(points)
        .arg(m.points - points);
}

void giveStockBack(db::Connection& db, const QString& exchangeId) {
    DataSet moves =
        db.query("select id,G_id,Amount_OUT,Amount_IN from StockChange where State=? and Consume_id=?",
                 {std::int64_t(kExchangeMove), exchangeId});
    for (moves.first(); !moves.eof(); moves.next()) {
        const QString goodsId = moves.field(u"G_id").asString();
        // The net quantity that left (OUT minus IN) is added back to the goods' current stock; a
        // goods that no longer exists gets nothing back, but its movement is still deleted.
        const std::int64_t out = thousandths(moves.field(u"Amount_OUT").asFloat()) -
                                 thousandths(moves.field(u"Amount_IN").asFloat());
        DataSet g = db.query("select S_Amount from Goods where G_id=?", {goodsId});
        if (!g.isEmpty())
            db.execute("update Goods set S_Amount=? where G_id=?",
                       {fromThousandths(thousandths(g.field(0).asFloat()) + out), goodsId});
        db.execute("delete from StockChange where id=?", {moves.field(u"id").asLargeInt()});
    }
}

} // namespace

// Quantities up to 1e12 thousandths times a 32-bit rate can pass the 64-bit range, hence the
// 128-bit intermediate; the division truncates toward zero.
std::int64_t giftPoints(double quantity, int pointsPerUnit) {
    // In thousandths of a piece, so 1.5 × 7 is exactly 10.5 and gives 10.
    return std::int64_t(__int128(thousandths(quantity)) * pointsPerUnit / 1000);
}

ExchangeOrder exchangeOrderFromPacket(const QString& card, const QString& operatorName, DataSet p) {
    // An empty packet is refused before any column check.
    if (p.isEmpty()) refuseNoGifts();
    ExchangeOrder order{card, operatorName, {}};
    const PacketRow r(p);
    // Only the goods id and amount columns must be present.
    for (const auto field : {u"G_id", u"Exchange_Amount"})
        r.require(field);
    for (p.first(); !p.eof(); p.next()) {
        GiftLine line;
        // Trimmed so that a padded id still finds its goods row.
        line.goodsId = r.text(u"G_id").trimmed();
        line.quantity = r.number(u"Exchange_Amount");
        line.remark = r.text(u"Exchange_Bz");
        order.lines.push_back(line);
    }
    return order;
}

// Runs the same quantity, goods and stock checks as exchangeGifts, but loads no member, computes
// no points and writes nothing.
void checkGiftStock(db::Connection& db, const ExchangeOrder& order, bool allowNegativeStock) {
    checkQuantities(order);
    checkStock(order, readGifts(db, order), allowNegativeStock);
}

bool shopAllowsNegativeStock(db::Connection& db) {
    DataSet s = db.query("select MinusStock from Sys_Setup");
    // No setup row counts as not allowed.
    return !s.isEmpty() && s.field(0).asBoolean();
}

// Every refusal except the conditional points update comes before the first write, and that update
// writes nothing when it refuses, so a refused exchange leaves the tables as they were.
ExchangeDone exchangeGifts(db::Connection& db, const ExchangeOrder& order, bool allowNegativeStock) {
    const PointsMember m = loadPointsMember(db, order.card, MemberUse::MustBeEnabled);
    if (order.lines.empty()) refuseNoGifts();
    checkQuantities(order);
    QMap<QString, Gift> gifts = readGifts(db, order);
    const std::int64_t points = orderPoints(order, gifts);
    checkStock(order, gifts, allowNegativeStock);
    takePoints(db, m, points);
    // One timestamp serves the whole order, so its rows and movements share a Date_Time.
    const QString moment = nowText();
    const Branch branch = branchOf(db, order.operatorName);
    for (const GiftLine& line : order.lines) {
        Gift& gift = gifts[line.goodsId];
        const std::int64_t id =
            insertExchangeRow(db, order, line, giftPoints(line.quantity, gift.pointsPerUnit), moment);
        if (gift.countedInStock) moveGiftOut(db, order, line, id, gift, moment, branch);
    }
    return {points, exchangeLogText(order, m, gifts, points)};
}

QString deleteExchange(db::Connection& db, const QString& idText) {
    bool numeric = false;
    // A non-numeric id skips the query and gets the same refusal as an unknown one.
    const std::int64_t id = idText.trimmed().toLongLong(&numeric);
    DataSet r =
        numeric ? db.query("select M_id,G_id,Exchange_Amount,Exchange_Integral from ExchangeGoods where id=?",
                           {id})
                : DataSet();
    if (r.isEmpty())
        throw Refused(members::kRefusedWithText,
                      QStringLiteral("兑换记录“%1”不存在，可能已被删除！").arg(idText.trimmed()));
    const QString card = r.field(u"M_id").asString(), goodsId = r.field(u"G_id").asString();
    const std::int64_t points = r.field(u"Exchange_Integral").asLargeInt();
    const QString goodsName = db.scalar("select G_Name from Goods where G_id=?", {goodsId}).toString();
    // The points go back without a condition; if the member is gone, the update matches no row.
    db.execute("update Member set M_Integral=M_Integral+? where M_id=?", {points, card});
    // Passed as decimal text again, so an input like " 007" still matches the "7" that moveGiftOut
    // stored.
    giveStockBack(db, QString::number(id));
    db.execute("delete from ExchangeGoods where id=?", {id});
    return QStringLiteral("删除兑换记录：会员 %1 兑换的 %2（%3）×%4，退还积分 %5 分")
        .arg(card, goodsName, goodsId, quantityText(thousandths(r.field(u"Exchange_Amount").asFloat())))
        .arg(points);
}

} // namespace vs::server::points
