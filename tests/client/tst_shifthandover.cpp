// The shift handover window against a real member server (demo shop): it opens on the sign-in
// time with every figure at 0, reads only the signed-in operator's bills and movements, prints the
// handover receipt raw (copies and empty lines from the settings) or through its template, and
// hands over through the sign-in dialog, which may be cancelled.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "devices/escpos.h"
#include "devices/handoverreceipt.h"
#include "rawjobrecorder.h"
#include "reports/figurepanel.h"
#include "reports/reportscreens.h"
#include "reports/shifthandover.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/receipts.h"
#include "shell/receiptsettings.h"
#include "shell/screenopeners.h"
#include "shell/signin.h"
#include "templatefiles.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A moment of the shift, a few seconds before now.
QString shiftMoment(int secondsAgo) {
    // The bills are dated 30 seconds ago and the recharges 20 seconds ago. init puts BeginDateTime
    // 120 seconds back, so both fall inside the window's default period, which runs from the
    // sign-in up to now.
    return dateTimeText(QDateTime::currentDateTime().addSecs(-secondsAgo));
}

// The money and cash amounts go into the SQL as bare text, so a negative amount such as "-30" is
// stored as a negative number. The bill is always on member 88888888. Both degree and the deleted
// flag default to 0.
void bill(const QString& id, const QString& op, const char* money, const char* cash, int degree = 0,
          int deleted = 0) {
    QVERIFY(
        Exec_SQL(QStringLiteral("insert into M_Consume(Consume_id,M_id,Date_Time,U_Name,Consume_Money,Cash,"
                                "Consume_Degree,del_zt) values(%1,'88888888',%2,%3,%4,%5,%6,%7)")
                     .arg(sqlQuote(id), sqlQuote(shiftMoment(30)), sqlQuote(op), QString::fromLatin1(money),
                          QString::fromLatin1(cash), QString::number(degree), QString::number(deleted))));
}

// The state is stored as Money_State. The tests pass 1 for an ordinary recharge and 2 for the
// count-card recharge.
void recharge(const QString& op, int state, const char* money, const char* bonus) {
    QVERIFY(Exec_SQL(QStringLiteral("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,"
                                    "Money_DateTime,U_Name) values('88888888',%1,%2,%3,%4,%5)")
                         .arg(QString::number(state), QString::fromLatin1(money), QString::fromLatin1(bonus),
                              sqlQuote(shiftMoment(20)), sqlQuote(op))));
}

// A caption that is missing from the group gives "<no label>" instead of dereferencing a null
// label, so the QCOMPARE fails with readable text.
QString shown(const TFjbgl& w, std::size_t group, const char* caption) {
    const QLabel* label = w.Figures->value(group, q(caption));
    return label ? label->text() : QStringLiteral("<no label>");
}

// Every figure label of the window with its group.
std::vector<const QLabel*> figureLabels(const TFjbgl& w) {
    // The Handover variant of figureGroups is asked for the group and caption layout. The group's
    // position in that list is then used as the group index into w.Figures.
    const std::vector<reports::FigureGroup> groups =
        reports::figureGroups({}, reports::FigureVariant::Handover);
    std::vector<const QLabel*> labels;
    for (std::size_t group = 0; group < groups.size(); ++group)
        for (const auto& [caption, text] : groups[group].rows)
            labels.push_back(w.Figures->value(group, caption));
    return labels;
}

} // namespace

class ShiftHandoverTest : public QObject {
    Q_OBJECT
private:
    // The demo shop is linked as admin once, in initTestCase, and then serves every test.
    test::DemoShop shop;
    // Its address is assigned to the global DM before the shop is linked.
    TDM dm;
    // Holds the receipt output that was installed before the tests, so cleanupTestCase can put it
    // back.
    ReceiptOutput shownOutput;
    // Collects the HTML of each template receipt sent to preview. init clears it before every
    // test.
    std::vector<QString> previews;

