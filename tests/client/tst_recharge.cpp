// The recharge screen and the payment record list against a real member server (demo shop):
// a stored-value deposit with its bonus, a count-card payment, the refusals, the record list and
// its totals. The operator is played through the message-box and dialog seam.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "members/paymentrecords.h"
#include "members/recharge.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/hintdialog.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"
#include "shell/serverlink.h"
#include "sms/notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// These cards are members of the demo shop's data, and the tests depend on their card types.
// kStoredMember has only the stored-value option enabled and kCountMember only the count option.
// kNoCards is refused before any screen opens.
const QString kStoredMember = QStringLiteral("00001"); // 储值优惠卡, deposit bonus 1.10
const QString kSpendBack = QStringLiteral("00002");    // 消费返现卡, spend-back
const QString kCountMember = QStringLiteral("00003");  // 面部护理10次卡, 980.00 for 10 uses
const QString kNoCards = QStringLiteral("00006");      // neither type

// A snapshot read straight from the database. Tests compare before and after values, never fixed
// amounts, so repeated runs against the same server keep passing.
struct Balance {
    Currency money;
    int uses = 0;
    int payments = 0;
};

// Two queries: the member's money and uses from Member, then the number of that card's rows in
// M_Money. If the member row is missing, money and uses stay at their defaults. The count still
// runs, so an unknown card yields 0 payments.
Balance balanceOf(const QString& card) {
    DataSet ds;
    Balance b;
    if (Select_SQL(QStringLiteral("select M_Money,M_Degree from Member where M_id=") + sqlQuote(card), ds) &&
        !ds.isEmpty()) {
        b.money = ds.field(u"M_Money").asCurrency();
        b.uses = ds.field(u"M_Degree").asInteger();
    }
    // ds is reused for the second query; field(0) is the single count column.
    if (Select_SQL(QStringLiteral("select count(*) as n from M_Money where M_id=") + sqlQuote(card), ds))
        b.payments = ds.field(0).asInteger();
    return b;
}

// Confirms the payment question (with or without the receipt) and keeps the question asked.
Modal::Handler confirm(bool receipt, QString* asked, int answer = QDialog::Accepted) {
    // receipt, asked and answer are captured by value. asked is a pointer into the caller, whose
    // local string is still alive while recharge runs the handler.
    return [=](QDialog& d) {
        // The cast assumes the next modal dialog is the TFhint question. Tests therefore queue
        // this handler right after the screen handler, because the question is raised from inside
        // the screen's save.
        auto& hint = static_cast<TFhint&>(d);
        hint.CheckBox1->setChecked(receipt);
        if (asked) *asked = hint.question();
        // Returning Rejected leaves the recharge screen open and writes nothing, as
        // cancelledQuestionSavesNothing checks.
        return answer;
    };
}

// Plays the operator on the recharge screen: fill in, then leave the screen's own result.
const auto onScreen = test::playOn<TF_M_Money>;

