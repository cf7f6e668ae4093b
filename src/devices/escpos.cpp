/*
 * Turns receipt records into the byte stream sent to the receipt printer. Get_Print_Record reads
 * the stored settings into a frame record, with the copy and blank-line counts clamped. Each
 * receipt function hands its own lines to framed, which wraps them in the frame: pictures, titles,
 * footers, blank lines and cut. Text goes out as GBK. Columns are cut and padded in printer bytes,
 * and a byte of 0x81 or more counts as the first of a two-byte character. One copy is built once
 * in a Lines buffer and repeated fs times, with at most one drawer kick placed before all the
 * copies.
 */
#include "devices/escpos.h"

#include "common/datetext.h"
#include "devices/receiptpicture.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vs::devices {

namespace {

// More copies than this is a typing slip, not a wish for a stack of receipts.
constexpr int kMaxCopies = 9;
constexpr int kDefaultCopies = 1;
// More blank lines than this only wastes paper.
constexpr int kMaxBlankLines = 50;
constexpr int kDefaultBlankLines = 8;
// 58 mm paper prints 48 mm at 8 dots a millimetre.
constexpr int kDots58mm = 384;
// 76 mm paper prints 64 mm at 8 dots a millimetre.
constexpr int kDots76mm = 512;
constexpr int kWidth76mm = 1;

// Text that does not parse (empty, "abc") gives the fallback as it is; parsed text is clamped.
// Examples: copies " 12 " gives 9, copies "" gives 1, and blank lines "-3" gives 0.
int settingNumber(const QString& text, int fallback, int lowest, int highest) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::clamp(value, lowest, highest) : fallback;
}

} // namespace

TPrint_Record Get_Print_Record(const ReceiptSettings& settings) {
    TPrint_Record r;
    r.bt1 = settings.C1_name;
    r.bt2 = settings.C2_name;
    r.P_Name = settings.printer_name;
    r.jz1 = settings.F1_name;
    r.jz2 = settings.F2_name;
    // Blank lines fed before the cut: 8 unless set, and never more than 50.
    r.XP_KH = settingNumber(settings.blankline, kDefaultBlankLines, 0, kMaxBlankLines);
    r.fs = settingNumber(settings.p_sl, kDefaultCopies, 1, kMaxCopies);
    // A picture is printed only when its path setting is not empty; a path that fails to load
    // still prints nothing (see pictureBlock).
    r.XP_Image1 = !settings.AdvEdit11.isEmpty();
    r.XP_Image2 = !settings.AdvEdit12.isEmpty();
    r.Image_Str1 = settings.AdvEdit11;
    r.Image_Str2 = settings.AdvEdit12;
    r.qx = settings.qx;
    // Only kd equal to 1 selects 76 mm paper (512 dots); any other value, 0 included, selects 58
    // mm (384 dots).
    r.paperDots = settings.kd == kWidth76mm ? kDots76mm : kDots58mm;
    return r;
}

