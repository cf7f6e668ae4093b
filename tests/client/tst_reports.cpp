// The member information and stock reports against a real member server (demo shop): nothing is
// listed on opening, every picker runs the list it narrows, the footers total the rows, the cost
// columns follow the operator's right on the screen and in the export, and the report page's
// buttons open them only with their rights.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "members/memberquery.h"
#include "members/memberscreens.h"
#include "reportgrids.h"
#include "reports/memberinforeport.h"
#include "reports/reportscreens.h"
#include "reports/stockreportview.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridsheet.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vs;
using namespace vs::client;
using namespace vs::test;
using ui::MessageBox;
using ui::Modal;

namespace {

// Runs the query and returns the set whatever Select_SQL reports. The success flag is dropped, so
// callers see a failure only through what the set holds.
DataSet select(const QString& sql) {
    DataSet ds;
    Select_SQL(sql, ds);
    return ds;
}

// Gives the first field of the first row as an integer, or -1 when no row came back. That way a
// query that returns nothing can never pass for a count of zero in the comparisons below.
int countOf(const QString& sql) {
    DataSet ds = select(sql);
    return ds.isEmpty() ? -1 : ds.field(0).asInteger();
}

// The money total of a column as a footer shows it: two decimals.
QString moneySum(const QString& expression, const QString& where) {
    // The second argument is a table followed by its condition. For example "Member where
    // M_State=0 and C_R_Name='x'" gives "select sum(M_Money) as s from Member where M_State=0 and
    // C_R_Name='x'". The sum is then printed with two decimals so it can be compared with the
    // footer text.
    DataSet ds = select(QStringLiteral("select sum(%1) as s from %2").arg(expression, where));
    return ds.field(u"s").asCurrency().toString(2);
}

// Titles of the cost columns. The grid, its column chooser and the export may contain them only
// when the operator holds the cost right.
const QStringList kCostTitles = {QStringLiteral("进价"), QStringLiteral("成本价"),
                                 QStringLiteral("成本总价")};

} // namespace

// Runs against the demo shop with the data module installed as DM. Each test starts with full
// report and setup rights, which the data-driven tests then narrow.
class ReportsTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    // Lives as long as the test object, so the global DM pointer set in initTestCase stays valid
    // for every test.
    TDM dm;

