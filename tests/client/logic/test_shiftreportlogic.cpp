// What the handover and the statistics make of the figures besides their labels: every variable of
// both report templates with its label's text, the stock group and its right, the quick periods,
// the owner's summary and the SMS hook before the SMS service exists.

#include "reports/shiftreportlogic.h"
#include "shell/smshook.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;
using reports::FigureVariant;

namespace {

// Builds each amount from its decimal text as written in the cases.
Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Different amounts everywhere, so that a variable answering with the wrong figure shows.
reports::ShiftFigures figures() {
    reports::ShiftFigures f;
    // The members follow XFDS, CZKXF, XJXF, XYKXF, JFXF, DJQXF, WXXF, ZFBXF and QTXF in kShared.
    // Amounts print with two decimals and 元, bills with 单 and points with 分.
    f.sales = {4, m("50.25"), m("101.01"), m("80.88"), 30, m("1"), m("8"), m("2"), m("3")};
    f.onAccount = m("5.5");
    f.roundedOff = m("0.12");
    // Net figures subtract returns from sales. Cash gives 101.01 − 30 = 71.01 (XJXFTJ), WeChat 8 −
    // 0.25 = 7.75 and Alipay 2 − 0.75 = 1.25.
    f.returns = {1, m("4"), m("30"), m("6"), 7, m("0.5"), m("0.25"), m("0.75"), m("1.5")};
    f.countBills = 1;
    f.countUses = 2;
    f.storedRecharge = m("200");
    // The two recharges add to 300.00 (JFJEHJ and HYJF). The cash total 371.01 equals the net cash
    // 71.01 plus these 300.00.
    f.countRecharge = m("100");
    f.discount = m("20");
    // Bills, quantity and total. Purchases less supplier returns gives 35.05 − 10 = 25.05
    // (JTHJEHJ).
    f.purchases = {2, 13, m("35.05")};
    f.supplierReturns = {1, 4, m("10")};
    return f;
}

// The period ends appear as RQ1 and RQ2 in yyyy-MM-dd HH:mm:ss form.
const QDateTime kFrom(QDate(2026, 12, 14), QTime(8, 0, 0));
const QDateTime kTo(QDate(2026, 12, 14), QTime(20, 0, 0));

// The variables both templates share and the text each answers with.
const std::vector<std::pair<const char*, const char*>> kShared = {
    {"RQ1", "2026-12-14 08:00:00"},
    {"RQ2", "2026-12-14 20:00:00"},
    {"XFDS", "4单"},
    {"CZKXF", "50.25元"},
    {"XJXF", "101.01元"},
    {"XYKXF", "80.88元"},
    {"JFXF", "30分"},
    {"DJQXF", "1.00元"},
    {"WXXF", "8.00元"},
    {"ZFBXF", "2.00元"},
    {"QTXF", "3.00元"},
    {"HYTHDS", "1单"},
    {"CZKTH", "4.00元"},
    {"XJTH", "30.00元"},
    {"XYKTH", "6.00元"},
    {"JFTH", "7分"},
    {"DJQTH", "0.50元"},
    {"WXTH", "0.25元"},
    {"ZFBTH", "0.75元"},
    {"QTTH", "1.50元"},
    {"JCDS", "1单"},
    {"JCKXF", "2次"},
    {"GDJE", "5.50元"},
    {"CZJF", "200.00元"},
    {"JCJF", "100.00元"},
    {"YHJE", "20.00元"},
    {"JFJEHJ", "300.00元"},
    {"JHDS", "2单"},
    {"JHSL", "13"},
    {"JHZE", "35.05元"},
    {"THDS", "1单"},
    {"THSL", "4"},
    {"THZE", "10.00元"},
    {"JTHJEHJ", "25.05元"},
    {"XJXFTJ", "71.01元"},
    {"HYJF", "300.00元"},
    {"MLJE", "0.12元"},
    {"WXHJ", "7.75元"},
    {"DJQHJ", "0.50元"},
    {"ZFBHJ", "1.25元"},
    {"QTHJ", "1.50元"},
    // cash total 371.01 + bank 74.88 + voucher 0.5 + WeChat 7.75 + Alipay 1.25 + other 1.5
    {"YYHJ", "456.89元"},
};

// The default <missing> makes an absent variable fail with a visible text rather than an empty
// one.
void expectAnswers(const TemplateValues& values,
                   const std::vector<std::pair<const char*, const char*>>& expected) {
    for (const auto& [name, text] : expected)
        EXPECT_EQ(values.value(q(name), q("<missing>")), q(text)) << name;
}

} // namespace

