/*
 * Validates and writes goods records and their per-level prices for the goods methods.
 * goodsFromPacket and priceChangeFromPackets turn client packets into a GoodsRecord or a
 * PriceChange. saveGoods and applyPriceChange run every check before the goods row is written,
 * then insert or update it; the price path also replaces the goods' Grade_Rebate rows. Checks
 * refuse by throwing members::Refused, and nothing here catches it. Each writer returns a log
 * text. Other helpers read a stored row back, delete goods that are not in use, suggest the next
 * five-digit code, and maintain the sort and unit lists.
 */
#include "server/goods/goodsrecord.h"

#include "common/callerinput.h"
#include "common/datetext.h"
#include "common/refusals.h"
#include "server/goods/stockmoves.h"
#include "server/rules/refusal.h"
#include "server/text/shorthand.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace vs::server::goods {

namespace {

using members::Refused;

// Every local refusal uses the text-only code, so a caller that numbers refusals sees
// kRefusedWithText and the reason carries the detail.
[[noreturn]] void refuse(const QString& reason) {
    throw Refused(members::kRefusedWithText, reason);
}

// ---- reading packets ---------------------------------------------------------------------------

void requireRow(DataSet& p, const QString& what) {
    // An empty packet is refused; otherwise the packet is positioned on its first row before any
    // field is read.
    if (p.isEmpty()) refuse(QStringLiteral("%1为空，无法保存！").arg(what));
    p.first();
}

// ---- checks ------------------------------------------------------------------------------------

const Currency kOne = Currency::fromYuan(1);

// A rate must lie between zero and kOne inclusive: 0.85 and 1.00 pass, while 1.20 or -0.01 are
// refused with the given message.
void checkRate(Currency rate, const QString& message) {
    if (rate < Currency() || rate > kOne) refuse(message);
}

void checkOfferDays(bool on, const QString& first, const QString& last) {
    // With the offer switched off, the days are not checked at all; commonValues and
    // applyPriceChange then store them empty.
    if (!on) return;
    if (first.isEmpty() || last.isEmpty()) refuse(QStringLiteral("请输入特价销售的执行时间！"));
    // The days are compared as text, so the later-start check holds only while text order matches
    // date order.
    if (first > last) refuse(QStringLiteral("执行时间的开始时间不能大于截止时间！"));
}

// Checks run in this order and the first failure refuses, so only one reason reaches the caller.
// kind is limited to 0, 1 or 2; elsewhere in this file 0 is the stock goods with opening stock and
// cost, and 2 the timed goods.
void checkFields(const GoodsRecord& g) {
    if (g.id.isEmpty()) refuse(QStringLiteral("商品编号不能为空，请重新输入！"));
    if (g.id.contains(u'+')) refuse(QStringLiteral("商品编号中不能包括+号，请重新输入！"));
    if (g.id.contains(u'-')) refuse(QStringLiteral("商品编号中不能包括-号，请重新输入！"));
    if (g.name.isEmpty()) refuse(QStringLiteral("商品名称不能为空，请重新输入！"));
    if (g.sort.isEmpty()) refuse(QStringLiteral("商品类别不能为空，请重新输入！"));
    if (g.kind < 0 || g.kind > 2) refuse(QStringLiteral("商品类型不正确！"));
    checkRate(g.ownRate, QStringLiteral("销售折扣不正确！"));
    checkOfferDays(g.offerOn, g.offerFirstDay, g.offerLastDay);
    if (g.openingStock < 0) refuse(QStringLiteral("期初库存数量不能小于0！"));
}

QString nameOf(db::Connection& db, const QString& id) {
    return db.scalar("select G_Name from Goods where G_id=?", {id}).toString();
}

bool goodsExists(db::Connection& db, const QString& id) {
    return !db.query("select G_id from Goods where G_id=?", {id}).isEmpty();
}

// A new record must not reuse an existing id, and an edit must target an existing one. A non-empty
// barcode must not belong to another goods; the id<>? clause lets an edit keep its own barcode.
void checkUnique(db::Connection& db, const GoodsRecord& g) {
    const bool exists = goodsExists(db, g.id);
    if (g.isNew && exists)
        refuse(QStringLiteral("商品编号“%1”已经存在（%2），请重新输入！").arg(g.id, nameOf(db, g.id)));
    if (!g.isNew && !exists) refuse(QStringLiteral("商品编号“%1”不存在，无法修改！").arg(g.id));
    if (g.barcode.isEmpty()) return;
    DataSet other = db.query("select G_id,G_Name from Goods where G_TM=? and G_id<>?", {g.barcode, g.id});
    if (!other.isEmpty())
        refuse(QStringLiteral("商品条码“%1”已经被商品“%2”（%3）使用，请重新输入！")
                   .arg(g.barcode, other.field(u"G_Name").asString(), other.field(u"G_id").asString()));
}

// An unknown sort is added to the sort list rather than refused, so saving goods creates its sort.
void addSortIfMissing(db::Connection& db, const QString& sort) {
    if (db.query("select G_Sort from Goods_Sort where G_Sort=?", {sort}).isEmpty())
        db.execute("insert into Goods_Sort(G_Sort) values(?)", {sort});
}

// ---- writing -----------------------------------------------------------------------------------

// Values shared by insert and update, in the order of kCommonColumns.
constexpr const char* kCommonColumns[] = {
    "G_Sort",        "G_Name",      "G_Shorthand", "G_Unit",        "G_Bz",       "G_TM",
    "G_State",       "Stock_State", "P_Price",     "S_Price",       "S_Rebate",   "Price_State",
    "Special_offer", "Date_Time1",  "Date_Time2",  "Special_Goods", "G_Integral", "Exchange_State",
    "E_Integral",    "Xzzt",        "Xzsl",        "Jssp_Zt",       "Jssp_Je"};

// The values must stay in exactly kCommonColumns order, because insert and update bind them by
// position. For kind 2, the purchase price is stored as zero and S_Price and Jssp_Je both hold
// timedRate. Offer, points and exchange values are zeroed or emptied when their switch is off, so
// a disabled option leaves no stale value in those columns. G_Shorthand is recomputed from the
// name on every save.
db::SqlParams commonValues(const GoodsRecord& g) {
    const bool timed = g.kind == 2;
    return {g.sort,
            g.name,
            shorthandOf(g.name),
            g.unit,
            g.remark,
            g.barcode,
            g.enabled,
            std::int64_t(g.kind),
            timed ? Currency() : g.purchasePrice,
            timed ? g.timedRate : g.salePrice,
            g.ownRate,
            g.offerOn,
            g.offerOn ? g.offerPrice : Currency(),
            g.offerOn ? g.offerFirstDay : QString(),
            g.offerOn ? g.offerLastDay : QString(),
            g.specialPoints,
            std::int64_t(g.specialPoints ? g.pointsPerUnit : 0),
            g.exchangeable,
            std::int64_t(g.exchangeable ? g.exchangePoints : 0),
            std::int64_t(g.limitPeriod),
            std::int64_t(g.limitQuantity),
            std::int64_t(timed ? g.timedRule : 0),
            timed ? g.timedRate : Currency()};
}

// Builds "G_id,S_Amount,Cost_Price" plus the 23 common columns, with one ? per column. Stock
// starts at 0 and bookOpeningStock sets it afterwards. Cost price is kept only for kind 0 and is
// zero otherwise.
void insertGoods(db::Connection& db, const GoodsRecord& g) {
    std::string columns = "G_id,S_Amount,Cost_Price";
    std::string marks = "?,?,?";
    for (const char* c : kCommonColumns) {
        columns += std::string(",") + c;
        marks += ",?";
    }
    db::SqlParams values{g.id, 0.0, g.kind == 0 ? g.costPrice : Currency()};
    const db::SqlParams common = commonValues(g);
    values.insert(values.end(), common.begin(), common.end());
    db.execute("insert into Goods(" + columns + ") values(" + marks + ")", values);
}

void updateGoods(db::Connection& db, const GoodsRecord& g) {
    std::string sets;
    for (const char* c : kCommonColumns)
        sets += std::string(sets.empty() ? "" : ",") + c + "=?";
    db::SqlParams values = commonValues(g);
    // The id is bound last to match the trailing where clause. S_Amount and Cost_Price are not
    // among the set columns, so an edit never changes stock or cost.
    values.push_back(g.id);
    db.execute("update Goods set " + sets + " where G_id=?", values);
}

// The opening stock of a new stock goods is its first movement.
void bookOpeningStock(db::Connection& db, const GoodsRecord& g) {
    // Only kind 0 goods with a non-zero opening stock get a movement. The quantity goes through
    // thousandths and back, so the movement and S_Amount hold the same value.
    if (g.kind != 0 || thousandths(g.openingStock) == 0) return;
    db.execute("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,U_Name,"
               "C_Name,Bz) values(0,?,?,?,?,?,0,?,?,?)",
               {QStringLiteral("期初建帐"), nowText(), g.id, g.costPrice,
                fromThousandths(thousandths(g.openingStock)), g.operatorName, g.branch,
                QStringLiteral("期初库存")});
    // This updates the row insertGoods just wrote, so it must run after the insert.
    db.execute("update Goods set S_Amount=? where G_id=?",
               {fromThousandths(thousandths(g.openingStock)), g.id});
}

// ---- level prices ------------------------------------------------------------------------------

bool isNone(const QString& t) {
    // A blank text or the literal 无 both mean the level sets nothing in that column.
    return t.trimmed().isEmpty() || t.trimmed() == QStringLiteral("无");
}

// The text is trimmed before parsing; text that Currency::parse rejects refuses, naming the level,
// the column and the raw text.
Currency parsedAmount(const QString& t, const QString& what, const QString& level) {
    const auto v = Currency::parse(t.trimmed());
    if (!v) refuse(QStringLiteral("会员等级“%1”的%2“%3”不是数字！").arg(level, what, t));
    return *v;
}

// mode is what Grade_Rebate stores in DJ_ZT: 0 for a level rate, 1 for a level price, 2 for
// neither. The unused parts hold kOne for the rate and zero for the price.
struct LevelRow {
    QString level;
    int mode;
    Currency rate, price;
};

// A line may set a rate or a price, but not both. Rate "0.9" with price "无" gives mode 0 and rate
// 0.90. A blank rate with price "12.5" gives mode 1, rate kOne and price 12.50. Both blank gives
// mode 2.
LevelRow levelRow(const LevelPriceLine& line) {
    const bool hasRate = !isNone(line.rateText);
    const bool hasPrice = !isNone(line.priceText);
    if (hasRate && hasPrice)
        refuse(QStringLiteral("会员等级“%1”只能设置单项折扣或单项售价中的一种！").arg(line.level));
    if (hasRate) {
        const Currency rate = parsedAmount(line.rateText, QStringLiteral("单项折扣"), line.level);
        checkRate(rate, QStringLiteral("会员等级“%1”的单项折扣不正确！").arg(line.level));
        return {line.level, 0, rate, Currency()};
    }
    if (hasPrice) {
        const Currency price = parsedAmount(line.priceText, QStringLiteral("单项售价"), line.level);
        if (price < Currency()) refuse(QStringLiteral("会员等级“%1”的单项售价不能小于0！").arg(line.level));
        return {line.level, 1, kOne, price};
    }
    return {line.level, 2, kOne, Currency()};
}

// Every line is checked before anything is written, so one bad line refuses the whole list. A
// level must be non-empty, must appear once in the list, and must exist as a C_R_Name in
// Rebate_Card.
std::vector<LevelRow> checkedLevels(db::Connection& db, const std::vector<LevelPriceLine>& lines) {
    std::vector<LevelRow> rows;
    QSet<QString> seen;
    for (const LevelPriceLine& line : lines) {
        if (line.level.isEmpty()) refuse(QStringLiteral("会员等级不能为空！"));
        if (seen.contains(line.level)) refuse(QStringLiteral("会员等级“%1”重复！").arg(line.level));
        seen.insert(line.level);
        if (db.query("select id from Rebate_Card where C_R_Name=?", {line.level}).isEmpty())
            refuse(QStringLiteral("会员等级“%1”不存在！").arg(line.level));
        rows.push_back(levelRow(line));
    }
    return rows;
}

// All of the goods' level rows are deleted and the checked ones inserted with fresh UUIDs, so a
// level left out of the list loses its row. Mode 2 rows are still stored.
void replaceLevelPrices(db::Connection& db, const QString& goodsId, const std::vector<LevelRow>& rows) {
    db.execute("delete from Grade_Rebate where G_ID=?", {goodsId});
    for (const LevelRow& r : rows)
        db.execute("insert into Grade_Rebate(id,G_ID,C_R_Name,DJ_Rebate,DJ_Price,DJ_ZT) values(?,?,?,?,?,?)",
                   {QUuid::createUuid().toString(QUuid::WithoutBraces), goodsId, r.level, r.rate, r.price,
                    std::int64_t(r.mode)});
}

// Only mode 0 and mode 1 rows are listed, joined with the full-width comma; with none, a fixed
// no-level-price text is returned.
QString levelSummary(const std::vector<LevelRow>& rows) {
    QStringList parts;
    for (const LevelRow& r : rows) {
        if (r.mode == 0) parts << QStringLiteral("%1折扣%2").arg(r.level, r.rate.toString(2));
        if (r.mode == 1) parts << QStringLiteral("%1售价%2").arg(r.level, r.price.toString(2));
    }
    return parts.isEmpty() ? QStringLiteral("无会员单项价") : parts.join(QStringLiteral("，"));
}

} // namespace