    // Writes the receipt settings to the system setup ini, where the window reads them when it
    // prints. dyfs 1 sends raw bytes to the printer. dyfs 0 fills the template, which lands in
    // previews. The copies and blank-line counts are stored as the text given.
    void setReceipts(bool on, int dyfs, const QString& printer, const char* copies, const char* blank) {
        devices::ReceiptSettings s;
        s.qydyj_YN = on;
        s.dyfs = dyfs;
        s.printer_name = printer;
        s.p_sl = QString::fromLatin1(copies);
        s.blankline = QString::fromLatin1(blank);
        IniFile ini = sysSetupIni2();
        saveReceiptSettings(ini, s);
    }

private Q_SLOTS:
    // DM must be set before linking. The report screens are registered so that
    // reportActions().shiftHandover exists. The receipt output is replaced so that template prints
    // are recorded instead of shown, while the original message handler is kept.
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        QVERIFY(test::installReceiptTemplates(workstationDir()));
        registerReportScreens();
        shownOutput = receiptOutput();
        setReceiptOutput(
            {[this](const QString& html) { previews.push_back(html); }, {}, shownOutput.message});
    }

    void cleanupTestCase() { setReceiptOutput(shownOutput); }

    // Calling test::shownTexts() here drains any texts left over from the previous test. Czy and
    // BeginDateTime are reset so that each test starts from a known operator and shift start.
    void init() {
        MessageBox::setTestMode(true);
        test::shownTexts();
        previews.clear();
        Czy = QStringLiteral("admin");
        BeginDateTime = QDateTime::currentDateTime().addSecs(-120);
    }

    // Turns receipts back off with 1 copy and 8 blank lines, so that printer settings from one
    // test never reach the next. It also checks that every Modal handler a test set was consumed.
    void cleanup() {
        setReceipts(false, 0, {}, "1", "8");
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void opensOnTheSignInWithEveryFigureAtZero() {
        Czy = q("开窗员");
        // A fixed sign-in time lets the test check that the period's start is copied from
        // BeginDateTime exactly, while the period's end date is today.
        BeginDateTime = QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15));
        TFjbgl w;
        QCOMPARE(w.windowTitle(), q("交班管理"));
        QCOMPARE(w.Period.from(), BeginDateTime);
        QCOMPARE(w.Period.toDate->date(), QDate::currentDate());
        QCOMPARE(w.Label_Czy->text(), q("当前操作员：开窗员"));
        // No query has run yet, so every figure, including the hidden net cash, is the bare "0"
        // without a unit.
        for (const QLabel* label : figureLabels(w))
            QCOMPARE(label->text(), QStringLiteral("0"));
        QCOMPARE(w.Figures->hiddenNetCash()->text(), QStringLiteral("0"));
        QVERIFY(!w.Figures->hiddenNetCash()->isVisibleTo(&w));
    }

    void anEmptyShiftShowsZerosWithTheirUnits() {
        Czy = q("空班员");
        TFjbgl w;
        w.btnQuery->click();
        QCOMPARE(test::shownTexts(), QStringList());
        for (const QLabel* label : figureLabels(w)) {
            const QString text = label->text();
            // An empty query shows each figure with its unit. This list holds every accepted form,
            // and the failure message shows the label that did not match.
            QVERIFY2(QStringList({q("0单"), q("0.00元"), q("0分"), q("0次"), q("0")}).contains(text),
                     qPrintable(text));
        }
        QCOMPARE(shown(w, 0, "消费单数："), q("0单"));
        QCOMPARE(shown(w, 0, "积分消费："), q("0分"));
        QCOMPARE(shown(w, 3, "营业合计："), q("0.00元"));
    }

    void countsOnlyTheOperatorsOwnShift() {
        const QString op = q("晚班甲");
        Czy = op;
        bill(QStringLiteral("JB-S1"), op, "100", "100");
        bill(QStringLiteral("JB-R1"), op, "-30", "-30");
        // The deleted bill (500) and the bill of the other operator (700, below) must not count.
        // Only the 100 sale and the 30 return reach cash: 100 − 30 = 70.
        bill(QStringLiteral("JB-D1"), op, "500", "500", 0, 1); // deleted at checkout
        bill(QStringLiteral("JB-C1"), op, "25", "25", 2);      // a count-card use
        bill(QStringLiteral("JB-O1"), q("晚班乙"), "700", "700");
        TFjbgl w;
        w.btnQuery->click();
        QCOMPARE(shown(w, 0, "消费单数："), q("1单"));
        QCOMPARE(shown(w, 0, "现金消费："), q("100.00元"));
        QCOMPARE(shown(w, 0, "退货单数："), q("1单"));
        QCOMPARE(shown(w, 0, "现金退货："), q("30.00元"));
        QCOMPARE(shown(w, 0, "计次单数："), q("1单"));
        // The count-card bill adds a count of 2 uses rather than money. That is why cash
        // consumption stays at 100.00.
        QCOMPARE(shown(w, 0, "计次卡消费："), q("2次"));
        QCOMPARE(shown(w, 3, "现金合计："), q("70.00元"));
        QCOMPARE(w.Figures->hiddenNetCash()->text(), q("70.00元"));

        // Recharges are cash: 200 with 20 bonus and 100 on a count card.
        recharge(op, 1, "200", "20");
        // The other operator's recharge of 1000 below is left out, so the total of recharges is
        // 200 + 100 = 300.
        recharge(op, 2, "100", "0");
        recharge(q("晚班乙"), 1, "1000", "0");
        w.btnQuery->click();
        QCOMPARE(shown(w, 1, "交费合计："), q("300.00元"));
        QCOMPARE(shown(w, 1, "优惠金额："), q("20.00元"));
        // Cash total is 70 + 300 = 370. The 20 bonus is shown on its own line and is not added,
        // which would have given 390.
        QCOMPARE(shown(w, 3, "现金合计："), q("370.00元"));
        QCOMPARE(shown(w, 3, "营业合计："), q("370.00元"));
        QCOMPARE(w.Figures->hiddenRecharges()->text(), q("300.00元"));
    }

    void rawReceiptGoesToThePrinterInItsCopies() {
        const QString op = q("晚班丙");
        Czy = op;
        bill(QStringLiteral("JB-P1"), op, "88.5", "88.5");
        test::RawJobRecorder printer;
        // Raw printing to queue Receipt58 with 2 copies and 3 blank lines.
        setReceipts(true, 1, QStringLiteral("Receipt58"), "2", "3");
        TFjbgl w;
        w.btnQuery->click();
        w.btnPrint->click();
        QCOMPARE(test::shownTexts(), QStringList());
        QVERIFY(previews.empty());
        QCOMPARE(printer.jobs.size(), size_t(1));
        QCOMPARE(printer.jobs[0].queue, QStringLiteral("Receipt58"));
        QCOMPARE(printer.jobs[0].name, QStringLiteral("Print"));
        // The expected bytes are built from the window's own period and figures. The comparison
        // therefore checks the queue, the job name, the copy count and the blank lines, not the
        // figures themselves.
        const devices::HandoverReceipt receipt{dateTimeText(w.Period.from()), dateTimeText(w.Period.to()),
                                               w.figures()};
        QCOMPARE(printer.jobs[0].bytes, devices::handoverReceipt(receipt, 2, 3));
        const QByteArray cash = devices::escpos::toPrinterText(q("现金合计：88.50元\n"));
        // 88.5 is printed as 88.50, and its line appears once per copy, which gives 2 occurrences.
        QCOMPARE(printer.jobs[0].bytes.count(cash), qsizetype(2));
    }

    // The three rows are: receipts switched off, no printer name, and a printer whose job fails.
    void nothingIsPrintedOrSaidWithoutAPrinter_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("printerName");
        QTest::addColumn<bool>("failing");
        QTest::newRow("receipts off") << false << QStringLiteral("Receipt58") << false;
        QTest::newRow("no printer name") << true << QString() << false;
        QTest::newRow("printer off") << true << QStringLiteral("Receipt58") << true;
    }

    void nothingIsPrintedOrSaidWithoutAPrinter() {
        QFETCH(bool, on);
        QFETCH(QString, printerName);
        QFETCH(bool, failing);
        test::RawJobRecorder printer;
        printer.failing = failing;
        setReceipts(on, 1, printerName, "1", "8");
        TFjbgl w;
        w.btnPrint->click();
        // Only the failing printer receives a job attempt. All three rows stay silent and produce
        // no preview.
        QCOMPARE(printer.jobs.size(), size_t(failing ? 1 : 0));
        QCOMPARE(test::shownTexts(), QStringList());
        QVERIFY(previews.empty());
    }

    void templateIsFilledFromTheLabels() {
        const QString op = q("晚班丁");
        Czy = op;
        bill(QStringLiteral("JB-T1"), op, "66", "66");
        // dyfs 0 routes the receipt through the template, so the result arrives as HTML in
        // previews and not as a raw job.
        setReceipts(true, 0, QStringLiteral("Receipt58"), "1", "8");
        TFjbgl w;
        w.btnQuery->click();
        w.btnPrint->click();
        QCOMPARE(previews.size(), size_t(1));
        const QString& html = previews[0];
        // Any "{{" left in the HTML would be a template field that was not filled from the labels.
        QVERIFY2(!html.contains(QStringLiteral("{{")), qPrintable(html));
        QVERIFY(html.contains(q("综合统计")));
        for (const char* section : {"会员消费统计", "会员交费情况", "进退货情况", "现金统计", "库存情况"})
            QVERIFY2(html.contains(q(section)), section);
        QVERIFY(html.contains(q("营业合计＝现金+信用卡+代金券+微信+支付宝+其它")));
        QVERIFY(html.contains(dateTimeText(w.Period.from())));
        QVERIFY(html.contains(op));
        QVERIFY(html.contains(q("66.00元")));
        QVERIFY(html.contains(q("1单")));
    }

    // Handover opens the sign-in dialog with tag 1. Cancelling it must leave the operator, the
    // operator label and the message list untouched.
    void handoverOpensTheShiftChangeSignInAndMayBeCancelled() {
        Czy = q("晚班甲");
        TFjbgl w;
        int zt = -1;
        Modal::setNextHandler(test::playOn<TFdl>([&](TFdl& d) {
            zt = d.tag();
            d.btnCancel->click();
        }));
        w.btnHandover->click();
        QCOMPARE(zt, 1);
        QCOMPARE(Czy, q("晚班甲"));
        QCOMPARE(test::shownTexts(), QStringList());
        QCOMPARE(w.Label_Czy->text(), q("当前操作员：晚班甲"));
    }

    void escapeClosesAndTheRegistryOpensIt() {
        {
            // The inner block destroys the first window before the registry opens a second one.
            TFjbgl w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        }
        QString title;
        // The registry opens the window through Modal. This handler records the window's title and
        // rejects it at once, so the test does not block.
        Modal::setNextHandler([&](QDialog& d) {
            title = d.windowTitle();
            return int(QDialog::Rejected);
        });
        QVERIFY(bool(reportActions().shiftHandover));
        reportActions().shiftHandover(nullptr);
        QCOMPARE(title, q("交班管理"));
    }
};

QTEST_MAIN(ShiftHandoverTest)
#include "tst_shifthandover.moc"
