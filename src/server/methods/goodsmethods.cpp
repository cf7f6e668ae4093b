// Goods and stock: the goods editor and import (Update_Good), units and sorts, the price
// adjustment with its level prices (Update_Sptj), purchases (Update_Good_Cgjh) and returns to
// supplier (Update_Good_Cgth). Each call is one transaction with its Log_Work row; a refusal
// answers 1 with the reason in Result_Str and leaves the database as it was.

#include "server/core/methodsupport.h"
#include "server/core/methodtable.h"
#include "server/goods/goodsrecord.h"
#include "server/goods/stockmoves.h"
#include "server/members/refusal.h"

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

// Update_Good(var Result_Str, Good)
WireValue updateGood(CallContext& ctx, Args& a) {
    return withLoggedReason(ctx, a, [&] {
        goods::GoodsRecord g = goods::goodsFromPacket(packetArg(a, 1, QStringLiteral("商品资料")));
        g.operatorName = operatorFor(ctx, g.operatorName);
        return Done{goods::saveGoods(ctx.db, g), g.operatorName};
    });
}

// Update_Good_Sort(var Result_Str, Good_Sort): the whole edited list of sorts.
WireValue updateGoodSort(CallContext& ctx, Args& a) {
    return withLoggedReason(ctx, a, [&] {
        DataSet list = packetArg(a, 1, QStringLiteral("商品类别"));
        QStringList sorts;
        for (list.first(); !list.eof(); list.next())
            sorts << list.field(u"G_Sort").asString();
        return Done{goods::replaceSorts(ctx.db, sorts), operatorFor(ctx, QString())};
    });
}

// AddGood_Unit(AUnit): the editor calls it before every save and ignores the result.
WireValue addGoodUnit(CallContext& ctx, Args& a) {
    const QString unit = a.text(0).trimmed();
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

// Update_Sptj(var Result_Str, Good, Good_Mx): prices of one goods and its level prices.
WireValue updateSptj(CallContext& ctx, Args& a) {
    return withLoggedReason(ctx, a, [&] {
        DataSet levels = a.variant(2).isPacket() ? a.variant(2).packet() : DataSet();
        const goods::PriceChange c =
            goods::priceChangeFromPackets(packetArg(a, 1, QStringLiteral("商品价格")), levels);
        return Done{goods::applyPriceChange(ctx.db, c), operatorFor(ctx, QString())};
    });
}

// Update_Good_Cgjh(var Result_Str, Good) and Update_Good_Cgth(var Result_Str, Good, MinusStock)
WireValue bookStock(CallContext& ctx, Args& a, goods::MoveKind kind, bool allowNegative) {
    return withLoggedReason(ctx, a, [&] {
        goods::StockOrder o = goods::stockOrderFromPacket(packetArg(a, 1, QStringLiteral("商品明细")), kind);
        o.operatorName = operatorFor(ctx, o.operatorName);
        o.allowNegativeStock = allowNegative;
        return Done{goods::bookStockOrder(ctx.db, o), o.operatorName};
    });
}

WireValue updateGoodCgjh(CallContext& ctx, Args& a) {
    return bookStock(ctx, a, goods::MoveKind::Purchase, false);
}

WireValue updateGoodCgth(CallContext& ctx, Args& a) {
    return bookStock(ctx, a, goods::MoveKind::Return, a.flag(2));
}

} // namespace

void registerGoodsMethods(MethodTable& t) {
    t.add(MethodId::AddGood_Unit, addGoodUnit);
    t.add(MethodId::Update_Good_Sort, updateGoodSort);
    t.add(MethodId::Update_Good, updateGood);
    t.add(MethodId::Update_Sptj, updateSptj);
    t.add(MethodId::Update_Good_Cgjh, updateGoodCgjh);
    t.add(MethodId::Update_Good_Cgth, updateGoodCgth);
}

} // namespace vs::server
