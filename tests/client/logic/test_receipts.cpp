// The receipt routines without a window or a server: which printer each receipt goes to by the
// settings, the one failure message, the drawer kick, and filling the HTML templates.

#include "devices/escpos.h"
#include "rawjobrecorder.h"
#include "shell/receipts.h"
#include "shell/receiptsettings.h"
#include "shell/receipttemplates.h"
#include "shell/rights.h"
#include "shell/workstation.h"
#include "templatefiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Tests the receipt routines with no window or server by swapping in a temporary workstation
// directory, a recording raw printer, a fixed clock and recorded output callbacks. The
// ReceiptRouting fixture saves receipt settings into the temporary Sys_Setup.ini. Each test then
// calls a print routine and checks the recorded jobs, previews, printed pages and messages.
// RawReceipt pairs each print routine with the composer whose bytes the raw job must equal. The
// TemplateFill and TemplateValuesFor suites check HTML template filling and the value maps built
// from receipt records, and a last test checks the error text for a missing template file.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;

namespace {

// Converts UTF-8 literals so the Chinese test data compares equal to the QString values the
// routines produce.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// One fixed instant handed to setReceiptClock and to context(), so the bytes a routine prints and
// the bytes composed for the expectation carry the same time.
const QDateTime kNow(QDate(2026, 5, 20), QTime(11, 10, 25));

// Sample stored-value recharge record. RawReceipt calls it once to print and once to compose, so
// both sides see identical fields and lastMemberMoneyReceipt can be compared with operator==.
TPrintXP_Member_Money recharge() {
    TPrintXP_Member_Money r;
    r.hykh = u("00004");
    r.hyxm = u("刘洋");
    r.knje = Currency::parseOrThrow(u"230.5");
    r.jfje = Currency::fromYuan(200);
    r.yhje = Currency::fromYuan(20);
    r.hycs = 3;
    r.jfzt = 1;
    return r;
}

// Sample count-card use record, used the same way as recharge() for both printing and composing.
TPrintXP_Member_Degree countUse() {
    TPrintXP_Member_Degree r;
    r.hykh = u("00007");
    r.hyxm = u("王芳");
    r.hylx = u("足浴十次卡");
    r.xfcs = 2;
    r.sycs = 6;
    r.xfrq = u("2026-05-20 11:02:00");
    r.czy = u("小李");
    return r;
}

// A workstation with its own Sys_Setup.ini, a recording raw printer, a fixed clock and the
// receipts' output recorded instead of shown.
class ReceiptRouting : public ::testing::Test {
protected:
    // The directory must be valid and the templates installed before anything reads settings. Each
    // global (workstation dir, receipt output, Czy) is saved before it is replaced so TearDown can
    // put it back for the next test.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        savedDir_ = workstationDir();
        setWorkstationDir(dir_.path());
        ASSERT_TRUE(test::installReceiptTemplates(dir_.path()));
        savedOutput_ = receiptOutput();
        // The second argument of the print callback is ignored. Any HTML or message routed through
        // these callbacks lands in the fixture's vectors instead of a window.
        setReceiptOutput({[this](const QString& html) { previews.push_back(html); },
                          [this](const QString& html, const QString&) { printed.push_back(html); },
                          [this](const QString& text) { messages << text; }});
        setReceiptClock([] { return kNow; });
        savedCzy_ = Czy;
        // The operator is set to admin, the same operator context() gives the composer, so printed
        // and expected bytes agree.
        Czy = u("admin");
    }
    // Restores the globals; the clock is reset with an empty function rather than a saved one.
    void TearDown() override {
        setReceiptClock({});
        setReceiptOutput(savedOutput_);
        setWorkstationDir(savedDir_);
        Czy = savedCzy_;
    }

    // Writes the settings through saveReceiptSettings into the workstation's ini and returns them,
    // so a test can derive expected bytes from the same values via Get_Print_Record. The queue is
    // always Receipt58; on switches printing, and dyfs picks the path.
    devices::ReceiptSettings save(bool on, int dyfs) {
        devices::ReceiptSettings s;
        s.qydyj_YN = on;
        s.dyfs = dyfs;
        s.printer_name = u("Receipt58");
        s.C1_name = u("会员消费");
        s.p_sl = u("2");
        IniFile ini = sysSetupIni2();
        saveReceiptSettings(ini, s);
        return s;
    }

