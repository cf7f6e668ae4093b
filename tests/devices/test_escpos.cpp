// The raw receipts byte for byte: golden files per receipt kind, the title and column rules, the
// items a shop can switch off, copies and the drawer.

#include "devices/escpos.h"
#include "goldenfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::devices;
using namespace vs::devices::escpos;
using vs::test::dataPath;
using vs::test::expectGolden;

namespace {

const QByteArray LF("\x0A", 1);
const QByteArray kKick("\x1B\x70\x00\x3C\x3F", 5);
const QByteArray kTitleOn("\x1B\x21\x10", 3);
const QByteArray kTitleOff("\x1B\x21\x00", 3);
const QByteArray kCut("\x1B\x69", 2);
// This is the rule line of 32 dashes that separates receipt sections.
const QByteArray kDashes(32, '-');

QByteArray gbk(const char* utf8) {
    // Text goes through the same conversion the receipts use, so expected bytes match whatever
    // encoding it produces; the first test checks it is GBK.
    return toPrinterText(QString::fromUtf8(utf8));
}

QByteArray gbkLine(const char* utf8) {
    return gbk(utf8) + LF;
}

// A fixed clock and operator keep the golden files stable from run to run.
ReceiptContext fixedContext() {
    return {QStringLiteral("张三"), QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))};
}

// No drawer kick, and XP_KH is 3. XP_KH is the number of line feeds before the cut, so receipts
// from this frame end in three LFs and then kCut.
TPrint_Record plainFrame() {
    TPrint_Record frame;
    frame.qx = false;
    frame.XP_KH = 3;
    return frame;
}

// This adds both titles and both footer lines, and turns the drawer kick on.
TPrint_Record titledFrame() {
    TPrint_Record frame = plainFrame();
    frame.bt1 = QStringLiteral("会员消费");
    frame.bt2 = QStringLiteral("欢迎光临");
    frame.jz1 = QStringLiteral("谢谢惠顾");
    frame.jz2 = QStringLiteral("Tel 123");
    frame.qx = true;
    return frame;
}

ConsumeGoodsLine goods(const char* id, const char* name, const char* price, double rebate, double amount,
                       const char* total) {
    return {QString::fromUtf8(id),
            QString::fromUtf8(name),
            Currency::parseOrThrow(QString::fromUtf8(price)),
            rebate,
            amount,
            Currency::parseOrThrow(QString::fromUtf8(total)),
            Currency::parseOrThrow(QString::fromUtf8(total))};
}

TPrintXP_Member_Consume sale() {
    TPrintXP_Member_Consume r;
    r.Consume_id = QStringLiteral("XF20261214001");
    r.hy_knje = Currency::parseOrThrow(u"88.5");
    r.hy_jf = 120;
    r.bcjf = 12;
    r.yfje = Currency::parseOrThrow(u"12.3");
    r.sfje = Currency::parseOrThrow(u"20");
    r.fkfs = QStringLiteral("现金");
    r.hykh = QStringLiteral("8001");
    r.hyxm = QStringLiteral("李四");
    r.bzxx = QStringLiteral("无");
    r.xj = Currency::parseOrThrow(u"12.3");
    r.czy = QStringLiteral("张三");
    return r;
}

std::vector<ConsumeGoodsLine> saleLines() {
    // The first line's number, price and total are all longer than their columns, so that line
    // exercises every cut.
    return {goods("69012345678901", "可乐330ml", "123.45", 0.95, 2, "234.56"),
            goods("A1", "矿泉水", "2", 1, 2.5, "5")};
}

ConsumeReceiptItems allItemsOff() {
    ConsumeReceiptItems items;
    // Every switch is turned off, so the receipt shows only what the items cannot hide.
    for (bool* item : {&items.bt1,  &items.bt2,  &items.lsdh,  &items.hykh,   &items.hyxm,   &items.dqjf,
                       &items.knye, &items.G_id, &items.Price, &items.Rebate, &items.Amount, &items.sum,
                       &items.xfbz, &items.xfhj, &items.bcjf,  &items.yfje,   &items.sfje,   &items.czy,
                       &items.cdsj, &items.jz1,  &items.jz2,   &items.G_Name, &items.fkfs}) {
        *item = false;
    }
    return items;
}

