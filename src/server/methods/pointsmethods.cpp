// Points and count cards: SaveCountConsume, SaveExchange, Delete_Exchange, UpdateMemberIntegral.
// Each call is one transaction with its Log_Work row. The three counter methods answer with a
// number only: 0 when done, a negative refusal code when refused (nothing changed). Delete_Exchange
// answers 1 with the reason in Result_Str.

#include "server/core/methodtable.h"
#include "server/core/sessions.h"
#include "server/core/worklog.h"
#include "server/members/refusal.h"
#include "server/points/countconsume.h"
#include "server/points/exchange.h"
#include "server/points/pointsadjust.h"

namespace vs::server {

namespace {

using members::Refused;

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = 1;

// The operator named in the log: the one signed in on this client, else the one the call names.
QString operatorFor(const CallContext& ctx, const QString& named) {
    const QString signedIn = ctx.sessions.operatorOf(ctx.clientId);
    return signedIn.isEmpty() ? named : signedIn;
}

// Runs work (which returns the log text) in one transaction and logs it under the operator.
// A refusal answers its code; a database failure is raised, so the counter shows its text.
template <typename Work> WireValue withCode(CallContext& ctx, const QString& operatorName, Work&& work) {
    try {
        db::Transaction t(ctx.db);
        writeWorkLog(ctx.db, work(), operatorName);
        t.commit();
        return kOk;
    } catch (const Refused& e) {
        return std::int32_t(e.code());
    }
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
    return withCode(ctx, c.operatorName,
                    [&] { return points::consumeUses(ctx.db, c, QDateTime::currentDateTime()).logText; });
}

// SaveExchange(AMID, ACzy, V): V holds the gift lines.
WireValue saveExchange(CallContext& ctx, Args& a) {
    const QString card = a.text(0).trimmed(), operatorName = operatorFor(ctx, a.text(1));
    RemoteVariant& v = a.variant(2);
    return withCode(ctx, operatorName, [&] {
        const points::ExchangeOrder order =
            points::exchangeOrderFromPacket(card, operatorName, v.isPacket() ? v.packet() : DataSet());
        return points::exchangeGifts(ctx.db, order, points::shopAllowsNegativeStock(ctx.db)).logText;
    });
}

// Delete_Exchange(var Result_Str, id)
WireValue deleteExchange(CallContext& ctx, Args& a) {
    const QString id = a.text(1);
    try {
        db::Transaction t(ctx.db);
        writeWorkLog(ctx.db, points::deleteExchange(ctx.db, id), operatorFor(ctx, QString()));
        t.commit();
        a.set(0, QString());
        return kOk;
    } catch (const Refused& e) {
        a.set(0, e.reason());
        return kFailed;
    } catch (const db::DatabaseError& e) {
        a.set(0, QString::fromUtf8(e.what()));
        return kFailed;
    }
}

// UpdateMemberIntegral(AMID, AMC, ACzy, ABz, AAmount, ASyjf, APrintFlag)
WireValue updateMemberIntegral(CallContext& ctx, Args& a) {
    const points::PointsAdjustment adjustment{a.text(0).trimmed(), operatorFor(ctx, a.text(2)), a.text(3),
                                              a.int32(4)};
    return withCode(ctx, adjustment.operatorName, [&] { return points::adjustPoints(ctx.db, adjustment); });
}

} // namespace

void registerPointsMethods(MethodTable& t) {
    t.add(MethodId::SaveCountConsume, saveCountConsume);
    t.add(MethodId::SaveExchange, saveExchange);
    t.add(MethodId::Delete_Exchange, deleteExchange);
    t.add(MethodId::UpdateMemberIntegral, updateMemberIntegral);
}

} // namespace vs::server