TEST(ShiftTemplateValues, HandoverAnswersItsVariablesWithTheLabelTexts) {
    // The operator name passed last answers CZY.
    const TemplateValues v = figureTemplateValues(figures(), FigureVariant::Handover, kFrom, kTo, q("小王"));
    expectAnswers(v, kShared);
    expectAnswers(v, {{"CZY", "小王"}, {"XJHJ", "371.01元"}});
    // Only the statistics name the cash total otherwise, and only they have stock.
    for (const char* name : {"XJXFHJ", "CZKHJ", "XYKHJ", "KCZS", "CBZJ", "XSZJ"})
        EXPECT_FALSE(v.contains(q(name))) << name;
}

TEST(ShiftTemplateValues, StatisticsAddTheirOwnAndTheStock) {
    TemplateValues v =
        figureTemplateValues(figures(), FigureVariant::Comprehensive, kFrom, kTo, q("所有操作员"));
    // A stock count of 12.6 shows as 13.
    v.insert(stockTemplateValues(stockGroup({12.6, m("40.4"), m("126")}, true)));
    expectAnswers(v, kShared);
    expectAnswers(v, {{"CZY", "所有操作员"},
                      {"XJXFHJ", "371.01元"},
                      {"CZKHJ", "46.25元"},
                      {"XYKHJ", "74.88元"},
                      {"KCZS", "13"},
                      {"CBZJ", "40.40元"},
                      {"XSZJ", "126.00元"}});
}

TEST(StockGroup, CostIsZeroWithoutTheRightAndTheTotalIsWhole) {
    // Without the right, the cost shows as 0.00元 although 99.99 was given, and the count of 7.4
    // shows as 7.
    const reports::FigureGroup hidden = stockGroup({7.4, m("99.99"), m("150")}, false);
    EXPECT_EQ(hidden.title, q("库存情况  "));
    const std::vector<std::pair<QString, QString>> rows = {
        {q("库存总数："), q("7")}, {q("成本总价："), q("0.00元")}, {q("销售总价："), q("150.00元")}};
    EXPECT_EQ(hidden.rows, rows);
}

TEST(QuickPeriods, FromTheFirstDayAtMidnightToTodayAtTheLastSecond) {
    struct Case {
        const char* name;
        QDate today;
        QuickPeriod period;
        QDate first;
    };
    // Weeks start on Monday. Sunday 2026-12-20 goes back to 12-14, and 2027-01-01 reaches back
    // into the previous year to 2026-12-28.
    const Case cases[] = {
        {"today", {2026, 12, 14}, QuickPeriod::Today, {2026, 12, 14}},
        {"week from a Monday", {2026, 12, 14}, QuickPeriod::ThisWeek, {2026, 12, 14}},
        {"week from a Sunday", {2026, 12, 20}, QuickPeriod::ThisWeek, {2026, 12, 14}},
        {"week across the year", {2027, 1, 1}, QuickPeriod::ThisWeek, {2026, 12, 28}},
        {"month", {2026, 2, 28}, QuickPeriod::ThisMonth, {2026, 2, 1}},
        {"year on its last day", {2026, 12, 31}, QuickPeriod::ThisYear, {2026, 1, 1}},
        {"year on its first day", {2027, 1, 1}, QuickPeriod::ThisYear, {2027, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto [from, to] = quickPeriod(c.today, c.period);
        EXPECT_EQ(from, QDateTime(c.first, QTime(0, 0, 0))) << c.name;
        EXPECT_EQ(to, QDateTime(c.today, QTime(23, 59, 59))) << c.name;
    }
}

TEST(OwnerMessage, UsesTheCashTotalTheBankCardSalesAndTheStoredValueSales) {
    // Bank card: 80.88 sold, 74.88 net; the message names the sales.
    EXPECT_EQ(
        ownerMessage({2026, 11, 14}, {2026, 12, 14}, figures()),
        q("查询日期:2026-11-14至2026-12-14,现-金收入:371.01元,信-用-卡收入:80.88元,储值卡消费:50.25元"));
}

TEST(SmsHook, WithoutTheServiceNothingIsSentAndTheOperatorIsTold) {
    // With no sender set, sendSms returns false and puts the refusal in reply.
    setSmsSender({});
    QString reply;
    EXPECT_FALSE(sendSms(q("13800000000"), q("你好"), reply));
    EXPECT_EQ(reply, q("短信服务尚未开通，请先在短信设置中开通短信服务！"));

    QString sentTo, sentText;
    // Records its arguments to show that sendSms passes phone and text through unchanged and
    // returns the sender's result and reply.
    setSmsSender([&](const QString& phone, const QString& text, QString& r) {
        sentTo = phone;
        sentText = text;
        r = q("发送成功");
        return true;
    });
    EXPECT_TRUE(sendSms(q("13800000000"), q("你好"), reply));
    EXPECT_EQ(sentTo, q("13800000000"));
    EXPECT_EQ(sentText, q("你好"));
    EXPECT_EQ(reply, q("发送成功"));
    // Clears the sender so later tests start without one.
    setSmsSender({});
}
