// Points and count cards: SaveCountConsume, SaveExchange, Delete_Exchange, UpdateMemberIntegral.
// Each call is one transaction with its Log_Work row. The three counter methods answer with a
// number only: 0 when done, a negative refusal code when refused (nothing changed). Delete_Exchange
// answers 1 with the reason in Result_Str.

#include "server/core/methodsupport.h"
#include "server/core/methodtable.h"
#include "server/members/refusal.h"
#include "server/points/countconsume.h"
#include "server/points/exchange.h"
#include "server/points/pointsadjust.h"

namespace vs::server {

namespace {

// withCode for work that returns the log text, logged under the operator.
template <typename Work>
WireValue withLoggedCode(CallContext& ctx, const QString& operatorName, Work&& work) {
    return withCode(ctx, [&] { writeWorkLog(ctx.db, work(), operatorName); });
}

// SaveCountConsume(AM_ID, ACzy, AC_M_ID, ABz, AMC, AHylx, AC_Name, AAmount, ASycs, APrintFlag):
// the uses left are worked out here from the card, not taken from the counter.
WireValue saveCountConsume(CallContext& ctx, Args& a) {
    points::CountConsumption c;
    c.card = a.text(0).trimmed();
    c.operatorName = operatorFor(ctx, a.text(1));
    c.subCard = a.text(2).trimmed();
    c.remark = a.text(3);
    c.branch = a.text(6);
    c.uses = a.number(7);
    return withLoggedCode(ctx, c.operatorName, [&] {
        return points::consumeUses(ctx.db, c, QDateTime::currentDateTime()).logText;
    });
}

// SaveExchange(AMID, ACzy, V): V holds the gift lines.
WireValue saveExchange(CallContext& ctx, Args& a) {
    const QString card = a.text(0).trimmed(), operatorName = operatorFor(ctx, a.text(1));
    RemoteVariant& v = a.variant(2);
    return withLoggedCode(ctx, operatorName, [&] {
        const points::ExchangeOrder order =
            points::exchangeOrderFromPacket(card, operatorName, v.isPacket() ? v.packet() : DataSet());
        return points::exchangeGifts(ctx.db, order, points::shopAllowsNegativeStock(ctx.db)).logText;
    });
}

// Delete_Exchange(var Result_Str, id)
WireValue deleteExchange(CallContext& ctx, Args& a) {
    const QString id = a.text(1);
    return withReason(ctx, a, RefusalResult::Failed, [&] {
        writeWorkLog(ctx.db, points::deleteExchange(ctx.db, id), operatorFor(ctx, QString()));
    });
}

// UpdateMemberIntegral(AMID, AMC, ACzy, ABz, AAmount, ASyjf, APrintFlag)
WireValue updateMemberIntegral(CallContext& ctx, Args& a) {
    const points::PointsAdjustment adjustment{a.text(0).trimmed(), operatorFor(ctx, a.text(2)), a.text(3),
                                              a.int32(4)};
    return withLoggedCode(ctx, adjustment.operatorName,
                          [&] { return points::adjustPoints(ctx.db, adjustment); });
}

} // namespace

void registerPointsMethods(MethodTable& t) {
    t.add(MethodId::SaveCountConsume, saveCountConsume);
    t.add(MethodId::SaveExchange, saveExchange);
    t.add(MethodId::Delete_Exchange, deleteExchange);
    t.add(MethodId::UpdateMemberIntegral, updateMemberIntegral);
}

} // namespace vs::server