namespace escpos {

namespace {

const QByteArray kLineFeed("\x0A", 1);
const QByteArray kTitleSizeOn("\x1B\x21\x10", 3);
const QByteArray kTitleSizeOff("\x1B\x21\x00", 3);
const QByteArray kCut("\x1B\x69", 2);

// The rule lines are 32 characters wide, the receipt's full line width.
const QString kDashes(32, u'-');
const QString kEquals(32, u'=');
const QString kAsterisks(32, u'*');

// LeftStrEx never adds more spaces than this to a text that is not empty.
constexpr int kMaxPadding = 39;
// The goods number column and the four number columns of the consumption receipt.
constexpr int kNumberColumn = 12;
constexpr int kValueColumn = 5;
// The gift name and quantity columns of the exchange receipt.
constexpr int kGiftNameColumn = 20;
constexpr int kGiftQuantityColumn = 10;
// Title 1 starts 8 less half its bytes in; title 2 is centred on the 32-column line.
constexpr int kTitle1Centre = 8;
constexpr int kTitle2Centre = 16;

// GBK lead bytes start at 0x81, so any byte below that, ASCII included, is one column wide.
// LeftStrEx uses this to avoid splitting a Chinese character.
bool isLeadByte(char byte) {
    return std::uint8_t(byte) >= 0x81;
}

QString money(Currency amount) {
    return amount.toString(2);
}

QString points(Currency amount) {
    return amount.toString(0);
}

// The plain text of a number: as many decimals as it has, no trailing zeros.
QString plain(Currency value) {
    return value.toPlainString();
}

QString plain(double value) {
    return QString::number(value, 'g', 15);
}

// Text lines and raw commands of one copy, in the order they go to the printer.
class Lines {
public:
    // Each line is encoded on its own and ends with a line feed. raw appends bytes unchanged, so
    // whatever is passed to it must bring its own line feed.
    void line(const QString& text) {
        bytes_ += toPrinterText(text);
        bytes_ += kLineFeed;
    }
    void raw(const QByteArray& bytes) { bytes_ += bytes; }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// A negative count gives no spaces, so callers can pass a column width minus the text's bytes
// without checking which is larger.
QByteArray spaces(int count) {
    return QByteArray(std::max(0, count), ' ');
}

// Title 1 is printed in title size and starts 8 columns in, less half its byte count. A
// 6-character Chinese title is 12 GBK bytes and gets 8−6 = 2 spaces; a title over 16 bytes gets
// none. Title size is switched off only after the line feed.
void title(Lines& out, const TPrint_Record& frame) {
    if (!frame.bt1.isEmpty()) {
        const QByteArray text = toPrinterText(frame.bt1);
        out.raw(kTitleSizeOn + spaces(kTitle1Centre - int(text.size()) / 2) + text + kLineFeed +
                kTitleSizeOff);
    }
    if (!frame.bt2.isEmpty()) {
        const QByteArray text = toPrinterText(frame.bt2);
        // Title 2 is centred on 32 columns: a 10-byte title gets 16−5 = 11 spaces.
        out.raw(spaces(kTitle2Centre - int(text.size()) / 2) + text + kLineFeed);
    }
}

void footer(Lines& out, const TPrint_Record& frame) {
    if (!frame.jz1.isEmpty()) out.line(frame.jz1);
    if (!frame.jz2.isEmpty()) out.line(frame.jz2);
}

void end(Lines& out, const TPrint_Record& frame) {
    // XP_KH line feeds push the printed part past the cutter before the cut; std::max guards a
    // frame whose XP_KH was not clamped by Get_Print_Record.
    out.raw(QByteArray(std::max(0, frame.XP_KH), '\x0A') + kCut);
}

QByteArray framePicture(bool wanted, const QString& path, const TPrint_Record& frame) {
    return wanted ? pictureBlock(path, frame.paperDots) : QByteArray();
}

// Every copy of a receipt: picture 1, title, the receipt's own lines, footer, picture 2, blank
// lines and cut; the drawer opens once before the first copy when the receipt may kick it.
template <typename OwnLines>
QByteArray framed(const TPrint_Record& frame, bool kicksDrawer, OwnLines ownLines) {
    // The copy is assembled once and its bytes are repeated, so every copy is identical. With fs
    // from Get_Print_Record there are 1 to 9 copies.
    Lines copy;
    copy.raw(framePicture(frame.XP_Image1, frame.Image_Str1, frame));
    title(copy, frame);
    ownLines(copy);
    footer(copy, frame);
    copy.raw(framePicture(frame.XP_Image2, frame.Image_Str2, frame));
    end(copy, frame);
    // The drawer kick goes out only when the receipt allows it and the frame's qx is set, and only
    // once however many copies follow.
    QByteArray out = kicksDrawer && frame.qx ? drawerKick() : QByteArray();
    for (int i = 0; i < frame.fs; ++i)
        out += copy.bytes();
    return out;
}

// A value column of the goods table: the text cut or padded, or blank when the column is off.
QByteArray column(bool shown, const QString& text) {
    // A hidden column still takes its 5 spaces, so the columns after it keep their place under the
    // header.
    return shown ? LeftStrEx(text, kValueColumn) : spaces(kValueColumn);
}

struct GoodsTotals {
    Currency quantity; // quantities may be fractional: kept exactly
    Currency total;
    Currency discount;
    bool any = false;
};

GoodsTotals goodsTable(Lines& out, const std::vector<ConsumeGoodsLine>& lines,
                       const ConsumeReceiptItems& items) {
    // The goods-number column is left out entirely when hidden, unlike the value columns, so the
    // rest of the row moves 12 columns left.
    QByteArray header = items.G_id ? LeftStrEx(QStringLiteral("商品编号"), kNumberColumn) : QByteArray();
    header += column(items.Price, QStringLiteral("单价")) + column(items.Rebate, QStringLiteral("折扣")) +
              column(items.Amount, QStringLiteral("数量")) + column(items.sum, QStringLiteral("总额"));
    out.raw(header + kLineFeed);

    GoodsTotals totals;
    for (const ConsumeGoodsLine& goods : lines) {
        // The goods name gets its own line above its row, because it does not fit in a column.
        if (items.G_Name) out.line(goods.G_Name);
        QByteArray row = items.G_id ? LeftStrEx(goods.G_id, kNumberColumn) : QByteArray();
        // The quantity gets a leading space before it is cut to 5 bytes, so 12.5 becomes " 12.5"
        // and sits apart from the discount column.
        row += column(items.Price, plain(goods.Price)) + column(items.Rebate, plain(goods.Rebate)) +
               column(items.Amount, u' ' + plain(goods.Amount)) + column(items.sum, plain(goods.zje));
        out.raw(row + kLineFeed);
        // Quantities are summed as Currency rather than as double.
        totals.quantity += Currency::fromDouble(goods.Amount);
        totals.total += goods.zje;
        // Discount is list price times quantity less the line total: price 10, quantity 3 and
        // total 27 add 3.
        totals.discount += goods.Price.times(goods.Amount) - goods.zje;
        // Marks that at least one goods row exists; the totals lines are printed only then.
        totals.any = true;
    }
    return totals;
}

// The payment parts that were used, in the receipt's order; points are a count, not money.
void paymentParts(Lines& out, const TPrintXP_Member_Consume& r) {
    const auto part = [&](const QString& label, Currency amount) {
        // A payment part with zero amount prints no line, so only the parts actually used appear.
        if (!amount.isZero()) out.line(label + money(amount) + QStringLiteral("元"));
    };
    part(QStringLiteral("现金支付:"), r.xj);
    part(QStringLiteral("储值卡支付:"), r.czk);
    part(QStringLiteral("信用卡支付:"), r.xyk);
    // Points are printed as a whole count with the points unit, not as money with two decimals.
    if (!r.jfje.isZero()) out.line(QStringLiteral("积分支付:") + points(r.jfje) + QStringLiteral("分"));
    part(QStringLiteral("代金券支付:"), r.djq);
    part(QStringLiteral("微信支付:"), r.wx);
    part(QStringLiteral("支付宝支付:"), r.zfb);
    part(QStringLiteral("其它支付:"), r.qt);
}

void consumeLines(Lines& out, const TPrintXP_Member_Consume& r, const std::vector<ConsumeGoodsLine>& lines,
                  const ConsumeReceiptItems& items, const ReceiptContext& context) {
    const auto item = [&](bool shown, const QString& text) {
        if (shown) out.line(text);
    };
    out.line(kDashes);
    item(items.lsdh, QStringLiteral("流水单号:") + r.Consume_id);
    item(items.hykh, QStringLiteral("会员卡号:") + r.hykh);
    item(items.hyxm, QStringLiteral("会员姓名:") + r.hyxm);
    item(items.knye, QStringLiteral("卡内金额:") + money(r.hy_knje) + QStringLiteral("元"));
    item(items.dqjf, QStringLiteral("当前积分:") + QString::number(r.hy_jf) + QStringLiteral("分"));
    out.line(kDashes);
    const GoodsTotals totals = goodsTable(out, lines, items);
    out.line(kDashes);
    if (items.xfhj && totals.any) {
        out.line(QStringLiteral("数量合计:") + plain(totals.quantity) + QStringLiteral("   金额合计:") +
                 money(totals.total) + QStringLiteral("元"));
        out.line(QStringLiteral("优惠合计:") + money(totals.discount) + QStringLiteral("元"));
    }
    item(items.xfbz, QStringLiteral("消费备注:") + r.bzxx);
    item(items.bcjf, QStringLiteral("本次积分:") + QString::number(r.bcjf) + QStringLiteral("分"));
    // The amount due is the goods total summed here; the amount paid on the next line comes from
    // the record's yfje.
    item(items.yfje, QStringLiteral("应付金额:") + money(totals.total) + QStringLiteral("元"));
    item(items.sfje, QStringLiteral("实付金额:") + money(r.yfje) + QStringLiteral("元"));
    item(items.fkfs, QStringLiteral("付款方式:") + r.fkfs);
    paymentParts(out, r);
    item(items.czy, QStringLiteral("操作员:") + r.czy);
    item(items.cdsj, QStringLiteral("出单时间:") + dateTimeText(context.now));
    out.line(kDashes);
}

constexpr int kStoredValueRecharge = 1;

void moneyLines(Lines& out, const TPrintXP_Member_Money& r, const ReceiptContext& context) {
    out.line(kEquals);
    out.line(QStringLiteral("会员卡号:") + r.hykh);
    out.line(QStringLiteral("会员姓名:") + r.hyxm);
    // Only jfzt equal to 1 prints the stored-value layout; every other value prints the count-card
    // layout.
    if (r.jfzt == kStoredValueRecharge) {
        out.line(QStringLiteral("交费方式:储值卡充值"));
        out.line(QStringLiteral("交费金额:") + money(r.jfje) + QStringLiteral("元"));
        out.line(QStringLiteral("优惠金额:") + money(r.yhje) + QStringLiteral("元"));
        out.line(QStringLiteral("卡内余额:") + money(r.knje) + QStringLiteral("元"));
    } else {
        out.line(QStringLiteral("交费方式:计次卡交费"));
        out.line(QStringLiteral("交费金额:") + money(r.jfje) + QStringLiteral("元"));
        out.line(QStringLiteral("可用次数:") + QString::number(r.cs) + QStringLiteral("次"));
        out.line(QStringLiteral("剩余次数:") + QString::number(r.hycs) + QStringLiteral("次"));
    }
    out.line(kEquals);
    out.line(QStringLiteral("操作员:") + context.Czy);
    out.line(QStringLiteral("打印时间:") + dateTimeText(context.now));
    if (!r.bz.isEmpty()) out.line(QStringLiteral("备注:") + r.bz);
}

void degreeLines(Lines& out, const TPrintXP_Member_Degree& r, const ReceiptContext& context) {
    out.line(kEquals);
    out.line(QStringLiteral("会员卡号:") + r.hykh);
    out.line(QStringLiteral("会员姓名:") + r.hyxm);
    out.line(QStringLiteral("计次类型:") + r.hylx);
    out.line(QStringLiteral("消费次数:") + QString::number(r.xfcs));
    out.line(QStringLiteral("剩余次数:") + QString::number(r.sycs));
    out.line(QStringLiteral("备注:") + r.bz);
    out.line(QStringLiteral("操作员:") + r.czy);
    out.line(QStringLiteral("消费时间:") + r.xfrq);
    out.line(QStringLiteral("打印时间:") + dateTimeText(context.now));
}

void exchangeLines(Lines& out, const ExchangeMember& member, const std::vector<TPrintXP_Dhsp_Line>& gifts,
                   const ReceiptContext& context) {
    out.line(kAsterisks);
    out.line(QStringLiteral("        兑换商品小票 "));
    out.line(kAsterisks);
    out.line(QStringLiteral("日期:") + dateTimeText(context.now));
    out.line(QStringLiteral("会员卡号:") + member.M_ID);
    out.line(QStringLiteral("会员姓名:") + member.M_Name);
    out.line(QStringLiteral("剩余积分:") + QString::number(member.M_Integral));
    out.line(kDashes);
    out.line(QStringLiteral("商品名称           数量    积分"));
    out.line(kDashes);
    // The points sum is kept in 64 bits.
    std::int64_t pointsSum = 0;
    for (const TPrintXP_Dhsp_Line& gift : gifts) {
        // Each gift row is the name cut or padded to 20 bytes, the quantity to 10, then the
        // points. The second line feed leaves a blank line between gifts.
        out.raw(LeftStrEx(gift.G_Name, kGiftNameColumn) +
                LeftStrEx(plain(gift.Exchange_Amount), kGiftQuantityColumn) +
                toPrinterText(QString::number(gift.Exchange_Integral)) + kLineFeed + kLineFeed);
        pointsSum += gift.Exchange_Integral;
    }
    out.line(kDashes);
    out.line(QStringLiteral("积分合计:") + QString::number(pointsSum));
    out.line(QStringLiteral("收银员:") + context.Czy);
}

} // namespace

// Every text path goes through here, so building any receipt throws std::runtime_error when Qt has
// no GBK encoder.
QByteArray toPrinterText(const QString& text) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) throw std::runtime_error("this Qt has no GBK encoder for the receipt printer");
    return encoder.encode(text);
}