// Reads the first row only. A zt of 0 marks a new record, and any other value an edit. A missing
// S_Rebate means kOne and a missing G_State means enabled. Every text field except G_Bz, U_Name
// and C_Name is trimmed.
GoodsRecord goodsFromPacket(DataSet p) {
    requireRow(p, QStringLiteral("商品资料"));
    const PacketRow r(p);
    GoodsRecord g;
    g.isNew = r.integer(u"zt") == 0;
    g.id = r.text(u"G_id").trimmed();
    g.sort = r.text(u"G_Sort").trimmed();
    g.name = r.text(u"G_Name").trimmed();
    g.unit = r.text(u"G_Unit").trimmed();
    g.remark = r.text(u"G_Bz");
    g.barcode = r.text(u"G_TM").trimmed();
    g.kind = r.integer(u"Stock_State");
    g.purchasePrice = r.money(u"P_Price");
    g.salePrice = r.money(u"S_Price");
    g.ownRate = r.has(u"S_Rebate") ? r.money(u"S_Rebate") : kOne;
    g.offerOn = r.flag(u"Price_State");
    g.offerPrice = r.money(u"Special_offer");
    g.offerFirstDay = r.text(u"Date_Time1").trimmed();
    g.offerLastDay = r.text(u"Date_Time2").trimmed();
    g.specialPoints = r.flag(u"Special_Goods");
    g.pointsPerUnit = r.integer(u"G_Integral");
    g.exchangeable = r.flag(u"Exchange_State");
    g.exchangePoints = r.integer(u"E_Integral");
    g.openingStock = r.number(u"S_Amount");
    g.costPrice = r.money(u"Cost_Price");
    g.enabled = !r.has(u"G_State") || r.flag(u"G_State");
    g.limitPeriod = r.integer(u"Xzzt");
    g.limitQuantity = r.integer(u"Xzsl");
    g.timedRule = r.integer(u"Jssp_Zt");
    g.timedRate = r.money(u"Jssp_Je");
    if (g.kind == 2 && g.timedRate.isZero()) g.timedRate = g.salePrice; // the import sends no rate
    g.operatorName = r.text(u"U_Name");
    g.branch = r.text(u"C_Name");
    return g;
}