bool hasLine(const QByteArray& receipt, const QByteArray& line) {
    // A match must be a whole line, at the start or between two LFs, so a longer line that merely
    // begins with `line` does not count.
    return receipt.startsWith(line + LF) || receipt.contains(LF + line + LF);
}

} // namespace

TEST(EscposText, GbkAndLeftStrExOnBytes) {
    EXPECT_EQ(gbk("会员消费"), QByteArray::fromHex("bbe1d4b1cffbb7d1"));
    struct Case {
        const char* text;
        int n;
        QByteArray expected;
    };
    // Worked example for "ab会员" with 3: 'a' and 'b' take 2 bytes, but 会 needs 2 more and would
    // reach 4. The cut stops at 2 bytes and pads one space. With "a" and 50, only 39 spaces are
    // added, giving 40 bytes.
    const Case cases[] = {
        {"69012345678901", 12, "690123456789"}, // a long goods number is cut
        {"123.45", 5, "123.4"},                 // a long price is cut
        {"单价", 5, gbk("单价") + " "},         // a short text is padded
        {"ab会员", 3, "ab "},                   // the cut would split 会: one byte earlier, padded
        {"会员消费", 5, gbk("会员") + " "},     // the same inside a run of Chinese
        {"会员消费", 6, gbk("会员消")},         // a cut on a character boundary
        {"A保温杯一个大号不锈钢", 20, "A" + gbk("保温杯一个大号不锈") + " "}, // the gift name column
        {"", 5, "     "},                                                     // empty: n spaces
        {"", 50, QByteArray(50, ' ')},        // empty: n spaces even past the padding limit
        {"a", 50, "a" + QByteArray(39, ' ')}, // at most 39 spaces are added
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeftStrEx(QString::fromUtf8(c.text), c.n), c.expected) << c.text << " / " << c.n;
    }
}

TEST(EscposFrame, ReceiptSettingsGiveTheFrame) {
    struct Case {
        const char* copies;
        const char* blankLines;
        int fs;
        int XP_KH;
    };
    // Copies fall back to 1 for text, empty, zero or "1.5", and are capped at 9. Blank lines fall
    // back to 8, go to 0 for negatives, and are capped at 50.
    const Case cases[] = {
        {"2", "8", 2, 8},  {" 3 ", "5", 3, 5},   {"abc", "x", 1, 8},  {"", "", 1, 8},
        {"0", "-3", 1, 0}, {"1.5", "8.0", 1, 8}, {"20", "99", 9, 50},
    };
    for (const Case& c : cases) {
        ReceiptSettings settings;
        settings.p_sl = QString::fromUtf8(c.copies);
        settings.blankline = QString::fromUtf8(c.blankLines);
        const TPrint_Record frame = Get_Print_Record(settings);
        EXPECT_EQ(frame.fs, c.fs) << c.copies;
        EXPECT_EQ(frame.XP_KH, c.XP_KH) << c.blankLines;
    }

    ReceiptSettings settings;
    settings.C1_name = QStringLiteral("店名");
    settings.F2_name = QStringLiteral("再见");
    settings.printer_name = QStringLiteral("pos58");
    settings.AdvEdit12 = QStringLiteral("/tmp/qr.bmp");
    settings.qx = false;
    TPrint_Record frame = Get_Print_Record(settings);
    EXPECT_EQ(frame.bt1, settings.C1_name);
    EXPECT_EQ(frame.jz2, settings.F2_name);
    EXPECT_EQ(frame.P_Name, settings.printer_name);
    // A path only in AdvEdit12 turns on the second picture and leaves the first off.
    EXPECT_FALSE(frame.XP_Image1);
    EXPECT_TRUE(frame.XP_Image2);
    EXPECT_EQ(frame.Image_Str2, settings.AdvEdit12);
    EXPECT_FALSE(frame.qx);
    // paperDots is 384 by default and 512 when kd is 1.
    EXPECT_EQ(frame.paperDots, 384);
    settings.kd = 1;
    EXPECT_EQ(Get_Print_Record(settings).paperDots, 512);
}

