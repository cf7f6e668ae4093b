/*
 * Builds the shift handover receipt as plain text lines. It prints a three-line header, then each
 * group of receiptGroups with its heading and one row per caption, then a closing row of
 * asterisks. The figures come from reports::figureGroups in its Handover variant, and each row's
 * value is looked up by window group and caption. One copy is rendered once and repeated, so every
 * copy is the same bytes.
 */
#include "devices/handoverreceipt.h"

#include "devices/escpos.h"

#include <algorithm>
#include <vector>

namespace vs::devices {

namespace {

using reports::FigureGroup;

// The receipt's groups: the window's group, the heading printed for it and the captions of the
// rows it prints, in the receipt's order.
struct ReceiptGroup {
    // This is an index into the window's figure groups. Groups 0, 1 and 3 are printed; group 2 is
    // not.
    std::size_t windowGroup;
    const char* heading;
    std::vector<const char*> captions;
};

const std::vector<ReceiptGroup>& receiptGroups() {
    // Each heading is ten asterisks, six Chinese characters (12 GBK bytes) and ten asterisks,
    // which makes 32 bytes, one full line of the printer.
    static const std::vector<ReceiptGroup> groups = {
        {0,
         "**********会员消费情况**********",
         {"消费单数：", "储值卡消费：", "现金消费：", "信用卡消费：", "积分消费：", "退货单数：",
          "储值卡退货：", "现金退货：", "信用卡退货：", "积分退货：", "计次单数：", "计次卡消费：",
          "挂单金额：", "抹零金额："}},
        {1, "**********会员交费情况**********", {"储值交费：", "计次交费：", "优惠金额：", "交费合计："}},
        {3,
         "**********综合消费统计**********",
         {"现金合计：", "储值卡合计：", "信用卡合计：", "其它合计：", "微信合计：", "代金券合计：",
          "支付宝合计：", "营业合计："}},
    };
    return groups;
}

class Lines {
public:
    void line(const QString& text) {
        bytes_ += escpos::toPrinterText(text);
        bytes_ += '\n';
    }
    void blank(int count) { bytes_ += QByteArray(count, '\n'); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray oneCopy(const HandoverReceipt& r, int blankLines) {
    const std::vector<FigureGroup> shown = reports::figureGroups(r.figures, reports::FigureVariant::Handover);
    Lines out;
    out.line(QStringLiteral("交班小票"));
    out.line(QStringLiteral("交班时间:") + r.from);
    out.line(QStringLiteral("至:") + r.to);
    for (const ReceiptGroup& group : receiptGroups()) {
        out.line(QString::fromUtf8(group.heading));
        for (const char* caption : group.captions) {
            const QString c = QString::fromUtf8(caption);
            // The caption, colon included, is both the printed label and the key passed to the
            // lookup.
            out.line(c + reports::figureText(shown, group.windowGroup, c));
        }
    }
    out.line(QString(32, u'*'));
    out.blank(blankLines);
    return out.bytes();
}

} // namespace

// Negative blankLines count as none, and copies of zero or less give an empty result.
QByteArray handoverReceipt(const HandoverReceipt& receipt, int copies, int blankLines) {
    const QByteArray copy = oneCopy(receipt, std::max(0, blankLines));
    QByteArray out;
    for (int i = 0; i < copies; ++i)
        out += copy;
    return out;
}

} // namespace vs::devices
