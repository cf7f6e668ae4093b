// The shop's figures for a period, read on the server with the same seven reads the counter runs:
// PrintJbgl (the handover of one operator's shift) and the comprehensive statistics in two halves,
// GetZhtj1_17 and GetZhtj18_31, each answering its figures as the label texts the counter shows
// ("12.30元", "3单", "25分", "2次"; quantities without unit).
//
// GetZhtj1_17, s1..s17: 消费单数, 储值卡消费, 现金消费, 信用卡消费, 积分消费, 挂单金额, 退货单数,
//   储值卡退货, 现金退货, 信用卡退货, 积分退货, 计次单数, 计次卡消费, 储值交费, 计次交费, 优惠金额,
//   交费合计.
// GetZhtj18_31, s1..s14 (figures 18 to 31): 进货单数, 进货数量, 进货总额, 退货单数(to supplier),
//   退货数量, 退货总额, 金额合计, 现金合计, 储值卡合计, 信用卡合计, 营业合计, 库存总数, 成本总价
//   ("0.00元" without the cost right), 销售总价.
// The rounded-off sum and the voucher, WeChat, Alipay and other columns are not among the 31; the
// counter's screens read them with the seven reads themselves.
//
// Both halves need the comprehensive-statistics right; ACzy empty or "所有操作员" means every operator.
// The progress callback, its message and AShow are not used: the reads are short.
//
// PrintJbgl: the counter prints the receipt itself; the server keeps the handover's trace in the
// work log ("交班", the operator, the period and its business total). An operator hands over his own
// shift only; admin may record anyone's.

#include "common/reports/shiftfigures.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"
#include "server/operators/storedrights.h"

namespace vs::server {

namespace {

using namespace vs::reports;

inline constexpr int kComprehensiveRight = 7; // Report: 综合统计

ShiftFigures readFigures(CallContext& ctx, const FigureOptions& options) {
    std::array<DataSet, kFigureReads> answers;
    const auto reads = figureReads(options);
    for (int i = 0; i < kFigureReads; ++i)
        answers[size_t(i)] = runClientQuery(ctx.db, reads[size_t(i)]);
    return shiftFigures(answers);
}

FigureOptions comprehensiveOptions(const QString& from, const QString& to, const QString& named) {
    const QString op = named.trimmed();
    return {from, to, op == QStringLiteral("所有操作员") ? QString() : op, FigureVariant::Comprehensive};
}

std::int32_t getZhtj1_17(CallContext& ctx, args::GetZhtj1_17& a) {
    return withCode(ctx, [&] {
        requireRight(ctx, RightArea::Report, kComprehensiveRight);
        const ShiftFigures f = readFigures(ctx, comprehensiveOptions(a.AbDatettime, a.AeDatetime, a.ACzy));
        const std::array<QString*, 17> out{&a.s1,  &a.s2,  &a.s3,  &a.s4,  &a.s5,  &a.s6,
                                           &a.s7,  &a.s8,  &a.s9,  &a.s10, &a.s11, &a.s12,
                                           &a.s13, &a.s14, &a.s15, &a.s16, &a.s17};
        const std::array<QString, 17> texts{
            billsText(f.sales.bills),        moneyText(f.sales.reserve),   moneyText(f.sales.cash),
            moneyText(f.sales.creditCard),   pointsText(f.sales.points),   moneyText(f.onAccount),
            billsText(f.returns.bills),      moneyText(f.returns.reserve), moneyText(f.returns.cash),
            moneyText(f.returns.creditCard), pointsText(f.returns.points), billsText(f.countBills),
            usesText(f.countUses),           moneyText(f.storedRecharge),  moneyText(f.countRecharge),
            moneyText(f.discount),           moneyText(f.allRecharges())};
        for (size_t i = 0; i < out.size(); ++i)
            *out[i] = texts[i];
    });
}

std::int32_t getZhtj18_31(CallContext& ctx, args::GetZhtj18_31& a) {
    return withCode(ctx, [&] {
        requireRight(ctx, RightArea::Report, kComprehensiveRight);
        const ShiftFigures f = readFigures(ctx, comprehensiveOptions(a.AbDatettime, a.AeDatetime, a.ACzy));
        DataSet stockAnswer = runClientQuery(ctx.db, stockRead());
        const StockFigures stock = stockFigures(stockAnswer);
        const std::array<QString*, 14> out{&a.s1, &a.s2, &a.s3,  &a.s4,  &a.s5,  &a.s6,  &a.s7,
                                           &a.s8, &a.s9, &a.s10, &a.s11, &a.s12, &a.s13, &a.s14};
        const std::array<QString, 14> texts{billsText(f.purchases.count),
                                            quantityText(f.purchases.quantity),
                                            moneyText(f.purchases.amount),
                                            billsText(f.supplierReturns.count),
                                            quantityText(f.supplierReturns.quantity),
                                            moneyText(f.supplierReturns.amount),
                                            moneyText(f.movementTotal()),
                                            moneyText(f.cashTotal()),
                                            moneyText(f.netStoredValue()),
                                            moneyText(f.netCreditCard()),
                                            moneyText(f.businessTotal()),
                                            wholeQuantityText(stock.quantity),
                                            moneyText(callerMaySeeCost(ctx) ? stock.atCost : Currency()),
                                            moneyText(stock.atPrice)};
        for (size_t i = 0; i < out.size(); ++i)
            *out[i] = texts[i];
    });
}

std::int32_t printJbgl(CallContext& ctx, args::PrintJbgl& a) {
    return withCode(ctx, [&] {
        const QString caller = signedInOperator(ctx);
        const QString op = a.ACzy.trimmed().isEmpty() ? caller : a.ACzy.trimmed();
        if (op != caller) requireAdmin(ctx);
        const ShiftFigures f = readFigures(ctx, {a.AbDatetime, a.AeDatetime, op, FigureVariant::Handover});
        writeWorkLog(ctx.db,
                     QStringLiteral("交班：%1，%2至%3，营业合计%4")
                         .arg(op, a.AbDatetime, a.AeDatetime, moneyText(f.businessTotal())),
                     caller);
    });
}

} // namespace

void registerReportMethods(MethodTable& t) {
    t.add(getZhtj1_17);
    t.add(getZhtj18_31);
    t.add(printJbgl);
}

} // namespace vs::server