    // Same operator and instant as SetUp installs, so composing here matches what the routine
    // printed.
    devices::ReceiptContext context() const { return {u("admin"), kNow}; }

    // A fresh recorder per test; tests read its jobs and set failing to make sends fail.
    test::RawJobRecorder printer;
    std::vector<QString> previews, printed;
    QStringList messages;

private:
    QTemporaryDir dir_;
    QString savedDir_, savedCzy_;
    ReceiptOutput savedOutput_;
};

// The receipts that need no server: each routine and the bytes the composer makes of its record.
struct RawReceipt {
    const char* name;
    // print runs the routine under test; compose rebuilds the expected bytes from the print record
    // derived from the saved settings and the context.
    std::function<void()> print;
    std::function<QByteArray(const devices::TPrint_Record&, const devices::ReceiptContext&)> compose;
};

// Two routines, so loops over this list expect two jobs or two messages in total.
std::vector<RawReceipt> rawReceipts() {
    return {{"recharge", [] { PrintXP_Member_Money(recharge()); },
             [](const devices::TPrint_Record& f, const devices::ReceiptContext& c) {
                 return devices::escpos::moneyReceipt(recharge(), f, c);
             }},
            {"count card", [] { PrintXP_Member_Degree(countUse()); },
             [](const devices::TPrint_Record& f, const devices::ReceiptContext& c) {
                 return devices::escpos::degreeReceipt(countUse(), f, c);
             }}};
}

// Runs with dyfs 0 and 1 while printing is off. Nothing reaches the printer, the preview, the
// print callback or the messages, yet each routine still stores its record for the last*Receipt
// getters.
TEST_F(ReceiptRouting, ReceiptsOffPrintNothingButKeepTheRecord) {
    for (const int dyfs : {0, 1}) {
        save(false, dyfs);
        for (const RawReceipt& r : rawReceipts())
            r.print();
    }
    // The designated initializer leaves every other field default; only the id is checked
    // afterwards.
    PrintXP_Member_Consume(TPrintXP_Member_Consume{.Consume_id = u("XF-1")});
    PrintXP_58_Dhsp(u("00004"), {});
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(lastMemberMoneyReceipt(), recharge());
    EXPECT_EQ(lastMemberDegreeReceipt(), countUse());
    EXPECT_EQ(lastMemberConsumeReceipt().Consume_id, u("XF-1"));
}

// Jobs are cleared before each routine, so size 1 means exactly one job per receipt: sent to the
// saved queue, named POS_Print, with the composed bytes.
TEST_F(ReceiptRouting, PosPrinterGetsOneRawJobOfTheComposedReceipt) {
    const devices::ReceiptSettings s = save(true, 1);
    for (const RawReceipt& r : rawReceipts()) {
        printer.jobs.clear();
        r.print();
        ASSERT_EQ(printer.jobs.size(), 1u) << r.name;
        EXPECT_EQ(printer.jobs[0].queue, u("Receipt58")) << r.name;
        EXPECT_EQ(printer.jobs[0].name, u("POS_Print")) << r.name;
        EXPECT_EQ(printer.jobs[0].bytes, r.compose(devices::Get_Print_Record(s), context())) << r.name;
    }
    // The raw path must not also use the HTML print callback or raise a message.
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(messages.isEmpty());
}

// Messages are cleared per routine, so a second failure message from one routine would show in the
// comparison.
TEST_F(ReceiptRouting, FailedPrintIsSaidOnceAndTheRecordStands) {
    save(true, 1);
    printer.failing = true;
    for (const RawReceipt& r : rawReceipts()) {
        messages.clear();
        r.print();
        EXPECT_EQ(messages, QStringList{kReceiptPrintFailed}) << r.name;
    }
    // The failing recorder still keeps each attempt, so 2 means each routine tried exactly once.
    EXPECT_EQ(printer.jobs.size(), 2u); // one attempt each, no retry
    EXPECT_EQ(lastMemberDegreeReceipt(), countUse());
}