// Empty text gives exactly n spaces. Otherwise whole characters are kept while they fit in n
// bytes, and a two-byte character that would cross the edge is dropped and replaced by padding.
// Example: "可乐可" with n=5 keeps 可乐 (4 bytes) plus 1 space, and "商品编号" with n=12 keeps 8 bytes plus
// 4 spaces.
QByteArray LeftStrEx(const QString& text, int n) {
    if (text.isEmpty()) return spaces(n);
    const QByteArray bytes = toPrinterText(text);
    qsizetype kept = 0;
    while (kept < bytes.size()) {
        const qsizetype width = isLeadByte(bytes[kept]) ? 2 : 1;
        if (kept + width > n) break;
        kept += width;
    }
    // Padding is capped at 39 spaces; with the column widths used here (at most 20) the cap is
    // never reached.
    return bytes.left(kept) + spaces(std::min<int>(n - int(kept), kMaxPadding));
}

QByteArray drawerKick() {
    // The same five bytes every time; framed sends them at most once, ahead of all copies.
    return QByteArray("\x1B\x70\x00\x3C\x3F", 5);
}

QByteArray pictureBlock(const QString& path, int maxWidthDots) {
    const std::optional<picture::RgbImage> image = picture::loadPicture(path);
    // A picture that fails to load or has no pixels yields no bytes, so the receipt prints without
    // it. Otherwise it is turned into dots, fitted to the paper's dot width and encoded as a
    // bit-image block.
    if (!image || image->width <= 0 || image->height <= 0) return {};
    return picture::bitImageBlock(picture::fitted(picture::toDots(*image), maxWidthDots));
}

