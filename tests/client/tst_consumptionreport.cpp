// The consumption report against a real member server (demo shop) with a month of its own, far
// from the demo's days: two members, a sale of three and the return of one, a deleted bill, a
// bill left on account at the other branch by another operator, a count-card use.
//
//   bill  day    member  branch    operator  amount  debt  lines
//   TS1   03-10  T901    总店       admin      30.00   0    3 × TG1 at 10 (cost 4)
//   TR1   03-11  T901    总店       admin     -10.00   0    1 × TG1 back
//   TD1   03-11  T902    总店       admin     500.00   0    deleted
//   TH1   03-12  T902    东城分店   张敏       88.50 38.50  3 × TG2 at 29.50 (cost 12)
//   TK1   03-13  T901    东城分店   张敏        0.00   0    2 uses
//
// Bills 108.50 over four; lines 5 pieces, 108.50, cost 44.00, profit 64.50; ranking T902 first.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "reportgrids.h"
#include "reports/consumeadvancedquery.h"
#include "reports/consumptionreport.h"
#include "reports/reportscreens.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridsheet.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace vs;
using namespace vs::client;
using namespace vs::test;
using ui::MessageBox;
using ui::Modal;

namespace {

// The test month lies far from the demo shop's own days and encloses every fixture day (10th to
// 13th), so a query over it sees only the rows that initTestCase inserts.
const QDate kFrom(2031, 3, 1);
const QDate kTo(2031, 3, 31);

// Collects one field as text, row by row, in the data set's order; an empty data set gives an
// empty list, which lets tests compare the ordering of bills directly.
QStringList column(const DataSet& ds, const char* field) {
    QStringList values;
    for (int row = 0; row < ds.rowCount(); ++row)
        values << ds.value(row, QString::fromLatin1(field)).toString();
    return values;
}

void exec(const QString& sql) {
    // The failing statement becomes the check's message.
    QVERIFY2(Exec_SQL(sql), qPrintable(sql));
}

// Writes one M_Consume row dated at 10:00 on the given March day; money and debt go in unquoted as
// numbers, and Cash is computed by SQL as money minus debt, so TH1 gets 88.5-38.5 = 50. The first
// arg call fills %1 to %7, then arg(uses) and arg(deleted) fill %8 and %9.
void bill(const char* id, const char* day, const char* member, const char* branch, const char* op,
          const char* money, const char* debt, int uses, int deleted) {
    exec(QStringLiteral(
             "insert into M_Consume(Consume_id,Date_Time,M_id,C_Name,U_Name,Consume_Money,Cash,Debt,"
             "Consume_Degree,del_zt) values(%1,%2,%3,%4,%5,%6,%6-%7,%7,%8,%9)")
             .arg(sqlQuote(QString::fromUtf8(id)), sqlQuote(QStringLiteral("2031-03-%1 10:00:00").arg(day)),
                  sqlQuote(QString::fromUtf8(member)), sqlQuote(QString::fromUtf8(branch)),
                  sqlQuote(QString::fromUtf8(op)), QString::fromLatin1(money), QString::fromLatin1(debt))
             .arg(uses)
             .arg(deleted));
}

// Writes one StockChange row where Price also fills Member_Price and the cost argument fills
// Profit. State 2 puts the quantity in Amount_OUT and state 3 in Amount_IN, so line(3, "TR1", …,
// 1, …) stores Amount_IN 1 and Amount_OUT 0. The arg(state) call takes %1, the seven strings take
// %2 to %8, and the two quantities take %9 and %10.
void line(int state, const char* billId, const char* day, const char* member, const char* branch,
          const char* goods, const char* price, int quantity, const char* cost) {
    exec(QStringLiteral(
             "insert into StockChange(State,Consume_id,Date_Time,M_id,C_Name,G_id,Price,Member_Price,"
             "Profit,Amount_IN,Amount_OUT) values(%1,%2,%3,%4,%5,%6,%7,%7,%8,%9,%10)")
             .arg(state)
             .arg(sqlQuote(QString::fromUtf8(billId)),
                  sqlQuote(QStringLiteral("2031-03-%1 10:00:00").arg(day)),
                  sqlQuote(QString::fromUtf8(member)), sqlQuote(QString::fromUtf8(branch)),
                  sqlQuote(QString::fromUtf8(goods)), QString::fromLatin1(price), QString::fromLatin1(cost))
             .arg(state == 3 ? quantity : 0)
             .arg(state == 2 ? quantity : 0));
}

// Each tab has its own pair of date edits, so callers pass the pair that belongs to the tab they
// are about to query.
void setPeriod(QDateEdit* from, QDateEdit* to) {
    from->setDate(kFrom);
    to->setDate(kTo);
}

void selectRow(DataGrid* grid, int row) {
    // Selection moves through the M_id column because columnOfField finds its index, whatever the
    // grid's column order is.
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOfField(QStringLiteral("M_id"))));
}

} // namespace

