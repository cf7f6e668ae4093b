// Goods and stock: the goods editor and import (Update_Good), units and sorts, the price
// adjustment with its level prices (Update_Sptj), purchases (Update_Good_Cgjh) and returns to
// supplier (Update_Good_Cgth). Each call is one transaction with its Log_Work row; a refusal
// answers 1 with the reason in Result_Str and leaves the database as it was.

#include "common/callerinput.h"
#include "server/core/methodsupport.h"
#include "server/goods/goodsrecord.h"
#include "server/goods/stockmoves.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"

#include <QStringList>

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

} // namespace

void registerGoodsMethods(MethodTable& t) {
    t.add(addGoodUnit);
    t.add(updateGoodSort);
    t.add(updateGood);
    t.add(updateSptj);
    t.add(updateGoodCgjh);
    t.add(updateGoodCgth);
}

} // namespace vs::server