TEST(EscposFrame, TitlesAreCentredAndTheFirstIsDoubleHeight) {
    const QByteArray receipt = degreeReceipt({}, titledFrame(), fixedContext());
    // The first title is centred in 16 bytes and the second in 32: (16 - 8) / 2 = 4 spaces, and
    // (32 - 8) / 2 = 12.
    const QByteArray titles = kTitleOn + QByteArray(4, ' ') + gbk("会员消费") + LF + kTitleOff +
                              QByteArray(12, ' ') + gbk("欢迎光临") + LF;
    EXPECT_TRUE(receipt.startsWith(titles)) << receipt.toHex(' ').toStdString();

    // A title of 16 bytes or more gets no spaces at all.
    TPrint_Record frame = plainFrame();
    frame.bt1 = QStringLiteral("一二三四五六七八九");
    EXPECT_TRUE(
        degreeReceipt({}, frame, fixedContext()).startsWith(kTitleOn + gbk("一二三四五六七八九") + LF));
}

TEST(EscposFrame, CopiesAndTheDrawer) {
    TPrint_Record frame = titledFrame();
    frame.fs = 2;
    frame.XP_KH = 8;
    // The ending is XP_KH line feeds, here 8, followed by one cut.
    const QByteArray ending = QByteArray(8, '\x0A') + kCut;

    const QByteArray one = [&] {
        TPrint_Record single = frame;
        single.fs = 1;
        single.qx = false;
        return consumeReceipt(sale(), saleLines(), {}, single, fixedContext());
    }();
    ASSERT_TRUE(one.endsWith(ending));
    EXPECT_EQ(one.count(kCut), 1);
    // Kicked once, then two complete receipts in one stream.
    EXPECT_EQ(consumeReceipt(sale(), saleLines(), {}, frame, fixedContext()), kKick + one + one);
    EXPECT_EQ(moneyReceipt({}, frame, fixedContext()).count(kKick), 1);
    EXPECT_TRUE(exchangeReceipt({}, {}, frame, fixedContext()).startsWith(kKick));
    // The count-card receipt never opens the drawer.
    EXPECT_FALSE(degreeReceipt({}, frame, fixedContext()).contains(kKick));
    frame.qx = false;
    EXPECT_FALSE(moneyReceipt({}, frame, fixedContext()).contains(kKick));
    EXPECT_EQ(drawerKick(), kKick);
    // The kick's bytes are also pinned in their own golden file.
    expectGolden(QStringLiteral("drawer_kick.bin"), drawerKick());
}