QByteArray consumeReceipt(const TPrintXP_Member_Consume& record, const std::vector<ConsumeGoodsLine>& lines,
                          const ConsumeReceiptItems& items, const TPrint_Record& frame,
                          const ReceiptContext& context) {
    // The consumption receipt may open the drawer, subject to the frame's qx setting.
    return framed(frame, true, [&](Lines& out) { consumeLines(out, record, lines, items, context); });
}

QByteArray moneyReceipt(const TPrintXP_Member_Money& record, const TPrint_Record& frame,
                        const ReceiptContext& context) {
    return framed(frame, true, [&](Lines& out) { moneyLines(out, record, context); });
}

QByteArray degreeReceipt(const TPrintXP_Member_Degree& record, const TPrint_Record& frame,
                         const ReceiptContext& context) {
    // The count-card receipt is printed at the counter without a sale: the drawer stays shut.
    return framed(frame, false, [&](Lines& out) { degreeLines(out, record, context); });
}

QByteArray exchangeReceipt(const ExchangeMember& member, const std::vector<TPrintXP_Dhsp_Line>& lines,
                           const TPrint_Record& frame, const ReceiptContext& context) {
    return framed(frame, true, [&](Lines& out) { exchangeLines(out, member, lines, context); });
}

} // namespace escpos
} // namespace vs::devices
