// The shift handover receipt byte for byte: its lines in order with the window's texts, GBK, line
// feeds only, the copies each followed by its empty lines.

#include "devices/escpos.h"
#include "devices/handoverreceipt.h"
#include "goldenfile.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::devices;

namespace {

Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

// A shift with something in every figure the receipt prints, and in those it leaves out.
HandoverReceipt busyShift() {
    reports::ShiftFigures f;
    f.sales = {5, m("80"), m("100"), m("45.5"), 120, m("7"), m("8"), m("9"), m("10")};
    f.onAccount = m("12");
    f.roundedOff = m("0.3");
    f.returns = {1, m("10"), m("30"), m("0"), 20, m("1"), m("3"), m("5"), m("7")};
    f.countBills = 2;
    f.countUses = 3;
    f.storedRecharge = m("200");
    f.countRecharge = m("100");
    f.discount = m("20");
    f.purchases = {1, 10, m("55")};
    f.supplierReturns = {1, 2, m("11")};
    return {QStringLiteral("2026-12-14 08:00:00"), QStringLiteral("2026-12-14 20:00:00"), f};
}

QByteArray gbk(const char* utf8) {
    return escpos::toPrinterText(QString::fromUtf8(utf8));
}

} // namespace

TEST(HandoverReceipt, MatchesItsGoldenFile) {
    vs::test::expectGolden(QStringLiteral("handover.bin"), handoverReceipt(busyShift(), 1, 3));
}

TEST(HandoverReceipt, PrintsTheWindowsFiguresInTheReceiptsOrder) {
    const QByteArray bytes = handoverReceipt(busyShift(), 1, 0);
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_FALSE(bytes.contains('\x1B'));
    const QList<QByteArray> lines = bytes.split('\n');
    const QList<QByteArray> expected = {
        gbk("交班小票"),
        gbk("交班时间:2026-12-14 08:00:00"),
        gbk("至:2026-12-14 20:00:00"),
        gbk("**********会员消费情况**********"),
        gbk("消费单数：5单"),
        gbk("储值卡消费：80.00元"),
        gbk("现金消费：100.00元"),
        gbk("信用卡消费：45.50元"),
        gbk("积分消费：120分"),
        gbk("退货单数：1单"),
        gbk("储值卡退货：10.00元"),
        gbk("现金退货：30.00元"),
        gbk("信用卡退货：0.00元"),
        gbk("积分退货：20分"),
        gbk("计次单数：2单"),
        gbk("计次卡消费：3次"),
        gbk("挂单金额：12.00元"),
        gbk("抹零金额：0.30元"),
        gbk("**********会员交费情况**********"),
        gbk("储值交费：200.00元"),
        gbk("计次交费：100.00元"),
        gbk("优惠金额：20.00元"),
        gbk("交费合计：300.00元"),
        gbk("**********综合消费统计**********"),
        gbk("现金合计：370.00元"),
        gbk("储值卡合计：70.00元"),
        gbk("信用卡合计：45.50元"),
        gbk("其它合计：3.00元"),
        gbk("微信合计：5.00元"),
        gbk("代金券合计：6.00元"),
        gbk("支付宝合计：4.00元"),
        gbk("营业合计：433.50元"),
        gbk("********************************"),
        QByteArray(), // after the last line feed
    };
    EXPECT_EQ(lines, expected);
}

TEST(HandoverReceipt, EachCopyIsFollowedByItsEmptyLines) {
    const QByteArray one = handoverReceipt(busyShift(), 1, 0);
    for (const auto& [copies, blank] : {std::pair{1, 8}, std::pair{2, 8}, std::pair{3, 0}}) {
        const QByteArray copy = one + QByteArray(blank, '\n');
        EXPECT_EQ(handoverReceipt(busyShift(), copies, blank), copy.repeated(copies))
            << copies << " copies, " << blank << " empty lines";
    }
    EXPECT_TRUE(handoverReceipt(busyShift(), 0, 8).isEmpty());
}