TEST(EscposConsume, GoldenSaleWithLogo) {
    TPrint_Record frame = titledFrame();
    frame.XP_Image1 = true;
    frame.Image_Str1 = dataPath(QStringLiteral("logo_30x25.bmp"));
    const QByteArray receipt = consumeReceipt(sale(), saleLines(), {}, frame, fixedContext());
    expectGolden(QStringLiteral("consume.bin"), receipt);

    // The key bytes, so that a wrong golden file cannot pass unnoticed.
    EXPECT_TRUE(receipt.startsWith(kKick + QByteArray("\x1B\x40\x0A\x1B\x33\x18\x1B\x2A\x21\x1E\x00", 11)));
    EXPECT_TRUE(receipt.contains(QByteArray("\x1B\x33\x1E\x0A", 4) + kTitleOn));
    // The column widths match the LeftStrEx cuts: number 12 bytes, price and total 5 bytes. So
    // 69012345678901 prints as 690123456789, 123.45 as 123.4, and 234.56 as 234.5.
    const QByteArray header = gbk("商品编号") + "    " + gbk("单价") + " " + gbk("折扣") + " " + gbk("数量") +
                              " " + gbk("总额") + " ";
    const QByteArray table = header + LF + gbkLine("可乐330ml") + "690123456789123.40.95  2   234.5" + LF +
                             gbkLine("矿泉水") + "A1          2    1     2.5 5    " + LF + kDashes + LF;
    EXPECT_TRUE(receipt.contains(table)) << receipt.toHex(' ').toStdString();
    // 2 + 2.5 pieces; 239.56 yuan; 123.45 x 2 - 234.56 + 2 x 2.5 - 5 = 12.34 yuan off.
    EXPECT_TRUE(hasLine(receipt, gbk("数量合计:4.5   金额合计:239.56元")));
    EXPECT_TRUE(hasLine(receipt, gbk("优惠合计:12.34元")));
    // The amount due is the sum of the line totals (234.56 + 5 = 239.56), not yfje. The paid
    // amount matches the 12.3 cash part, not sfje's 20.
    EXPECT_TRUE(hasLine(receipt, gbk("应付金额:239.56元")));
    EXPECT_TRUE(hasLine(receipt, gbk("实付金额:12.30元")));
    EXPECT_TRUE(hasLine(receipt, gbk("卡内金额:88.50元")));
    EXPECT_TRUE(hasLine(receipt, gbk("出单时间:2026-12-14 09:30:00")));
    EXPECT_TRUE(receipt.endsWith(gbkLine("谢谢惠顾") + "Tel 123" + LF + "\x0A\x0A\x0A" + kCut));
}

