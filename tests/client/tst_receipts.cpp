// Receipts against a real member server (demo shop): a sale rung up in the sale dialog with the
// receipt printer failing, the raw consumption receipt reading the sale's goods, the three
// templates filled from the database and rendered to PDF (read back with pdftotext), the test
// print, and the Home key at the checkout kicking the drawer. No job reaches a real printer: raw
// jobs are recorded and the ordinary printer's output is taken before it is printed.

#include "checkout/consumeview.h"
#include "checkout/saledialog.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "devices/escpos.h"
#include "rawjobrecorder.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "shell/receiptprinting.h"
#include "shell/receipts.h"
#include "shell/receiptsettings.h"
#include "shell/receipttemplates.h"
#include "shell/rights.h"
#include "shell/signin.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "shownmember.h"
#include "templatefiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Rings up real sales of one bottle of water in TF_C_Consume and prints recharge, count-card, test
// and exchange receipts, capturing every output. RawJobRecorder keeps raw jobs, and the output set
// in initTestCase appends template HTML to previews or printed instead of showing or printing it.
// A fixed clock makes receipt times predictable, and cleanupTestCase restores the clock and the
// output. Each test writes its printer settings with setReceipts, and cleanup turns receipts off.
// pdfText lays captured HTML out as a PDF and reads it back, so checks see the text a reader
// would.
const QString kWater = QStringLiteral("00019"); // 矿泉水550ml, 2.00
// Every receipt reads this clock here. The expected raw receipt is built with the same value, so a
// live clock would make the bytes differ.
const QDateTime kNow(QDate(2026, 5, 20), QTime(11, 10, 25));

// Throws instead of returning an empty set, so a failed query stops with its SQL rather than
// giving a default read from a missing row.
DataSet select(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds)) throw std::runtime_error("query failed: " + sql.toStdString());
    return ds;
}

Currency balanceOf(const QString& card) {
    return select(QStringLiteral("select M_Money from Member where M_id=") + sqlQuote(card))
        .field(0)
        .asCurrency();
}

// A demo member with enough stored value for a bottle of water.
QString memberWithBalance() {
    // The lowest such M_id, so tests keep reusing one card, each sale taking 2.00 of its balance.
    return select(QStringLiteral("select M_id from Member where M_Money>=10 and M_State=0 order by M_id"))
        .field(0)
        .asString();
}

