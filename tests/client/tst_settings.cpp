// The settings screens against a real member server with the demo shop: operators and their
// rights, the own password, branches, the other settings and the clearing of the database.

#include "checkout/consumeview.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "settings/branchedit.h"
#include "settings/branches.h"
#include "settings/operatoredit.h"
#include "settings/operators.h"
#include "settings/othersettings.h"
#include "settings/ownpassword.h"
#include "settings/settingsscreens.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/panels.h"
#include "shell/publicroutines.h"
#include "shell/signin.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Drives the settings screens of a signed-in client against the linked demo shop, and reads the
// database directly through select to check what each save stored. Qt Test runs the slots in
// declaration order, and the tests depend on that order. The first test creates the cashier
// operator, later ones sign in with his password, the own-password test changes it to new-2 for
// the clearing test, and the last test deletes him. Message texts are recorded in test mode and
// read through texts(), which also drains them, so a bare texts() call discards messages a step
// does not check.
DataSet select(const QString& sql) {
    DataSet ds;
    // Throws rather than returning an empty set, so a failed query cannot pass for a missing row;
    // the cursor is put on the first row so field() reads it at once.
    if (!Select_SQL(sql, ds)) throw std::runtime_error("查询失败：" + sql.toStdString());
    ds.first();
    return ds;
}

QString q(const char* text) {
    return QString::fromUtf8(text);
}

const QString kCashier = QStringLiteral("收银员小王");
const QString kCashierPassword = QStringLiteral("pw-1");

// Signs name in through the sign-in dialog; true when the dialog accepted him.
bool signIn(const QString& name, const QString& password) {
    TFdl dl(1);
    dl.ComboBox1->setCurrentText(name);
    dl.Edit1->setText(password);
    dl.btnLogin->click();
    // A refused sign-in leaves the dialog unaccepted, and its message stays among the shown texts
    // for the caller to check.
    return dl.result() == QDialog::Accepted;
}

// The operator's id; empty when there is no such operator.
QString operatorId(const QString& name) {
    DataSet row = select(QStringLiteral("select id from Users where U_Name=") + sqlQuote(name));
    // An empty result gives an empty QString, which the final deletion test uses to prove the row
    // is gone.
    return row.isEmpty() ? QString() : row.field(u"id").asString();
}