private Q_SLOTS:
    void initTestCase() {
        // DM is set before linking and before the screens are registered, so anything they open
        // finds the data module.
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        // Lets the report page's buttons create their windows, which
        // reportButtonsOpenTheirWindowsWithTheirRights depends on.
        registerReportScreens();
    }

    void init() {
        MessageBox::setTestMode(true);
        // Called only to empty the recorded texts, so each test checks just the boxes it caused
        // itself.
        test::shownTexts();
        // Nine '1' characters for the report area and ten for system setup grant every right. The
        // data rows below turn single characters to '0'.
        Qx[int(RightArea::Report)] = QString(9, u'1');
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
    }

    // A handler set for a dialog that never opened would answer a dialog in the next test, so
    // every queued handler must be used up.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void memberReportOpensEmptyWithEveryPickerOnAll() {
        TF_R_Member r;
        QVERIFY(r.data().isEmpty());
        // Index 0 is the all item. A count above one shows that the picker was filled from the
        // server when the window opened.
        for (QComboBox* picker : {r.ComboBox1, r.ComboBox2, r.ComboBox3, r.ComboBox4}) {
            QCOMPARE(picker->currentIndex(), 0);
            QCOMPARE(picker->currentText(), QStringLiteral("所有"));
            QVERIFY(picker->count() > 1);
        }
        QVERIFY(r.ComboBox1->findText(QStringLiteral("金卡会员")) > 0);
        QVERIFY(r.ComboBox4->findText(QStringLiteral("东城分店")) > 0);
    }

    // picker is the 1-based position among ComboBox1 to ComboBox4. column is the Member column
    // that the picker's item is matched against.
    void memberPickersRunTheList_data() {
        QTest::addColumn<int>("picker");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("column");
        QTest::newRow("level") << 1 << QStringLiteral("银卡会员") << QStringLiteral("C_R_Name");
        QTest::newRow("stored") << 2 << QStringLiteral("储值优惠卡") << QStringLiteral("C_B_Name");
        QTest::newRow("count") << 3 << QStringLiteral("面部护理10次卡") << QStringLiteral("C_D_Name");
        QTest::newRow("branch") << 4 << QStringLiteral("总店") << QStringLiteral("C_Name");
    }

    void memberPickersRunTheList() {
        QFETCH(int, picker);
        QFETCH(QString, item);
        QFETCH(QString, column);
        TF_R_Member r;
        QComboBox* pickers[] = {r.ComboBox1, r.ComboBox2, r.ComboBox3, r.ComboBox4};
        // No query button is pressed: choosing the item alone must refresh the rows.
        choose(pickers[picker - 1], item);
        const QString where = QStringLiteral("Member where M_State=0 and %1=%2").arg(column, sqlQuote(item));
        const int expected = countOf(QStringLiteral("select count(*) from ") + where);
        // The count must lie strictly between zero and the number of all active members, so the
        // picker is shown to narrow the list rather than leave it empty or whole.
        QVERIFY(expected > 0);
        QVERIFY(expected < countOf(QStringLiteral("select count(*) from Member where M_State=0")));
        QCOMPARE(r.data().rowCount(), expected);
        QCOMPARE(footerOf(r.Grid, "M_Consume"), moneySum(QStringLiteral("M_Consume"), where));
        QCOMPARE(footerOf(r.Grid, "M_Money"), moneySum(QStringLiteral("M_Money"), where));
        // The points footer is an integer total, so it is compared with a plain number and not a
        // two-decimal amount.
        QCOMPARE(footerOf(r.Grid, "M_Integral"),
                 QString::number(countOf(QStringLiteral("select sum(M_Integral) from ") + where)));
        // Back on "所有": every active member again.
        pickers[picker - 1]->setCurrentIndex(0);
        QCOMPARE(r.data().rowCount(), countOf(QStringLiteral("select count(*) from Member where M_State=0")));
    }

    void memberTextRunsOnEnterAndMatchesLiterally() {
        TF_R_Member r;
        // The spaces around the name are typed on purpose. The expected query searches '%张%'
        // without them, so the screen must trim the text.
        r.Edit1->setText(QStringLiteral(" 张 "));
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        const int named = countOf(
            QStringLiteral("select count(*) from Member where M_State=0 and (M_Name like '%张%' or M_id like "
                           "'%张%' or M_Shorthand like '%张%')"));
        QVERIFY(named > 0);
        QCOMPARE(r.data().rowCount(), named);
        // A per-cent sign typed is a character to find, not a wildcard.
        r.Edit1->setText(QStringLiteral("%"));
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        // No row is expected, whereas a '%' passed through as a wildcard would match every active
        // member.
        QCOMPARE(r.data().rowCount(), 0);
    }

    void memberQueryNarrowsTheReport() {
        registerMemberScreens();
        TF_R_Member r;
        // Ticks the level condition, picks the item, presses the query button and hands back the
        // dialog's result. Any other dialog is rejected.
        Modal::setNextHandler([](QDialog& d) {
            auto* query = qobject_cast<TF_M_Query*>(&d);
            if (!query) return int(QDialog::Rejected);
            query->CK_Level->setChecked(true);
            query->Combo_Level->setCurrentIndex(query->Combo_Level->findText(QStringLiteral("金卡会员")));
            query->btnQuery->click();
            return d.result();
        });
        r.btnQuery->click();
        const QString where = QStringLiteral("Member where M_State=0 and C_R_Name='金卡会员'");
        const int expected = countOf(QStringLiteral("select count(*) from ") + where);
        QVERIFY(expected > 0);
        QCOMPARE(r.data().rowCount(), expected);
        QCOMPARE(footerOf(r.Grid, "M_Money"), moneySum(QStringLiteral("M_Money"), where));
    }

    void stockReportOpensEmptyAndItsFiltersRunIt() {
        const QString spare = QStringLiteral("自然眉笔");
        // Setting G_State to 0 takes the item off sale so the on-sale list must leave it out. The
        // state is set back to -1 at the end of the test.
        QVERIFY(Exec_SQL(QStringLiteral("update Goods set G_State=0 where G_Name=") + sqlQuote(spare)));
        TF_R_Stock r;
        QVERIFY(r.data().isEmpty());
        QCOMPARE(r.ComboBox1->itemText(0), QStringLiteral("所有类别"));
        choose(r.ComboBox1, QStringLiteral("彩妆"));
        const QString onSale = QStringLiteral("Goods where G_Sort='彩妆' and G_State<>0");
        QCOMPARE(r.data().rowCount(), countOf(QStringLiteral("select count(*) from ") + onSale));
        QVERIFY(!r.data().locate(u"G_Name", spare));
        // The footer cb must equal the total of Cost_Price*S_Amount and xs the total of
        // S_Price*S_Amount, both over the items on sale.
        QCOMPARE(footerOf(r.Grid, "cb"), moneySum(QStringLiteral("Cost_Price*S_Amount"), onSale));
        QCOMPARE(footerOf(r.Grid, "xs"), moneySum(QStringLiteral("S_Price*S_Amount"), onSale));
        // Quantity is not money, so the footer is compared as a number rather than as two-decimal
        // text.
        QCOMPARE(footerOf(r.Grid, "S_Amount").toDouble(),
                 select(QStringLiteral("select sum(S_Amount) as s from ") + onSale).field(u"s").asFloat());

        // With the box ticked, the G_State condition is dropped and items not on sale are listed
        // too.
        r.CheckBox1->setChecked(true);
        QCOMPARE(r.data().rowCount(),
                 countOf(QStringLiteral("select count(*) from Goods where G_Sort='彩妆'")));
        QVERIFY(r.data().locate(u"G_Name", spare));

        // Still with off-sale items included, the text narrows the list to exactly one row.
        r.Edit1->setText(QStringLiteral("眉"));
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        QCOMPARE(r.data().rowCount(), 1);
        QVERIFY(Exec_SQL(QStringLiteral("update Goods set G_State=-1 where G_Name=") + sqlQuote(spare)));
    }

    void costColumnsFollowTheRight_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("costsShown");
        QTest::newRow("with right 8") << QStringLiteral("111111111") << true;
        // Only the eighth character is '0' here, which must hide the three cost columns.
        QTest::newRow("without right 8") << QStringLiteral("111111101") << false;
    }

    void costColumnsFollowTheRight() {
        QFETCH(QString, rights);
        QFETCH(bool, costsShown);
        Qx[int(RightArea::Report)] = rights;
        TF_R_Stock r;
        // The query is run first so that the grid and its export have columns and rows to check.
        r.btnQuery->click();
        QVERIFY(!r.data().isEmpty());
        // Taken from every column, hidden ones included: a hidden cost column would still be
        // offered by the column chooser.
        const QStringList everyColumn = titles(r.Grid->columns());
        QStringList exported;
        for (const SheetColumn& c : gridSheet(*r.Grid).columns)
            exported << c.title;
        // The sale columns are exported in both cases, so only the cost columns depend on the
        // right.
        QVERIFY(exported.contains(QStringLiteral("售价")));
        QVERIFY(exported.contains(QStringLiteral("销售总价")));
        for (const QString& cost : kCostTitles) {
            QCOMPARE(titles(r.Grid->visibleColumns()).contains(cost), costsShown);
            QCOMPARE(everyColumn.contains(cost), costsShown); // nor offered by the column chooser
            QCOMPARE(exported.contains(cost), costsShown);
        }
    }

    void reportButtonsOpenTheirWindowsWithTheirRights_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("opened"); // window title, empty: the no-right notice
        QTest::newRow("member information")
            << 1 << QStringLiteral("111111111") << QStringLiteral("会员信息统计");
        // Button 1 is refused when the first character is '0', and button 4 (below) when the ninth
        // is '0'.
        QTest::newRow("member information refused") << 1 << QStringLiteral("011111111") << QString();
        QTest::newRow("stock") << 4 << QStringLiteral("111111111") << QStringLiteral("库存统计");
        QTest::newRow("stock refused") << 4 << QStringLiteral("111111110") << QString();
    }

    void reportButtonsOpenTheirWindowsWithTheirRights() {
        QFETCH(int, button);
        QFETCH(QString, rights);
        QFETCH(QString, opened);
        // Nothing is listed until the operator asks.
        const auto listsNothing = [](QDialog& d) {
            auto* r = qobject_cast<TF_R_Member*>(&d);
            auto* s = qobject_cast<TF_R_Stock*>(&d);
            return (r && r->data().isEmpty()) || (s && s->data().isEmpty());
        };
        // The third argument says whether a window is expected. The result is that window's title,
        // or an empty string when none opened.
        QCOMPARE(test::titleOpenedByReportButton(button, rights, !opened.isEmpty(), listsNothing), opened);
        // The no-right notice must appear exactly in the refused rows.
        QCOMPARE(test::shownTexts().contains(QStringLiteral("您没有权限操作该功能！")), opened.isEmpty());
    }
};

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