// OpenMoney sends drawerKick bytes to the saved queue with printing off or on. Afterwards the last
// saved settings (on, dyfs 0) stay, and a failing send gives the single failure message.
TEST_F(ReceiptRouting, DrawerKickGoesOutWhetherReceiptsAreOnOrNot) {
    for (const bool on : {false, true}) {
        printer.jobs.clear();
        save(on, 0);
        OpenMoney();
        ASSERT_EQ(printer.jobs.size(), 1u) << on;
        EXPECT_EQ(printer.jobs[0].queue, u("Receipt58"));
        EXPECT_EQ(printer.jobs[0].bytes, devices::escpos::drawerKick());
    }
    printer.failing = true;
    OpenMoney();
    EXPECT_EQ(messages, QStringList{kReceiptPrintFailed});
}

// The saved settings have printing off and dyfs 0, so a job on NewQueue shows printTestReceipt
// used its argument, not the ini.
TEST_F(ReceiptRouting, TestPrintUsesTheGivenSettingsNotTheSavedOnes) {
    save(false, 0);
    devices::ReceiptSettings unsaved;
    unsaved.dyfs = 1;
    unsaved.printer_name = u("NewQueue");
    printTestReceipt(unsaved);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].queue, u("NewQueue"));
    EXPECT_EQ(printer.jobs[0].name, u("POS_Print"));
    EXPECT_TRUE(messages.isEmpty());
}

// ---- templates ----

struct FillCase {
    const char* name;
    const char* html;
    TemplateValues values;
    // One value map per goods row; the repeated row is written once for each map.
    std::vector<TemplateValues> goods;
    const char* expected;
};

class TemplateFill : public ::testing::TestWithParam<FillCase> {};

// expected is the whole output text, so any stray whitespace or leftover marker fails the case.
TEST_P(TemplateFill, WritesValuesAndGoodsRows) {
    const FillCase& c = GetParam();
    EXPECT_EQ(fillReceiptTemplate(u(c.html), c.values, c.goods), u(c.expected));
}

// The second name contains angle brackets, so the goods rows also show escaping.
const std::vector<TemplateValues> kTwoGoods = {{{u("G_Name"), u("面膜")}, {u("zje"), u("12.50")}},
                                               {{u("G_Name"), u("水<550ml>")}, {u("zje"), u("2.00")}}};

