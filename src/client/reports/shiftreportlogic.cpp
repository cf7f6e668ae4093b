/*
 * Turns shift figures into what printing and messaging need. figureTemplateValues first builds the
 * labelled groups through reports::figureGroups, then looks each template variable up in those
 * groups by group index and caption, so a variable answers with the text its label shows. The
 * variant picks the handover's single cash total or the statistics' cash, stored-value and
 * bank-card totals. stockGroup and stockTemplateValues do the same for the stock figures,
 * quickPeriod computes the statistics' preset ranges, and ownerMessage composes the owner's
 * summary text.
 */
#include "reports/shiftreportlogic.h"

#include "common/datetext.h"

#include <vector>

namespace vs::client {

namespace {

using reports::FigureGroup;
using reports::FigureVariant;
using reports::ShiftFigures;

// A template variable and the figure it answers with: the group of the window and the caption.
struct FigureVariable {
    const char* name;
    // An index into the vector that figureGroups returns.
    std::size_t group;
    // The key figureText looks for within the group, so it must be spelled exactly as the group's
    // caption, full-width colon included.
    const char* caption;
};

// The positions of the groups in figureGroups' result; they must follow that function's order.
constexpr std::size_t kSales = 0, kRecharges = 1, kMovements = 2, kTotals = 3;

const std::vector<FigureVariable>& sharedVariables() {
    // Built once, on the first call, and shared by both variants.
    static const std::vector<FigureVariable> v = {
        {"XFDS", kSales, "消费单数："},        {"CZKXF", kSales, "储值卡消费："},
        {"XJXF", kSales, "现金消费："},        {"XYKXF", kSales, "信用卡消费："},
        {"JFXF", kSales, "积分消费："},        {"DJQXF", kSales, "代金券消费："},
        {"WXXF", kSales, "微信消费："},        {"ZFBXF", kSales, "支付宝消费："},
        {"QTXF", kSales, "其它消费："},        {"HYTHDS", kSales, "退货单数："},
        {"CZKTH", kSales, "储值卡退货："},     {"XJTH", kSales, "现金退货："},
        {"XYKTH", kSales, "信用卡退货："},     {"JFTH", kSales, "积分退货："},
        {"DJQTH", kSales, "代金券退货："},     {"WXTH", kSales, "微信退货："},
        {"ZFBTH", kSales, "支付宝退货："},     {"QTTH", kSales, "其它退货："},
        {"JCDS", kSales, "计次单数："},        {"JCKXF", kSales, "计次卡消费："},
        {"GDJE", kSales, "挂单金额："},        {"MLJE", kSales, "抹零金额："},
        {"CZJF", kRecharges, "储值交费："},    {"JCJF", kRecharges, "计次交费："},
        {"YHJE", kRecharges, "优惠金额："},    {"JFJEHJ", kRecharges, "交费合计："},
        {"JHDS", kMovements, "进货单数："},    {"JHSL", kMovements, "进货数量："},
        {"JHZE", kMovements, "进货总额："},    {"THDS", kMovements, "退货单数："},
        {"THSL", kMovements, "退货数量："},    {"THZE", kMovements, "退货总额："},
        {"JTHJEHJ", kMovements, "金额合计："}, {"WXHJ", kTotals, "微信合计："},
        {"DJQHJ", kTotals, "代金券合计："},    {"ZFBHJ", kTotals, "支付宝合计："},
        {"QTHJ", kTotals, "其它合计："},       {"YYHJ", kTotals, "营业合计："},
    };
    return v;
}

// The handover calls the cash total XJHJ; the statistics call it XJXFHJ and add the net stored
// value and net bank card.
const std::vector<FigureVariable>& ownVariables(FigureVariant variant) {
    static const std::vector<FigureVariable> handover = {{"XJHJ", kTotals, "现金合计："}};
    static const std::vector<FigureVariable> statistics = {{"XJXFHJ", kTotals, "现金合计："},
                                                           {"CZKHJ", kTotals, "储值卡合计："},
                                                           {"XYKHJ", kTotals, "信用卡合计："}};
    // Any variant other than Handover gets the statistics list.
    return variant == FigureVariant::Handover ? handover : statistics;
}

void answer(TemplateValues& values, const std::vector<FigureGroup>& shown,
            const std::vector<FigureVariable>& variables) {
    for (const FigureVariable& v : variables)
        values.insert(QString::fromLatin1(v.name),
                      reports::figureText(shown, v.group, QString::fromUtf8(v.caption)));
}

// These captions both build the stock group and look its figures up again in stockTemplateValues,
// so keeping them in one place keeps the two in step.
const QString kStockTotal = QStringLiteral("库存总数：");
const QString kStockAtCost = QStringLiteral("成本总价：");
const QString kStockAtPrice = QStringLiteral("销售总价：");

} // namespace

QString printedMoment(const QDateTime& moment) {
    return dateTimeText(moment);
}

TemplateValues figureTemplateValues(const ShiftFigures& f, FigureVariant variant, const QDateTime& from,
                                    const QDateTime& to, const QString& operatorText) {
    // Built once and read by both answer calls below.
    const std::vector<FigureGroup> shown = reports::figureGroups(f, variant);
    TemplateValues values{{QStringLiteral("RQ1"), printedMoment(from)},
                          {QStringLiteral("RQ2"), printedMoment(to)},
                          {QStringLiteral("CZY"), operatorText},
                          // The two hidden labels: net cash and all recharges.
                          {QStringLiteral("XJXFTJ"), reports::moneyText(f.netCash())},
                          {QStringLiteral("HYJF"), reports::moneyText(f.allRecharges())}};
    answer(values, shown, sharedVariables());
    answer(values, shown, ownVariables(variant));
    return values;
}

FigureGroup stockGroup(const reports::StockFigures& stock, bool showsCost) {
    return {QStringLiteral("库存情况  "),
            {{kStockTotal, reports::wholeQuantityText(stock.quantity)},
             {kStockAtCost, reports::moneyText(showsCost ? stock.atCost : Currency())},
             {kStockAtPrice, reports::moneyText(stock.atPrice)}}};
}

TemplateValues stockTemplateValues(const FigureGroup& stock) {
    // Wraps the one group in a vector so figureText can find it as group 0.
    const std::vector<FigureGroup> groups{stock};
    return {{QStringLiteral("KCZS"), reports::figureText(groups, 0, kStockTotal)},
            {QStringLiteral("CBZJ"), reports::figureText(groups, 0, kStockAtCost)},
            {QStringLiteral("XSZJ"), reports::figureText(groups, 0, kStockAtPrice)}};
}

std::pair<QDateTime, QDateTime> quickPeriod(const QDate& today, QuickPeriod period) {
    QDate first = today;
    switch (period) {
    case QuickPeriod::Today:
        break;
    case QuickPeriod::ThisWeek:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so adding 1 - dayOfWeek goes back to
        // Monday: a Wednesday (3) steps back 2 days, and a Monday stays.
        first = today.addDays(1 - today.dayOfWeek());
        break;
    case QuickPeriod::ThisMonth:
        first = QDate(today.year(), today.month(), 1);
        break;
    case QuickPeriod::ThisYear:
        first = QDate(today.year(), 1, 1);
        break;
    }
    // The end is today 23:59:59 for every preset, so Today covers the whole of one day.
    return {QDateTime(first, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59))};
}

QString ownerMessage(const QDate& from, const QDate& to, const ShiftFigures& f) {
    // The period shows dates only, through dateText, and the parts are joined with no spaces
    // between them.
    return QStringLiteral("查询日期:") + dateText(from) + QStringLiteral("至") + dateText(to) +
           QStringLiteral(",现-金收入:") + reports::moneyText(f.cashTotal()) +
           QStringLiteral(",信-用-卡收入:") + reports::moneyText(f.sales.creditCard) +
           QStringLiteral(",储值卡消费:") + reports::moneyText(f.sales.reserve);
}

} // namespace vs::client