TEST(EscposConsume, PaymentPartsThatWereUsed) {
    TPrintXP_Member_Consume r = sale();
    r.xj = Currency::parseOrThrow(u"10");
    r.jfje = Currency::parseOrThrow(u"50");
    r.wx = Currency::parseOrThrow(u"2.3");
    r.qt = Currency::parseOrThrow(u"-1");
    const QByteArray receipt = consumeReceipt(r, saleLines(), {}, plainFrame(), fixedContext());
    struct Case {
        const char* line;
        bool shown;
    };
    const Case cases[] = {
        {"现金支付:10.00元", true},   {"储值卡支付:0.00元", false}, {"信用卡支付:0.00元", false},
        {"积分支付:50分", true},      {"代金券支付:0.00元", false}, {"微信支付:2.30元", true},
        {"支付宝支付:0.00元", false}, {"其它支付:-1.00元", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasLine(receipt, gbk(c.line)), c.shown) << c.line;
    // Their order: cash, stored value, bank card, points, voucher, WeChat, Alipay, other.
    EXPECT_LT(receipt.indexOf(gbk("积分支付")), receipt.indexOf(gbk("微信支付")));
    EXPECT_LT(receipt.indexOf(gbk("微信支付")), receipt.indexOf(gbk("其它支付")));
}

TEST(EscposConsume, ReturnShowsNoGoodsButPaymentAndPoints) {
    TPrintXP_Member_Consume r = sale();
    r.bcjf = -12;
    r.xj = Currency::parseOrThrow(u"-12.3");
    // With no goods lines, there are no goods or sum lines, and the amount due sums to 0.00.
    const QByteArray receipt = consumeReceipt(r, {}, {}, plainFrame(), fixedContext());
    EXPECT_FALSE(receipt.contains(gbk("数量合计")));
    EXPECT_FALSE(receipt.contains(gbk("优惠合计")));
    // The header is followed straight by the dashes line.
    EXPECT_TRUE(receipt.contains(gbk("总额") + " " + LF + kDashes + LF));
    EXPECT_TRUE(hasLine(receipt, gbk("现金支付:-12.30元")));
    EXPECT_TRUE(hasLine(receipt, gbk("本次积分:-12分")));
    EXPECT_TRUE(hasLine(receipt, gbk("应付金额:0.00元")));
}

TEST(EscposConsume, EveryItemOff) {
    TPrint_Record frame = titledFrame();
    frame.qx = false;
    TPrintXP_Member_Consume r = sale();
    r.czk = Currency::parseOrThrow(u"5");
    const QByteArray receipt = consumeReceipt(r, saleLines(), allItemsOff(), frame, fixedContext());
    const QByteArray blankRow = QByteArray(20, ' ') + LF;
    // The whole stream is compared: titles, rules, blank rows and the used payment parts remain
    // even with every item off.
    const QByteArray expected = kTitleOn + "    " + gbk("会员消费") + LF + kTitleOff + QByteArray(12, ' ') +
                                gbkLine("欢迎光临") + kDashes + LF + kDashes + LF + blankRow + blankRow +
                                blankRow + kDashes + LF + gbkLine("现金支付:12.30元") +
                                gbkLine("储值卡支付:5.00元") + kDashes + LF + gbkLine("谢谢惠顾") +
                                "Tel 123" + LF + "\x0A\x0A\x0A" + kCut;
    EXPECT_EQ(receipt, expected) << receipt.toHex(' ').toStdString();
}

TEST(EscposFrame, LogoBeforeTheTitleAndQrCodeAfterTheFooter) {
    const QString logo = dataPath(QStringLiteral("logo_30x25.bmp"));
    const QByteArray block = pictureBlock(logo, 384);
    ASSERT_FALSE(block.isEmpty());
    TPrint_Record frame = titledFrame();
    frame.qx = false;
    const QByteArray bare = moneyReceipt({}, frame, fixedContext());
    const QByteArray end = "\x0A\x0A\x0A" + kCut;
    ASSERT_TRUE(bare.endsWith(end));
    frame.XP_Image1 = frame.XP_Image2 = true;
    frame.Image_Str1 = frame.Image_Str2 = logo;
    frame.fs = 2;
    // Each copy is a picture, the body, a picture, then the ending. With fs 2, the whole copy
    // repeats, pictures included.
    const QByteArray copy = block + bare.chopped(end.size()) + block + end;
    EXPECT_EQ(moneyReceipt({}, frame, fixedContext()), copy + copy);
}

TEST(EscposConsume, MissingOrBrokenPictureIsLeftOut) {
    QTemporaryDir dir;
    QFile broken(dir.filePath(QStringLiteral("broken.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM not a picture");
    broken.close();
    const QByteArray without = consumeReceipt(sale(), saleLines(), {}, plainFrame(), fixedContext());
    // A missing file, a non-bitmap file and a missing JPG path all leave the receipt
    // byte-identical to one with no pictures.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.bmp")), broken.fileName(),
                                dir.filePath(QStringLiteral("missing.JPG"))}) {
        TPrint_Record frame = plainFrame();
        frame.XP_Image1 = frame.XP_Image2 = true;
        frame.Image_Str1 = frame.Image_Str2 = path;
        EXPECT_EQ(consumeReceipt(sale(), saleLines(), {}, frame, fixedContext()), without)
            << path.toStdString();
    }
}

TEST(EscposMoney, GoldenStoredValueAndCountCard) {
    TPrintXP_Member_Money r;
    r.hykh = QStringLiteral("8001");
    r.hyxm = QStringLiteral("李四");
    r.knje = Currency::parseOrThrow(u"300");
    r.jfje = Currency::parseOrThrow(u"200");
    r.yhje = Currency::parseOrThrow(u"20.5");
    r.jfzt = 1;
    const QByteArray stored = moneyReceipt(r, plainFrame(), fixedContext());
    expectGolden(QStringLiteral("money.bin"), stored);
    const QByteArray ownLines = QByteArray(32, '=') + LF + gbkLine("会员卡号:8001") +
                                gbkLine("会员姓名:李四") + gbkLine("交费方式:储值卡充值") +
                                gbkLine("交费金额:200.00元") + gbkLine("优惠金额:20.50元") +
                                gbkLine("卡内余额:300.00元") + QByteArray(32, '=') + LF +
                                gbkLine("操作员:张三") + gbkLine("打印时间:2026-12-14 09:30:00");
    EXPECT_EQ(stored, ownLines + "\x0A\x0A\x0A" + kCut);

    // jfzt 1 gives the stored-value receipt and 2 the count-card receipt. Only the stored-value
    // receipt prints the discount line.
    r.jfzt = 2;
    r.cs = 10;
    r.hycs = 15;
    r.bz = QStringLiteral("季卡");
    const QByteArray count = moneyReceipt(r, plainFrame(), fixedContext());
    for (const char* line :
         {"交费方式:计次卡交费", "交费金额:200.00元", "可用次数:10次", "剩余次数:15次", "备注:季卡"}) {
        EXPECT_TRUE(hasLine(count, gbk(line))) << line;
    }
    EXPECT_FALSE(count.contains(gbk("优惠金额")));
}

TEST(EscposDegree, Golden) {
    TPrintXP_Member_Degree r{QStringLiteral("8001"),
                             QStringLiteral("李四"),
                             QStringLiteral("洗车卡"),
                             1,
                             9,
                             QStringLiteral("2026-12-14 09:29:00"),
                             QStringLiteral("王五"),
                             QString()};
    const QByteArray receipt = degreeReceipt(r, plainFrame(), fixedContext());
    expectGolden(QStringLiteral("degree.bin"), receipt);
    // An empty remark still prints its label.
    const QByteArray expected = QByteArray(32, '=') + LF + gbkLine("会员卡号:8001") +
                                gbkLine("会员姓名:李四") + gbkLine("计次类型:洗车卡") +
                                gbkLine("消费次数:1") + gbkLine("剩余次数:9") + gbkLine("备注:") +
                                gbkLine("操作员:王五") + gbkLine("消费时间:2026-12-14 09:29:00") +
                                gbkLine("打印时间:2026-12-14 09:30:00") + "\x0A\x0A\x0A" + kCut;
    EXPECT_EQ(receipt, expected);
}

TEST(EscposExchange, Golden) {
    const ExchangeMember member{QStringLiteral("8001"), QStringLiteral("李四"), Currency::parseOrThrow(u"10"),
                                380};
    const std::vector<TPrintXP_Dhsp_Line> gifts = {
        {QStringLiteral("G1"), QStringLiteral("保温杯一个大号不锈钢款"), 1, 500, QString()},
        {QStringLiteral("G2"), QStringLiteral("毛巾"), 2.5, 120, QString()},
    };
    TPrint_Record frame = plainFrame();
    frame.qx = true;
    const QByteArray receipt = exchangeReceipt(member, gifts, frame, fixedContext());
    expectGolden(QStringLiteral("exchange.bin"), receipt);
    const QByteArray stars(32, '*');
    // A gift name is cut or padded to 20 bytes. 毛巾 is 4 bytes, so 16 spaces follow it. Each gift
    // row is followed by an empty line.
    const QByteArray expected = kKick + stars + LF + "        " + gbk("兑换商品小票") + " " + LF + stars +
                                LF + gbkLine("日期:2026-12-14 09:30:00") + gbkLine("会员卡号:8001") +
                                gbkLine("会员姓名:李四") + gbkLine("剩余积分:380") + kDashes + LF +
                                gbkLine("商品名称           数量    积分") + kDashes + LF +
                                gbk("保温杯一个大号不锈钢") + "1         500" + LF + LF + gbk("毛巾") +
                                QByteArray(16, ' ') + "2.5       120" + LF + LF + kDashes + LF +
                                gbkLine("积分合计:620") + gbkLine("收银员:张三") + "\x0A\x0A\x0A" + kCut;
    EXPECT_EQ(receipt, expected) << receipt.toHex(' ').toStdString();
}
