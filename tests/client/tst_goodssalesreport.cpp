// The goods sales report against a real member server (demo shop with a day of sales added):
// nothing is listed on opening, one 查询 fills the summary, the lines and the top-goods chart, the
// pickers narrow it, cost and profit follow the operator's right on the screen, in the export and
// in print (0 there), the printed report carries its period and the chart, and report button 7
// opens it only with its right.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "reportgrids.h"
#include "reports/goodssaleschart.h"
#include "reports/goodssalesreport.h"
#include "reports/reportscreens.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridprint.h"
#include "shell/datagrid/gridsheet.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace vs;
using namespace vs::client;
using namespace vs::test;
using ui::MessageBox;
using ui::Modal;

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString goodsId(const QString& name) {
    DataSet ds;
    Select_SQL(QStringLiteral("select G_id from Goods where G_Name=") + sqlQuote(name), ds);
    return ds.isEmpty() ? QString() : ds.field(0).asString();
}

// A sale line (state 2) or a sales-return line (state 3) of today.
bool addLine(int state, const char* goods, const char* price, const char* cost, int quantity,
             const char* branch) {
    const QString in = QString::number(state == 3 ? quantity : 0);
    const QString out = QString::number(state == 2 ? quantity : 0);
    return Exec_SQL(
        QStringLiteral("insert into StockChange(State,Date_Time,G_id,Price,Member_Price,Rebate,Profit,"
                       "Amount_IN,Amount_OUT,C_Name,U_Name) values(%1,%2,%3,%4,%4,1,%5,%6,%7,%8,'admin')")
            .arg(QString::number(state), sqlQuote(todayText() + QStringLiteral(" 10:00:00")),
                 sqlQuote(goodsId(q(goods))), QString::fromLatin1(price), QString::fromLatin1(cost), in, out,
                 sqlQuote(q(branch))));
}

const QString kMask = q("玻尿酸补水面膜");
const QString kLipstick = q("丝绒哑光口红");
const QString kWater = q("矿泉水550ml");

} // namespace

class GoodsSalesReportTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        registerReportScreens();
        // Today: three masks sold and one taken back at 总店 (net 2 × 98.00, cost 45.00 each),
        // five lipsticks at 东城分店 (445.00, the best in money), forty bottles of water at 总店
        // (80.00, the most in number).
        QVERIFY(addLine(2, "玻尿酸补水面膜", "98", "45", 3, "总店"));
        QVERIFY(addLine(3, "玻尿酸补水面膜", "98", "45", 1, "总店"));
        QVERIFY(addLine(2, "丝绒哑光口红", "89", "35", 5, "东城分店"));
        QVERIFY(addLine(2, "矿泉水550ml", "2", "0.8", 40, "总店"));
    }

    void init() {
        MessageBox::setTestMode(true);
        test::shownTexts();
        Qx[int(RightArea::Report)] = QString(9, u'1');
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
    }

    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void opensEmptyOnTheLastMonthWithThePickersOnAll() {
        TF_R_GoodsConsume r;
        QVERIFY(r.summary().isEmpty());
        QVERIFY(r.detail().isEmpty());
        QVERIFY(r.Chart->bars().isEmpty());
        QCOMPARE(r.DateEdit1->date(), QDate::currentDate().addMonths(-1));
        QCOMPARE(r.DateEdit2->date(), QDate::currentDate());
        QCOMPARE(r.ComboBox1->currentText(), q("所有类别"));
        QCOMPARE(r.ComboBox2->currentText(), q("所有分店"));
        QVERIFY(r.ComboBox1->findText(q("彩妆")) > 0);
        QVERIFY(r.ComboBox2->findText(q("东城分店")) > 0);
    }

    void oneQueryFillsBothTabsAndTheChart() {
        TF_R_GoodsConsume r;
        r.btnQuery->click();
        QCOMPARE(r.summary().rowCount(), 3);
        QCOMPARE(r.detail().rowCount(), 4);
        QCOMPARE(footerOf(r.GridSummary, "zje"), q("721.00"));
        QCOMPARE(footerOf(r.GridDetail, "zje"), q("721.00"));
        QCOMPARE(footerOf(r.GridSummary, "zcb"), q("297.00")); // 2 × 45 + 5 × 35 + 40 × 0.8
        QCOMPARE(footerOf(r.GridDetail, "lr"), q("424.00"));
        QCOMPARE(footerOf(r.GridSummary, "sl").toDouble(), 47.0);
        QCOMPARE(footerOf(r.GridSummary, "G_Name"), q("3"));
        QVERIFY(r.summary().locate(u"G_Name", kMask));
        QCOMPARE(r.summary().field(u"sl").asFloat(), 2.0);
        QCOMPARE(r.summary().field(u"zje").asCurrency().toString(2), q("196.00"));
        QCOMPARE(r.summary().field(u"lr").asCurrency().toString(2), q("106.00"));
        // The branch of a line is there, hidden until the operator shows it.
        QVERIFY(!titles(r.GridDetail->visibleColumns()).contains(q("销售分店")));
        QVERIFY(titles(r.GridDetail->columns()).contains(q("销售分店")));

        // The chart's top bar is the best seller in money; by quantity, the water.
        QCOMPARE(r.Chart->bars().size(), 3);
        QCOMPARE(r.Chart->bars().front().name, kLipstick);
        r.Chart->ComboBox_Measure->setCurrentIndex(1);
        QCOMPARE(r.Chart->bars().front().name, kWater);
        QCOMPARE(r.Chart->bars().back().name, kMask);
    }

    void pickersAndGoodsTextNarrowTheReport() {
        TF_R_GoodsConsume r;
        choose(r.ComboBox2, q("东城分店"));
        QCOMPARE(r.summary().rowCount(), 1);
        QCOMPARE(r.summary().field(u"G_Name").asString(), kLipstick);
        r.ComboBox2->setCurrentIndex(0);
        QCOMPARE(r.summary().rowCount(), 3);
        choose(r.ComboBox1, q("护肤品"));
        QCOMPARE(r.summary().rowCount(), 1);
        QCOMPARE(r.detail().rowCount(), 2);
        QCOMPARE(footerOf(r.GridDetail, "sl").toDouble(), 2.0);
        r.ComboBox1->setCurrentIndex(0);
        r.Edit1->setText(q("ml"));
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        QCOMPARE(r.summary().rowCount(), 1);
        QCOMPARE(r.Chart->bars().front().name, kWater);
        // A period without sales empties the report and the chart.
        r.DateEdit1->setDate(QDate(2001, 1, 1));
        r.DateEdit2->setDate(QDate(2001, 1, 2));
        r.btnQuery->click();
        QVERIFY(r.summary().isEmpty());
        QVERIFY(r.Chart->bars().isEmpty());
        QVERIFY(r.printedSheet().rows.isEmpty());
    }

    void costColumnsFollowTheRight_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("costsShown");
        QTest::newRow("with right 8") << QStringLiteral("111111111") << true;
        QTest::newRow("without right 8") << QStringLiteral("111111101") << false;
    }

    void costColumnsFollowTheRight() {
        QFETCH(QString, rights);
        QFETCH(bool, costsShown);
        Qx[int(RightArea::Report)] = rights;
        TF_R_GoodsConsume r;
        r.btnQuery->click();
        QVERIFY(!r.summary().isEmpty());
        const struct {
            DataGrid* grid;
            QStringList costs;
        } grids[] = {{r.GridSummary, {q("总成本"), q("总利润")}}, {r.GridDetail, {q("总成本"), q("利润")}}};
        for (const auto& g : grids) {
            const QStringList exported = sheetTitles(gridSheet(*g.grid));
            QVERIFY(exported.contains(q("数量")));
            for (const QString& cost : g.costs) {
                QCOMPARE(titles(g.grid->columns()).contains(cost), costsShown); // nor in the chooser
                QCOMPARE(exported.contains(cost), costsShown);
            }
        }
        // The printed summary keeps its columns; without the right they hold 0.
        const GridSheet printed = r.printedSheet();
        QCOMPARE(sheetTitles(printed), (QStringList{q("商品编号"), q("商品名称"), q("总数量"), q("销售总额"),
                                                    q("总成本"), q("总利润")}));
        QCOMPARE(printed.columns[3].footer, q("721.00"));
        QCOMPARE(printed.columns[4].footer, costsShown ? q("297.00") : q("0.00"));
        QCOMPARE(printed.columns[5].footer, costsShown ? q("424.00") : q("0.00"));
        for (int row = 0; row < printed.rows.size(); ++row)
            if (!costsShown) QCOMPARE(printed.text(row, 5), q("0.00"));
    }

    void printsTheActiveTabWithItsPeriodAndTheChartUnderTheSummary() {
        TF_R_GoodsConsume r;
        r.btnQuery->click();
        const QString period = q("查询日期：'") + dateText(r.DateEdit1->date()) + q("'至'") +
                               dateText(r.DateEdit2->date()) + u'\'';
        const GridSheet summary = r.printedSheet();
        QCOMPARE(r.printedTitle(), q("商品销售汇总"));
        QCOMPARE(summary.heading, QStringList{period});
        // The chart is drawn: its bars and texts leave much of the picture not white.
        const QImage drawn = r.printedChart();
        int inked = 0;
        for (int y = 0; y < drawn.height(); y += 4)
            for (int x = 0; x < drawn.width(); x += 4)
                if (drawn.pixel(x, y) != QColor(Qt::white).rgb()) ++inked;
        QVERIFY2(inked > 1000, qPrintable(QString::number(inked)));

        r.PageControl1->setCurrentIndex(1);
        const GridSheet detail = r.printedSheet();
        QCOMPARE(r.printedTitle(), q("会员消费明细"));
        QCOMPARE(sheetTitles(detail), (QStringList{q("消费日期"), q("商品编号"), q("商品名称"), q("单价"),
                                                   q("折扣率"), q("数量"), q("总金额"), q("折后价")}));
        QCOMPARE(detail.rows.size(), 4);
        QCOMPARE(detail.heading, QStringList{period});
        QVERIFY(r.printedChart().isNull());

        // The chart is drawn under the rows on the page: a plain red picture stands in for it.
        QImage chart(400, 200, QImage::Format_RGB32);
        chart.fill(Qt::red);
        QImage page(800, 1130, QImage::Format_RGB32);
        page.fill(Qt::white);
        QCOMPARE(paintGridPages(
                     summary, q("商品销售汇总"), page, [] {}, QDateTime::currentDateTime(), chart),
                 1);
        const QRgb red = QColor(Qt::red).rgb();
        int redRows = 0;
        for (int y = 0; y < page.height(); ++y)
            if (page.pixel(page.width() / 2, y) == red) ++redRows;
        QVERIFY2(redRows > 300, qPrintable(QString::number(redRows))); // 400 × 200 fitted to 800 wide
        QCOMPARE(page.pixel(page.width() / 2, 1), QColor(Qt::white).rgb());
    }

    void reportButtonSevenOpensItWithItsRight_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::newRow("with right 6") << QStringLiteral("111111111") << true;
        QTest::newRow("without right 6") << QStringLiteral("111110111") << false;
    }

    void reportButtonSevenOpensItWithItsRight() {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        Qx[int(RightArea::Report)] = rights;
        QString shown;
        if (opens) {
            Modal::setNextHandler([&shown](QDialog& d) {
                auto* r = qobject_cast<TF_R_GoodsConsume*>(&d);
                if (r && r->summary().isEmpty() && r->detail().isEmpty()) shown = d.windowTitle();
                return int(QDialog::Rejected);
            });
        }
        runPanelButton(PanelId::Reports, 7, nullptr);
        QCOMPARE(shown, opens ? q("商品销售统计") : QString());
        QCOMPARE(test::shownTexts().contains(q("您没有权限操作该功能！")), !opens);
    }
};

QTEST_MAIN(GoodsSalesReportTest)
#include "tst_goodssalesreport.moc"
