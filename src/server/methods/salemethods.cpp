// Sales at the counter: SaveConsume, SaveReturn, Save_Gd (held orders) and Delete_Consume.
// Each call is one transaction with its Log_Work row. SaveConsume and SaveReturn have no reason
// text to send back: a refusal answers -1 (the counter shows "服务器返回提示！") and its reason
// goes to the server's log. Save_Gd and Delete_Consume answer 1 with the reason in Result_Str.

#include "common/callerinput.h"
#include "server/checkout/bills.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"

#include <QDebug>
#include <cmath>

namespace vs::server {

namespace {

using members::Refused;

constexpr std::int32_t kOk = kMethodOk;
constexpr std::int32_t kRefusedSale = -1;
constexpr std::int32_t kFailed = kMethodFailed;

std::vector<checkout::SaleLine> linesArg(const RemoteVariant& v, bool timed) {
    if (v.isNull()) return {};
    if (!v.isPacket()) throw Refused(members::kRefusedWithText, QStringLiteral("商品明细的数据格式不正确！"));
    return checkout::linesFromPacket(v.packet(), timed);
}

std::vector<checkout::SaleLine> joined(std::vector<checkout::SaleLine> a,
                                       const std::vector<checkout::SaleLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Currency money(double amount) {
    return callerMoney(amount);
}

// Ajfje: a number of points sent as floating point.
std::int64_t paidPoints(double sent) {
    if (!std::isfinite(sent)) throw Refused(members::kRefusedWithText, QStringLiteral("积分付款不正确！"));
    return std::llround(sent);
}

// What SaveConsume and SaveReturn send alike; the voucher, Alipay, WeChat and other parts of the
// payment are named differently by the two.
template <typename Bill>
checkout::BillHeader headerArgs(const CallContext& ctx, const Bill& a, Currency voucher, Currency alipay,
                                Currency wechat, Currency other) {
    checkout::BillHeader h;
    h.moment = a.AOptDatetime;
    h.operatorName = operatorFor(ctx, a.ACzy);
    h.member = a.AM_Id.trimmed();
    h.remark = a.ABz;
    h.childCard = a.AC_M_ID.trimmed();
    h.paymentText = a.AFkfs;
    h.branch = a.AC_Name;
    h.amount = money(a.AYsze);
    h.payment = {money(a.Axj), money(a.ACzk), money(a.Axyk), voucher,
                 alipay,       wechat,        other,         paidPoints(a.Ajfje)};
    h.points = a.jf;
    h.remainder = money(a.ASyje);
    return h;
}

// Runs a sale or a return in one transaction; the bill number goes to Consume_id.
template <typename Work> std::int32_t savingBill(CallContext& ctx, QString& consumeId, Work&& work) {
    try {
        db::Transaction t(ctx.db);
        const checkout::Saved s = work();
        writeWorkLog(ctx.db, s.log, s.operatorName);
        t.commit();
        consumeId = s.consumeId;
        return kOk;
    } catch (const Refused& e) {
        qWarning().noquote() << ctx.method.name << QStringLiteral("拒绝：") + e.reason();
        consumeId.clear();
        return kRefusedSale;
    }
}

std::int32_t saveConsume(CallContext& ctx, args::SaveConsume& a) {
    return savingBill(ctx, a.Consume_id, [&] {
        checkout::BillHeader h = headerArgs(ctx, a, a.FK_Djq, a.FK_Zfb, a.FK_Wx, a.FK_Qt);
        h.heldId = a.ATemp_ID.trimmed();
        auto lines = joined(linesArg(a.Vspxx, false), linesArg(a.Vjssp, true));
        return withCallerFigures([&] { return checkout::saveSale(ctx.db, h, lines); });
    });
}

std::int32_t saveReturn(CallContext& ctx, args::SaveReturn& a) {
    return savingBill(ctx, a.Consume_id, [&] {
        const checkout::BillHeader h =
            headerArgs(ctx, a, money(a.Adjq), money(a.AZfz), money(a.AWx), money(a.AQt));
        const auto lines = linesArg(a.V, false);
        return withCallerFigures([&] { return checkout::saveReturn(ctx.db, h, lines); });
    });
}

// djxx is the held order's header, spxx and jssp its ordinary and timed lines.
std::int32_t saveGd(CallContext& ctx, args::Save_Gd& a) {
    return withLoggedReason(ctx, a.Result_Str, [&] {
        if (!a.djxx.isPacket()) throw Refused(kFailed, QStringLiteral("挂单资料为空，无法挂单！"));
        checkout::HeldOrder o = checkout::heldOrderFromPacket(a.djxx.packet());
        o.operatorName = operatorFor(ctx, o.operatorName);
        o.lines = joined(linesArg(a.spxx, false), linesArg(a.jssp, true));
        return withCallerFigures([&] { return checkout::holdOrder(ctx.db, o); });
    });
}

// The member's level and automatic upgrade flag are read from his row, not taken from the
// counter (C_R_Name, AutoUp).
std::int32_t deleteConsume(CallContext& ctx, args::Delete_Consume& a) {
    return withLoggedReason(ctx, a.Result_Str, [&] {
        return checkout::deleteBill(ctx.db, a.Consume_id.trimmed(), operatorFor(ctx, a.Czy));
    });
}

} // namespace

void registerSaleMethods(MethodTable& t) {
    t.add(saveConsume);
    t.add(saveReturn);
    t.add(saveGd);
    t.add(deleteConsume);
}

} // namespace vs::server