// All checks run before the first write. The sort and unit rows are added before the goods row,
// and opening stock is booked only for new goods, after the insert it updates.
QString saveGoods(db::Connection& db, const GoodsRecord& g) {
    checkFields(g);
    checkUnique(db, g);
    addSortIfMissing(db, g.sort);
    if (!g.unit.isEmpty()) addUnit(db, g.unit);
    if (g.isNew) {
        insertGoods(db, g);
        bookOpeningStock(db, g);
        return QStringLiteral("增加商品：%1（%2）").arg(g.id, g.name);
    }
    updateGoods(db, g);
    return QStringLiteral("修改商品：%1（%2）").arg(g.id, g.name);
}

// Reads the row back into the shape goodsFromPacket produces: a null S_Rebate means kOne and a
// null G_State means enabled. An unknown id refuses with UnknownGoods, not with the text-only
// code.
GoodsRecord storedGoods(db::Connection& db, const QString& id) {
    DataSet r = db.query("select * from Goods where G_id=?", {id});
    if (r.isEmpty())
        throw Refused(Refusal::UnknownGoods, QStringLiteral("商品编号“%1”不存在，可能已被删除！").arg(id));
    GoodsRecord g;
    g.isNew = false;
    g.id = id;
    g.sort = r.field(u"G_Sort").asString();
    g.name = r.field(u"G_Name").asString();
    g.unit = r.field(u"G_Unit").asString();
    g.remark = r.field(u"G_Bz").asString();
    g.barcode = r.field(u"G_TM").asString();
    g.kind = r.field(u"Stock_State").asInteger();
    g.purchasePrice = r.field(u"P_Price").asCurrency();
    g.salePrice = r.field(u"S_Price").asCurrency();
    g.ownRate = r.field(u"S_Rebate").isNull() ? kOne : r.field(u"S_Rebate").asCurrency();
    g.offerOn = r.field(u"Price_State").asBoolean();
    g.offerPrice = r.field(u"Special_offer").asCurrency();
    g.offerFirstDay = r.field(u"Date_Time1").asString();
    g.offerLastDay = r.field(u"Date_Time2").asString();
    g.specialPoints = r.field(u"Special_Goods").asBoolean();
    g.pointsPerUnit = r.field(u"G_Integral").asInteger();
    g.exchangeable = r.field(u"Exchange_State").asBoolean();
    g.exchangePoints = r.field(u"E_Integral").asInteger();
    g.openingStock = r.field(u"S_Amount").asFloat();
    g.costPrice = r.field(u"Cost_Price").asCurrency();
    g.enabled = r.field(u"G_State").isNull() || r.field(u"G_State").asBoolean();
    g.limitPeriod = r.field(u"Xzzt").asInteger();
    g.limitQuantity = r.field(u"Xzsl").asInteger();
    g.timedRule = r.field(u"Jssp_Zt").asInteger();
    g.timedRate = r.field(u"Jssp_Je").asCurrency();
    return g;
}

