// The points changes and member tracking reports against a real member server (demo shop): the
// change type narrows the rows read on the counter itself, the tracking mode shows its one value
// field and titles the print with its sentence, Enter in the value runs the list, and the report
// page's buttons open them (and the payment records) only with their rights.

#include "clientlink.h"
#include "members/recharge.h"
#include "reportgrids.h"
#include "reports/membertrackingreport.h"
#include "reports/pointschangesreport.h"
#include "reports/reportscreens.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datamodule.h"
#include "shell/fields/numberedits.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vs;
using namespace vs::client;
using namespace vs::test;
using ui::MessageBox;
using ui::Modal;

namespace {

// Runs the query and reads the first field of the first row as an integer, or gives -1 when no row
// comes back, so a caller checking for a count above zero also catches a query that returned
// nothing.
int countOf(const QString& sql) {
    DataSet ds;
    Select_SQL(sql, ds);
    return ds.isEmpty() ? -1 : ds.field(0).asInteger();
}

// A member of the test with one change of points of every kind today: earned 12 and paid 30 with
// a bill, 20 with a recharge, 50 for a gift, 15 and -8 by hand.
void addMemberWithEveryChange() {
    // Every row is dated today at a different hour, which puts it inside the report's date range
    // that the tests check ends on the current date.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QStringList statements = {
        QStringLiteral(
            "insert into Member(M_id,M_Name,M_Shorthand,M_State) values('PT01','积分测试','JFCS',0)"),
        QStringLiteral(
            "insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money,R_Integral,Integral,U_Name,"
            "Consume_BZ,del_zt) values('PTB1','%1 09:00:00','PT01',10,12,30,'admin','',0)"),
        QStringLiteral(
            "insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
            "Money_DateTime,U_Name) values('PT01',1,100,0,0,20,'','%1 10:00:00','admin')"),
        QStringLiteral("insert into ExchangeGoods(M_id,G_id,Date_Time,Exchange_Amount,Exchange_Integral,"
                       "Exchange_Bz,U_Name) values('PT01','G1','%1 11:00:00',1,50,'','admin')"),
        QStringLiteral("insert into M_Integral(M_id,Date_Time,Integral,Integral_bz,U_Name) "
                       "values('PT01','%1 12:00:00',15,'','admin')"),
        QStringLiteral("insert into M_Integral(M_id,Date_Time,Integral,Integral_bz,U_Name) "
                       "values('PT01','%1 13:00:00',-8,'','admin')"),
    };
    // Only statements holding a %1 get today's date filled in; the member row has none. On a
    // failure the statement itself becomes the message and the rest are not run.
    for (const QString& sql : statements)
        QVERIFY2(Exec_SQL(sql.contains(u'%') ? sql.arg(today) : sql), qPrintable(sql));
}

} // namespace

