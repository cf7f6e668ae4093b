// Sales at the counter: SaveConsume, SaveReturn, Save_Gd (held orders) and Delete_Consume.
// Each call is one transaction with its Log_Work row. SaveConsume and SaveReturn have no reason
// text to send back: a refusal answers -1 (the counter shows "服务器返回提示！") and its reason
// goes to the server's log. Save_Gd and Delete_Consume answer 1 with the reason in Result_Str.

#include "server/checkout/bills.h"
#include "server/core/methodsupport.h"
#include "server/core/methodtable.h"
#include "server/members/refusal.h"

#include <QDebug>
#include <cmath>

namespace vs::server {

namespace {

using members::Refused;

constexpr std::int32_t kOk = kMethodOk;
constexpr std::int32_t kRefusedSale = -1;
constexpr std::int32_t kFailed = kMethodFailed;

std::vector<checkout::SaleLine> linesArg(Args& a, size_t i, bool timed) {
    const RemoteVariant& v = a.variant(i);
    if (v.isNull()) return {};
    if (!v.isPacket()) throw Refused(members::kRefusedWithText, QStringLiteral("商品明细的数据格式不正确！"));
    return checkout::linesFromPacket(v.packet(), timed);
}

std::vector<checkout::SaleLine> joined(std::vector<checkout::SaleLine> a,
                                       const std::vector<checkout::SaleLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Currency moneyArg(Args& a, size_t i) {
    return Currency::fromDouble(a.number(i));
}

// Ajfje: a number of points sent as floating point.
std::int64_t pointsArg(Args& a, size_t i) {
    const double v = a.number(i);
    if (!std::isfinite(v)) throw Refused(members::kRefusedWithText, QStringLiteral("积分付款不正确！"));
    return std::llround(v);
}

// The fields SaveConsume and SaveReturn share, in the same positions.
checkout::BillHeader headerArgs(const CallContext& ctx, Args& a) {
    checkout::BillHeader h;
    h.moment = a.moment(0);
    h.operatorName = operatorFor(ctx, a.text(1));
    h.member = a.text(2).trimmed();
    h.remark = a.text(4);
    h.childCard = a.text(5).trimmed();
    h.paymentText = a.text(6);
    h.branch = a.text(9);
    return h;
}

// Runs a sale or a return in one transaction; the bill number goes to the by-reference argument.
template <typename Work> WireValue savingBill(CallContext& ctx, Args& a, size_t idArg, Work&& work) {
    try {
        db::Transaction t(ctx.db);
        const checkout::Saved s = work();
        writeWorkLog(ctx.db, s.log, s.operatorName);
        t.commit();
        a.set(idArg, s.consumeId);
        return kOk;
    } catch (const Refused& e) {
        qWarning().noquote() << ctx.method.name << QStringLiteral("拒绝：") + e.reason();
        a.set(idArg, QString());
        return kRefusedSale;
    }
}

// SaveConsume(AOptDatetime, ACzy, AM_Id, AC_B_Name, ABz, AC_M_ID, AFkfs, AC_R_Name, AMC, AC_Name,
// ATemp_ID, Axfze, AYsze, ACzk, Axj, Axyk, Ajfje, jf, ASyje, Vspxx, var Consume_id, AMsg, AShow,
// APrintFlag, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, Vjssp)
WireValue saveConsume(CallContext& ctx, Args& a) {
    return savingBill(ctx, a, 20, [&] {
        checkout::BillHeader h = headerArgs(ctx, a);
        h.heldId = a.text(10).trimmed();
        h.amount = moneyArg(a, 12);
        h.payment = {moneyArg(a, 14), moneyArg(a, 13), moneyArg(a, 15), a.money(24),
                     a.money(25),     a.money(26),     a.money(27),     pointsArg(a, 16)};
        h.points = a.number(17);
        h.remainder = moneyArg(a, 18);
        return checkout::saveSale(ctx.db, h, joined(linesArg(a, 19, false), linesArg(a, 28, true)));
    });
}

// SaveReturn(AOptDatetime, ACzy, AM_Id, AC_B_Name, ABz, AC_M_ID, AFkfs, AC_R_Name, AMC, AC_Name,
// Axfze, AYsze, ACzk, Axj, Axyk, Ajfje, jf, ASyje, AKnje, AHyjf, Adjq, AZfz, AWx, AQt, V, AMsg,
// AShow, APrintFlag, var Consume_id)
WireValue saveReturn(CallContext& ctx, Args& a) {
    return savingBill(ctx, a, 28, [&] {
        checkout::BillHeader h = headerArgs(ctx, a);
        h.amount = moneyArg(a, 11);
        h.payment = {moneyArg(a, 13), moneyArg(a, 12), moneyArg(a, 14), moneyArg(a, 20),
                     moneyArg(a, 21), moneyArg(a, 22), moneyArg(a, 23), pointsArg(a, 15)};
        h.points = a.number(16);
        h.remainder = moneyArg(a, 17);
        return checkout::saveReturn(ctx.db, h, linesArg(a, 24, false));
    });
}

// Save_Gd(var Result_Str, djxx, spxx, jssp)
WireValue saveGd(CallContext& ctx, Args& a) {
    return withLoggedReason(ctx, a, [&] {
        const RemoteVariant& header = a.variant(1);
        if (!header.isPacket()) throw Refused(kFailed, QStringLiteral("挂单资料为空，无法挂单！"));
        checkout::HeldOrder o = checkout::heldOrderFromPacket(header.packet());
        o.operatorName = operatorFor(ctx, o.operatorName);
        o.lines = joined(linesArg(a, 2, false), linesArg(a, 3, true));
        return checkout::holdOrder(ctx.db, o);
    });
}

// Delete_Consume(var Result_Str, Consume_id, C_R_Name, Czy, AutoUp): the member's level and
// automatic upgrade flag are read from his row, not taken from the counter.
WireValue deleteConsume(CallContext& ctx, Args& a) {
    return withLoggedReason(ctx, a, [&] {
        return checkout::deleteBill(ctx.db, a.text(1).trimmed(), operatorFor(ctx, a.text(3)));
    });
}

} // namespace

void registerSaleMethods(MethodTable& t) {
    t.add(MethodId::SaveConsume, saveConsume);
    t.add(MethodId::SaveReturn, saveReturn);
    t.add(MethodId::Save_Gd, saveGd);
    t.add(MethodId::Delete_Consume, deleteConsume);
}

} // namespace vs::server