bool hasStockMovements(db::Connection& db, const QString& id) {
    return db.scalar("select count(*) from StockChange where G_id=?", {id}).toLongLong() > 0;
}

// Goods with any stock movement or exchange record refuse with GoodsInUse. Otherwise the goods'
// level prices are deleted first, then its row.
QString deleteGoods(db::Connection& db, const QString& id) {
    const GoodsRecord g = storedGoods(db, id);
    const bool exchanged =
        db.scalar("select count(*) from ExchangeGoods where G_id=?", {id}).toLongLong() > 0;
    if (hasStockMovements(db, id) || exchanged)
        throw Refused(Refusal::GoodsInUse,
                      QStringLiteral("商品“%1”（%2）已经有库存变动或兑换记录，不能删除，可以将其禁用！")
                          .arg(g.name, id));
    db.execute("delete from Grade_Rebate where G_ID=?", {id});
    db.execute("delete from Goods where G_id=?", {id});
    return QStringLiteral("删除商品：%1（%2）").arg(id, g.name);
}

QString nextGoodsCode(db::Connection& db) {
    constexpr int kLength = 5;
    const auto isCode = [](const QString& c) {
        return c.size() == kLength &&
               std::all_of(c.begin(), c.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    };
    // Text order is number order among five digits; the first all-digit code from the top wins.
    DataSet codes =
        db.query("select G_id from Goods where length(G_id)=? order by G_id desc", {std::int64_t(kLength)});
    for (codes.first(); !codes.eof(); codes.next()) {
        const QString code = codes.field(0).asString();
        if (!isCode(code)) continue;
        // A top code of 00042 gives 00043. Past 99999, an empty string is returned because five
        // digits are used up. With no five-digit all-digit code, numbering starts at 00001.
        const int next = code.toInt() + 1;
        return next > 99999 ? QString() : QStringLiteral("%1").arg(next, kLength, 10, QLatin1Char('0'));
    }
    return QStringLiteral("00001");
}

void countUnitUse(db::Connection& db, const QString& unit) {
    if (unit.isEmpty()) return;
    // The unit row is ensured first, so the Frequency increment always finds its row.
    addUnit(db, unit);
    db.execute("update Goods_Unit set Frequency=Frequency+1 where G_Unit=?", {unit});
}

// Answers false when the sort already exists and true when it was inserted; an empty name refuses.
bool addSort(db::Connection& db, const QString& sort) {
    if (sort.isEmpty()) refuse(QStringLiteral("商品类别不能为空，请重新输入！"));
    if (!db.query("select G_Sort from Goods_Sort where G_Sort=?", {sort}).isEmpty()) return false;
    db.execute("insert into Goods_Sort(G_Sort) values(?)", {sort});
    return true;
}

// An absent row and a DJ_ZT equal to LevelMode::None both answer nullopt, and a null rate reads as
// kOne.
std::optional<pricing::LevelPrice> levelPriceOf(db::Connection& db, const QString& level,
                                                const QString& goodsId) {
    DataSet r = db.query("select DJ_ZT,DJ_Rebate,DJ_Price from Grade_Rebate where C_R_Name=? and G_ID=?",
                         {level, goodsId});
    if (r.isEmpty()) return std::nullopt;
    pricing::LevelPrice p;
    p.mode = r.field(u"DJ_ZT").asInteger();
    if (p.mode == int(pricing::LevelMode::None)) return std::nullopt;
    p.rate = r.field(u"DJ_Rebate").isNull() ? kOne : r.field(u"DJ_Rebate").asCurrency();
    p.price = r.field(u"DJ_Price").asCurrency();
    return p;
}

// Answers true only when a new unit row was inserted; an empty or known unit answers false.
bool addUnit(db::Connection& db, const QString& unit) {
    if (unit.isEmpty() || !db.query("select G_Unit from Goods_Unit where G_Unit=?", {unit}).isEmpty())
        return false;
    db.execute("insert into Goods_Unit(G_Unit) values(?)", {unit});
    return true;
}

// The sort list comes back whole, without old names. A sort in use may only leave the list when
// exactly one new name takes its place: that is a rename, and its goods follow it.
QString replaceSorts(db::Connection& db, const QStringList& sorts) {
    QStringList wanted;
    for (const QString& s : sorts)
        if (!s.trimmed().isEmpty() && !wanted.contains(s.trimmed())) wanted << s.trimmed();
    QStringList existing, removed, added, leavingInUse;
    DataSet rows = db.query("select G_Sort from Goods_Sort");
    for (rows.first(); !rows.eof(); rows.next())
        existing << rows.field(0).asString();
    for (const QString& sort : wanted)
        if (!existing.contains(sort)) added << sort;
    // Every existing sort not in the list is removed; the ones still used by goods are also
    // collected in leavingInUse.
    for (const QString& sort : existing) {
        if (wanted.contains(sort)) continue;
        if (db.scalar("select count(*) from Goods where G_Sort=?", {sort}).toInt() > 0) leavingInUse << sort;
        removed << sort;
    }
    // Existing A (in use) and B with wanted B and C means A leaves in use and C is added, so A is
    // renamed to C. If two in-use sorts leave, or one leaves while two are added, the whole change
    // refuses. Unused sorts may still be removed alongside a rename.
    const bool rename = leavingInUse.size() == 1 && added.size() == 1;
    if (!leavingInUse.isEmpty() && !rename)
        refuse(QStringLiteral("商品类别“%1”已经有商品在使用，不能被删除！").arg(leavingInUse.join(u'、')));
    for (const QString& sort : removed)
        db.execute("delete from Goods_Sort where G_Sort=?", {sort});
    for (const QString& sort : added)
        db.execute("insert into Goods_Sort(G_Sort) values(?)", {sort});
    if (rename) {
        // Goods are moved to the new name after its sort row was inserted.
        db.execute("update Goods set G_Sort=? where G_Sort=?", {added.front(), leavingInUse.front()});
        return QStringLiteral("修改商品类别：“%1”改名为“%2”").arg(leavingInUse.front(), added.front());
    }
    return QStringLiteral("修改商品类别：增加%1，删除%2")
        .arg(added.isEmpty() ? QStringLiteral("无") : added.join(u'、'),
             removed.isEmpty() ? QStringLiteral("无") : removed.join(u'、'));
}

// Reads the goods' first row and every level row. Level rate and price are kept as raw text, so
// levelRow can tell blank or 无 apart from numbers. An empty levels packet gives no lines, and
// applyPriceChange then clears all level prices.
PriceChange priceChangeFromPackets(DataSet goods, DataSet levels) {
    requireRow(goods, QStringLiteral("商品价格"));
    const PacketRow g(goods), level(levels);
    PriceChange c;
    c.goodsId = g.text(u"G_id").trimmed();
    c.purchasePrice = g.money(u"P_Price");
    c.salePrice = g.money(u"S_Price");
    c.ownRate = g.has(u"S_Rebate") ? g.money(u"S_Rebate") : kOne;
    c.offerOn = g.flag(u"Price_State");
    c.offerPrice = g.money(u"Special_offer");
    c.offerFirstDay = g.text(u"Date_Time1").trimmed();
    c.offerLastDay = g.text(u"Date_Time2").trimmed();
    for (levels.first(); !levels.eof(); levels.next())
        c.levels.push_back(
            {level.text(u"C_R_Name").trimmed(), level.text(u"DJ_Rebate"), level.text(u"DJ_Price")});
    return c;
}

// Every check, including all the level lines, runs before the update. Offer values are cleared
// when the offer is off. The returned log names the goods, its sale price and rate, the offer days
// when the offer is on, and the level summary.
QString applyPriceChange(db::Connection& db, const PriceChange& c) {
    if (c.goodsId.isEmpty()) refuse(QStringLiteral("商品编号不能为空！"));
    if (!goodsExists(db, c.goodsId)) refuse(QStringLiteral("商品编号“%1”不存在，无法调价！").arg(c.goodsId));
    checkRate(c.ownRate, QStringLiteral("销售折扣不正确！"));
    checkOfferDays(c.offerOn, c.offerFirstDay, c.offerLastDay);
    const std::vector<LevelRow> rows = checkedLevels(db, c.levels);
    db.execute("update Goods set P_Price=?,S_Price=?,S_Rebate=?,Price_State=?,Special_offer=?,Date_Time1=?,"
               "Date_Time2=? where G_id=?",
               {c.purchasePrice, c.salePrice, c.ownRate, c.offerOn, c.offerOn ? c.offerPrice : Currency(),
                c.offerOn ? c.offerFirstDay : QString(), c.offerOn ? c.offerLastDay : QString(), c.goodsId});
    replaceLevelPrices(db, c.goodsId, rows);
    QString log = QStringLiteral("商品调价：%1（%2），售价%3，折扣%4")
                      .arg(c.goodsId, nameOf(db, c.goodsId), c.salePrice.toString(2), c.ownRate.toString(2));
    if (c.offerOn)
        log += QStringLiteral("，特价%1（%2至%3）")
                   .arg(c.offerPrice.toString(2), c.offerFirstDay, c.offerLastDay);
    return log + QStringLiteral("，") + levelSummary(rows);
}

} // namespace vs::server::goods
