// The comprehensive statistics against a real member server (demo shop): every operator or one,
// the stock group and the right that shows its cost, the quick periods, the charts of the sales
// by day and the payment kinds, the printed report with its pictures, the owner's phone and the
// summary message, whose sending says the SMS service is not set up yet.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "reports/comprehensivestats.h"
#include "reports/figurepanel.h"
#include "reports/reportscreens.h"
#include "reports/smsdialog.h"
#include "reports/statscharts.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/panels.h"
#include "shell/receipts.h"
#include "shell/smshook.h"
#include "templatefiles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese captions and expected texts in this file
// compare correctly against widget text.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A quiet day of the test shop, far from the demo's own bills.
const QDate kDay(2031, 3, 10);

// Writes one live bill (Consume_Degree 0, del_zt 0) for card '88888888' at noon of the given day
// under operator op. %5 appears twice, so the amount goes both into Consume_Money and into the
// payment column named by column. That column name is spliced in unquoted, so only fixed field
// names are passed.
void bill(const QString& id, const QDate& day, const char* op, const char* money, const char* column) {
    QVERIFY(Exec_SQL(QStringLiteral("insert into M_Consume(Consume_id,M_id,Date_Time,U_Name,Consume_Money,%1,"
                                    "Consume_Degree,del_zt) values(%2,'88888888',%3,%4,%5,%5,0,0)")
                         .arg(QString::fromLatin1(column), sqlQuote(id),
                              sqlQuote(dateText(day) + QStringLiteral(" 12:00:00")), sqlQuote(q(op)),
                              QString::fromLatin1(money))));
}

// Reads the label with the given caption in figure group `group`. A missing label yields "<no
// label>", so a QCOMPARE fails with a readable value instead of dereferencing null.
QString shown(const TFzhtj& w, std::size_t group, const char* caption) {
    const QLabel* label = w.Figures->value(group, q(caption));
    return label ? label->text() : QStringLiteral("<no label>");
}

// Runs a query into a fresh DataSet. The Select_SQL outcome is not checked, so a failed query
// shows up as an empty set.
DataSet select(const QString& sql) {
    DataSet ds;
    Select_SQL(sql, ds);
    return ds;
}

// Returns the values of the first bar set when the chart has exactly one series, and an empty list
// otherwise, so a wrong chart fails on size. The cast assumes that single series is a QBarSeries.
QList<qreal> bars(QChartView* view) {
    const QList<QAbstractSeries*> series = view->chart()->series();
    if (series.size() != 1) return {};
    const QList<QBarSet*> sets = static_cast<QBarSeries*>(series[0])->barSets();
    QList<qreal> values;
    for (int i = 0; i < sets[0]->count(); ++i)
        values << sets[0]->at(i);
    return values;
}

// Makes the period cover whole days, from 00:00:00 of first to 23:59:59 of last. That is the same
// end bound the ThisYear quick period is expected to set.
void setDay(TFzhtj& w, const QDate& first, const QDate& last) {
    w.Period.set(QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59)));
}

} // namespace

