// Sign-in, system parameters and the main window against a real member server (demo shop).

#include "checkout/consumeview.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datamodule.h"
#include "shell/everyday.h"
#include "shell/gateway.h"
#include "shell/mainwindow.h"
#include "shell/manualviewer.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"
#include "shell/serverlink.h"
#include "shell/signin.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {
// Checks the client shell against the linked demo shop: sign-in and the rights it loads, start-up
// parameter loading with its upkeep, the manual viewer, the main window and the daily reminders.
// Modal dialogs are answered by handlers queued with Modal::setNextHandler, one per dialog in
// queue order, and message boxes record their text in test mode. The terminate hook throws
// ProgramEnded, so a step that would end the program can be caught with its exit code. Tests
// change shared globals such as Czy and Qx and the shop's tables, and later tests run on what
// earlier ones left.
struct ProgramEnded {
    int code;
};

} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;

    QStringList texts() { return vs::test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() {
        // Ending the program throws instead, so the test process survives and the exit code
        // reaches whichever handler catches it.
        ui::setTerminateHook([](int code) { throw ProgramEnded{code}; });
        DM = &dm;
        QVERIFY(shop.link());
    }

    void init() { MessageBox::setTestMode(true); }

    void signInRefusals() {
        TFdl dl(1);
        // At least admin and three demo operators are listed.
        QVERIFY(dl.ComboBox1->count() >= 4); // admin and the demo operators
        dl.ComboBox1->setCurrentText(QString());
        // Three refusals in a row, for no operator chosen, an unknown name and a wrong password,
        // each show one message in that order.
        dl.btnLogin->click();
        dl.ComboBox1->setCurrentText(QStringLiteral("nobody"));
        dl.btnLogin->click();
        dl.ComboBox1->setCurrentText(QStringLiteral("admin"));
        dl.Edit1->setText(QStringLiteral("wrong"));
        dl.btnLogin->click();
        QCOMPARE(texts(), (QStringList{QStringLiteral("请选择要登录的操作员！"),
                                       QStringLiteral("用户名不存在，请重新输入！"),
                                       QString::fromUtf8(kWrongPassword)}));
        QVERIFY(dl.result() != QDialog::Accepted);
        // The admin row has no password yet: the hint says so.
        dl.show();
        // The hint is set when focus enters the password field, so the dialog is shown and focus
        // is moved away and back; QTRY_COMPARE waits for the event loop to deliver it.
        QVERIFY(QTest::qWaitForWindowActive(&dl));
        dl.ComboBox1->setFocus();
        dl.Edit1->setFocus();
        QTRY_COMPARE(dl.Edit1->placeholderText(), QStringLiteral("admin初始密码为空"));
        // A demo operator gets no hint.
        dl.ComboBox1->setCurrentText(QStringLiteral("张敏"));
        dl.ComboBox1->setFocus();
        dl.Edit1->setFocus();
        QTRY_COMPARE(dl.Edit1->placeholderText(), QString());
        dl.hide();
    }

    void adminGetsEveryRightAndOperatorsTheirOwn() {
        // U_Login opens the sign-in dialog modally, and the queued handler answers it.
        Modal::setNextHandler(test::signInAs(QStringLiteral("admin"), QString()));
        U_Login(1);
        QCOMPARE(Czy, QStringLiteral("admin"));
        QCOMPARE(CzyID, QStringLiteral("01"));
        // admin gets every right: area 5 holds 65 ones.
        QCOMPARE(Qx[5], QString(65, u'1'));
        QVERIFY(BeginDateTime.isValid());

        // A demo operator whose rights row withholds some goods rights.
        QVERIFY(Exec_SQL(QStringLiteral("update UserPopedom set Goods='1111110' where u_id='02'")));
        // Row 02 now holds seven goods rights with the seventh withheld.
        Modal::setNextHandler(test::signInAs(QStringLiteral("张敏"), QString()));
        U_Login(1);
        QCOMPARE(Czy, QStringLiteral("张敏"));
        QCOMPARE(CzyID, QStringLiteral("02"));
        QCOMPARE(Qx[4], QStringLiteral("1111110"));
        // Right 7 reads the seventh character, 0, and is refused.
        QVERIFY(!hasRight(RightArea::Goods, 7));
        QVERIFY(hasRight(RightArea::Goods, 8)); // too short a text grants
    }

    void cancellingKeepsTheOperatorAtHandoverAndEndsAtStartUp() {
        Czy = QStringLiteral("admin");
        // At handover, U_Login(1), a cancelled sign-in keeps the current operator.
        Modal::setNextHandler([](QDialog& d) {
            d.reject();
            return d.result();
        });
        U_Login(1);
        QCOMPARE(Czy, QStringLiteral("admin"));
        bool ended = false;
        // At start-up, U_Login(0), cancelling ends the program with code 0; the hook throws out of
        // reject(), and this handler catches the exception.
        Modal::setNextHandler([&](QDialog& d) {
            try {
                d.reject();
            } catch (const ProgramEnded& e) {
                ended = e.code == 0;
            }
            return d.result();
        });
        U_Login(0);
        QVERIFY(ended);
    }

    void parametersLoadWithTheirStartUpUpkeep() {
        // Dates are built from today so the special-price and double-points windows fall on known
        // sides of it.
        const QDate today = QDate::currentDate();
        const QString yesterday = today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        const QString tomorrow = today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
        // P1's special price ended yesterday and P2's ends today; Load_Xtcs must reset only P1.
        QVERIFY(Exec_SQL(
            QStringLiteral("insert into Goods(G_id,G_Name,Price_State,Special_offer,Date_Time2) values"
                           "('P1','昨日特价',-1,5,'%1'),('P2','今日特价',-1,6,'%2')")
                .arg(yesterday, todayText)));
        // Reminders off with UpDay 7, blur query on, neither member id nor swipe-only, and IC
        // settings that Load_Xtcs copies into the workstation ini file.
        QVERIFY(Exec_SQL(
            QStringLiteral("update Sys_Setup set Birthday=0,UpDay=7,BlurQuery=-1,Use_ID=0,Only_Brush=0,"
                           "IC=-1,IC_LX=1,IC_DK=3,IC_MM='abc'")));
        // Double points begin tomorrow, so they must not apply today.
        QVERIFY(
            Exec_SQL(QStringLiteral("update Integral set UseIntegral=0,Integral=10,Diploid=-1,DateTime1=") +
                     sqlQuote(tomorrow) + QStringLiteral(",DateTime2='2999-01-01'")));
        Load_Xtcs();
        QVERIFY(texts().isEmpty());
        QCOMPARE(Birthday, 0); // birthday reminders off whatever UpDay holds
        QVERIFY(BlurQuery);
        // With neither Use_ID nor Only_Brush set, the prompt differs from the swipe-only one.
        QCOMPARE(MemberPrompt, QStringLiteral("请输入会员卡号或姓名(F12)："));
        QCOMPARE(IntegralMoney, Currency());
        QVERIFY(!Diploid); // double points start tomorrow
        QVERIFY(SQL_Member.startsWith(QStringLiteral(" select M_id,Use_ID,M_Name,")));
        DataSet ds;
        QVERIFY(Select_SQL(
            QStringLiteral("select G_id,Price_State,Special_offer from Goods where G_id in ('P1','P2') "
                           "order by G_id"),
            ds));
        // P1's special is over: Price_State is false and Special_offer is cleared to zero.
        QVERIFY(!ds.field(u"Price_State").asBoolean());
        QCOMPARE(ds.field(u"Special_offer").asCurrency(), Currency());
        ds.next();
        QVERIFY(ds.field(u"Price_State").asBoolean()); // its last day is today: stays
        IniFile ic = sysSetupIni2();
        // IC=-1 becomes ICzt true, IC_DK 3 becomes ICdk, and IC_MM is copied unchanged as ICPWD.
        QVERIFY(ic.readBool(QStringLiteral("IC"), QStringLiteral("ICzt"), false));
        QCOMPARE(ic.readInteger(QStringLiteral("IC"), QStringLiteral("ICdk"), 0), 3);
        QCOMPARE(ic.readString(QStringLiteral("IC"), QStringLiteral("ICPWD")), QStringLiteral("abc"));
    }

    // "软件帮助" on a workstation whose desktop cannot open the manual shows it in its own viewer.
    void manualOpensInTheBuiltInViewer() {
        // Writes a temporary HTML manual so the viewer has text to show.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("manual.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><h1>会员管理系统操作说明</h1></body></html>").toUtf8());
        file.close();

        QUrl asked;
        QString shown;
        Modal::setNextHandler([&](QDialog& d) {
            shown = static_cast<ManualViewer&>(d).Browser->toPlainText();
            return int(QDialog::Rejected);
        });
        // The opener receives the file's URL and reports failure, so showManual opens its own
        // viewer, which the queued handler answers; no handler is left pending afterwards.
        showManual(nullptr, path, [&](const QUrl& url) {
            asked = url;
            return false; // no web browser
        });
        QCOMPARE(asked, QUrl::fromLocalFile(path));
        QVERIFY2(shown.contains(QStringLiteral("操作说明")), qPrintable(shown));
        QCOMPARE(Modal::pendingHandlers(), 0);

        // The desktop opened it: no viewer of ours. No file: said so.
        showManual(nullptr, path, [](const QUrl&) { return true; });
        // An opener that succeeds shows nothing; the missing file gives the one message checked
        // below.
        showManual(nullptr, dir.filePath(QStringLiteral("missing.html")), [](const QUrl&) { return true; });
        const QStringList said = texts();
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().startsWith(QStringLiteral("找不到操作说明文件")));
    }

    void mainWindowViewsKeysMenuAndClose() {
        // Two handlers are queued in the order the window asks: the splash first, then sign-in as
        // admin.
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Accepted); }); // splash: already linked
        Modal::setNextHandler(test::signInAs(QStringLiteral("admin"), QString()));
        TForm1 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("澄嵘会员管理系统 v6.8"));
        QCOMPARE(w.statusPane(1)->text(), QStringLiteral("当前操作员：admin"));
        w.show();
        QCOMPARE(w.zt(), 0);
        QCOMPARE(w.statusPane(3)->text(), QStringLiteral("Home键打开钱箱；End键打开普通客户信息"));

        // Function keys act on the checkout only while it is in front.
        texts();
        // End puts card 88888888 in the checkout, and F4 opens the sale dialog, recognised by its
        // class name.
        QTest::keyClick(w.F_Consume1->Edit1, Qt::Key_End);
        QCOMPARE(w.F_Consume1->Label_Card->text(), QStringLiteral("88888888"));
        bool saleOpened = false;
        Modal::setNextHandler([&](QDialog& d) {
            saleOpened = QByteArray(d.metaObject()->className()) == "vs::client::TF_C_Consume";
            return int(QDialog::Rejected);
        });
        QTest::keyClick(w.F_Consume1->Edit1, Qt::Key_F4);
        QVERIFY(saleOpened);
        // With the goods panel in front, End and F4 leave the checkout's entry empty and show no
        // message.
        w.AdvShapeButton(6)->click(); // goods panel
        QCOMPARE(w.zt(), 1);
        w.F_Consume1->Edit1->clear();
        QTest::keyClick(&w, Qt::Key_End);
        QTest::keyClick(&w, Qt::Key_F4);
        QVERIFY(w.F_Consume1->Edit1->text().isEmpty());
        QVERIFY(texts().isEmpty());

        // The top button opens the daily reminder list.
        bool listOpened = false;
        Modal::setNextHandler([&](QDialog& d) {
            listOpened = d.windowTitle() == QStringLiteral("每日提醒");
            return int(QDialog::Rejected);
        });
        w.AdvShapeButton(1)->click();
        QVERIFY(listOpened);
        // Without a web address the shop's site button says so in the shop's words.
        w.AdvShapeButton(3)->click();
        // kNoWebsiteText is shown when no web address is set.
        QCOMPARE(texts(), QStringList{QString::fromUtf8(kNoWebsiteText)});
        w.AdvShapeButton(4)->click();
        QCOMPARE(w.zt(), 0);
        w.AdvShapeButton(6)->click();

        // Menu items press the panels' buttons, whose rights apply.
        Qx[int(RightArea::Goods)] = QStringLiteral("00000000");
        // With all goods rights withheld, the menu's first goods item is refused with one message;
        // the rights are then restored to 65 ones.
        w.Fspgl1->click(1);
        auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].text, QStringLiteral("您没有权限操作该功能！"));
        Qx[int(RightArea::Goods)] = QString(65, u'1');
        // The top button opens the SMS window.
        QString smsTitle;
        Modal::setNextHandler([&](QDialog& d) {
            smsTitle = d.windowTitle();
            return int(QDialog::Rejected);
        });
        w.AdvShapeButton(9)->click(); // 短信群发
        QCOMPARE(smsTitle, QStringLiteral("短信群发"));
        QVERIFY(texts().isEmpty());

        // The member page and the card settings open their screens.
        QStringList opened;
        // Nine handlers for the nine screens opened below; each records its title and cancels.
        for (int i = 0; i < 9; ++i)
            Modal::setNextHandler([&](QDialog& d) {
                opened << d.windowTitle();
                return int(QDialog::Rejected);
            });
        w.Fmember1->click(1);
        w.Fmember1->click(2);
        w.Fmember1->click(3);
        w.Fmember1->click(4);
        w.Fxtsz1->click(1);
        for (int button = 1; button <= 4; ++button)
            w.Fspgl1->click(button);
        QCOMPARE(opened, (QStringList{QStringLiteral("会员基本信息"), QStringLiteral("会员交费记录"),
                                      QStringLiteral("会员提醒"), QStringLiteral("会员消费统计"),
                                      QStringLiteral("会员卡设置"), QStringLiteral("商品基本信息"),
                                      QStringLiteral("商品进货"), QStringLiteral("商品退货"),
                                      QStringLiteral("商品变动查询")}));
        QVERIFY(texts().isEmpty()); // every screen loaded its rows without a refusal

        // Only admin opens the online-payment settings.
        Czy = QStringLiteral("张敏");
        // The action is found by its text among the window's actions; for a demo operator it is
        // refused, and for admin it opens the payment settings.
        const auto actions = w.findChildren<QAction*>();
        for (QAction* a : actions)
            if (a->text() == QStringLiteral("在线支付设置")) a->trigger();
        QCOMPARE(texts(), QStringList{QStringLiteral("只能“admin”用户才有权限设置该功能！")});
        Czy = QStringLiteral("admin");
        Modal::setNextHandler([&](QDialog& d) {
            opened << d.windowTitle();
            return int(QDialog::Rejected);
        });
        for (QAction* a : actions)
            if (a->text() == QStringLiteral("在线支付设置")) a->trigger();
        QCOMPARE(opened.last(), QStringLiteral("支付设置"));
        QVERIFY(texts().isEmpty());

        // The close query: No keeps the window.
        MessageBox::setNextAnswer(QMessageBox::No);
        // The close query asks once: No makes close() return false, and Yes lets the window close.
        QVERIFY(!w.close());
        auto asked = MessageBox::takeRecords();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("是否要退出该系统?"));
        QCOMPARE(asked[0].caption, QStringLiteral("系统提示"));
        QCOMPARE(asked[0].icon, QMessageBox::Question);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(w.close());
    }

    void dailyListShowsTodaysRemindersAndKeepsTheStartUpChoice() {
        const QDate today = QDate::currentDate();
        const QString dd = today.toString(QStringLiteral("dd"));
        // One monthly reminder falls on today's day of the month and one on tomorrow's; the list
        // must show only the first.
        const QString otherDay = today.addDays(1).toString(QStringLiteral("dd"));
        QVERIFY(Exec_SQL(
            QStringLiteral("insert into M_Remind(M_id,Remind_Type,Remind_DateTime,Remind_bz,Remind_Content)"
                           " values('00001',2,'%1 09:00','每月%1日','本月今天的提醒'),"
                           "('00001',2,'%2 09:00','每月%2日','别的日子')")
                .arg(dd, otherDay)));
        // With Everyday true, the list's start-up box opens checked.
        Everyday = true;
        TF_Everyday list;
        QVERIFY(list.CheckBox1->isChecked());
        QStringList contents;
        DataSet& rows = list.data();
        for (rows.first(); !rows.eof(); rows.next())
            contents << rows.field(u"Remind_Content").asString();
        QVERIFY(contents.contains(QStringLiteral("本月今天的提醒")));
        QVERIFY(!contents.contains(QStringLiteral("别的日子")));
        // Clicking the box clears the global and writes false to Sys_Setup.
        list.CheckBox1->click(); // the operator switches the start-up list off
        QVERIFY(!Everyday);
        DataSet setup;
        QVERIFY(Select_SQL(QStringLiteral("select Everyday from Sys_Setup"), setup));
        QVERIFY(!setup.field(u"Everyday").asBoolean());
    }
};

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