// The cases cover several behaviours. Spaces inside the braces are trimmed, and &, <, > and the
// double quote are escaped. An unknown name is kept verbatim. A row marked data-repeat goods, in
// either tag case or quote style, is written once per goods map with outer values still filled
// inside it, or removed together with its inner newlines when there are no goods.
INSTANTIATE_TEST_SUITE_P(
    Receipts, TemplateFill,
    ::testing::Values(
        FillCase{"values",
                 "<p>{{M_Name}}：{{ M_Money }}元</p>",
                 {{u("M_Name"), u("刘洋")}, {u("M_Money"), u("8.00")}},
                 {},
                 "<p>刘洋：8.00元</p>"},
        FillCase{"escaped",
                 "<td>{{M_Name}}</td>",
                 {{u("M_Name"), u("<b>\"A&B\"</b>")}},
                 {},
                 "<td>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</td>"},
        FillCase{"unknown name left as written",
                 "{{M_Nmae}} {{M_Name}}",
                 {{u("M_Name"), u("x")}},
                 {},
                 "{{M_Nmae}} x"},
        FillCase{
            "goods rows repeated, the rest once",
            "<table><tr><th>{{u_name}}</th></tr><TR class=\"g\" data-repeat=\"goods\"><td>{{G_Name}}</td>"
            "<td>{{zje}}</td><td>{{u_name}}</td></TR><tr><td>end</td></tr></table>",
            {{u("u_name"), u("admin")}},
            kTwoGoods,
            "<table><tr><th>admin</th></tr>"
            "<TR class=\"g\" data-repeat=\"goods\"><td>面膜</td><td>12.50</td><td>admin</td></TR>"
            "<TR class=\"g\" data-repeat=\"goods\"><td>水&lt;550ml&gt;</td><td>2.00</td><td>admin</td></TR>"
            "<tr><td>end</td></tr></table>"},
        FillCase{"no goods: the row goes",
                 "<table><tr data-repeat='goods'>\n<td>{{G_Name}}</td>\n</tr></table>",
                 {},
                 {},
                 "<table></table>"}),
    [](const auto& info) {
        // gtest names take only letters, digits and underscores, so every other character becomes
        // an underscore: "no goods: the row goes" becomes no_goods__the_row_goes.
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

struct ValuesCase {
    const char* name;
    TemplateValues values;
    TemplateValues expected; // only these keys are checked
};

class TemplateValuesFor : public ::testing::TestWithParam<ValuesCase> {};

// Iterates over expected only, so extra keys the builder adds go unchecked; each mismatch reports
// the case and the key.
TEST_P(TemplateValuesFor, FormatsEveryFigure) {
    const ValuesCase& c = GetParam();
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
        EXPECT_EQ(c.values.value(it.key()), it.value()) << c.name << " " << it.key().toStdString();
}

// Amounts chosen to show formatting: 88.5 must read 88.50 and 102.3 must read 102.30, also in the
// dx words.
TPrintXP_Member_Consume sale() {
    TPrintXP_Member_Consume r;
    r.Consume_id = u("XF2026");
    r.hykh = u("00004");
    r.hyxm = u("刘洋");
    r.hy_knje = Currency::parseOrThrow(u"88.5");
    r.hy_jf = 120;
    r.bcjf = 12;
    r.yfje = Currency::parseOrThrow(u"102.3");
    r.sfje = Currency::fromYuan(110);
    r.fkfs = u("现金付款");
    r.bzxx = u("少冰");
    return r;
}

// Same as recharge() but with jfzt 2 and cs 10, which the expectations tie to the count-card state
// and the 可用次数 line.
TPrintXP_Member_Money countRecharge() {
    TPrintXP_Member_Money r = recharge();
    r.jfzt = 2;
    r.cs = 10;
    return r;
}

// Money fields appear with two decimals. hycs shows as 3.00 in the money receipt but xfcs and sycs
// as plain integers in the degree receipt. The variable line switches from the bonus amount to the
// uses with jfzt. Cases are named by index because the names hold hyphens and spaces.
INSTANTIATE_TEST_SUITE_P(
    Receipts, TemplateValuesFor,
    ::testing::Values(ValuesCase{"sale",
                                 consumeTemplateValues(sale(), u("城南路1号"), u("13800000000"), u("admin")),
                                 {{u("M_id"), u("00004")},
                                  {u("M_Name"), u("刘洋")},
                                  {u("M_Address"), u("城南路1号")},
                                  {u("M_Tel"), u("13800000000")},
                                  {u("M_Integral"), u("120")},
                                  {u("M_Money"), u("88.50")},
                                  {u("should"), u("102.30")},
                                  {u("reality"), u("110.00")},
                                  {u("manner"), u("现金付款")},
                                  {u("Integral"), u("12")},
                                  {u("u_name"), u("admin")},
                                  {u("bz"), u("少冰")},
                                  {u("dx"), u("壹佰零拾贰元叁角零分整")}}},
                      ValuesCase{"stored-value recharge",
                                 moneyTemplateValues(recharge(), u("admin")),
                                 {{u("M_Money"), u("230.50")},
                                  {u("expense"), u("200.00")},
                                  {u("M_Degree"), u("3.00")},
                                  {u("variable"), u("优惠金额：20.00")},
                                  {u("state"), u("储值卡交费")},
                                  {u("U_Name"), u("admin")}}},
                      ValuesCase{"count-card recharge",
                                 moneyTemplateValues(countRecharge(), u("admin")),
                                 {{u("variable"), u("可用次数：10.00")}, {u("state"), u("计次卡交费")}}},
                      ValuesCase{"count-card use",
                                 degreeTemplateValues(countUse()),
                                 {{u("C_D_Name"), u("足浴十次卡")},
                                  {u("Consume_Degree"), u("2")},
                                  {u("M_Degree"), u("6")},
                                  {u("U_name"), u("小李")}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The file is never created in the fresh directory, so reading fails and the problem text must
// contain the full path.
TEST(ReceiptTemplateFile, MissingFileIsNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("report/PrintPOS.html"));
    QString problem;
    EXPECT_FALSE(readReceiptTemplate(path, problem));
    EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
}

} // namespace