// Each test builds its own report window over the fixtures that initTestCase inserts once for the
// whole run.
class ConsumptionReportTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;

private Q_SLOTS:
    void initTestCase() {
        // The global data module points at this test's instance for the whole run.
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        registerReportScreens();
        // T901 is a 金卡会员 member of 总店 and T902 a 银卡会员 member of 东城分店; the level and branch filters
        // of the advanced query depend on this.
        exec(QStringLiteral(
            "insert into Member(M_id,M_Name,C_R_Name,C_Name) values('T901','测试甲','金卡会员','总店')"));
        exec(QStringLiteral(
            "insert into Member(M_id,M_Name,C_R_Name,C_Name) values('T902','测试乙','银卡会员','东城分店')"));
        exec(QStringLiteral("insert into Goods(G_id,G_Name,G_TM) values('TG1','测试可乐','99001')"));
        exec(QStringLiteral("insert into Goods(G_id,G_Name,G_TM) values('TG2','测试洗发水','99002')"));
        bill("TS1", "10", "T901", "总店", "admin", "30", "0", 0, 0);
        bill("TR1", "11", "T901", "总店", "admin", "-10", "0", 0, 0);
        // The last argument marks TD1 deleted; no query below counts its 500.
        bill("TD1", "11", "T902", "总店", "admin", "500", "0", 0, 1);
        bill("TH1", "12", "T902", "东城分店", "张敏", "88.5", "38.5", 0, 0);
        bill("TK1", "13", "T901", "东城分店", "张敏", "0", "0", 2, 0);
        line(2, "TS1", "10", "T901", "总店", "TG1", "10", 3, "4");
        line(3, "TR1", "11", "T901", "总店", "TG1", "10", 1, "4");
        line(2, "TH1", "12", "T902", "东城分店", "TG2", "29.5", 3, "12");
    }

    void init() {
        MessageBox::setTestMode(true);
        // The result is dropped here; the last test reads shownTexts() to look for the refusal
        // message.
        test::shownTexts();
        // All-ones strings grant every right in each area; they are reset before every test
        // because the rights test overwrites the Report and Member strings.
        Qx[int(RightArea::Report)] = QString(9, u'1');
        Qx[int(RightArea::Member)] = QString(17, u'1');
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
    }

    // A handler set with setNextHandler but never consumed by a dialog fails the test here.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void tabsFillWithTheirFooters() {
        TF_R_Consume r(nullptr, true);
        for (auto tab : {TF_R_Consume::Bills, TF_R_Consume::Lines, TF_R_Consume::Ranking})
            QVERIFY(r.data(tab).isEmpty()); // nothing until the operator asks

        setPeriod(r.DateEdit1, r.DateEdit2);
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        // TD1 is left out as deleted and the rest come newest first. The money footer sums
        // 30-10+88.5+0 = 108.50, and the M_id footer counts the four bills.
        QCOMPARE(column(r.data(TF_R_Consume::Bills), "Consume_id"),
                 (QStringList{"TK1", "TH1", "TR1", "TS1"}));
        QCOMPARE(footerOf(r.Grid, "Consume_Money"), QStringLiteral("108.50"));
        QCOMPARE(footerOf(r.Grid, "Debt"), QStringLiteral("38.50"));
        QCOMPARE(footerOf(r.Grid, "Consume_Degree"), QStringLiteral("2"));
        QCOMPARE(footerOf(r.Grid, "M_id"), QStringLiteral("4"));

        r.PageControl1->setCurrentIndex(TF_R_Consume::Lines);
        setPeriod(r.DateEdit3, r.DateEdit4);
        r.btnQuery2->click();
        QCOMPARE(r.data(TF_R_Consume::Lines).rowCount(), 3);
        // Lines net the return: 3×10-1×10+3×29.5 = 108.50, cost 3×4-1×4+3×12 = 44.00, profit
        // 108.50-44.00 = 64.50, and pieces 3-1+3 = 5.
        QCOMPARE(footerOf(r.Grid2, "zje"), QStringLiteral("108.50"));
        QCOMPARE(footerOf(r.Grid2, "zcb"), QStringLiteral("44.00"));
        QCOMPARE(footerOf(r.Grid2, "lr"), QStringLiteral("64.50"));
        QCOMPARE(footerOf(r.Grid2, "sl").toDouble(), 5.0);
        // Enter in the member box moves to the goods box; the goods text nets the sale and the return.
        r.Edit3->setText(QStringLiteral("测试可乐"));
        QTest::keyClick(r.Edit3, Qt::Key_Return);
        // Only TG1 is left: 3 sold less 1 back is 2 pieces, worth 20.00.
        QCOMPARE(footerOf(r.Grid2, "sl").toDouble(), 2.0);
        QCOMPARE(footerOf(r.Grid2, "zje"), QStringLiteral("20.00"));
        r.Edit3->clear();
        choose(r.ComboBox1, QStringLiteral("东城分店")); // a change runs
        // The goods box is cleared first so that the branch alone decides the result: only TH1 was
        // sold at 东城分店.
        QCOMPARE(column(r.data(TF_R_Consume::Lines), "Consume_id"), QStringList{"TH1"});

        r.PageControl1->setCurrentIndex(TF_R_Consume::Ranking);
        setPeriod(r.DateEdit5, r.DateEdit6);
        r.btnQuery3->click();
        DataSet& ranked = r.data(TF_R_Consume::Ranking);
        // T902's 88.50 outranks T901's 30-10+0 = 20. The cs column counts bills: one for T902, and
        // TS1, TR1 and TK1 for T901.
        QCOMPARE(column(ranked, "M_id"), (QStringList{"T902", "T901"}));
        QCOMPARE(column(ranked, "cs"), (QStringList{"1", "3"}));
        choose(r.ComboBox2, QStringLiteral("总店"));
        // At 总店 only TS1 and TR1 remain for T901, and T902's only bill there (TD1) is deleted.
        QCOMPARE(column(ranked, "M_id"), QStringList{"T901"});
        QCOMPARE(footerOf(r.Grid3, "zje"), QStringLiteral("20.00"));
    }

    void quickDatesActOnTheActiveTab() {
        TF_R_Consume r;
        r.PageControl1->setCurrentIndex(TF_R_Consume::Ranking);
        r.quickDate(0); // 今天
        // Only the active Ranking tab's pair moves to today. The Bills pair keeps its default
        // start of one month back, and picking a quick date runs no query.
        QCOMPARE(r.DateEdit5->date(), QDate::currentDate());
        QCOMPARE(r.DateEdit6->date(), QDate::currentDate());
        QCOMPARE(r.DateEdit1->date(), QDate::currentDate().addMonths(-1));
        QVERIFY(r.data(TF_R_Consume::Bills).isEmpty());
    }

    void advancedQueryRunsItsFilters_data() {
        // Picker n maps to ComboBox n of the panel, so 5 picks the bill kind, 4 the operator and 6
        // the branch.
        QTest::addColumn<int>("picker"); // 1 level … 6 branch
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("bills");
        QTest::newRow("on account") << 5 << QStringLiteral("挂单") << QStringList{"TH1"};
        QTest::newRow("returns") << 5 << QStringLiteral("退货单") << QStringList{"TR1"};
        // Sales are the bills that are neither returns nor deleted, including the zero-money count
        // use TK1.
        QTest::newRow("sales") << 5 << QStringLiteral("消费单") << QStringList{"TK1", "TH1", "TS1"};
        QTest::newRow("operator") << 4 << QStringLiteral("张敏") << QStringList{"TK1", "TH1"};
        QTest::newRow("level") << 1 << QStringLiteral("金卡会员") << QStringList{"TK1", "TR1", "TS1"};
        QTest::newRow("branch") << 6 << QStringLiteral("总店") << QStringList{"TR1", "TS1"};
    }

    void advancedQueryRunsItsFilters() {
        QFETCH(int, picker);
        QFETCH(QString, item);
        QFETCH(QStringList, bills);
        TF_R_Consume r;
        ConsumeAdvancedQuery* a = r.Advanced;
        r.btnAdvanced->click();
        QVERIFY(a->isVisibleTo(&r));
        setPeriod(a->DateEdit1, a->DateEdit2);
        QComboBox* pickers[] = {a->ComboBox1, a->ComboBox2, a->ComboBox3,
                                a->ComboBox4, a->ComboBox5, a->ComboBox6};
        choose(pickers[picker - 1], item);
        // The member box is not the panel's.
        r.Edit1->setText(QStringLiteral("T902"));
        // Enter in a date or the first pickers moves on without running.
        QTest::keyClick(a->DateEdit2, Qt::Key_Return);
        QTest::keyClick(a->ComboBox2, Qt::Key_Return);
        QVERIFY(r.data(TF_R_Consume::Bills).isEmpty());
        QVERIFY(a->isVisibleTo(&r));
        // Enter in the last three runs and closes the panel.
        QTest::keyClick(a->ComboBox6, Qt::Key_Return);
        // Each expected list keeps the newest-first order of the Bills tab.
        QCOMPARE(column(r.data(TF_R_Consume::Bills), "Consume_id"), bills);
        QVERIFY(!a->isVisibleTo(&r));
    }

    void advancedQueryRunsOnlyOnTheBillsTabAndCancels() {
        TF_R_Consume r;
        ConsumeAdvancedQuery* a = r.Advanced;
        // The period is set before the panel opens, and opening it leaves the chosen dates in
        // place.
        setPeriod(a->DateEdit1, a->DateEdit2);
        r.btnAdvanced->click();
        a->btnCancel->click();
        QVERIFY(!a->isVisibleTo(&r));
        QVERIFY(r.data(TF_R_Consume::Bills).isEmpty());
        r.PageControl1->setCurrentIndex(TF_R_Consume::Lines);
        // The OK button does nothing while the Lines tab is active, so the Bills data set stays
        // empty.
        a->btnOk->click();
        QVERIFY(r.data(TF_R_Consume::Bills).isEmpty());
        r.PageControl1->setCurrentIndex(TF_R_Consume::Bills);
        a->btnOk->click();
        // With no picker set, OK on the Bills tab returns all four bills that are not deleted.
        QCOMPARE(r.data(TF_R_Consume::Bills).rowCount(), 4);
    }

    void billLinesFollowTheCurrentBill() {
        TF_R_Consume r;
        r.show();
        setPeriod(r.DateEdit1, r.DateEdit2);
        r.btnQuery->click();
        // The lines panel stays hidden after a query until actBillLines is checked.
        QVERIFY(!r.PanelLines->isVisible());
        r.actBillLines->trigger();
        QVERIFY(r.actBillLines->isChecked());
        QVERIFY(r.PanelLines->isVisible());
        DataSet& lines = r.billLines();
        // The newest bill (a count use) has no goods.
        QCOMPARE(lines.rowCount(), 0);
        selectRow(r.Grid, 2); // TR1: the return shows what came back
        QCOMPARE(column(lines, "G_id"), QStringList{"TG1"});
        // The return's line footer shows 1 piece and 10.00 without a sign, even though the same
        // line counts against the sale in the Lines tab.
        QCOMPARE(footerOf(r.GridLines, "sl").toDouble(), 1.0);
        QCOMPARE(footerOf(r.GridLines, "zje"), QStringLiteral("10.00"));
        selectRow(r.Grid, 3); // TS1: what was sold
        QCOMPARE(footerOf(r.GridLines, "sl").toDouble(), 3.0);
        QCOMPARE(footerOf(r.GridLines, "zje"), QStringLiteral("30.00"));
        // An empty list closes the lines.
        r.Edit1->setText(QStringLiteral("没有这个会员"));
        r.btnQuery->click();
        QVERIFY(r.data(TF_R_Consume::Bills).isEmpty());
        // A query that finds no bills unchecks the action and hides the panel, so stale lines are
        // never left showing.
        QVERIFY(!r.actBillLines->isChecked());
        QVERIFY(!r.PanelLines->isVisible());
    }

    void costColumnsFollowTheRight_data() {
        QTest::addColumn<bool>("costsShown");
        QTest::newRow("with the right") << true;
        QTest::newRow("without the right") << false;
    }

    void costColumnsFollowTheRight() {
        QFETCH(bool, costsShown);
        // The constructor's second argument decides whether the cost columns exist at all.
        TF_R_Consume r(nullptr, costsShown);
        setPeriod(r.DateEdit3, r.DateEdit4);
        r.btnQuery2->click();
        QVERIFY(!r.data(TF_R_Consume::Lines).isEmpty());
        // The export is built from the grid's sheet, so what the grid lacks never reaches the file
        // either.
        const QStringList exported = sheetTitles(gridSheet(*r.Grid2));
        QVERIFY(exported.contains(QStringLiteral("总金额")));
        for (const QString& cost : {QStringLiteral("总成本"), QStringLiteral("利润")}) {
            QCOMPARE(titles(r.Grid2->columns()).contains(cost), costsShown); // nor in the column chooser
            QCOMPARE(exported.contains(cost), costsShown);
        }
        // The print: its own columns, never the costs, under the period.
        const GridSheet printed = r.printedSheet(TF_R_Consume::Lines);
        // The printed sheet uses a fixed list of nine titles, whatever the cost right and the
        // grid's own columns are.
        QCOMPARE(sheetTitles(printed), (QStringList{"消费日期", "会员卡号", "会员姓名", "商品编号",
                                                    "商品名称", "单价", "折扣率", "数量", "总金额"}));
        QCOMPARE(printed.rows.size(), 3);
        QCOMPARE(printed.heading.size(), 1);
        // The one heading line contains the period's start date in the system's short format.
        QVERIFY(printed.heading.first().contains(QLocale::system().toString(kFrom, QLocale::ShortFormat)));
    }

    void printedBillsCarryTheirColumns() {
        TF_R_Consume r;
        setPeriod(r.DateEdit1, r.DateEdit2);
        r.btnQuery->click();
        const GridSheet printed = r.printedSheet(TF_R_Consume::Bills);
        QCOMPARE(sheetTitles(printed), (QStringList{"消费日期", "会员卡号", "会员姓名", "消费金额",
                                                    "消费次数", "欠款", "操作员", "备注"}));
        // The printed bills match the four rows on screen, and TD1 does not appear.
        QCOMPARE(printed.rows.size(), 4);
    }

    void buttonsOpenTheReportWithTheirRights_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("costs");
        // Position 11 of the Member string is the 12th right and position 12 the 13th.
        const QString all17(17, u'1');
        QString noMember12 = all17, noMember13 = all17;
        noMember12[11] = u'0';
        noMember13[12] = u'0';
        const int reports = int(PanelId::Reports), members = int(PanelId::Members);
        // The rows show that on the report page the 3rd Report right opens the screen and the 8th
        // gives costs, while Member rights play no part there.
        QTest::newRow("report page") << reports << noMember13 << QStringLiteral("111111111") << true << true;
        QTest::newRow("report page, no costs")
            << reports << all17 << QStringLiteral("111111101") << true << false;
        QTest::newRow("report page refused")
            << reports << all17 << QStringLiteral("110111111") << false << false;
        // The rows show that on the members page the Report string plays no part: the 12th Member
        // right opens the screen and the 13th gives costs.
        QTest::newRow("members page") << members << all17 << QStringLiteral("110111101") << true << true;
        QTest::newRow("members page, no costs")
            << members << noMember13 << QStringLiteral("111111111") << true << false;
        QTest::newRow("members page refused")
            << members << noMember12 << QStringLiteral("111111111") << false << false;
    }

    void buttonsOpenTheReportWithTheirRights() {
        QFETCH(int, panel);
        QFETCH(QString, member);
        QFETCH(QString, report);
        QFETCH(bool, opened);
        QFETCH(bool, costs);
        Qx[int(RightArea::Member)] = member;
        Qx[int(RightArea::Report)] = report;
        bool shown = false, costsShown = false;
        if (opened) {
            // The handler is installed only when the screen should open, so cleanup's pending
            // check catches a screen that fails to open. It records that the dialog opened with no
            // data loaded and whether Grid2 has the zcb cost column, then closes the dialog by
            // returning Rejected.
            Modal::setNextHandler([&](QDialog& d) {
                auto* r = qobject_cast<TF_R_Consume*>(&d);
                shown = r && r->data(TF_R_Consume::Bills).isEmpty();
                costsShown = r && r->Grid2->columnOfField(QStringLiteral("zcb")) >= 0;
                return int(QDialog::Rejected);
            });
        }
        // Button 2 on the reports page and button 4 on the members page both open this report.
        runPanelButton(PanelId(panel), panel == int(PanelId::Reports) ? 2 : 4, nullptr);
        QCOMPARE(shown, opened);
        QCOMPARE(costsShown, costs);
        // The no-rights message appears exactly when the screen is refused.
        QCOMPARE(test::shownTexts().contains(QStringLiteral("您没有权限操作该功能！")), !opened);
    }
};

QTEST_MAIN(ConsumptionReportTest)
#include "tst_consumptionreport.moc"