// Plays TF_U_User: fills it, then presses 保存.
Modal::Handler fillOperator(std::function<void(TF_U_User&)> fill) {
    // The handler runs only when the list opens its editor modally, so it must be queued with
    // Modal::setNextHandler before the button that opens the editor is clicked.
    return test::playOn<TF_U_User>([fill = std::move(fill)](TF_U_User& e) {
        fill(e);
        e.Button_Save->click();
    });
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private:
    // Linked in initTestCase; select and operatorId read this shop's database.
    test::DemoShop shop;
    // Installed as the global DM in initTestCase so that screens using the data module find it.
    TDM dm;

    QStringList texts() { return test::shownTexts(); }

    // admin signs in with an empty password; tests that sign in as the cashier end with this so
    // the next test starts as admin.
    void signInAsAdmin() { QVERIFY(signIn(kAdminOperator, QString())); }

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.link());
        registerSettingsScreens();
        signInAsAdmin();
    }

    // Runs before each test so message boxes record their text and take their answer from
    // setNextAnswer instead of blocking.
    void init() { MessageBox::setTestMode(true); }

    void cleanupTestCase() {
        // Drops the server link and closes the connection once every test has run.
        Server.reset();
        Con1.close();
    }

    // ---- Operators ----

    void checkoutOnlyOperatorSignsInAndIsRefusedTheOtherPages() {
        TF_User list;
        // Counted first so the check below proves exactly one new row.
        const int before = list.users().rowCount();
        Modal::setNextHandler(fillOperator([](TF_U_User& e) {
            e.Edit_Name->setText(kCashier);
            e.Edit_Pass->setText(kCashierPassword);
            e.Edit_Confirm->setText(kCashierPassword);
            e.CheckBox_Rights->setChecked(true);
            // Only the checkout area is granted; every other area stays unchecked and is stored as
            // zeros.
            e.areaNode(RightArea::M_Consume)->setCheckState(0, Qt::Checked);
        }));
        list.Button_Add->click();
        // An empty list means the save went through without showing any message.
        QCOMPARE(texts(), QStringList());
        QCOMPARE(list.users().rowCount(), before + 1);
        QCOMPARE(list.users().field(u"U_Name").asString(), kCashier);

        // The rights are stored full length; the password is never readable.
        DataSet rights =
            select(QStringLiteral("select * from UserPopedom where u_id=") + sqlQuote(operatorId(kCashier)));
        // Each area is stored as one character per right at full length: 14 ones for the fully
        // checked checkout area, 17 zeros for members and 10 zeros for system setup.
        QCOMPARE(rights.field(u"M_Consume").asString(), QString(14, u'1'));
        QCOMPARE(rights.field(u"Member").asString(), QString(17, u'0'));
        QCOMPARE(rights.field(u"Sys_Setup").asString(), QString(10, u'0'));
        // Whatever form U_Pass is stored in, it must differ from the typed password.
        QVERIFY(select(QStringLiteral("select U_Pass from Users where U_Name=") + sqlQuote(kCashier))
                    .field(u"U_Pass")
                    .asString() != kCashierPassword);

        QVERIFY(!signIn(kCashier, QStringLiteral("wrong")));
        QCOMPARE(texts(), QStringList{QString::fromUtf8(kWrongPassword)});
        QVERIFY(signIn(kCashier, kCashierPassword));
        QCOMPARE(Czy, kCashier);
        // Panel and button pairs that a checkout-only operator must not press; each press must
        // show the no-rights message and nothing else.
        struct Refused {
            PanelId panel;
            int button;
        };
        for (const Refused& r : {Refused{PanelId::Members, 2}, Refused{PanelId::Members, 3},
                                 Refused{PanelId::Settings, 2}, Refused{PanelId::Settings, 4}}) {
            runPanelButton(r.panel, r.button, nullptr);
            QCOMPARE(texts(), QStringList{q("您没有权限操作该功能！")});
        }
        // The server refuses him too, whatever the client would let through.
        QVERIFY(
            guardedCall([](TServerMethods1Client& s) { return s.DeleteOperatorByID(QStringLiteral("01")); }));
        QVERIFY(iRet < 0);
        signInAsAdmin();
    }

    void editingKeepsThePasswordBehindTheMask() {
        TF_User list;
        QVERIFY(list.users().locate(u"U_Name", kCashier));
        Modal::setNextHandler(fillOperator([](TF_U_User& e) {
            QCOMPARE(e.windowTitle(), q("修改操作员"));
            // An existing operator's password fields show six asterisks instead of the stored
            // value; saving them untouched keeps the old password, which the sign-in below proves.
            QCOMPARE(e.Edit_Pass->text(), q("******"));
            QCOMPARE(e.Edit_Confirm->text(), q("******"));
            QCOMPARE(e.areaNode(RightArea::M_Consume)->checkState(0), Qt::Checked);
            QCOMPARE(e.areaNode(RightArea::Member)->checkState(0), Qt::Unchecked);
            // 打印会员信息 and nothing else of 会员管理.
            e.areaNode(RightArea::Member)->child(3)->setCheckState(0, Qt::Checked);
            // Checking one child of the member area leaves the area node partially checked.
            QCOMPARE(e.areaNode(RightArea::Member)->checkState(0), Qt::PartiallyChecked);
        }));
        list.Button_Edit->click();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(list.users().field(u"U_Name").asString(), kCashier);
        // child(3) is the fourth right of the area, so only the fourth character turns to 1,
        // giving 00010000000000000.
        QCOMPARE(select(QStringLiteral("select Member from UserPopedom where u_id=") +
                        sqlQuote(operatorId(kCashier)))
                     .field(u"Member")
                     .asString(),
                 q("00010000000000000"));
        QVERIFY(signIn(kCashier, kCashierPassword));
        signInAsAdmin();
    }

    // Each row gives the name and the two passwords typed into the editor, and the single message
    // the save must show; the dialog must stay unaccepted.
    void operatorEditorRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("passwords differ") << kCashier << "a"
                                          << "b" << q("两次输入的密码不正确，请重新输入！");
        // A name of a single blank counts as empty.
        QTest::newRow("no name") << " "
                                 << ""
                                 << "" << q("操作员名称不能为空！");
        // admin already exists, so renaming the cashier to it is refused as a duplicate.
        QTest::newRow("another's name") << q("admin") << ""
                                        << "" << q("操作员名称已经存在，不能重复！");
    }
    void operatorEditorRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, shown);
        TF_U_User editor;
        // Opened on the cashier's row directly, without the operator list, so no modal handler is
        // needed.
        editor.editOperator(operatorId(kCashier), kCashier, QString());
        editor.ComboBox_Chain->setCurrentIndex(0);
        editor.Edit_Name->setText(name);
        editor.Edit_Pass->setText(password);
        editor.Edit_Confirm->setText(confirmation);
        editor.Button_Save->click();
        QCOMPARE(texts(), QStringList{shown});
        QVERIFY(editor.result() != QDialog::Accepted);
    }

    void adminKeepsHisNameAndRights() {
        TF_U_User editor;
        // Editing id 01, the admin row, locks the name field and hides the rights switch.
        editor.editOperator(QStringLiteral("01"), kAdminOperator, q("总店"));
        QVERIFY(!editor.Edit_Name->isEnabled());
        QVERIFY(editor.CheckBox_Rights->isHidden());
    }

    void deletingAsksAndSparesAdmin() {
        TF_User list;
        QVERIFY(list.users().locate(u"U_Name", kAdminOperator));
        // The current row is admin, so delete refuses before asking anything.
        list.Button_Delete->click();
        QCOMPARE(texts(), QStringList{q("admin为系统管理员不能删除！")});

        const int before = list.users().rowCount();
        QVERIFY(list.users().locate(u"U_Name", kCashier));
        // Answering No keeps the row count unchanged.
        MessageBox::setNextAnswer(QMessageBox::No);
        list.Button_Delete->click();
        QCOMPARE(texts(), QStringList{q("是否要删除该操作员?")});
        QCOMPARE(list.users().rowCount(), before);
    }

    // ---- Own password ----

    void ownPasswordIsCheckedByTheServer() {
        // The dialog works on the current operator Czy, so the cashier signs in first.
        QVERIFY(signIn(kCashier, kCashierPassword));
        {
            // The inner scope destroys the dialog before the sign-ins below.
            TFxgmm dialog(Czy);
            dialog.Edit_Old->setText(QStringLiteral("wrong"));
            dialog.Edit_New->setText(QStringLiteral("new-2"));
            dialog.Edit_Confirm->setText(QStringLiteral("new-2"));
            dialog.Button_OK->click();
            QCOMPARE(texts(), QStringList{q("初始密码错误！")});
            // With the old password right, a confirmation that differs from the new password is
            // refused next.
            dialog.Edit_Old->setText(kCashierPassword);
            dialog.Edit_Confirm->setText(QStringLiteral("new-3"));
            dialog.Button_OK->click();
            QCOMPARE(texts(), QStringList{q("新密码与验证密码不一致！")});
            dialog.Edit_Confirm->setText(QStringLiteral("new-2"));
            dialog.Button_OK->click();
            QCOMPARE(texts(), QStringList{q("密码修改成功！")});
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // The old password no longer works; the bare texts() call discards its wrong-password
        // message.
        QVERIFY(!signIn(kCashier, kCashierPassword));
        texts();
        QVERIFY(signIn(kCashier, QStringLiteral("new-2")));
        signInAsAdmin();
    }

    // ---- Branches ----

    void branchesAddEditDelete() {
        TF_Chain list;
        const int before = list.branches().rowCount();
        // The apostrophe in the name, and below in the address, must reach the database and come
        // back unchanged in the list.
        Modal::setNextHandler(test::playOn<TF_C_Chain>([](TF_C_Chain& e) {
            e.Edit_ID->setText(QStringLiteral("88"));
            e.Edit_Name->setText(q("西'湖店"));
            e.Edit_Tel->setText(QStringLiteral("0571-1"));
            e.Button_Save->click();
        }));
        list.Button_Add->click();
        QCOMPARE(list.branches().rowCount(), before + 1);
        QCOMPARE(list.branches().field(u"Chain_Name").asString(), q("西'湖店"));

        // The same id again is refused.
        Modal::setNextHandler(test::playOn<TF_C_Chain>([](TF_C_Chain& e) {
            e.Edit_ID->setText(QStringLiteral("88"));
            e.Edit_Name->setText(q("别店"));
            e.Button_Save->click();
        }));
        list.Button_Add->click();
        QCOMPARE(texts(), QStringList{q("分店编号已经存在，请重新输入！")});

        // Makes branch 88 the current row, so edit and delete below act on it.
        QVERIFY(list.branches().locate(u"id", QStringLiteral("88")));
        Modal::setNextHandler(test::playOn<TF_C_Chain>([](TF_C_Chain& e) {
            // An existing branch's id cannot be changed.
            QVERIFY(!e.Edit_ID->isEnabled());
            e.Edit_Address->setText(q("湖滨路'1号"));
            e.Button_Save->click();
        }));
        list.Button_Edit->click();
        QCOMPARE(list.branches().field(u"Chain_Address").asString(), q("湖滨路'1号"));

        // The operator editor offers the new branch.
        TF_U_User editor;
        // A newly built operator editor loads the branch list, so the new branch appears in its
        // combo box.
        QVERIFY(editor.ComboBox_Chain->findText(q("西'湖店")) >= 0);

        // The current row is still branch 88; Yes deletes it and brings the count back.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        list.Button_Delete->click();
        QCOMPARE(list.branches().rowCount(), before);
    }

    // ---- Other settings ----

    void savedGroupsReachThisClientAndTheNextStart() {
        {
            // load() fills the screen from the current settings; each save button below saves one
            // group and shows its own message.
            TFqtsz screen;
            screen.load();
            screen.CheckBox_Birthday->setChecked(false);
            screen.Edit_UpDay->setValue(6);
            // Blanks and empty entries are dropped, so " /dev/ttyACM0, ,/dev/ttyACM1 " is stored
            // as "/dev/ttyACM0,/dev/ttyACM1" in the workstation's ini file.
            screen.Edit_TelephonePorts->setText(QStringLiteral(" /dev/ttyACM0, ,/dev/ttyACM1 "));
            screen.Button_SaveReminders->click();
            QCOMPARE(texts(), QStringList{q("保存成功！")});
            // The global follows the save at once: Birthday is 0 with the box cleared.
            QCOMPARE(Birthday, 0);
            // The caller-ID modems belong to this workstation.
            QCOMPARE(sysSetupIni2().readString(QStringLiteral("Telephone"), QStringLiteral("Ports")),
                     QStringLiteral("/dev/ttyACM0,/dev/ttyACM1"));

            // The checkout's prompt follows a save at once.
            TF_Consume checkout;
            // The checkout view was opened before this save, yet its label must show the new
            // swipe-only member prompt.
            screen.Edit_Digits->setValue(1);
            screen.CheckBox_OnlyBrush->setChecked(true);
            screen.CheckBox_IntConsume->setChecked(true);
            screen.Edit_Integral->setValue(80);
            screen.Edit_CountLimit->setValue(2);
            screen.Button_SaveConsume->click();
            QCOMPARE(texts(), QStringList{q("保存成功！")});
            QCOMPARE(Decimal_Digits, 1);
            QCOMPARE(MemberPrompt, q("请刷卡(F12)："));
            QCOMPARE(checkout.Label1->text(), q("请刷卡(F12)："));

            // With every lookup field cleared, the save is refused; after field 1 is checked,
            // SelectTJ holds eight flags with only the second set, 01000000.
            for (QCheckBox* b : screen.CheckBox_Fields)
                b->setChecked(false);
            screen.CheckBox_Blur->setChecked(true);
            screen.Button_SaveLookup->click();
            QCOMPARE(texts(), QStringList{q("请选择查询条件！")});
            screen.CheckBox_Fields[1]->setChecked(true);
            screen.Button_SaveLookup->click();
            QCOMPARE(texts(), QStringList{q("保存完成！")});
            QCOMPARE(SelectTJ, q("01000000"));
        }
        // UpDay reads 0 in Sys_Setup although 6 was typed, because birthday reminders were
        // switched off in the same save.
        QCOMPARE(select(QStringLiteral("select UpDay from Sys_Setup")).field(u"UpDay").asInteger(), 0);

        // A second start reads what was saved.
        Decimal_Digits = 4;
        Only_Brush = false;
        Integral = 0;
        jckxz = 0;
        SelectTJ.clear();
        // The globals were first set to other values, so equal values after Load_Xtcs can only
        // have come from the server.
        Load_Xtcs();
        QCOMPARE(Decimal_Digits, 1);
        QVERIFY(Only_Brush);
        QCOMPARE(Integral, 80);
        // jckxz holds the count limit of 2 saved above.
        QCOMPARE(jckxz, 2);
        QCOMPARE(SelectTJ, q("01000000"));
        // A new screen shows the saved values, including the ports read back from the ini file.
        TFqtsz reopened;
        reopened.load();
        QCOMPARE(reopened.Edit_Digits->value(), 1);
        QCOMPARE(reopened.Edit_TelephonePorts->text(), QStringLiteral("/dev/ttyACM0,/dev/ttyACM1"));
        QVERIFY(reopened.CheckBox_Fields[1]->isChecked());
        QVERIFY(!reopened.CheckBox_Fields[0]->isChecked());
    }

    void refusedSaveShowsWhyAndChangesNothing() {
        TFqtsz screen;
        screen.load();
        // The digits saved by the previous test.
        const int before = Decimal_Digits;
        // 9 digits passes the screen but is refused by the server.
        screen.Edit_Digits->setValue(9);
        screen.Button_SaveConsume->click();
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        // The prefix is 8 characters long, so a longer text means the server's reason follows it.
        QVERIFY2(shown[0].startsWith(q("服务器返回提示！")) && shown[0].size() > 8, qPrintable(shown[0]));
        // Neither the global nor the table changed.
        QCOMPARE(Decimal_Digits, before);
        QCOMPARE(select(QStringLiteral("select Decimal_Digits from Sys_Setup"))
                     .field(u"Decimal_Digits")
                     .asInteger(),
                 before);
    }

    void icPasswordGoesScrambledThroughTheIni() {
        {
            TFqtsz screen;
            screen.load();
            // Card kind index 1 must survive the save and the reload below.
            screen.CheckBox_IC->setChecked(true);
            screen.ComboBox_IcKind->setCurrentIndex(1);
            screen.Edit_IcPassword->setText(QStringLiteral("a1b2c3"));
            screen.Button_SaveIc->click();
            // Six characters are refused; the accepted password below has twelve.
            QCOMPARE(texts(), QStringList{q("IC卡密码必须是12位，请重新输入！")});
            screen.Edit_IcPassword->setText(QStringLiteral("a1b2c3d4e5f6"));
            screen.Button_SaveIc->click();
            QCOMPARE(texts(), QStringList{q("保存完成！")});
            // A successful IC save also checks the read-card box.
            QVERIFY(screen.CheckBox_IcRead->isChecked());
        }
        // The ini holds a scrambled form: it is not empty, does not contain the typed text, and
        // equals IC_MM in the setup table.
        const QString stored = sysSetupIni2().readString(QStringLiteral("IC"), QStringLiteral("ICPWD"));
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QStringLiteral("a1b2c3")));
        QCOMPARE(select(QStringLiteral("select IC_MM from Sys_Setup")).field(u"IC_MM").asString(), stored);
        TFqtsz reopened;
        reopened.load();
        QVERIFY(reopened.CheckBox_IC->isChecked());
        QCOMPARE(reopened.ComboBox_IcKind->currentIndex(), 1);
        // Reloading turns the scrambled value back into the typed password.
        QCOMPARE(reopened.Edit_IcPassword->text(), QStringLiteral("a1b2c3d4e5f6"));
    }

    void memberNumbersFollowTheAutoNumbering() {
        TFqtsz screen;
        screen.load();
        QVERIFY(screen.CheckBox_AutoCode->isEnabled());
        screen.CheckBox_AutoCode->setChecked(true);
        screen.Edit_AutoCodeLen->setValue(2);
        screen.Button_SaveAutoCode->click();
        // Length 2 is refused with a message mentioning 3; only that digit is checked.
        QVERIFY(texts().value(0).contains(QStringLiteral("3")));
        screen.Edit_AutoCodeLen->setValue(7);
        screen.Button_SaveAutoCode->click();
        QCOMPARE(texts(), QStringList{q("保存成功！")});
        // Auto_Hyid proposes the next member number at the saved length of 7, and no member may
        // hold that number yet.
        const QString number = Auto_Hyid();
        QCOMPARE(number.size(), 7);
        QVERIFY(select(QStringLiteral("select M_id from Member where M_id=") + sqlQuote(number)).isEmpty());

        screen.CheckBox_AutoCode->setChecked(false);
        screen.Button_SaveAutoCode->click();
        texts();
        // With auto numbering off, no number is proposed.
        QCOMPARE(Auto_Hyid(), QString());
        // Turns auto numbering back on at length 5 before leaving; the texts() call drains the
        // save message.
        screen.CheckBox_AutoCode->setChecked(true);
        screen.Edit_AutoCodeLen->setValue(5);
        screen.Button_SaveAutoCode->click();
        texts();
    }

    void clearingIsForAdminAndAsksFirst() {
        // No clear command has been sent to the server before this test.
        QVERIFY(!Server->hasCommand(MethodId::ClearDatabase));
        // The cashier's password has been new-2 since the own-password test.
        QVERIFY(signIn(kCashier, QStringLiteral("new-2")));
        {
            TFqtsz screen;
            screen.load();
            texts();
            screen.Button_Clear->click();
            // Only admin may clear, and the refusal comes before any question.
            QCOMPARE(texts(), QStringList{q("只有\"admin\"用户才能使用该功能！")});
        }
        signInAsAdmin();
        TFqtsz screen;
        screen.load();
        // Initialisation is the default choice, and its date range stays disabled.
        QVERIFY(screen.RadioButton_Init->isChecked());
        QVERIFY(!screen.Date_From->isEnabled());
        // Clearing points only; answering No sends no clear command.
        screen.RadioButton_Points->setChecked(true);
        MessageBox::setNextAnswer(QMessageBox::No);
        screen.Button_Clear->click();
        QCOMPARE(texts(), QStringList{q("是否要清除数据库?")});
        QVERIFY(!Server->hasCommand(MethodId::ClearDatabase));

        MessageBox::setNextAnswer(QMessageBox::Yes);
        screen.Button_Clear->click();
        // After Yes, the question and the completion message appear in that order, and no member
        // keeps a nonzero point balance.
        QCOMPARE(texts(), (QStringList{q("是否要清除数据库?"), q("删除完成！")}));
        QCOMPARE(
            select(QStringLiteral("select count(*) from Member where M_Integral<>0")).field(0).asInteger(),
            0);
    }

    // Runs last because earlier tests sign in as the cashier; Yes removes his row from the list
    // and his id from Users.
    void deletingOnYesRemovesTheOperator() {
        TF_User list;
        const int before = list.users().rowCount();
        QVERIFY(list.users().locate(u"U_Name", kCashier));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        list.Button_Delete->click();
        QCOMPARE(texts(), QStringList{q("是否要删除该操作员?")});
        QCOMPARE(list.users().rowCount(), before - 1);
        QVERIFY(operatorId(kCashier).isEmpty());
    }
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