// Slots run in declaration order against the bills written once in initTestCase. Each slot builds
// its own statistics window, so no window state carries over between slots.
class ComprehensiveStatsTest : public QObject {
    Q_OBJECT
private:
    // Link to the demo member server; initTestCase signs in through it as admin.
    test::DemoShop shop;
    // Data module whose address is put in the global DM before any link or query.
    TDM dm;
    // Receipt output in effect before the swap; cleanupTestCase puts it back.
    ReceiptOutput shownOutput;
    // HTML of every print preview, collected by the replacement receipt output.
    std::vector<QString> previews;

private Q_SLOTS:
    // The order matters: DM must be set before linking, and the templates and report screens must
    // exist before printing or opening the screen by panel button. The receipt output is replaced
    // so previews are captured as HTML while its message callback is kept.
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        QVERIFY(test::installReceiptTemplates(workstationDir()));
        registerReportScreens();
        shownOutput = receiptOutput();
        setReceiptOutput(
            {[this](const QString& html) { previews.push_back(html); }, {}, shownOutput.message});
        // Two operators' sales and a return on the quiet day, a sale the day after.
        bill(QStringLiteral("ZT-1"), kDay, "admin", "100", "Cash");
        // On kDay with every operator this gives two sales (100 cash, 60 card) and one return (-10
        // cash): cash 100-10=90, total 100+60-10=150.
        bill(QStringLiteral("ZT-2"), kDay, "综合乙", "60", "Credit_Card");
        bill(QStringLiteral("ZT-3"), kDay, "综合乙", "-10", "Cash");
        // Paid from the Reserve column on the following day, so it only appears when the period
        // reaches past kDay.
        bill(QStringLiteral("ZT-4"), kDay.addDays(1), "admin", "40", "Reserve");
    }

    void cleanupTestCase() { setReceiptOutput(shownOutput); }

    // Message boxes are recorded instead of shown, and earlier texts are drained. All nine report
    // rights are granted, and the owner phone is emptied so the SMS slots start with no number.
    void init() {
        MessageBox::setTestMode(true);
        test::shownTexts();
        previews.clear();
        Qx[int(RightArea::Report)] = QString(9, u'1');
        sysSetupIni().writeString(QStringLiteral("Tel"), QStringLiteral("Tel"), QString());
    }

    // Every dialog handler a slot queued must have been used by the end of that slot.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    // The default period runs from one month back to today. The start time is the current clock
    // time (within two seconds), not midnight. Before any query is run, the figures read 0.
    void opensOnAllOperatorsForTheLastMonthWithZeros() {
        const QDateTime before = QDateTime::currentDateTime();
        TFzhtj w;
        QCOMPARE(w.windowTitle(), q("综合统计"));
        QCOMPARE(w.ComboBox1->currentText(), q("所有操作员"));
        QVERIFY(w.ComboBox1->findText(QStringLiteral("admin")) > 0);
        QCOMPARE(w.Period.fromDate->date(), before.date().addMonths(-1));
        QCOMPARE(w.Period.toDate->date(), before.date());
        QVERIFY(qAbs(w.Period.fromTime->time().secsTo(before.time())) <= 2);
        QCOMPARE(shown(w, 0, "消费单数："), QStringLiteral("0"));
        QCOMPARE(shown(w, 4, "库存总数："), QStringLiteral("0"));
        QStringList titles;
        for (const QGroupBox* box : w.Figures->findChildren<QGroupBox*>())
            titles << box->title();
        QVERIFY(titles.contains(q("综合费用统计  ")));
        QVERIFY(titles.contains(q("库存情况  ")));
        QVERIFY(!titles.contains(q("综合消费统计  ")));
        QVERIFY(!w.PhonePanel->isVisibleTo(&w));
    }

    // With all operators on kDay, the counts and sums are the ones traced in initTestCase. The
    // stock figures are recomputed on their own from stockRead, and a positive cost keeps the
    // right check below meaningful.
    void everyOperatorOrOneButTheStockAlways() {
        TFzhtj w;
        setDay(w, kDay, kDay);
        w.btnQuery->click();
        QCOMPARE(shown(w, 0, "消费单数："), q("2单"));
        QCOMPARE(shown(w, 0, "退货单数："), q("1单"));
        QCOMPARE(shown(w, 3, "现金合计："), q("90.00元"));
        QCOMPARE(shown(w, 3, "营业合计："), q("150.00元"));
        DataSet stock = select(reports::stockRead());
        const reports::StockFigures expected = reports::stockFigures(stock);
        QCOMPARE(shown(w, 4, "库存总数："), reports::wholeQuantityText(expected.quantity));
        QCOMPARE(shown(w, 4, "成本总价："), reports::moneyText(expected.atCost));
        QCOMPARE(shown(w, 4, "销售总价："), reports::moneyText(expected.atPrice));
        QVERIFY(expected.atCost > Currency());

        // Limiting to admin leaves only ZT-1: one sale, no return, 100 cash. The stock sale price
        // is unchanged, so the operator choice does not filter the stock group.
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("admin")));
        w.btnQuery->click();
        QCOMPARE(shown(w, 0, "消费单数："), q("1单"));
        QCOMPARE(shown(w, 0, "退货单数："), q("0单"));
        QCOMPARE(shown(w, 3, "现金合计："), q("100.00元"));
        QCOMPARE(shown(w, 4, "销售总价："), reports::moneyText(expected.atPrice));
    }

    // Only the eighth report right is cleared. The stock cost then reads 0.00 while the sale price
    // is still filled.
    void stockAtCostNeedsTheRight() {
        Qx[int(RightArea::Report)] = QStringLiteral("111111101");
        TFzhtj w;
        setDay(w, kDay, kDay);
        w.btnQuery->click();
        QCOMPARE(shown(w, 4, "成本总价："), q("0.00元"));
        QVERIFY(shown(w, 4, "销售总价：") != q("0.00元"));
    }

    // quickPeriod runs the query itself, without a click. The sales chart gets one bar per day
    // from January 1 through today: on January 3 that is daysTo 2 + 1 = 3 bars.
    void thisYearRunsFromJanuaryFirst() {
        TFzhtj w;
        w.quickPeriod(QuickPeriod::ThisYear);
        const QDate today = QDate::currentDate();
        QCOMPARE(w.Period.from(), QDateTime(QDate(today.year(), 1, 1), QTime(0, 0, 0)));
        QCOMPARE(w.Period.to(), QDateTime(today, QTime(23, 59, 59)));
        QVERIFY(shown(w, 0, "消费单数：").endsWith(q("单"))); // the query ran
        QCOMPARE(bars(w.Charts->salesView()).size(), int(QDate(today.year(), 1, 1).daysTo(today)) + 1);
    }

    // For the three days the bars are 0 (no bills), 150 (100+60-10) and 40 (ZT-4). The payment
    // chart always has eight kinds; ZT-4's Reserve amount lands in the stored-value slot.
    void chartsShowTheDaysNetOfReturnsAndThePaymentKinds() {
        TFzhtj w;
        setDay(w, kDay.addDays(-1), kDay.addDays(1));
        w.btnQuery->click();
        QCOMPARE(bars(w.Charts->salesView()), (QList<qreal>{0, 150, 40}));
        const QList<qreal> kinds = bars(w.Charts->paymentsView());
        QCOMPARE(kinds.size(), 8);
        QCOMPARE(kinds[0], 90.0); // cash, net of the return
        QCOMPARE(kinds[1], 40.0); // stored value
        QCOMPARE(kinds[2], 60.0); // bank card
    }

    // A single preview is expected, with no {{ placeholder left in it. The two embedded PNGs are
    // the two charts. The start of the period is printed with its midnight time.
    void printFillsEveryVariableAndTheCharts() {
        TFzhtj w;
        setDay(w, kDay, kDay);
        w.btnQuery->click();
        w.btnPrint->click();
        QCOMPARE(previews.size(), size_t(1));
        const QString& html = previews[0];
        QVERIFY2(!html.contains(QStringLiteral("{{")), qPrintable(html.left(2000)));
        QCOMPARE(html.count(QStringLiteral("src=\"data:image/png;base64,")), 2);
        QVERIFY(html.contains(q("所有操作员")));
        QVERIFY(html.contains(q("150.00元")));
        QVERIFY(html.contains(dateText(kDay) + QStringLiteral(" 00:00:00")));
        QVERIFY(html.contains(q("营业合计＝现金+信用卡+代金券+微信+支付宝+其它")));
    }

    // With no phone set, the SMS button opens the phone panel after the message. The typed number
    // is trimmed before it is saved under Tel/Tel, and Return both saves it and hides the panel.
    void noPhoneOpensThePanelAndTheNumberIsSaved() {
        TFzhtj w;
        w.btnSms->click();
        QCOMPARE(test::shownTexts(), QStringList{q("没有设置老板手机号，请先设置手机号码！")});
        QVERIFY(w.PhonePanel->isVisibleTo(&w));
        w.EditPhone->setText(QStringLiteral(" 13800138000 "));
        QTest::keyClick(w.EditPhone, Qt::Key_Return);
        QVERIFY(!w.PhonePanel->isVisibleTo(&w));
        QCOMPARE(sysSetupIni().readString(QStringLiteral("Tel"), QStringLiteral("Tel")),
                 QStringLiteral("13800138000"));
        w.btnPhone->click();
        QVERIFY(w.PhonePanel->isVisibleTo(&w));
        w.btnClosePhone->click();
        QVERIFY(!w.PhonePanel->isVisibleTo(&w));
    }

    // Clearing the sender makes sending report kSmsServiceOff. The message carries the period and
    // three sums for kDay: cash 90, card 60, and stored value 0, since no Reserve bill falls on
    // kDay.
    void ownerMessageGoesToTheSendDialog() {
        sysSetupIni().writeString(QStringLiteral("Tel"), QStringLiteral("Tel"),
                                  QStringLiteral("13900139000"));
        setSmsSender({});
        TFzhtj w;
        setDay(w, kDay, kDay);
        w.btnQuery->click();
        QString text, phone;
        int result = -1;
        Modal::setNextHandler(test::playOn<TF_yybb_sms>([&](TF_yybb_sms& d) {
            text = d.Memo1->toPlainText();
            phone = d.Edit1->text();
            d.btnSend->click();
            result = d.result();
        }));
        w.btnSms->click();
        QCOMPARE(phone, QStringLiteral("13900139000"));
        QCOMPARE(
            text,
            q("查询日期:2031-03-10至2031-03-10,现-金收入:90.00元,信-用-卡收入:60.00元,储值卡消费:0.00元"));
        QCOMPARE(test::shownTexts(), QStringList{kSmsServiceOff});
        QCOMPARE(result, int(QDialog::Rejected)); // not sent: the dialog stayed open
    }

    // Button 8 of the reports panel opens the statistics window; the handler only records its
    // title.
    void reportButtonEightOpensItWithItsRight() {
        QString title;
        Modal::setNextHandler([&](QDialog& d) {
            title = d.windowTitle();
            return int(QDialog::Rejected);
        });
        runPanelButton(PanelId::Reports, 8, nullptr);
        QCOMPARE(title, q("综合统计"));
        // Clearing just the seventh report right is enough to refuse the button with the no-right
        // message.
        Qx[int(RightArea::Report)] = QStringLiteral("111111011");
        runPanelButton(PanelId::Reports, 8, nullptr);
        QCOMPARE(test::shownTexts(), QStringList{q("您没有权限操作该功能！")});
    }
};

// Creates the application the widgets and charts need, then runs every slot.
QTEST_MAIN(ComprehensiveStatsTest)
#include "tst_comprehensivestats.moc"
