// Points and count cards: SaveCountConsume, SaveExchange, Delete_Exchange, UpdateMemberIntegral.
// Each call is one transaction with its Log_Work row. The three counter methods answer with a
// number only: 0 when done, a negative refusal code when refused (nothing changed). Delete_Exchange
// answers 1 with the reason in Result_Str.

#include "common/callerinput.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/points/countconsume.h"
#include "server/points/exchange.h"
#include "server/points/pointsadjust.h"
#include "server/rules/refusal.h"

namespace vs::server {

namespace {

// withCode for work that returns the log text, logged under the operator.
template <typename Work>
std::int32_t withLoggedCode(CallContext& ctx, const QString& operatorName, Work&& work) {
    return withCode(ctx, [&] { writeWorkLog(ctx.db, work(), operatorName); });
}

// The uses left are worked out here from the card, not taken from the counter (ASycs).
std::int32_t saveCountConsume(CallContext& ctx, args::SaveCountConsume& a) {
    points::CountConsumption c;
    c.card = a.AM_ID.trimmed();
    c.operatorName = operatorFor(ctx, a.ACzy);
    c.subCard = a.AC_M_ID.trimmed();
    c.remark = a.ABz;
    c.branch = a.AC_Name;
    c.uses = a.AAmount;
    return withLoggedCode(ctx, c.operatorName, [&] {
        return points::consumeUses(ctx.db, c, QDateTime::currentDateTime()).logText;
    });
}

// V holds the gift lines.
std::int32_t saveExchange(CallContext& ctx, args::SaveExchange& a) {
    const QString card = a.AMID.trimmed(), operatorName = operatorFor(ctx, a.ACzy);
    const RemoteVariant& v = a.V;
    return withLoggedCode(ctx, operatorName, [&] {
        const points::ExchangeOrder order =
            points::exchangeOrderFromPacket(card, operatorName, v.isPacket() ? v.packet() : DataSet());
        return withCallerFigures([&] {
                   return points::exchangeGifts(ctx.db, order, points::shopAllowsNegativeStock(ctx.db));
               })
            .logText;
    });
}

std::int32_t deleteExchange(CallContext& ctx, args::Delete_Exchange& a) {
    return withReason(ctx, a.Result_Str, RefusalResult::Failed, [&] {
        writeWorkLog(ctx.db, points::deleteExchange(ctx.db, a.id), operatorFor(ctx, QString()));
    });
}

std::int32_t updateMemberIntegral(CallContext& ctx, args::UpdateMemberIntegral& a) {
    const points::PointsAdjustment adjustment{a.AMID.trimmed(), operatorFor(ctx, a.ACzy), a.ABz, a.AAmount};
    return withLoggedCode(ctx, adjustment.operatorName,
                          [&] { return points::adjustPoints(ctx.db, adjustment); });
}

} // namespace

void registerPointsMethods(MethodTable& t) {
    t.add(saveCountConsume);
    t.add(saveExchange);
    t.add(deleteExchange);
    t.add(updateMemberIntegral);
}

} // namespace vs::server
