// The lists a counter may keep on the server while it rings up a member: the sale list
// (AddConsumList, UpdateConsumListByID, DeleteConsumListByID, ClearConsumList, read back with
// GetXfxm) and the gift list (AddExchangeList, DeleteExchangeById, ClearExchange). A list belongs to
// one member and one operator: the operator signed in on the calling client, else the one the call
// names. A line is changed or removed only by its own operator.
//
// They answer with a number only: 0 when done (AddConsumList and AddExchangeList: the new line's
// id, above 0), a negative vs::Refusal when refused, nothing changed.

#include "common/callerinput.h"
#include "common/refusals.h"
#include "server/checkout/salelist.h"
#include "server/core/methodsupport.h"
#include "server/core/sessions.h"
#include "server/goods/stockmoves.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"
#include "server/points/giftlist.h"
#include "server/rules/refusal.h"


namespace vs::server {

namespace {

using members::Refused;

// Runs work in one transaction; its number, or the refusal's code (its reason to the server's log).
template <typename Work> std::int32_t numberOf(CallContext& ctx, Work&& work) {
    return withLoggedCode(ctx, [&] { return withCallerFigures(work); });
}

// The operator whose lines a call by id may touch: the one signed in here (any, when none is).
QString signedInOrAny(const CallContext& ctx) {
    return ctx.sessions.operatorOf(ctx.clientId);
}

// s1 the card, s2 the operator, s3 the goods; d1 the list price, d2 the rate, d3 the quantity,
// d4 the price charged, d5 the goods' cost price.
std::int32_t addConsumList(CallContext& ctx, args::AddConsumList& a) {
    checkout::ListLine line;
    line.member = a.s1.trimmed();
    line.operatorName = operatorFor(ctx, a.s2.trimmed());
    line.goodsId = a.s3.trimmed();
    line.price = callerMoney(a.d1);
    line.rebate = a.d2;
    line.quantity = withCallerFigures([&] { return goods::thousandths(a.d3); });
    line.memberPrice = callerMoney(a.d4);
    line.unitCost = callerMoney(a.d5);
    return numberOf(ctx, [&] { return checkout::addListLine(ctx.db, line); });
}

std::int32_t updateConsumListById(CallContext& ctx, args::UpdateConsumListByID& a) {
    checkout::ListLineChange c;
    c.id = a.AID;
    c.operatorName = signedInOrAny(ctx);
    c.price = callerMoney(a.APrice);
    c.rebate = a.ARebate;
    c.quantity = withCallerFigures([&] { return goods::thousandths(a.AAmount); });
    c.memberPrice = callerMoney(a.AMPrice);
    return numberOf(ctx, [&] {
        checkout::changeListLine(ctx.db, c);
        return kMethodOk;
    });
}

std::int32_t deleteConsumListById(CallContext& ctx, args::DeleteConsumListByID& a) {
    return numberOf(ctx, [&] {
        checkout::removeListLine(ctx.db, a.AID, signedInOrAny(ctx));
        return kMethodOk;
    });
}

std::int32_t clearConsumList(CallContext& ctx, args::ClearConsumList& a) {
    return numberOf(ctx, [&] {
        checkout::clearList(ctx.db, a.AMID.trimmed(), operatorFor(ctx, a.ACzy.trimmed()));
        return kMethodOk;
    });
}

// Res: the member's sale list of the operator as the sale dialog's lines packet, with each
// line's id first.
std::int32_t getXfxm(CallContext& ctx, args::GetXfxm& a) {
    return answerRows(a.Res, [&] {
        return checkout::listLines(ctx.db, a.AMID.trimmed(), operatorFor(ctx, a.ACzy.trimmed()));
    });
}

// s1 the goods, d1 the quantity, d2 the points the counter expects (the goods' points per unit
// decide), s2 the card, s3 the operator, d3 the cost price the counter shows (the goods' own is
// kept), s4 the remark.
std::int32_t addExchangeList(CallContext& ctx, args::AddExchangeList& a) {
    points::GiftListLine line;
    line.goodsId = a.s1.trimmed();
    line.quantity = a.d1;
    line.member = a.s2.trimmed();
    line.operatorName = operatorFor(ctx, a.s3.trimmed());
    line.remark = a.s4;
    return numberOf(ctx, [&] { return points::addGiftLine(ctx.db, line); });
}

std::int32_t deleteExchangeById(CallContext& ctx, args::DeleteExchangeById& a) {
    return numberOf(ctx, [&] {
        points::removeGiftLine(ctx.db, a.AID, signedInOrAny(ctx));
        return kMethodOk;
    });
}

std::int32_t clearExchange(CallContext& ctx, args::ClearExchange& a) {
    return numberOf(ctx, [&] {
        points::clearGiftList(ctx.db, a.AMID.trimmed(), operatorFor(ctx, a.ACzy.trimmed()));
        return kMethodOk;
    });
}

} // namespace

void registerListMethods(MethodTable& t) {
    t.add(addConsumList);
    t.add(updateConsumListById);
    t.add(deleteConsumListById);
    t.add(clearConsumList);
    t.add(getXfxm);
    t.add(addExchangeList);
    t.add(deleteExchangeById);
    t.add(clearExchange);
}

} // namespace vs::server
