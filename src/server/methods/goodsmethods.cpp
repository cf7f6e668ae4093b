// Goods and stock: the goods editor and import (Update_Good), units and sorts, the price
// adjustment with its level prices (Update_Sptj), purchases (Update_Good_Cgjh) and returns to
// supplier (Update_Good_Cgth). Each call is one transaction with its Log_Work row; a refusal
// answers 1 with the reason in Result_Str and leaves the database as it was.
//
// The typed methods that answer with a number (AddGoodsInfo, UpdateGoodsByID, DeleteGoodsByID,
// PurchaseGoods, ReturGoods) run the same rules, need the goods right of their action and answer
// a refusal as a negative code, its reason going to the server's log. The lists (goods, sorts,
// units) take a caller's condition only when it is one condition and nothing more.

#include "common/callerinput.h"
#include "common/datetext.h"
#include "common/refusals.h"
#include "common/walkin.h"
#include "server/checkout/billlines.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/goods/goodsrecord.h"
#include "server/goods/stockmoves.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"
#include "server/points/exchange.h"
#include "server/rules/refusal.h"

#include <QDate>
#include <QStringList>
#include <cmath>
#include <limits>

namespace vs::server {

namespace {

using members::Refused;

constexpr std::int32_t kOk = kMethodOk;
constexpr std::int32_t kFailed = kMethodFailed;

// What withLoggedReason writes to Log_Work.
struct Done {
    QString log, operatorName;
};

std::int32_t updateGood(CallContext& ctx, args::Update_Good& a) {
    return withLoggedReason(ctx, a.Result_Str, [&] {
        goods::GoodsRecord g = goods::goodsFromPacket(packetArg(a.Good, QStringLiteral("商品资料")));
        g.operatorName = operatorFor(ctx, g.operatorName);
        return Done{goods::saveGoods(ctx.db, g), g.operatorName};
    });
}

// Good_Sort is the whole edited list of sorts.
std::int32_t updateGoodSort(CallContext& ctx, args::Update_Good_Sort& a) {
    return withLoggedReason(ctx, a.Result_Str, [&] {
        DataSet list = packetArg(a.Good_Sort, QStringLiteral("商品类别"));
        const PacketRow r(list);
        r.require(u"G_Sort");
        QStringList sorts;
        for (list.first(); !list.eof(); list.next())
            sorts << r.text(u"G_Sort");
        return Done{goods::replaceSorts(ctx.db, sorts), operatorFor(ctx, QString())};
    });
}

// The editor calls it before every save and ignores the result.
std::int32_t addGoodUnit(CallContext& ctx, args::AddGood_Unit& a) {
    const QString unit = a.AUnit.trimmed();
    try {
        db::Transaction t(ctx.db);
        if (goods::addUnit(ctx.db, unit))
            writeWorkLog(ctx.db, QStringLiteral("增加商品单位：%1").arg(unit), operatorFor(ctx, QString()));
        t.commit();
        return kOk;
    } catch (const db::DatabaseError&) {
        return kFailed;
    }
}

// Good holds the prices of one goods, Good_Mx its level prices.
std::int32_t updateSptj(CallContext& ctx, args::Update_Sptj& a) {
    return withLoggedReason(ctx, a.Result_Str, [&] {
        DataSet levels = a.Good_Mx.isPacket() ? a.Good_Mx.packet() : DataSet();
        const goods::PriceChange c =
            goods::priceChangeFromPackets(packetArg(a.Good, QStringLiteral("商品价格")), levels);
        return Done{goods::applyPriceChange(ctx.db, c), operatorFor(ctx, QString())};
    });
}

// A purchase or a return to the supplier: Good holds its lines.
template <typename Order>
std::int32_t bookStock(CallContext& ctx, Order& a, goods::MoveKind kind, bool allowNegative) {
    return withLoggedReason(ctx, a.Result_Str, [&] {
        goods::StockOrder o =
            goods::stockOrderFromPacket(packetArg(a.Good, QStringLiteral("商品明细")), kind);
        o.operatorName = operatorFor(ctx, o.operatorName);
        o.allowNegativeStock = allowNegative;
        return Done{withCallerFigures([&] { return goods::bookStockOrder(ctx.db, o); }), o.operatorName};
    });
}

std::int32_t updateGoodCgjh(CallContext& ctx, args::Update_Good_Cgjh& a) {
    return bookStock(ctx, a, goods::MoveKind::Purchase, false);
}

std::int32_t updateGoodCgth(CallContext& ctx, args::Update_Good_Cgth& a) {
    return bookStock(ctx, a, goods::MoveKind::Return, a.MinusStock);
}

// ---- the typed goods methods (a number for an answer) ------------------------------------------

// Runs work in one transaction and logs what it answers ({log, operatorName}; no row for an empty
// log): 0 when done; a refusal answers its code (a goods rule's reason as GoodsRefused), its reason
// to the server's log.
template <typename Work> std::int32_t numbered(CallContext& ctx, Work&& work) {
    return withLoggedCode(
        ctx,
        [&] {
            const Done done = work();
            if (!done.log.isEmpty()) writeWorkLog(ctx.db, done.log, done.operatorName);
        },
        std::int32_t(Refusal::GoodsRefused));
}

// Points per unit as a whole number; anything else is refused.
int wholePoints(double value, const QString& what) {
    if (!std::isfinite(value) || value != std::floor(value) || value < 0 ||
        value > double(std::numeric_limits<std::int32_t>::max()))
        throw Refused(members::kRefusedWithText, QStringLiteral("%1必须是不小于0的整数！").arg(what));
    return int(value);
}

// The fields that AddGoodsInfo and UpdateGoodsByID both carry, over the record g.
template <typename A> goods::GoodsRecord withTypedFields(goods::GoodsRecord g, const A& a) {
    g.sort = a.G_Sort.trimmed();
    g.name = a.G_Name.trimmed();
    g.unit = a.G_Unit.trimmed();
    g.remark = a.G_Bz;
    g.barcode = a.G_TM.trimmed();
    g.kind = a.Stock_State;
    g.purchasePrice = callerMoney(a.P_Price);
    g.salePrice = callerMoney(a.S_Price);
    g.ownRate = callerMoney(a.S_Rebate);
    g.offerOn = a.Price_State;
    g.offerPrice = callerMoney(a.Special_offer);
    g.offerFirstDay = a.Date_Time1.trimmed();
    g.offerLastDay = a.Date_Time2.trimmed();
    g.specialPoints = a.Special_Goods;
    g.pointsPerUnit = g.specialPoints ? wholePoints(a.G_Integral, QStringLiteral("特殊商品积分")) : 0;
    g.exchangeable = a.Exchange_State;
    g.exchangePoints = g.exchangeable ? wholePoints(a.E_Integral, QStringLiteral("兑换积分")) : 0;
    if (g.kind == 2) g.timedRate = g.salePrice; // a timed goods' sale price is its rate
    return g;
}

std::int32_t addGoodsInfo(CallContext& ctx, args::AddGoodsInfo& a) {
    return numbered(ctx, [&] {
        requireRight(ctx, RightArea::Goods, rights::kAddGoods);
        goods::GoodsRecord g = withTypedFields(goods::GoodsRecord{}, a);
        g.isNew = true;
        g.id = a.G_id.trimmed();
        g.openingStock = a.S_Amount;
        g.costPrice = callerMoney(a.Cost_Price);
        g.operatorName = operatorFor(ctx, a.Czy);
        return Done{goods::saveGoods(ctx.db, g), g.operatorName};
    });
}

// Stock and cost price change only through movements, so S_Amount and Cost_Price are not taken;
// the enabled state, purchase limit and timing rule, which the call does not carry, stay.
std::int32_t updateGoodsById(CallContext& ctx, args::UpdateGoodsByID& a) {
    return numbered(ctx, [&] {
        requireRight(ctx, RightArea::Goods, rights::kEditGoods);
        goods::GoodsRecord g = withTypedFields(goods::storedGoods(ctx.db, a.A_ID.trimmed()), a);
        if (g.kind != 2) g.timedRule = 0;
        g.operatorName = operatorFor(ctx, a.ACzy);
        return Done{goods::saveGoods(ctx.db, g), g.operatorName};
    });
}

std::int32_t deleteGoodsById(CallContext& ctx, args::DeleteGoodsByID& a) {
    return numbered(ctx, [&] {
        requireRight(ctx, RightArea::Goods, rights::kDeleteGoods);
        return Done{goods::deleteGoods(ctx.db, a.AG_ID.trimmed()), operatorFor(ctx, QString())};
    });
}

bool isHaveStockChange(CallContext& ctx, args::IsHaveStockChange& a) {
    return goods::hasStockMovements(ctx.db, a.AG_ID.trimmed());
}

// A purchase or a return to the supplier from the typed methods: V holds the lines. A return
// below zero stock follows the shop's MinusStock.
template <typename Order> std::int32_t bookTypedStock(CallContext& ctx, Order& a, goods::MoveKind kind) {
    return numbered(ctx, [&] {
        requireRight(ctx, RightArea::Goods,
                     kind == goods::MoveKind::Purchase ? rights::kPurchase : rights::kReturnGoods);
        goods::StockOrder o = goods::stockOrderFromPacket(packetArg(a.V, QStringLiteral("商品明细")), kind);
        o.operatorName = operatorFor(ctx, a.AOperator.isEmpty() ? o.operatorName : a.AOperator);
        o.allowNegativeStock = ctx.db.scalar("select MinusStock from Sys_Setup").toLongLong() != 0;
        return Done{withCallerFigures([&] { return goods::bookStockOrder(ctx.db, o); }), o.operatorName};
    });
}

std::int32_t purchaseGoods(CallContext& ctx, args::PurchaseGoods& a) {
    return bookTypedStock(ctx, a, goods::MoveKind::Purchase);
}

std::int32_t returGoods(CallContext& ctx, args::ReturGoods& a) {
    return bookTypedStock(ctx, a, goods::MoveKind::Return);
}

QString getAutoId(CallContext& ctx, args::GetAutoID&) {
    return goods::nextGoodsCode(ctx.db);
}

std::int32_t addGoodSort(CallContext& ctx, args::AddGood_Sort& a) {
    const QString sort = a.ASort.trimmed();
    return numbered(ctx, [&] {
        const bool added = goods::addSort(ctx.db, sort);
        return Done{added ? QStringLiteral("增加商品类别：%1").arg(sort) : QString(),
                    operatorFor(ctx, QString())};
    });
}

std::int32_t updateGoodUnitFrequency(CallContext& ctx, args::UpdateGood_Unit_FreByName& a) {
    try {
        db::Transaction t(ctx.db);
        goods::countUnitUse(ctx.db, a.AUnintName.trimmed());
        t.commit();
        return kOk;
    } catch (const db::DatabaseError&) {
        return kFailed;
    }
}

// ---- lists ------------------------------------------------------------------------------------

// The list's own select with the caller's condition (one condition only) after it.
DataSet listWhere(CallContext& ctx, const QString& select, const QString& condition, const QString& order) {
    requireConditionOnly(condition);
    QString sql = select;
    if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" and (") + condition + u')';
    return runClientQuery(ctx.db, sql + QStringLiteral(" order by ") + order);
}

std::int32_t getGoodSortInfo(CallContext& ctx, args::GetGood_SortInfo& a) {
    return answerRows(a.v1, [&] {
        return listWhere(ctx, QStringLiteral("select G_Sort from Goods_Sort where 0=0"), a.AWhere,
                         QStringLiteral("G_Sort"));
    });
}

std::int32_t getGoodUnitInfo(CallContext& ctx, args::GetGood_UnitInfo& a) {
    return answerRows(a.v1, [&] {
        return listWhere(ctx, QStringLiteral("select G_Unit,Frequency from Goods_Unit where 0=0"), a.AWhere,
                         QStringLiteral("Frequency desc,G_Unit"));
    });
}

// Which goods GetGoodsInfo lists.
enum class GoodsSelection { All = 0, ForSale = 1, ForExchange = 2, ForPurchase = 3 };
constexpr int kGoodsPageRows = 100;

QString selectionCondition(std::int32_t flag) {
    switch (GoodsSelection(flag)) {
    case GoodsSelection::All:
        return {};
    case GoodsSelection::ForSale:
        return QStringLiteral(" and G_State<>0");
    case GoodsSelection::ForExchange:
        return QStringLiteral(" and G_State<>0 and Exchange_State<>0");
    case GoodsSelection::ForPurchase:
        return QStringLiteral(" and G_State<>0 and Stock_State=0");
    }
    throw Refused(Refusal::InvalidValue, refusalText(int(Refusal::InvalidValue)));
}

// Rows [first, first + count) of the answer.
DataSet rowsOf(const DataSet& all, int first, int count) {
    DataSet page(all.fields());
    for (int r = first; r < std::min(all.rowCount(), first + count); ++r) {
        std::vector<QVariant> values;
        for (int c = 0; c < all.fieldCount(); ++c)
            values.push_back(all.value(r, c));
        page.appendRowValues(std::move(values));
    }
    return page;
}

// Adds Member_Price: what the member pays for one unit today, by the counter's pricing.
DataSet withMemberPrices(CallContext& ctx, DataSet goodsRows, const QString& memberId) {
    DataSet m = ctx.db.query("select C_R_Name from Member where M_id=?", {memberId});
    if (m.isEmpty()) throw Refused(Refusal::UnknownCard, refusalText(int(Refusal::UnknownCard)));
    // The walk-in customer pays list prices (and special offers): he has no level to price him.
    const bool walkIn = memberId == kWalkInCard;
    const QString level = m.field(0).asString();
    const QVariant rate = ctx.db.scalar("select C_Rebate from Rebate_Card where C_R_Name=?", {level});
    const Currency levelRate =
        walkIn || rate.isNull() ? Currency::fromYuan(1) : Currency::fromDouble(rate.toDouble());
    QList<FieldDef> fields = goodsRows.fields();
    fields.push_back({QStringLiteral("Member_Price"), FieldType::Currency, 0});
    DataSet out(fields);
    const QDate today = QDate::currentDate();
    for (goodsRows.first(); !goodsRows.eof(); goodsRows.next()) {
        pricing::GoodsPrice g;
        g.listPrice = goodsRows.field(u"S_Price").asCurrency();
        g.ownRate = goodsRows.field(u"S_Rebate").isNull() ? Currency::fromYuan(1)
                                                          : goodsRows.field(u"S_Rebate").asCurrency();
        g.offerOn = goodsRows.field(u"Price_State").asBoolean();
        g.offerPrice = goodsRows.field(u"Special_offer").asCurrency();
        g.offerFirstDay = goodsRows.field(u"Date_Time1").asString();
        g.offerLastDay = goodsRows.field(u"Date_Time2").asString();
        const QString id = goodsRows.field(u"G_id").asString();
        const pricing::LinePrice p = pricing::priceLine(
            g, levelRate, walkIn ? std::nullopt : goods::levelPriceOf(ctx.db, level, id), today);
        std::vector<QVariant> values;
        for (int c = 0; c < goodsRows.fieldCount(); ++c)
            values.push_back(goodsRows.value(goodsRows.recNo(), c));
        values.push_back(QVariant::fromValue(p.unitPrice));
        out.appendRowValues(std::move(values));
    }
    return out;
}

constexpr const char* kCostFields[] = {"P_Price", "Cost_Price"};

// The goods list: the goods ASelectFlag selects (0 all, 1 for sale, 2 for exchange, 3 for
// purchase) that meet AWhere, by code; APageNum 0 answers them all, n ≥ 1 the n-th hundred.
// Naming a member (AMID) adds what he pays for one unit today. Purchase and cost prices are left
// out for an operator without 查看进价或成本价.
std::int32_t getGoodsInfo(CallContext& ctx, args::GetGoodsInfo& a) {
    return answerRows(a.v1, [&] {
        if (a.APageNum < 0) throw Refused(Refusal::InvalidValue, refusalText(int(Refusal::InvalidValue)));
        DataSet rows = listWhere(
            ctx, QStringLiteral("select * from Goods where 0=0") + selectionCondition(a.ASelectFlag),
            a.AWhere, QStringLiteral("G_id"));
        if (a.APageNum > 0)
            rows = rowsOf(rows,
                          int(std::min<std::int64_t>(std::int64_t(a.APageNum - 1) * kGoodsPageRows,
                                                     std::numeric_limits<int>::max())),
                          kGoodsPageRows);
        const QString member = a.AMID.trimmed();
        if (!member.isEmpty()) rows = withMemberPrices(ctx, rows, member);
        if (!callerHolds(ctx, RightArea::Goods, rights::kSeeCost)) rows = withoutFields(rows, kCostFields);
        return rows;
    });
}

// Whether the level prices this goods its own way: iRes the mode (0 a level discount, 1 a level
// price; 2 none) and Rebate the discount factor or the price.
bool isHaveGradeRebate(CallContext& ctx, args::IsHaveGradeRebateByCRNameAndGID& a) {
    const auto p = goods::levelPriceOf(ctx.db, a.ACRName.trimmed(), a.GID.trimmed());
    if (!p) {
        a.iRes = std::int32_t(pricing::LevelMode::None);
        a.Rebate = 1.0;
        return false;
    }
    a.iRes = p->mode;
    a.Rebate = p->mode == int(pricing::LevelMode::Discount) ? p->rate.toDouble() : p->price.toDouble();
    return true;
}

// ---- stock for the lists a counter keeps on the server ------------------------------------------

// Runs a stock check: true when it passes; false with the reason in iRes when it refuses.
template <typename Check> bool stockAnswer(QString& iRes, Check&& check) {
    try {
        check();
        iRes.clear();
        return true;
    } catch (const Refused& e) {
        iRes = e.reason();
        return false;
    }
}

// Whether the stock covers the member's sale list of the operator (Consume_List), summed per goods,
// as the sale itself will check it; the shop's MinusStock lets any quantity pass.
bool checkSaleListStock(CallContext& ctx, args::CheckStock& a) {
    return stockAnswer(a.iRes, [&] {
        DataSet rows =
            ctx.db.query("select G_id,Amount from Consume_List where M_id=? and U_Name=? order by id",
                         {a.AM_Id.trimmed(), operatorFor(ctx, a.ACzy.trimmed())});
        std::vector<checkout::SaleLine> lines;
        for (rows.first(); !rows.eof(); rows.next()) {
            checkout::SaleLine line;
            line.goodsId = rows.field(u"G_id").asString();
            line.quantity = goods::thousandths(rows.field(u"Amount").asFloat());
            lines.push_back(line);
        }
        const checkout::GoodsOfLines stocked = checkout::readLineGoods(ctx.db, lines);
        if (!points::shopAllowsNegativeStock(ctx.db)) checkout::checkStock(stocked, lines);
    });
}

// The same for the member's gift list of the operator (Exchange_List), as the exchange checks it.
bool checkGiftListStock(CallContext& ctx, args::CheckStock2& a) {
    return stockAnswer(a.iRes, [&] {
        points::ExchangeOrder order;
        order.card = a.AM_Id.trimmed();
        order.operatorName = operatorFor(ctx, a.ACzy.trimmed());
        DataSet rows = ctx.db.query(
            "select G_id,Exchange_Amount from Exchange_List where M_id=? and U_Name=? order by id",
            {order.card, order.operatorName});
        for (rows.first(); !rows.eof(); rows.next())
            order.lines.push_back(
                {rows.field(u"G_id").asString(), rows.field(u"Exchange_Amount").asFloat(), {}});
        points::checkGiftStock(ctx.db, order, points::shopAllowsNegativeStock(ctx.db));
    });
}

} // namespace

void registerGoodsMethods(MethodTable& t) {
    t.add(addGoodUnit);
    t.add(updateGoodSort);
    t.add(updateGood);
    t.add(updateSptj);
    t.add(updateGoodCgjh);
    t.add(updateGoodCgth);
    t.add(addGoodsInfo);
    t.add(updateGoodsById);
    t.add(deleteGoodsById);
    t.add(isHaveStockChange);
    t.add(purchaseGoods);
    t.add(returGoods);
    t.add(getAutoId);
    t.add(addGoodSort);
    t.add(updateGoodUnitFrequency);
    t.add(getGoodSortInfo);
    t.add(getGoodUnitInfo);
    t.add(getGoodsInfo);
    t.add(isHaveGradeRebate);
    t.add(checkSaleListStock);
    t.add(checkGiftListStock);
}

} // namespace vs::server