// The text of the receipt's HTML laid out on an A4 PDF, as pdftotext reads it. The CJK font maps
// some characters to radicals of the same shape (金 as U+2FA6); compatibility normalisation folds
// those back, though not the supplement radicals (角 as U+2EC6), which the checks avoid.
QString pdfText(const QString& html) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    {
        // The writer lives in its own block so the PDF is closed and complete before pdftotext
        // reads it.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        ui::renderReceipt(html, writer);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // After 30 s, or on an error, the text is a marker, which makes every has() check fail and log
    // it.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class ReceiptsTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;
    // The output in force before the tests, restored in cleanupTestCase. Its message callback is
    // reused, so receipt errors still reach the message-box records.
    ReceiptOutput shown;
    // HTML sent to preview and to print, cleared in init. Which list fills shows whether a
    // template was previewed or printed at once.
    std::vector<QString> previews, printed;

    QStringList texts() { return test::shownTexts(); }

    // Writes the receipt switch, the kind dyfs and the queue Receipt58 to the sysSetupIni2 file.
    // In these tests dyfs 1 gives raw POS jobs and 0 gives HTML templates.
    void setReceipts(bool on, int dyfs) {
        devices::ReceiptSettings s;
        s.qydyj_YN = on;
        s.dyfs = dyfs;
        s.printer_name = QStringLiteral("Receipt58");
        IniFile ini = sysSetupIni2();
        saveReceiptSettings(ini, s);
    }

    // A bottle of water sold in the sale dialog from the member's stored value, receipt ticked.
    QString ringUpWater(const QString& card) {
        // click toggles the box, so it is clicked only when off. Enter adds the water by its code
        // and F5 settles the sale; an empty id means the dialog was not accepted.
        CheckoutMember member = test::checkoutMemberOf(card);
        TF_C_Consume dialog(member, SaleMode::Sale);
        if (!dialog.CheckBox_Print->isChecked()) dialog.CheckBox_Print->click();
        dialog.Edit_Search->setText(kWater);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_F5);
        return dialog.result() == QDialog::Accepted ? dialog.lastConsumeId() : QString();
    }

    // Whether the (normalised) text holds the part, normalised alike.
    static bool has(const QString& text, const QString& part) {
        // The part is folded like pdfText's output, so literals can be written in plain
        // characters; a miss logs the whole text.
        if (text.contains(part.normalized(QString::NormalizationForm_KC))) return true;
        qWarning().noquote() << "missing" << part << "in" << text;
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        QVERIFY(test::installReceiptTemplates(workstationDir()));
        shown = receiptOutput();
        // Templates are taken, not printed; the message seam stays the message boxes'.
        setReceiptOutput({[this](const QString& html) { previews.push_back(html); },
                          [this](const QString& html, const QString&) { printed.push_back(html); },
                          shown.message});
        setReceiptClock([] { return kNow; });
    }

    void cleanupTestCase() {
        setReceiptClock({});
        setReceiptOutput(shown);
    }

    // Besides clearing records and lists, this sets the M_Consume entry of Qx to fourteen '1'
    // characters and sets Czy to admin, which receipts show as 操作员：admin.
    void init() {
        MessageBox::setTestMode(true);
        texts();
        previews.clear();
        printed.clear();
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        Czy = QStringLiteral("admin");
        hyxf_SMS = false;
    }

    void cleanup() {
        setReceipts(false, 0);
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    // With the raw printer failing, the sale still commits: the balance drops by 2.00, there is
    // one M_Consume row and one attempted job, and only kReceiptPrintFailed is shown.
    void saleIsSavedWhenTheReceiptPrinterFails() {
        test::RawJobRecorder printer;
        printer.failing = true;
        setReceipts(true, 1);
        IniFile setup = sysSetupIni();
        setup.writeBool(QStringLiteral("F_C_Consume"), QStringLiteral("CheckBox1"), true);
        const QString card = memberWithBalance();
        const Currency before = balanceOf(card);
        const QString id = ringUpWater(card);
        QVERIFY(!id.isEmpty());
        QCOMPARE(balanceOf(card), before - Currency::fromYuan(2));
        QCOMPARE(select(QStringLiteral("select count(*) from M_Consume where Consume_id=") + sqlQuote(id))
                     .field(0)
                     .asInteger(),
                 1);
        QCOMPARE(printer.jobs.size(), size_t(1));
        QCOMPARE(texts(), QStringList{kReceiptPrintFailed});
    }

    void rawConsumptionReceiptReadsTheSaleGoods() {
        test::RawJobRecorder printer;
        setReceipts(true, 1);
        const QString id = ringUpWater(memberWithBalance());
        QVERIFY(!id.isEmpty());
        QCOMPARE(texts(), QStringList());
        QCOMPARE(printer.jobs.size(), size_t(1));
        QCOMPARE(printer.jobs[0].queue, QStringLiteral("Receipt58"));
        QCOMPARE(printer.jobs[0].name, QStringLiteral("POS_Print"));

        // The expected bytes are rebuilt from the sale's goods read back through rawGoodsSql, the
        // saved item switches and record layout, the operator and kNow. A change in any of these,
        // or in their order, shows up.
        DataSet goods = select(rawGoodsSql(id));
        const std::vector<devices::ConsumeGoodsLine> lines = rawGoodsLines(goods);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].G_id, kWater);
        QCOMPARE(lines[0].Amount, 1.0);
        QCOMPARE(lines[0].Price, Currency::fromYuan(2));
        const devices::ReceiptSettings s = loadReceiptSettings(sysSetupIni2());
        QCOMPARE(printer.jobs[0].bytes,
                 devices::escpos::consumeReceipt(lastMemberConsumeReceipt(), lines, s.items,
                                                 devices::Get_Print_Record(s), {Czy, kNow}));
    }

    void consumptionTemplateShowsTheSaleFromTheDatabase() {
        setReceipts(true, 0);
        const QString card = memberWithBalance();
        // The address holds markup characters, which must reach the HTML escaped and the PDF as
        // typed.
        QVERIFY(Exec_SQL(QStringLiteral("update Member set M_Tel='13912345678', M_Address=") +
                         sqlQuote(QStringLiteral("<西路>&8号")) + QStringLiteral(" where M_id=") +
                         sqlQuote(card)));
        const QString id = ringUpWater(card);
        QVERIFY(!id.isEmpty());
        QCOMPARE(texts(), QStringList());
        QCOMPARE(previews.size(), size_t(1));
        const QString& html = previews[0];
        QVERIFY(has(html, QStringLiteral("&lt;西路&gt;&amp;8号")));
        // No {{ placeholder may remain in the body once the template is filled.
        QVERIFY(
            !html.mid(html.indexOf(QStringLiteral("<body"))).contains(QStringLiteral("{{"))); // all filled

        const QString text = pdfText(html);
        QVERIFY(has(text, QStringLiteral("矿泉水550ml")));
        QVERIFY(has(text, QStringLiteral("13912345678")));
        QVERIFY(has(text, QStringLiteral("<西路>&8号")));
        QVERIFY(has(text, id));
        QVERIFY(has(text, QStringLiteral("应付金额：2.00")));
        // The amount in words is checked in two parts because the 角 between them comes out as a
        // supplement radical that normalisation does not fold.
        QVERIFY(has(text, QStringLiteral("大写：贰元零")));
        QVERIFY(has(text, QStringLiteral("零分整")));
        QVERIFY(has(text, QStringLiteral("操作员：admin")));
    }

    // Recharge and count-card receipts skip the preview and land in printed in call order. 230.5
    // shows as 230.50, and admin comes from Czy.
    void rechargeAndCountCardTemplatesArePrintedAtOnce() {
        setReceipts(true, 0);
        TPrintXP_Member_Money money;
        money.hykh = QStringLiteral("00004");
        money.hyxm = QStringLiteral("刘洋");
        money.knje = Currency::parseOrThrow(u"230.5");
        money.jfje = Currency::fromYuan(200);
        money.yhje = Currency::fromYuan(20);
        money.jfzt = 1;
        PrintXP_Member_Money(money);
        TPrintXP_Member_Degree uses;
        uses.hykh = QStringLiteral("00007");
        uses.hylx = QStringLiteral("足浴十次卡");
        uses.xfcs = 2;
        uses.sycs = 6;
        uses.czy = QStringLiteral("小李");
        PrintXP_Member_Degree(uses);
        QCOMPARE(texts(), QStringList());
        QVERIFY(previews.empty());
        QCOMPARE(printed.size(), size_t(2));

        const QString moneyText = pdfText(printed[0]);
        for (const char* part :
             {"00004", "刘洋", "储值卡交费", "200.00", "优惠金额：20.00", "230.50", "admin"})
            QVERIFY2(has(moneyText, QString::fromUtf8(part)), part);
        const QString usesText = pdfText(printed[1]);
        for (const char* part : {"00007", "足浴十次卡", "消费次数：2", "剩余次数：6", "小李"})
            QVERIFY2(has(usesText, QString::fromUtf8(part)), part);
    }

    // The file says receipts off and raw kind, yet the unsaved settings with dyfs 0 give one HTML
    // preview of sample data, so only the settings passed in count.
    void testPrintShowsSampleData() {
        setReceipts(false, 1);
        devices::ReceiptSettings unsaved;
        unsaved.dyfs = 0;
        printTestReceipt(unsaved);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(previews.size(), size_t(1));
        const QString text = pdfText(previews[0]);
        QVERIFY(has(text, QStringLiteral("测试小票")));
        QVERIFY(has(text, QStringLiteral("88888888")));
        QVERIFY(has(text, QStringLiteral("测试商品二")));
    }

    // Sent raw as POS_Print even with dyfs 0; neither template list is touched.
    void exchangeReceiptIsRawWhateverThePrinterKind() {
        test::RawJobRecorder printer;
        setReceipts(true, 0);
        PrintXP_58_Dhsp(QStringLiteral("00004"), {TPrintXP_Dhsp_Line{.G_Name = QStringLiteral("保温杯"),
                                                                     .Exchange_Amount = 1,
                                                                     .Exchange_Integral = 300}});
        QCOMPARE(texts(), QStringList());
        QCOMPARE(printer.jobs.size(), size_t(1));
        QCOMPARE(printer.jobs[0].name, QStringLiteral("POS_Print"));
        QVERIFY(printed.empty() && previews.empty());
    }

    // Opening TForm1 uses both queued handlers in order: first the splash, then sign-in as admin
    // with Edit1 cleared. texts() is drained after the window appears, so only messages from the
    // Home key count. Home then sends exactly the drawer-kick bytes to Receipt58.
    void homeKeyAtTheCheckoutKicksTheDrawer() {
        test::RawJobRecorder printer;
        setReceipts(false, 0); // the drawer opens even where no receipts are printed
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Accepted); }); // splash: already linked
        Modal::setNextHandler([](QDialog& d) {
            auto& dl = static_cast<TFdl&>(d);
            dl.ComboBox1->setCurrentText(QStringLiteral("admin"));
            dl.Edit1->clear();
            dl.btnLogin->click();
            return dl.result();
        });
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        texts();
        QTest::keyClick(w.F_Consume1->Edit1, Qt::Key_Home);
        QCOMPARE(printer.jobs.size(), size_t(1));
        QCOMPARE(printer.jobs[0].queue, QStringLiteral("Receipt58"));
        QCOMPARE(printer.jobs[0].bytes, devices::escpos::drawerKick());
        QCOMPARE(texts(), QStringList());
    }
};

QTEST_MAIN(ReceiptsTest)
#include "tst_receipts.moc"