// Focusing and selecting first makes keyClicks replace the old text. The edit's key filter and the
// fields computed from it then react as they would to real typing. With an empty text, it only
// moves focus.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// All tests share one demo shop server linked as admin. Payments really change balances and rows
// there, which is why checks use deltas and counts with lower bounds.
class RechargeTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    // init calls this once and discards the result, so each test compares only the message texts
    // shown during its own steps.
    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    // If linking fails, every later test is meaningless. hooksAreSet checks the member actions
    // expected after registerRechargeScreens.
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        registerRechargeScreens();
    }

    void init() {
        MessageBox::setTestMode(true);
        texts();
        // All member-area rights are set to '1' so no rights check refuses an action;
        // keysAndRights narrows this string.
        Qx[int(RightArea::Member)] = QString(17, u'1');
        // SMS notices are on, with a template, so storedValueWithBonus can read lastNotice.
        // countMember switches them off.
        hyjf_SMS = true;
        hyjf_nr = QStringLiteral("<会员姓名>充值<交费金额>元");
    }

    // A leftover handler means a dialog the test expected never opened. Every queued answer must
    // be used.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void hooksAreSet() {
        QVERIFY(bool(memberActions().recharge));
        QVERIFY(bool(memberActions().paymentRecords));
    }

    // Worked case: 100 paid times the card's 1.10 gives 110.00 stored. The row keeps the paid 100
    // in M_Money and the 10.00 bonus in Preferential_Money, while the balance grows by 110.
    void storedValueWithBonus() {
        const Balance before = balanceOf(kStoredMember);
        QString asked;
        // recharge opens the screen modally and this handler fills it. save() then asks the
        // question answered by the confirm handler queued next.
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            QVERIFY(s.RadioButton1->isChecked());
            QVERIFY(s.RadioButton1->isEnabled());
            QVERIFY(!s.RadioButton2->isEnabled());
            QCOMPARE(s.Pages->currentIndex(), 0);
            QCOMPARE(s.Label_yhfs->text(), QStringLiteral("实际存入卡内金额=交费金额*1.10"));
            typeInto(s.Edit_jfje, QStringLiteral("100"));
            QCOMPARE(s.Edit_sjcr->text(), QStringLiteral("110.00"));
            s.Edit_bz1->setText(QStringLiteral("开业活动"));
            s.save();
        }));
        Modal::setNextHandler(confirm(true, &asked));
        QVERIFY(recharge(nullptr, kStoredMember));
        // The question names the paid amount, 100.00, not the 110.00 that is stored.
        QCOMPARE(asked, QStringLiteral("交费金额为：100.00元。是否确定本次收费？"));
        QCOMPARE(texts(), QStringList());

        const Balance after = balanceOf(kStoredMember);
        QCOMPARE(after.money, before.money + Currency::fromYuan(110));
        QCOMPARE(after.payments, before.payments + 1);
        // Ordering by id descending makes the first row the payment just written.
        DataSet row;
        QVERIFY(
            Select_SQL(QStringLiteral("select Money_State,M_Money,Preferential_Money,Money_Bz,U_Name,C_Name "
                                      "from M_Money where M_id='00001' order by id desc"),
                       row));
        // Money_State 1 marks a stored-value payment; the count payment's receipt shows jfzt 2.
        QCOMPARE(row.field(u"Money_State").asInteger(), 1);
        QCOMPARE(row.field(u"M_Money").asCurrency(), Currency::fromYuan(100));
        QCOMPARE(row.field(u"Preferential_Money").asCurrency(), Currency::fromYuan(10));
        QCOMPARE(row.field(u"Money_Bz").asString(), QStringLiteral("开业活动"));
        QCOMPARE(row.field(u"C_Name").asString(), QStringLiteral("总店"));

        // knje on the receipt is the balance after the deposit, and yhje is the bonus.
        const TPrintXP_Member_Money& receipt = lastMemberMoneyReceipt();
        QCOMPARE(receipt.hykh, kStoredMember);
        QCOMPARE(receipt.knje, before.money + Currency::fromYuan(110));
        QCOMPARE(receipt.yhje, Currency::fromYuan(10));
        QCOMPARE(receipt.jfzt, 1);
        const Thyxx_SMS& notice = lastNotice();
        QCOMPARE(notice.hykh, kStoredMember);
        QCOMPARE(notice.knje, after.money);
        QCOMPARE(notice.zsje, Currency::fromYuan(10));
        QCOMPARE(notice.Sms_lx, QStringLiteral("会员交费"));
        QVERIFY(notice.Send_zt);
    }

    // The spend-back type has no deposit factor, so 200 paid stores exactly 200.00.
    void spendBackTypeGivesNoDepositBonus() {
        const Balance before = balanceOf(kSpendBack);
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            typeInto(s.Edit_jfje, QStringLiteral("200"));
            QCOMPARE(s.Edit_sjcr->text(), QStringLiteral("200.00"));
            s.save();
        }));
        Modal::setNextHandler(confirm(false, nullptr));
        QVERIFY(recharge(nullptr, kSpendBack));
        QCOMPARE(balanceOf(kSpendBack).money, before.money + Currency::fromYuan(200));
    }

    // 980.00 buys 10 uses, so 1960 gives 1960 / 980 × 10 = 20 uses in Edit_kycs. Only M_Degree
    // grows; money and the receipt's bonus stay zero.
    void countMember() {
        const Balance before = balanceOf(kCountMember);
        hyjf_SMS = false;
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            QVERIFY(!s.RadioButton1->isEnabled());
            QVERIFY(s.RadioButton2->isChecked());
            QCOMPARE(s.Pages->currentIndex(), 1);
            QCOMPARE(s.Label_jcfs->text(), QStringLiteral("交费980.00元，可使用10次"));
            typeInto(s.Edit_jcje, QStringLiteral("1960"));
            QCOMPARE(s.Edit_kycs->text(), QStringLiteral("20"));
            // Enter moves from the amount to the remark, and Enter there saves.
            QTest::keyClick(s.Edit_jcje, Qt::Key_Return);
            QTest::keyClick(s.Edit_bz2, Qt::Key_Return);
        }));
        Modal::setNextHandler(confirm(true, nullptr));
        QVERIFY(recharge(nullptr, kCountMember));
        const Balance after = balanceOf(kCountMember);
        QCOMPARE(after.uses, before.uses + 20);
        QCOMPARE(after.money, before.money);
        const TPrintXP_Member_Money& receipt = lastMemberMoneyReceipt();
        QCOMPARE(receipt.jfzt, 2);
        QCOMPARE(receipt.cs, 20);
        QCOMPARE(receipt.hycs, before.uses + 20);
        QCOMPARE(receipt.yhje, Currency());
    }

    // No handler is queued because the refusal comes before any dialog opens. The refusal text is
    // the only message.
    void memberWithoutCardTypesIsRefused() {
        QVERIFY(!recharge(nullptr, kNoCards));
        QCOMPARE(texts(), QStringList{QStringLiteral("该会员没有使用储值卡或计次卡，不能交费")});
    }

    // Saving with no member shows a message and leaves the screen open. reject closes it, so
    // recharge returns false.
    void saveWithoutMember() {
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            QVERIFY(!s.hasMember());
            s.save();
            s.reject();
        }));
        QVERIFY(!recharge(nullptr, QString()));
        QCOMPARE(texts(), QStringList{QStringLiteral("请选择会员")});
    }

    void cancelledQuestionSavesNothing() {
        const Balance before = balanceOf(kStoredMember);
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            typeInto(s.Edit_jfje, QStringLiteral("50"));
            s.save();
            // result() 0 means the screen was neither accepted nor rejected by the save.
            QCOMPARE(s.result(), 0); // still open
            s.reject();
        }));
        Modal::setNextHandler(confirm(false, nullptr, QDialog::Rejected));
        QVERIFY(!recharge(nullptr, kStoredMember));
        QCOMPARE(balanceOf(kStoredMember).payments, before.payments);
    }

    // With full rights, the uses field accepts 12.5. Since cleanup demands no pending handler, the
    // confirm question is asked before the local message reports the value, and no payment row is
    // written.
    void usesThatAreNoWholeNumber() {
        const Balance before = balanceOf(kCountMember);
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            typeInto(s.Edit_jcje, QStringLiteral("100"));
            typeInto(s.Edit_kycs, QStringLiteral("12.5"));
            QCOMPARE(s.Edit_kycs->text(), QStringLiteral("12.5"));
            s.save();
            s.reject();
        }));
        Modal::setNextHandler(confirm(false, nullptr));
        QVERIFY(!recharge(nullptr, kCountMember));
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("本地提示：\r")));
        QVERIFY(shown[0].contains(QStringLiteral("12.5")));
        QCOMPARE(balanceOf(kCountMember).payments, before.payments);
    }

    // takeMember accepts a card that is not in the database without looking it up. Only the server
    // refuses it at save. The screen stays open, with the server's message as the only text.
    void unknownCardIsRefusedByTheServer() {
        TF_M_Money s;
        rechargelogic::RechargeMember ghost;
        ghost.cardNo = QStringLiteral("99999");
        ghost.name = QStringLiteral("无此人");
        ghost.storedValueType = QStringLiteral("储值优惠卡");
        QVERIFY(s.takeMember(ghost));
        typeInto(s.Edit_jfje, QStringLiteral("10"));
        Modal::setNextHandler(confirm(false, nullptr));
        s.save();
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("服务器返回提示！")), qPrintable(shown[0]));
        QCOMPARE(s.result(), 0);
    }

    void keysAndRights() {
        // A narrower rights string than init's; Edit_sjcr and Edit_kycs become read-only under it.
        Qx[int(RightArea::Member)] = QStringLiteral("11111111111111100");
        TF_M_Money s;
        s.show();
        QVERIFY(s.Edit_sjcr->isReadOnly());
        QVERIFY(s.Edit_kycs->isReadOnly());
        rechargelogic::RechargeMember m;
        m.cardNo = kStoredMember;
        m.storedValueType = QStringLiteral("储值优惠卡");
        QVERIFY(s.takeMember(m));
        // The filter: a fourth decimal, letters and a late sign are refused.
        typeInto(s.Edit_jfje, QStringLiteral("-1a2.345-"));
        // Trace: from "-1a2.345-" the letter, the third decimal and the trailing minus are
        // dropped, leaving -12.34. Then -12.34 × 1.10 = -13.574, shown as -13.57.
        QCOMPARE(s.Edit_jfje->text(), QStringLiteral("-12.34"));
        QCOMPARE(s.Edit_sjcr->text(), QStringLiteral("-13.57")); // follows without the right
        // An emptied field shows 0 again when left.
        typeInto(s.Edit_bz1, QString());
        s.Edit_jfje->clear();
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(s.Edit_jfje, &leave);
        QCOMPARE(s.Edit_jfje->text(), QStringLiteral("0"));
    }

    void lookupAndPickList() {
        TF_M_Money s;
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.Edit_hykh->setText(QString());
        // An empty card number lists every member, so the pick list opens instead of a single
        // match.
        s.lookupMember(); // everyone: the pick list
        QVERIFY(s.pickListShown());
        QVERIFY(s.pickData().rowCount() > 2);
        QVERIFY(s.pickData().locate(u"M_id", kCountMember));
        // locate moved the pick data to kCountMember; the grid selection and OK button take that
        // row and switch to the count option.
        s.Grid_Pick->selectCurrentRecord();
        s.Button_PickOk->click();
        QVERIFY(!s.pickListShown());
        QCOMPARE(s.member().cardNo, kCountMember);
        QVERIFY(s.RadioButton2->isChecked());
        // Esc hides the list first and closes the screen only then.
        s.Edit_hykh->clear();
        s.lookupMember();
        QVERIFY(s.pickListShown());
        s.reject();
        QVERIFY(!s.pickListShown());
        QVERIFY(s.isVisible());
        // One match is taken at once; a member without types keeps the one before.
        s.Edit_hykh->setText(kNoCards);
        s.lookupMember();
        QCOMPARE(s.member().cardNo, kCountMember);
        QCOMPARE(texts(), QStringList{QStringLiteral("该会员没有使用储值卡或计次卡，不能交费")});
        s.Edit_hykh->setText(kStoredMember);
        s.lookupMember();
        QCOMPARE(s.member().cardNo, kStoredMember);
        QVERIFY(s.RadioButton1->isChecked());
    }

    // Ticking history switches the screen between its two fixed heights. The history grid holds
    // one row per payment of the member, with Money_State shown as a label instead of its number.
    void historyGrowsTheScreen() {
        TF_M_Money s;
        s.show();
        rechargelogic::RechargeMember m;
        m.cardNo = kStoredMember;
        m.storedValueType = QStringLiteral("储值优惠卡");
        QVERIFY(s.takeMember(m));
        QCOMPARE(s.height(), TF_M_Money::kHeight);
        s.CheckBox_History->setChecked(true);
        QCOMPARE(s.height(), TF_M_Money::kHeightWithHistory);
        QVERIFY(s.Grid_History->isVisible());
        QCOMPARE(s.historyData().rowCount(), balanceOf(kStoredMember).payments);
        QVERIFY(s.historyData().rowCount() > 0);
        QCOMPARE(s.historyData().value(0, u"Money_State").toString(), QStringLiteral("储值卡交费"));
        s.CheckBox_History->setChecked(false);
        QCOMPARE(s.height(), TF_M_Money::kHeight);
    }

    void recordListLoadsAndTotals() {
        TF_M_MoneyRecord list;
        QCOMPARE(list.windowTitle(), QStringLiteral("会员交费记录"));
        QCOMPARE(list.ComboBox2->itemText(0), QStringLiteral("所有分店"));
        QVERIFY(list.ComboBox2->count() > 1);
        // By default the list starts one month back. The direct query uses the same lower bound on
        // the date part of Money_DateTime, so both row counts must agree.
        QCOMPARE(list.DateEdit1->date(), QDate::currentDate().addMonths(-1));
        DataSet all;
        QVERIFY(Select_SQL(QStringLiteral("select M_Money,Preferential_Money,M_Degree from M_Money where "
                                          "left(Money_DateTime,10)>=") +
                               sqlQuote(dateText(list.DateEdit1->date())),
                           all));
        QCOMPARE(list.data().rowCount(), all.rowCount());
        QVERIFY(list.data().rowCount() >= 3);
        const int money = list.Grid->columnOfField(QStringLiteral("M_Money"));
        // Footer totals must equal the database sums: money with two decimals, uses as an integer.
        QCOMPARE(list.Grid->footerValue(money), all.sumCurrency(u"M_Money").toString(2));
        QCOMPARE(list.Grid->footerValue(list.Grid->columnOfField(QStringLiteral("M_Degree"))),
                 QString::number(all.sumInteger(u"M_Degree")));

        // Kind 2: count payments only; a text that matches nobody: nothing.
        list.ComboBox1->setCurrentIndex(2);
        for (int row = 0; row < list.data().rowCount(); ++row)
            QCOMPARE(list.data().value(row, u"Money_State").toString(), QStringLiteral("计次卡交费"));
        QVERIFY(list.data().rowCount() >= 1);
        QCOMPARE(list.currentPrintedList().heading[1], QStringLiteral("交费类型：计次卡交费"));
        QCOMPARE(list.currentPrintedList().heading[0],
                 QStringLiteral("查询日期：") + dateText(list.DateEdit1->date()) + QStringLiteral("至") +
                     dateText(list.DateEdit2->date()));
        list.ComboBox1->setCurrentIndex(0);
        // The text holds wildcard and quote characters. Getting zero rows and no message shows
        // they are matched literally instead of widening the search or breaking the query.
        list.Edit1->setText(QStringLiteral("%'_"));
        QTest::keyClick(list.Edit1, Qt::Key_Return);
        QCOMPARE(list.data().rowCount(), 0);
        QCOMPARE(texts(), QStringList());

        // The quick range "所有" runs the query at once.
        list.Edit1->clear();
        // The last quick-range action sets the start to 2000-01-01 and requeries, so at least the
        // month's rows come back.
        list.Btn_Dates->menu()->actions().last()->trigger();
        QCOMPARE(list.DateEdit1->date(), QDate(2000, 1, 1));
        QVERIFY(list.data().rowCount() >= all.rowCount());

        // The printed list goes to PDF.
        const payments::PrintedList printed = list.currentPrintedList();
        // The printed list has one line per loaded row, and the count line repeats that number.
        QCOMPARE(printed.lines.size(), list.data().rowCount());
        QCOMPARE(printed.countLine, QStringLiteral("记录数：%1").arg(list.data().rowCount()));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("list.pdf"));
        {
            // The writer lives in its own block so the PDF is finished and closed before its size
            // is checked.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QVERIFY(payments::printPrintedList(printed, writer) >= 1);
        }
        QVERIFY(QFileInfo(pdf).size() > 1000);

        // "打印" opens the preview.
        bool previewed = false;
        // The handler records whether the dialog is the print preview and rejects it so the list
        // continues.
        Modal::setNextHandler([&](QDialog& d) {
            previewed = d.windowTitle() == QStringLiteral("打印预览");
            return int(QDialog::Rejected);
        });
        list.Button_Print->click();
        QVERIFY(previewed);
    }

    void payFromTheRecordList() {
        TF_M_MoneyRecord list;
        const int rows = list.data().rowCount();
        Modal::setNextHandler(onScreen([](TF_M_Money& s) {
            s.Edit_hykh->setText(kStoredMember);
            // Enter in the card field looks the member up before the amount is typed.
            QTest::keyClick(s.Edit_hykh, Qt::Key_Return);
            typeInto(s.Edit_jfje, QStringLiteral("10"));
            s.save();
        }));
        Modal::setNextHandler(confirm(false, nullptr));
        list.Button_Pay->click();
        // After the payment the list reloads with one more row. recNo equals the old count, so the
        // current record is the new last row.
        QCOMPARE(list.data().rowCount(), rows + 1);
        QCOMPARE(list.data().recNo(), rows);
    }
};

// QTEST_MAIN supplies the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(RechargeTest)
#include "tst_recharge.moc"
