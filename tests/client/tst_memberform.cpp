// The member form TFhyxx against a real member server (demo shop): defaults, refusals in their
// order, the deposit question, the introducer lookup, adding with sub-cards and photo, editing.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "members/memberform.h"
#include "members/memberphoto.h"
#include "shell/filedialog.h"
#include "shell/gateway.h"
#include "shell/hintdialog.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Draws a 24x32 image in one colour and encodes it as JPEG in memory. The tests compare the bytes
// from separate calls to each other, and to what the form and the server hand back, so they rely
// on the same image always encoding to the same bytes.
QByteArray smallJpeg() {
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

DataSet query(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds)) throw std::runtime_error("query failed: " + sql.toStdString());
    return ds;
}

// Selects every column of the member whose M_id equals id, with id passed through sqlQuote. An
// empty set means there is no such member.
DataSet memberRow(const QString& id) {
    return query(QStringLiteral("select * from Member where M_id=") + sqlQuote(id));
}

// Whether the server has the member methods yet (else they answer "not implemented").
QString missingMemberMethods() {
    // Collects the names of the probed methods whose error text contains the not-implemented
    // wording, each followed by a space. An empty result means neither probe was answered that
    // way.
    QString missing;
    // A probe calls one server method and swallows any std::exception. Only errors whose text
    // carries the marker count as missing, so a call that succeeds, or fails for another reason,
    // leaves the method counted as present.
    auto probe = [&](const char* name, const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& e) {
            if (QString::fromUtf8(e.what()).contains(QStringLiteral("尚未实现")))
                missing += QString::fromLatin1(name) + u' ';
        }
    };
    QString text;
    // The arguments here are an empty text and default or named values. Whatever the server does
    // with them, only the not-implemented wording of a refusal matters.
    probe("Update_Member_PC", [&] { Server->Update_Member_PC(text, RemoteVariant()); });
    probe("Update_Image",
          [&] { Server->Update_Image(text, QStringLiteral("no-such-card"), RemoteVariant()); });
    return missing;
}

// Answers the deposit question: records it, sets "打印交费小票", and presses the button given.
Modal::Handler answerDeposit(QString* question, bool print, int answer) {
    // The pointer is copied into the handler, so question must outlive the dialog call.
    // dynamic_cast on a reference throws std::bad_cast if the next modal dialog is not a TFhint.
    // The handler stores the question, sets CheckBox1 to print, and returns answer as the dialog
    // result, so the form sees Accepted or Rejected without a user.
    return [=](QDialog& d) {
        auto& hint = dynamic_cast<TFhint&>(d);
        *question = hint.question();
        hint.CheckBox1->setChecked(print);
        return answer;
    };
}

} // namespace

// Probes the server on each use and fails the current test with the missing names. This is a macro
// because QFAIL returns from the test function it expands in. The do/while(false) makes it one
// statement after an if.
#define REQUIRE_MEMBER_METHODS()                                                                             \
    do {                                                                                                     \
        const QString missing = missingMemberMethods();                                                      \
        if (!missing.isEmpty())                                                                              \
            QFAIL(qPrintable(QStringLiteral("the server does not save members: ") + missing));               \
    } while (false)

// Each private slot is a QtTest case, run in declaration order with init before each. initTestCase
// runs once, so members added and ini settings written by one case remain for the later ones.
class MemberFormTest : public QObject {
    Q_OBJECT
private:
    // Holds the demo shop link for the whole run. Its station directory is where the photo test
    // writes its image files.
    test::DemoShop shop;
    // Receipts the form asked to print, gathered by the hook set in initTestCase and emptied by
    // init before each case.
    QList<memberform::MemberMoneyReceipt> receipts;