// initTestCase writes one member's changes once, and every test reads those same six rows; init
// resets message capture and rights before each test.
class PointsReportsTest : public QObject {
    Q_OBJECT
private:
    // The demo shop database the client links to as admin; dm is made the global DM before that
    // link is made.
    test::DemoShop shop;
    TDM dm;

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        registerRechargeScreens();
        registerReportScreens();
        addMemberWithEveryChange();
    }

    // shownTexts() is called and its result dropped before each test, because later checks compare
    // it to an empty list.
    void init() {
        MessageBox::setTestMode(true);
        test::shownTexts();
        // All rights of the three areas are granted; only the button test narrows the report
        // rights, by passing its own string.
        Qx[int(RightArea::Report)] = QString(9, u'1');
        Qx[int(RightArea::Member)] = QString(20, u'1');
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
    }

    // A modal handler still waiting after a test means some dialog was never answered.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void changeTypeNarrowsTheRowsRead_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("increase");
        QTest::addColumn<QString>("decrease");
        // The bill gives two rows, 12 earned and 30 paid, so the total is 6 rows; increase 12 + 20
        // + 15 = 47, decrease 30 + 50 + 8 = 88.
        QTest::newRow("all") << QStringLiteral("所有类型") << 6 << QStringLiteral("47")
                             << QStringLiteral("88");
        QTest::newRow("exchange") << QStringLiteral("兑换商品减少") << 1 << QStringLiteral("0")
                                  << QStringLiteral("50");
        // Only the bill's earned half is kept: one row, 12 up, nothing down.
        QTest::newRow("bill") << QStringLiteral("会员消费增加") << 1 << QStringLiteral("12")
                              << QStringLiteral("0");
        // The -8 by hand is shown as 8 in the decrease column, and the +15 row drops out.
        QTest::newRow("by hand down")
            << QStringLiteral("其它积分减少") << 1 << QStringLiteral("0") << QStringLiteral("8");
    }

    void changeTypeNarrowsTheRowsRead() {
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(QString, increase);
        QFETCH(QString, decrease);
        TF_R_ExchangeGoods r;
        QVERIFY(r.data().isEmpty()); // nothing is read on opening
        // Seven change types can be chosen, counting the one for all types.
        QCOMPARE(r.ComboBox1->count(), 7);
        QCOMPARE(r.DateEdit2->date(), QDate::currentDate());
        r.Edit1->setText(QStringLiteral("PT01"));
        // Enter in the member field does the first read; after that, choosing a type is enough to
        // read again.
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        QCOMPARE(r.data().rowCount(), 6);
        r.ComboBox1->setCurrentIndex(r.ComboBox1->findText(type));
        QCOMPARE(r.data().rowCount(), rows);
        // The member column's footer counts the rows, so it must equal rows.
        QCOMPARE(footerOf(r.Grid, "M_id"), QString::number(rows));
        QCOMPARE(footerOf(r.Grid, "jfzj"), increase);
        QCOMPARE(footerOf(r.Grid, "jfjs"), decrease);
        // The row's lx text is checked against a value other than the type's combo label.
        if (rows == 1 && type == QStringLiteral("兑换商品减少"))
            QCOMPARE(r.data().value(0, u"lx").toString(), QStringLiteral("兑换积分减少"));
        QCOMPARE(test::shownTexts(), QStringList());
    }

    void trackingModeShowsItsValueField() {
        TF_R_Track r;
        QVERIFY(r.data().isEmpty());
        const QList<NumberEdit*> fields = {r.Edit1, r.Edit2, r.Edit3, r.Edit4};
        // Only the balance mode shows two decimals; the other three show a whole 0.
        const QStringList shownZero = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.00"),
                                       QStringLiteral("0")};
        QCOMPARE(r.ComboBox1->count(), 4);
        for (int mode = 0; mode < 4; ++mode) {
            r.ComboBox1->setCurrentIndex(mode);
            QCOMPARE(r.valueField(), fields[mode]);
            for (int other = 0; other < 4; ++other)
                QCOMPARE(fields[other]->isVisibleTo(&r), other == mode);
            QCOMPARE(fields[mode]->text(), shownZero[mode]);
        }
    }

    void trackingPrintsTheModesSentence_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("not seen") << 0 << QStringLiteral("30") << QStringLiteral("超过30天没来消费的会员");
        QTest::newRow("ends") << 1 << QStringLiteral("7") << QStringLiteral("还有7天到期的会员");
        QTest::newRow("balance") << 2 << QStringLiteral("50.5") << QStringLiteral("卡内余额少于50.5元的会员");
        QTest::newRow("uses") << 3 << QStringLiteral("2") << QStringLiteral("剩余次数少于2次的会员");
        // With nothing typed the field keeps its 0, and the sentence carries that 0.
        QTest::newRow("left at 0") << 0 << QString() << QStringLiteral("超过0天没来消费的会员");
    }

    void trackingPrintsTheModesSentence() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, sentence);
        TF_R_Track r;
        r.ComboBox1->setCurrentIndex(mode);
        // An empty typed value leaves the field as it opened.
        if (!typed.isEmpty()) r.valueField()->setText(typed);
        QCOMPARE(r.printedHeading(), QStringList{sentence});
    }

    void enterInTheValueRunsTheList() {
        TF_R_Track r;
        // Mode 3 is the uses mode, so only members with two or fewer uses left and a card type set
        // are expected.
        r.ComboBox1->setCurrentIndex(3);
        r.valueField()->setText(QStringLiteral("2"));
        QTest::keyClick(r.valueField(), Qt::Key_Return);
        const int expected =
            countOf(QStringLiteral("select count(*) from Member where M_Degree<=2 and C_D_Name<>''"));
        // Guards against an empty demo shop, where a list of zero rows would pass trivially; the
        // -1 from a failed count fails here as well.
        QVERIFY(expected > 0);
        QCOMPARE(r.data().rowCount(), expected);
        for (int row = 0; row < r.data().rowCount(); ++row)
            QVERIFY(r.data().value(row, u"M_Degree").toInt() <= 2);
        QCOMPARE(test::shownTexts(), QStringList());
    }

    void reportButtonsOpenTheirWindowsWithTheirRights_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("opened"); // window title, empty: the no-right notice
        // The refused rows clear one digit of the report rights each: the fifth for points
        // changes, the second for payments, the fourth for tracking.
        QTest::newRow("points changes") << 3 << QStringLiteral("111111111") << QStringLiteral("积分变动统计");
        QTest::newRow("points changes refused") << 3 << QStringLiteral("111101111") << QString();
        QTest::newRow("payments") << 5 << QStringLiteral("111111111") << QStringLiteral("会员交费记录");
        QTest::newRow("payments refused") << 5 << QStringLiteral("101111111") << QString();
        QTest::newRow("tracking") << 6 << QStringLiteral("111111111") << QStringLiteral("会员跟踪统计");
        QTest::newRow("tracking refused") << 6 << QStringLiteral("111011111") << QString();
    }

    void reportButtonsOpenTheirWindowsWithTheirRights() {
        QFETCH(int, button);
        QFETCH(QString, rights);
        QFETCH(QString, opened);
        // The last argument says whether a window is expected; the result is its title, or empty
        // when none opened.
        QCOMPARE(test::titleOpenedByReportButton(button, rights, !opened.isEmpty()), opened);
        // The no-right notice must appear exactly on the refused rows and never when a window
        // opened.
        QCOMPARE(test::shownTexts().contains(QStringLiteral("您没有权限操作该功能！")), opened.isEmpty());
    }
};

QTEST_MAIN(PointsReportsTest)
#include "tst_pointsreports.moc"