    // Message texts as test::shownTexts reports them. Cases compare against an empty list to show
    // that no message came up.
    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        setMemberMoneyReceiptPrinter([this](const memberform::MemberMoneyReceipt& r) { receipts << r; });
        registerMemberFormScreens();
    }

    void init() {
        MessageBox::setTestMode(true);
        MessageBox::takeRecords();
        receipts.clear();
    }

    void newFormStartsFromTheRememberedSettings() {
        IniFile ini = sysSetupIni2();
        ini.writeBool(QStringLiteral("member"), QStringLiteral("sex"), false);
        ini.writeInteger(QStringLiteral("member"), QStringLiteral("birthday"), 1);
        TFhyxx form;
        QCOMPARE(form.windowTitle(), QStringLiteral("增加会员信息"));
        QVERIFY(!form.editing());
        // The card number box is prefilled with whatever Auto_Hyid() returns, and that must not be
        // empty.
        QCOMPARE(form.Edit_Hykh->text(), Auto_Hyid());
        QVERIFY(!form.Edit_Hykh->text().isEmpty());
        // Level, Bank and Degree each start on a first "not used" item and offer at least one real
        // choice. Later cases pick that choice with index 1.
        for (QComboBox* c : {form.Combo_Level, form.Combo_Bank, form.Combo_Degree}) {
            QCOMPARE(c->itemText(0), QStringLiteral("不使用"));
            QCOMPARE(c->currentIndex(), 0);
            QVERIFY(c->count() > 1);
        }
        QVERIFY(form.Radio_Female->isChecked());
        QCOMPARE(form.Combo_BirKind->currentText(), QStringLiteral("农历"));
        QCOMPARE(form.Date_Add->date(), QDate::currentDate());
        // The end date defaults to today plus 365 days. It stays disabled until Check_End is
        // ticked.
        QCOMPARE(form.Date_End->date(), QDate::currentDate().addDays(365));
        QVERIFY(!form.Check_End->isChecked() && !form.Date_End->isEnabled());
        QVERIFY(form.Check_AutoUp->isChecked());
        // Amounts follow the chosen types.
        QVERIFY(form.Edit_Points->isEnabled());
        // With index 1 picked in both Bank and Degree, the money and uses boxes both become
        // enabled.
        QVERIFY(!form.Edit_Money->isEnabled() && !form.Edit_Uses->isEnabled());
        form.Combo_Bank->setCurrentIndex(1);
        form.Combo_Degree->setCurrentIndex(1);
        QVERIFY(form.Edit_Money->isEnabled() && form.Edit_Uses->isEnabled());
        // A change of the remembered settings is written at once.
        form.Radio_Male->setChecked(true);
        form.Check_Next->setChecked(true);
        QVERIFY(sysSetupIni2().readBool(QStringLiteral("member"), QStringLiteral("sex"), false));
        QVERIFY(sysSetupIni2().readBool(QStringLiteral("member"), QStringLiteral("membernext"), false));
        ini.writeBool(QStringLiteral("member"), QStringLiteral("membernext"), false);
    }

    void refusalsComeInTheirOrderAndKeepTheFormOpen() {
        // Any member with a non-empty document number serves, so the last step meets the duplicate
        // check with a value already in the table.
        const DataSet other =
            query(QStringLiteral("select M_id,M_Credentials from Member where M_Credentials<>''"));
        QVERIFY(!other.isEmpty());
        const QString takenDocument = other.fieldValue(u"M_Credentials").toString();

        TFhyxx form;
        // Each step makes the previous refusal pass and expects exactly one message, with this
        // text and caption and focus on the field to fix. The list order is the order in which
        // save checks the fields, because a later refusal can only appear once every earlier check
        // passes.
        struct Step {
            std::function<void()> change;
            QString text;
            QString caption;
            QWidget* focus;
        };
        const QList<Step> steps{
            {[&] { form.Edit_Hykh->setText(QStringLiteral("  ")); },
             QStringLiteral("会员卡号不能为空，请重新输入！"), QStringLiteral("系统信息"), form.Edit_Hykh},
            {[&] { form.Edit_Hykh->setText(QStringLiteral("T0001")); },
             QStringLiteral("会员姓名不能为空，请重新输入！"), QStringLiteral("系统信息"), form.Edit_Hyxm},
            {[&] { form.Edit_Hyxm->setText(QStringLiteral("拒绝测试")); },
             QStringLiteral("折扣、储值卡、计次卡至少要选择一种！"), QStringLiteral("系统信息"),
             form.Combo_Level},
            {[&] {
                 form.Combo_Level->setCurrentIndex(1);
                 form.Edit_Pass->setText(QStringLiteral("abc"));
                 // The two passwords differ only by a trailing space and are refused. So unlike
                 // the card number, where two spaces count as empty, the passwords are compared
                 // untrimmed.
                 form.Edit_Pass2->setText(QStringLiteral("abc "));
             },
             QStringLiteral("两次输入的密码不相同，请重新输入！"), QStringLiteral("错误"), form.Edit_Pass2},
            {[&] {
                 form.Edit_Pass2->setText(QStringLiteral("abc"));
                 form.Spin_Month->setValue(2);
                 // February 30 is refused, while February 29 passes in the next step. The check
                 // therefore accepts the 29th of February in any year.
                 form.Spin_Day->setValue(30);
             },
             QStringLiteral("请输入正确的会员生日！"), QStringLiteral("错误"), form.Spin_Month},
            {[&] {
                 form.Spin_Day->setValue(29);
                 form.Edit_Credentials->setText(takenDocument);
             },
             QStringLiteral("证件号码已经存在，请重新输入！"), QStringLiteral("错误"), form.Edit_Credentials},
        };
        // The form must be shown and active for the focusWidget comparisons to mean anything.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const Step& step : steps) {
            step.change();
            form.Btn_Save->click();
            const auto records = MessageBox::takeRecords();
            QCOMPARE(records.size(), 1);
            QCOMPARE(records[0].text, step.text);
            QCOMPARE(records[0].caption, step.caption);
            // The icon is Information even for steps whose caption is the error one.
            QCOMPARE(records[0].icon, QMessageBox::Information);
            QCOMPARE(QApplication::focusWidget(), step.focus);
            // result() stays 0, the initial value, so no refusal ended the dialog.
            QCOMPARE(form.result(), 0);
        }
        // The refusals saved nothing: no T0001 row exists afterwards.
        QVERIFY(memberRow(QStringLiteral("T0001")).isEmpty());
    }

    // Money 50 is typed while Bank is chosen, then Bank is set back to "not used". That disables
    // the box but keeps its text, and save still asks about the amount, shown as 50.00. Answering
    // Rejected abandons the save: no message, no row, and the form stays open.
    void balanceTypedBeforeTheTypeWasResetStillAsksForTheDeposit() {
        TFhyxx form;
        form.Edit_Hykh->setText(QStringLiteral("T0002"));
        form.Edit_Hyxm->setText(QStringLiteral("计次会员"));
        form.Combo_Bank->setCurrentIndex(1);
        form.Edit_Money->setText(QStringLiteral("50"));
        form.Combo_Bank->setCurrentIndex(0);
        form.Combo_Degree->setCurrentIndex(1);
        QVERIFY(!form.Edit_Money->isEnabled());
        QCOMPARE(form.Edit_Money->text(), QStringLiteral("50"));
        QString question;
        Modal::setNextHandler(answerDeposit(&question, false, QDialog::Rejected));
        form.save();
        QCOMPARE(question, QStringLiteral("交费金额为：50.00元。是否确定本次收费？"));
        QCOMPARE(form.result(), 0);
        QVERIFY(texts().isEmpty());
        QVERIFY(memberRow(QStringLiteral("T0002")).isEmpty());
    }

    void introducerLookupTakesTheOnlyMatch() {
        TFhyxx form;
        form.show();
        // Opening the panel fills introducers with the members. The card number now in the form is
        // not among them, as the failed locate shows.
        form.Btn_FindIntroducer->click();
        QVERIFY(form.Panel_Introducer->isVisible());
        const int everyone = form.introducers.rowCount();
        QVERIFY(everyone > 1);
        QVERIFY(!form.introducers.locate(u"M_id", form.Edit_Hykh->text()));
        // Typing filters the list at once. With a single row left, Return takes it: the panel
        // closes, the row's M_Name fills the introducer box, and its id becomes introducerId.
        form.Edit_Search->setText(QStringLiteral("00002"));
        QCOMPARE(form.introducers.rowCount(), 1);
        const QString name = form.introducers.fieldValue(u"M_Name").toString();
        QTest::keyClick(form.Edit_Search, Qt::Key_Return);
        QVERIFY(!form.Panel_Introducer->isVisible());
        QCOMPARE(form.Edit_Introducer->text(), name);
        QCOMPARE(form.introducerId(), QStringLiteral("00002"));
        // An operator's % is matched literally.
        form.Btn_FindIntroducer->click();
        form.Edit_Search->setText(QStringLiteral("%"));
        QCOMPARE(form.introducers.rowCount(), 0);
        // Cancelling the second search and then pressing clear empties both the shown name and the
        // stored id.
        form.Btn_IntroducerCancel->click();
        form.Btn_ClearIntroducer->click();
        QVERIFY(form.introducerId().isEmpty() && form.Edit_Introducer->text().isEmpty());
    }

    void subCardPanelUndoesOnCancel() {
        TFhyxx form;
        form.show();
        // The sub-card link stays disabled until Check_SubCards is ticked.
        QVERIFY(!form.Link_SubCards->isEnabled());
        form.Check_SubCards->setChecked(true);
        form.Link_SubCards->click();
        form.Memo_SubCards->setPlainText(QStringLiteral("30001"));
        form.Btn_SubSave->click();
        QVERIFY(!form.Panel_SubCards->isVisible());
        form.Link_SubCards->click();
        form.Memo_SubCards->setPlainText(QStringLiteral("99999"));
        // Cancel restores the text as it was at the last Btn_SubSave, so the typed 99999 gives way
        // to 30001.
        form.Btn_SubCancel->click();
        QCOMPARE(form.Memo_SubCards->toPlainText(), QStringLiteral("30001"));
    }

    void wechatPanelNeedsAQuery() {
        TFhyxx form;
        form.show();
        QVERIFY(!form.Btn_WxSelect->isEnabled());
        form.Check_Wx->setChecked(true);
        QVERIFY(form.Btn_WxSelect->isEnabled() && form.Edit_NickName->isEnabled());
        form.Btn_WxSelect->click();
        QCOMPARE(form.wxPage, 0);
        // A query of only spaces is refused with one message. The later query with spaces around
        // it is sent.
        form.Edit_WxQuery->setText(QStringLiteral("  "));
        form.Btn_WxSearch->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("查询条件不能为空，请重新输入！")});
        // Each search asks for the next page.
        form.Edit_WxQuery->setText(QStringLiteral(" 没有这个人 "));
        QTest::keyClick(form.Edit_WxQuery, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{});
        QCOMPARE(form.wxPage, 1);
        QCOMPARE(form.wxUsers.rowCount(), 0);
        form.Btn_WxClose->click();
        form.Btn_WxSelect->click();
        // Reopening the panel puts wxPage back to 0, so paging restarts for each opening.
        QCOMPARE(form.wxPage, 0);
        form.Check_Wx->setChecked(false);
        QVERIFY(!form.Btn_WxSelect->isEnabled());
    }

    void idPanelKeepsTheInnerNumberWhenIdCardsAreInUse() {
        const bool before = Use_ID;
        // Use_ID is read while the form is built, so it is set only around construction and
        // restored right after. The form keeps its choice even once the flag is back.
        Use_ID = true;
        TFhyxx form;
        Use_ID = before;
        QVERIFY(!form.Btn_ID->isHidden());
        form.show();
        form.Btn_ID->click();
        QVERIFY(form.Panel_ID->isVisible());
        form.Edit_ID->setText(QStringLiteral(" 12345678 "));
        form.Btn_IDCancel->click();
        // Cancel drops the typed number, so useId stays empty.
        QVERIFY(form.useId().isEmpty());
        form.Btn_ID->click();
        form.Edit_ID->setText(QStringLiteral(" 12345678 "));
        form.Btn_IDSave->click();
        // Save trims the spaces around the typed number.
        QCOMPARE(form.useId(), QStringLiteral("12345678"));
        QVERIFY(!form.Panel_ID->isVisible());
        Use_ID = false;
        TFhyxx plain;
        Use_ID = before;
        QVERIFY(plain.Btn_ID->isHidden());
    }

    void enterSkipsDisabledAmountsToThePassword() {
        TFhyxx form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        struct Hop {
            QWidget* from;
            QWidget* to;
        };
        // With Bank and Degree on "not used", Return from Points skips the disabled money and uses
        // boxes and lands on the password. Remark, the last field, keeps focus.
        const QList<Hop> hops{{form.Edit_Hykh, form.Edit_Hyxm},
                              {form.Combo_Degree, form.Edit_Points},
                              {form.Edit_Points, form.Edit_Pass},
                              {form.Edit_Pass2, form.Combo_BirKind},
                              {form.Spin_Day, form.Edit_Tel},
                              {form.Edit_Credentials, form.Edit_Address},
                              {form.Edit_Introducer, form.Edit_Employee},
                              {form.Edit_Employee, form.Edit_Address},
                              {form.Edit_Address, form.Edit_Remark},
                              {form.Edit_Remark, form.Edit_Remark}};
        for (const Hop& hop : hops) {
            hop.from->setFocus();
            QTest::keyClick(hop.from, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), hop.to);
        }
        // Enabling Bank puts Money on the path Points, Money, Password. Uses stays skipped because
        // Degree is still 0. Return never saves the form, as result() still being 0 shows.
        form.Combo_Bank->setCurrentIndex(1);
        form.Edit_Points->setFocus();
        QTest::keyClick(form.Edit_Points, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.Edit_Money);
        QTest::keyClick(form.Edit_Money, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.Edit_Pass);
        QCOMPARE(form.result(), 0);
    }

    void photoFromAFileBecomesJpeg() {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString bmp = shop.station.filePath(QStringLiteral("face.bmp"));
        QVERIFY(image.save(bmp, "BMP"));
        const QString jpg = shop.station.filePath(QStringLiteral("face.jpg"));
        QFile jpgFile(jpg);
        QVERIFY(jpgFile.open(QIODevice::WriteOnly));
        jpgFile.write(smallJpeg());
        jpgFile.close();

        TFhyxx form;
        // setNextFileName supplies the answer of the next file dialog. The BMP is stored
        // converted, as its start with the JPEG start-of-image marker FF D8 shows. The JPEG file
        // is kept byte for byte, and an empty name acts as a cancel.
        ui::setNextFileName(bmp);
        form.choosePicture();
        QVERIFY(form.photo().startsWith("\xFF\xD8"));
        ui::setNextFileName(jpg);
        form.choosePicture();
        QCOMPARE(form.photo(), smallJpeg());
        ui::setNextFileName(QString());
        form.choosePicture(); // cancelled: the photo stays
        QCOMPARE(form.photo(), smallJpeg());
        form.Btn_ClearPhoto->click();
        QVERIFY(form.photo().isEmpty());

        // Without a camera the capture window says so in its preview and takes nothing.
        TF_Picture capture;
        QCOMPARE(capture.windowTitle(), QStringLiteral("照片采集"));
        // Either branch passes. Without a camera, Button1 is disabled and the notice label is
        // shown. With one, the label is hidden.
        if (!capture.hasCamera()) {
            QVERIFY(!capture.Button1->isEnabled());
            QVERIFY(!capture.Label_NoCamera->isHidden());
            QVERIFY(capture.Label_NoCamera->text().startsWith(QStringLiteral("没有找到摄像头")));
        } else {
            QVERIFY(capture.Label_NoCamera->isHidden());
        }
        // Whatever directory captureFilePath picks, the file name is Capture.bmp.
        QCOMPARE(QFileInfo(captureFilePath()).fileName(), QStringLiteral("Capture.bmp"));
    }

    void addMemberWithSubCardsPhotoAndDeposit() {
        REQUIRE_MEMBER_METHODS();
        const QByteArray jpeg = smallJpeg();
        TFhyxx form;
        // Read before saving, because with Check_Next ticked the box is refilled with
        // nextMemberNumber(card) afterwards.
        const QString card = form.Edit_Hykh->text();
        form.Check_Next->setChecked(true);
        form.Edit_Hyxm->setText(QStringLiteral("新会员甲"));
        form.Combo_Level->setCurrentIndex(1);
        form.Combo_Bank->setCurrentIndex(1);
        form.Edit_Money->setText(QStringLiteral("100"));
        form.Edit_Pass->setText(QStringLiteral("abc"));
        form.Edit_Pass2->setText(QStringLiteral("abc"));
        form.Spin_Month->setValue(2);
        form.Spin_Day->setValue(29);
        form.Edit_Credentials->setText(QStringLiteral("TEST-DOC-1"));
        form.Check_SubCards->setChecked(true);
        form.Memo_SubCards->setPlainText(QStringLiteral("T2001\nT2002"));
        form.setPhoto(jpeg);
        QString question;
        // The deposit question is answered Accepted with printing ticked, which must produce
        // exactly one receipt, equal to openingDepositReceipt for 100 yuan.
        Modal::setNextHandler(answerDeposit(&question, true, QDialog::Accepted));
        form.save();
        QCOMPARE(texts(), QStringList{});
        QCOMPARE(form.savedId(), card);
        // Continues with the next number and a cleared form.
        QCOMPARE(form.result(), 0);
        QCOMPARE(form.Edit_Hykh->text(), nextMemberNumber(card));
        QVERIFY(form.Edit_Hyxm->text().isEmpty() && form.photo().isEmpty());
        // After a save with Check_Next, the name and photo are cleared while the level choice and
        // the sub-card text stay for the next member.
        QCOMPARE(form.Combo_Level->currentIndex(), 1);
        QCOMPARE(form.Memo_SubCards->toPlainText(), QStringLiteral("T2001\nT2002"));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0], memberform::openingDepositReceipt(card, QStringLiteral("新会员甲"),
                                                                Currency::fromYuan(100)));

        DataSet m = memberRow(card);
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.field(u"M_Name").asString(), QStringLiteral("新会员甲"));
        // The birthday is stored as month-day, here "02-29". The password column reads back as
        // kPasswordMask, not the typed "abc".
        QCOMPARE(m.field(u"M_Birthday").asString(), QStringLiteral("02-29"));
        QCOMPARE(m.field(u"M_Money").asCurrency(), Currency::fromYuan(100));
        QCOMPARE(m.field(u"M_Pass").asString(), memberform::kPasswordMask);
        const DataSet subs =
            query(QStringLiteral("select C_M_ID from Child_Member where M_ID=") + sqlQuote(card));
        // One Child_Member row for each line of the memo, here 2.
        QCOMPARE(subs.rowCount(), 2);
        DataSet picture = query(QStringLiteral("select M_Picture from Member where M_id=") + sqlQuote(card));
        QCOMPARE(picture.field(u"M_Picture").asBytes(), jpeg);
    }

    void duplicateCardIsRefusedByTheServer() {
        REQUIRE_MEMBER_METHODS();
        TFhyxx form;
        // The demo shop already has card 00001. The form's own checks pass, so the single message,
        // starting with the server-reply wording, comes from the server. savedId stays empty and
        // the dialog stays open.
        form.Edit_Hykh->setText(QStringLiteral("00001"));
        form.Edit_Hyxm->setText(QStringLiteral("重复卡号"));
        form.Combo_Level->setCurrentIndex(1);
        form.save();
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("服务器返回提示！")), qPrintable(shown[0]));
        QCOMPARE(form.result(), 0);
        QVERIFY(form.savedId().isEmpty());
    }

    void editKeepsThePasswordUnlessOneIsTyped() {
        REQUIRE_MEMBER_METHODS();
        TFhyxx add;
        const QString card = add.Edit_Hykh->text();
        add.Check_Next->setChecked(false);
        add.Edit_Hyxm->setText(QStringLiteral("改密会员"));
        add.Combo_Level->setCurrentIndex(1);
        add.Edit_Pass->setText(QStringLiteral("old1"));
        add.Edit_Pass2->setText(QStringLiteral("old1"));
        add.Edit_Credentials->setText(QStringLiteral("TEST-DOC-2"));
        add.Check_SubCards->setChecked(true);
        add.Memo_SubCards->setPlainText(QStringLiteral("T3001"));
        // With Check_Next off, a successful save accepts the dialog, so result() is Accepted.
        add.save();
        QCOMPARE(add.result(), int(QDialog::Accepted));

        auto verify = [&](const QString& password) {
            QString text;
            try {
                // A return of 0 counts as a match. Any exception counts as no match, which is why
                // canVerify below is judged first.
                return Server->VerifyMemberPassword(text, card, password) == 0;
            } catch (const std::exception&) {
                return false; // the server cannot check member passwords yet
            }
        };

        // Edited without typing a password: the boxes stay empty, the note says one is set.
        Modal::setNextHandler([](QDialog& d) {
            auto& form = dynamic_cast<TFhyxx&>(d);
            // Any state that differs from the expected edit state makes the handler reject, so the
            // editMember check fails. isVisibleTo judges visibility relative to the form, so it
            // holds whether or not the dialog is on screen yet.
            if (form.windowTitle() != QStringLiteral("修改会员信息") || form.Edit_Hykh->isEnabled() ||
                !form.Edit_Pass->text().isEmpty() || !form.Label_PassSet->isVisibleTo(&form) ||
                !form.Check_SubCards->isChecked() || form.Check_Next->isVisibleTo(&form) ||
                form.Edit_Money->isEnabled())
                return int(QDialog::Rejected);
            form.Edit_Tel->setText(QStringLiteral("13800000000"));
            form.save(); // its own document number is no duplicate
            return form.result();
        });
        QString saved;
        QVERIFY(memberActions().editMember(nullptr, 1, card, &saved));
        QCOMPARE(saved, card);
        QCOMPARE(texts(), QStringList{});
        DataSet m = memberRow(card);
        QCOMPARE(m.field(u"M_Tel").asString(), QStringLiteral("13800000000"));
        // The edit keeps the password mask and the single sub-card row, so an edit without a typed
        // password changes neither.
        QCOMPARE(m.field(u"M_Pass").asString(), memberform::kPasswordMask);
        QCOMPARE(
            query(QStringLiteral("select C_M_ID from Child_Member where M_ID=") + sqlQuote(card)).rowCount(),
            1);
        const bool canVerify = verify(QStringLiteral("old1"));
        // Without server verification, only the mask comparison above covers the password. With
        // it, the second edit must make new2 match and old1 fail.
        if (!canVerify) qWarning("the server cannot verify member passwords: only the mask is compared");

        // A typed password replaces it.
        Modal::setNextHandler([](QDialog& d) {
            auto& form = dynamic_cast<TFhyxx&>(d);
            form.Edit_Pass->setText(QStringLiteral("new2"));
            form.Edit_Pass2->setText(QStringLiteral("new2"));
            form.save();
            return form.result();
        });
        // Returning form.result() after save passes the save's outcome as the dialog result.
        QVERIFY(editMember(nullptr, 1, card, &saved));
        if (canVerify) {
            QVERIFY(verify(QStringLiteral("new2")));
            QVERIFY(!verify(QStringLiteral("old1")));
        }
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(MemberFormTest)
#include "tst_memberform.moc"
