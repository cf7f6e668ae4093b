// The sale dialog against a real member server (demo shop): lines added by search and by the
// picker, the stock check by mode, timed goods locking the order to holding, holding without
// lines, and settling by stored value (with the fresh balance), in cash, combined and as a
// return. The operator is played through the message-box and dialog seams.

#include "checkout/cashpayment.h"
#include "checkout/customerdisplay.h"
#include "checkout/saledialog.h"
#include "checkout/salelineedit.h"
#include "checkout/unionpayment.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "rawjobrecorder.h"
#include "saleparameters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "shownmember.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using sale::Option;
using ui::MessageBox;
using ui::Modal;

namespace {

const QString kMask = QStringLiteral("00001");  // 玻尿酸补水面膜, 60 in stock, on special offer
const QString kWater = QStringLiteral("00019"); // 矿泉水550ml, 2.00, 240 in stock
const QString kTimed = QStringLiteral("00018"); // 足浴包间, timed by the hour

// Runs the SQL through Select_SQL and hands back the filled DataSet. A failed query throws.
// QVERIFY returns void, so a helper that returns a value cannot use it.
DataSet select(const QString& sql) {
    DataSet ds;
    // The SQL text goes into the exception message, so the failing query is reported.
    if (!Select_SQL(sql, ds)) throw std::runtime_error("query failed: " + sql.toStdString());
    return ds;
}

// Reads the member's current M_Money from the server rather than from a CheckoutMember. Tests
// compare this value before and after settling.
Currency balanceOf(const QString& card) {
    // The card is passed through sqlQuote before it is joined into the query text.
    return select(QStringLiteral("select M_Money from Member where M_id=") + sqlQuote(card))
        .field(0)
        .asCurrency();
}

// The first demo member with a stored-value balance of at least `least` (and below `below`).
QString memberWithBalance(const char* least, const char* below = "1000000") {
    // The balance lies in the half-open range [least, below), and the member has M_State=0. The
    // order by M_id makes repeated calls with the same bounds return the same member while the
    // balances stay the same.
    DataSet m = select(QStringLiteral("select M_id from Member where M_Money>=") + QString::fromUtf8(least) +
                       QStringLiteral(" and M_Money<") + QString::fromUtf8(below) +
                       QStringLiteral(" and M_State=0 order by M_id"));
    // No matching member is a setup failure, so it throws instead of returning an empty id.
    if (m.isEmpty()) throw std::runtime_error("no demo member with that balance");
    // Only the first row is used, which is the lowest M_id in range.
    return m.field(0).asString();
}

// Adds goods by exact code. Pressing Return in the search box adds a single match straight away,
// with no picker.
void addByCode(TF_C_Consume& dialog, const QString& code) {
    dialog.Edit_Search->setText(code);
    // Return, not Button_Search, is the path a keyboard or scanner user takes.
    QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
}

// Searches text that finds several goods, then picks one with a quantity.
void pick(TF_C_Consume& dialog, const QString& text, const QString& code, const QString& quantity) {
    // The text must match several goods, so that the picker opens instead of a line being added.
    dialog.Edit_Search->setText(text);
    dialog.Button_Search->click();
    // A failed check here returns only from pick. QtTest still records the failure, and the caller
    // goes on.
    QVERIFY(dialog.pickerShown());
    // Moves the picker's data set onto the wanted G_id, so selectCurrentRecord takes that row.
    QVERIFY(dialog.pickerGoods().locate(u"G_id", code));
    dialog.Grid_Goods->selectCurrentRecord();
    // The quantity is entered after selecting. Return in Edit_Quantity is what commits the line
    // and runs the stock check.
    dialog.Edit_Quantity->setText(quantity);
    QTest::keyClick(dialog.Edit_Quantity, Qt::Key_Return);
}

using test::playOn;

} // namespace

// QtTest runs each private slot as a test, in declaration order, with init before and cleanup
// after each one. Globals and database changes from one test stay in place for the tests after it.
class SaleDialogTest : public QObject {
    Q_OBJECT
private:
    // One demo shop serves the whole run. Balances, stock and held orders written by one test are
    // what the next test sees.
    test::DemoShop shop;

    // Takes the message-box texts shown since the last call. A call made only for its side effect
    // discards them.
    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    // Links as admin once for the whole run. Every test needs the server link.
    void initTestCase() { QVERIFY(shop.linkAsAdmin()); }

    void init() {
        // Test mode records message boxes instead of showing them, and answers them from
        // setNextAnswer.
        MessageBox::setTestMode(true);
        // Empties leftover messages, so each test's first texts() holds only its own messages.
        texts();
        // Sets the sale parameters to 10 yuan. This is the "10.00" that opensPreparedForTheMember
        // expects in Edit_PerPoint.
        test::useSaleParameters(Currency::fromYuan(10));
        // SMS notices are off by default. Only cashSaleGivesChange turns them on.
        hyxf_SMS = false;
        // Drops customer-display calls from earlier tests, so display assertions see only this
        // test's calls.
        takeCustomerDisplayCalls();
    }

    // A handler that is still queued means a dialog the test expected never opened.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void opensPreparedForTheMember() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("10"));
        // Gives syje a non-zero value, so that its clearing by the constructor can be seen.
        member.syje = Currency::fromYuan(3);
        // With AddConsume off, the constructor resets member.syje. The check further down relies
        // on the member being passed by reference.
        AddConsume = false;
        TF_C_Consume dialog(member, SaleMode::Sale);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("会员消费"));
        QCOMPARE(dialog.Label_hykh->text(), member.M_id);
        QCOMPARE(dialog.Edit_Amount->text(), QStringLiteral("0.00"));
        QVERIFY(dialog.Edit_Amount->isReadOnly());
        QCOMPARE(dialog.Edit_PerPoint->text(), QStringLiteral("10.00"));
        QCOMPARE(dialog.Label_Points->text(), QStringLiteral("本次消费共积0分"));
        // A member sale defaults to stored value.
        QVERIFY(dialog.option(Option::StoredValue)->isChecked());
        QVERIFY(dialog.option(Option::Hold)->isEnabled());
        // saleMode() is true for SaleMode::Sale and false for Return, as the next test shows.
        QVERIFY(dialog.saleMode());
        QCOMPARE(member.syje, Currency()); // AddConsume off clears the carried remainder
        QCOMPARE(dialog.PageControl1->currentIndex(), 0);
        QVERIFY(dialog.CheckBox_Print->isHidden()); // receipts are not printed on this workstation
    }

    void returnModeAndWalkInDefaults() {
        CheckoutMember walkIn = test::checkoutMemberOf(vs::kWalkInCard);
        // Together with ModMoney on and zero Decimal_Digits, this makes Edit_Amount editable and
        // formatted "0" instead of "0.00". These globals are not reset by init, so later tests run
        // with them set.
        Int_Consume = false;
        ModMoney = true;
        Decimal_Digits = 0;
        TF_C_Consume dialog(walkIn, SaleMode::Return);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("会员退货"));
        // A return cannot be put on hold, and a walk-in card cannot pay with points.
        QVERIFY(!dialog.option(Option::Hold)->isEnabled());
        QVERIFY(!dialog.saleMode());
        QVERIFY(!dialog.option(Option::Points)->isEnabled());
        QVERIFY(dialog.option(Option::Cash)->isChecked()); // no stored-value card
        QVERIFY(!dialog.Edit_Amount->isReadOnly());
        QCOMPARE(dialog.Edit_Amount->text(), QStringLiteral("0"));
        QCOMPARE(dialog.Label_Points->text(), QStringLiteral("本次退货共退0分"));
    }

    void addsLinesBySearchAndPicker() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        // Drops the display calls made while the dialog opened, so that later display checks see
        // only calls from adding lines.
        takeCustomerDisplayCalls();
        addByCode(dialog, kWater);
        // An exact code adds silently, without any message box.
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
        // The search box is cleared after each add, ready for the next code.
        QCOMPARE(dialog.Edit_Search->text(), QString());
        const sale::Line water = sale::currentLine(dialog.ordinaryLines());
        QCOMPARE(water.G_id, kWater);
        QCOMPARE(water.Price, Currency::fromYuan(2));
        // The member price is the list price run through pricing::discounted with the member's
        // dzl. The test does not fix a number, so it holds for any demo member.
        QCOMPARE(water.Member_Price, pricing::discounted(Currency::fromYuan(2), member.dzl));

        pick(dialog, QStringLiteral("面"), kMask, QStringLiteral("2"));
        QVERIFY(!dialog.pickerShown());
        QCOMPARE(dialog.ordinaryLines().rowCount(), 2);
        const sale::Line mask = sale::currentLine(dialog.ordinaryLines());
        QCOMPARE(mask.Price, Currency::parseOrThrow(u"78.40")); // the special offer
        QCOMPARE(mask.Rebate, Currency::fromYuan(1));
        // Amount holds the quantity typed in the picker, 2.
        QCOMPARE(mask.Amount, 2.0);

        // The amount due is the sum of the line totals, zje.
        const Currency due = water.zje + mask.zje;
        QCOMPARE(dialog.amount(), due);
        QCOMPARE(dialog.Edit_Amount->text(), due.toString(2));
        // The grid footer shows a record-count caption in column 0 and the row count in column 1.
        QCOMPARE(dialog.Grid_Xfxx->footerValue(0), QStringLiteral("记录数："));
        QCOMPARE(dialog.Grid_Xfxx->footerValue(1), QStringLiteral("2"));
        // The expected label is computed by the same points rules the dialog uses, so the check
        // follows the rules instead of a fixed figure.
        QCOMPARE(dialog.Label_Points->text(),
                 sale::pointsLabel(points::salePoints({due, IntegralMoney, member.syje, {}, 0, true},
                                                      points::currentPointRules())
                                       .points,
                                   false));
        // The last display call made while adding lines carries the new total: fixed bytes around
        // displayValueText(due).
        const auto display = takeCustomerDisplayCalls();
        QVERIFY(!display.isEmpty());
        QCOMPARE(display.last().bytes, QByteArray("\x1B\x73\x32\x1B\x51\x41") +
                                           displayValueText(due).toLatin1() + QByteArray("\x0D"));

        // Text that matches nothing shows a message and clears the search box.
        dialog.Edit_Search->setText(QStringLiteral("没有这种商品"));
        dialog.Button_Search->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("找不到相应的商品信息,请重新输入！")});
        QCOMPARE(dialog.Edit_Search->text(), QString());

        // deleteCurrentLine asks for confirmation first. The queued Yes lets it delete, and the
        // amount falls back to the water line alone.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        dialog.deleteCurrentLine();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除该商品?")});
        QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
        QCOMPARE(dialog.amount(), water.zje);

        takeCustomerDisplayCalls();
        // Closing the dialog sends exactly two display calls, COM_Clear and then COM_Close.
        dialog.reject();
        const auto closing = takeCustomerDisplayCalls();
        QCOMPARE(closing.size(), 2);
        QCOMPARE(closing[0].routine, QStringLiteral("COM_Clear"));
        QCOMPARE(closing[1].routine, QStringLiteral("COM_Close"));
    }

    void keysMoveAroundTheDialog() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        // F8 jumps to the amount box, and Return there moves on to the note. F2 returns to the
        // search box.
        QTest::keyClick(&dialog, Qt::Key_F8);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Amount);
        QTest::keyClick(dialog.Edit_Amount, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Note);
        QTest::keyClick(&dialog, Qt::Key_F2);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Search);

        dialog.Edit_Search->setText(QStringLiteral("面"));
        // Several matches open the picker and move focus into its grid.
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
        QVERIFY(dialog.pickerShown());
        QCOMPARE(dialog.focusWidget(), dialog.Grid_Goods);
        const int first = dialog.pickerGoods().recNo();
        // Down in the search box moves the picker's record by one, without leaving the search box.
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Down);
        QCOMPARE(dialog.pickerGoods().recNo(), first + 1);
        // Return in the grid moves to the quantity box and does not add a line.
        QTest::keyClick(dialog.Grid_Goods, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Quantity);
        QTest::keyClick(&dialog, Qt::Key_F2);
        QTest::keyClick(&dialog, Qt::Key_F8); // the picker's quantity while it is shown
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Quantity);
        // With the picker shown, Escape only hides the picker. The dialog stays open, and no line
        // was added.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.pickerShown());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.ordinaryLines().isEmpty());

        // Each click writes CheckBox1 in the F_C_Consume section at once. Each read uses the
        // opposite default, so it proves that the key was written.
        dialog.CheckBox_Print->click();
        QVERIFY(sysSetupIni().readBool(QStringLiteral("F_C_Consume"), QStringLiteral("CheckBox1"), false));
        dialog.CheckBox_Print->click();
        QVERIFY(!sysSetupIni().readBool(QStringLiteral("F_C_Consume"), QStringLiteral("CheckBox1"), true));

        // F4 closes the dialog with no message and no line saved.
        QTest::keyClick(&dialog, Qt::Key_F4);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(texts(), QStringList());
    }

    void editingALineReprices() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        addByCode(dialog, kWater);
        // The handler is queued before the click. It plays the line editor that the click opens.
        Modal::setNextHandler(playOn<TF_C_Modify>([](TF_C_Modify& editor) {
            editor.Edit_Price->setText(QStringLiteral("3.00"));
            // Price 3.00 × rate 0.50 × quantity 4 gives 6.00 yuan, the amount checked below.
            editor.Edit_Rate->setText(QStringLiteral("0.50"));
            editor.Edit_Quantity->setText(QStringLiteral("4"));
            editor.confirm();
        }));
        dialog.Button_Modify->click();
        QCOMPARE(dialog.amount(), Currency::fromYuan(6));

        // Writing '0' into position 12 of the M_Consume row of Qx makes editCurrentLine refuse and
        // show the no-rights message.
        Qx[int(RightArea::M_Consume)][12] = u'0';
        dialog.editCurrentLine();
        QCOMPARE(texts(), QStringList{QStringLiteral("您没有权限操作该功能！")});
    }

    void stockIsCheckedInSaleModeOnly() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        {
            TF_C_Consume dialog(member, SaleMode::Sale);
            // 241 is one more than the 240 that kWater's comment gives as its stock, so the sale
            // is refused. The line is not added and the picker stays open.
            pick(dialog, QStringLiteral("水"), kWater, QStringLiteral("241"));
            QCOMPARE(texts(), QStringList{QStringLiteral("销售数量大于库存量，不能销售！")});
            QCOMPARE(dialog.ordinaryLines().rowCount(), 0);
            QVERIFY(dialog.pickerShown());
            dialog.reject(); // Esc hides the picker first
            QVERIFY(!dialog.pickerShown());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            // MinusStock lets a sale go below the stock. It is switched back off before the block
            // ends, so the Return case below runs without it.
            MinusStock = true;
            TF_C_Consume dialog(member, SaleMode::Sale);
            pick(dialog, QStringLiteral("水"), kWater, QStringLiteral("241"));
            QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
            MinusStock = false;
        }
        {
            // Return mode skips the stock check, so the same 241 is added with no message.
            TF_C_Consume dialog(member, SaleMode::Return);
            pick(dialog, QStringLiteral("水"), kWater, QStringLiteral("241"));
            QCOMPARE(texts(), QStringList());
            QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
        }
    }

    void timedGoodsLockTheOrderToHolding() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        addByCode(dialog, kTimed);
        // A timed line goes to its own list, and the page switches to the second tab.
        QCOMPARE(dialog.timedLines().rowCount(), 1);
        QCOMPARE(dialog.PageControl1->currentIndex(), 1);
        QVERIFY(!dialog.Button_Modify->isEnabled());
        // Timed goods force holding. Every payment option is disabled while the line is there.
        QVERIFY(dialog.option(Option::Hold)->isChecked());
        for (Option o : {Option::StoredValue, Option::Cash, Option::BankCard, Option::Points, Option::Union})
            QVERIFY(!dialog.option(o)->isEnabled());

        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Deleting the only timed line restores Cash and enables every payment option again.
        dialog.deleteCurrentLine();
        // Discards the delete confirmation.
        texts();
        QVERIFY(dialog.option(Option::Cash)->isChecked());
        for (Option o : {Option::StoredValue, Option::Cash, Option::BankCard, Option::Points, Option::Union})
            QVERIFY(dialog.option(o)->isEnabled());
    }

    void holdingWithoutLinesIsRefused() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        // Holding is chosen even though there are no lines. F5 then refuses to settle, and the
        // dialog is not accepted.
        dialog.option(Option::Hold)->click();
        QTest::keyClick(&dialog, Qt::Key_F5);
        QCOMPARE(texts(), QStringList{QStringLiteral("请选择要结账的商品!")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void holdingTimedGoodsOnlyIsSaved() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        addByCode(dialog, kTimed);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // With only a timed line, settling asks whether to hold the order. The queued Yes accepts
        // the dialog and records holding as the payment.
        dialog.Button_Settle->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要对本单挂单?")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.settlement().Fkfs_Str, QStringLiteral("本单挂单"));

        // Taken up again, an order of timed goods only opens on its timed lines.
        DataSet held = select(QStringLiteral("select Consume_id from M_Consume where C_Gd<>0 and M_id=") +
                              sqlQuote(member.M_id));
        // Assumes that this member has no other held order with C_Gd<>0 in the database.
        QCOMPARE(held.rowCount(), 1);
        TF_C_Consume again(member, SaleMode::Sale);
        // An empty note is passed. The Consume_id alone selects the order.
        again.loadHeldOrder({held.field(u"Consume_id").asString(), QString()});
        // With no ordinary lines, a reloaded order opens on the timed page.
        QCOMPARE(again.PageControl1->currentIndex(), 1);
    }

    void heldOrderIsReloadedWithItsTimeBilledAndSettled() {
        // A balance of at least 1000 chooses a member other than the tests that pick any balance,
        // unless that member is also first in M_id order.
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("1000"));
        const QString note = QStringLiteral("包间A 取单测试");
        {
            TF_C_Consume dialog(member, SaleMode::Sale);
            addByCode(dialog, kWater);
            addByCode(dialog, kTimed);
            dialog.Edit_Note->setText(note);
            MessageBox::setNextAnswer(QMessageBox::Yes);
            // The timed line makes settling hold the order, with the note saved alongside it.
            dialog.settle();
            texts();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        DataSet held =
            select(QStringLiteral("select Consume_id,Consume_BZ from M_Consume where C_Gd<>0 and M_id=") +
                   sqlQuote(member.M_id) + QStringLiteral(" and Consume_BZ=") + sqlQuote(note));
        QCOMPARE(held.rowCount(), 1);
        const HeldOrder order{held.field(u"Consume_id").asString(), held.field(u"Consume_BZ").asString()};

        // runSaleDialog opens its own dialog. This handler plays that dialog once the held order
        // has been loaded into it.
        Modal::setNextHandler(playOn<TF_C_Consume>([&](TF_C_Consume& dialog) {
            QCOMPARE(dialog.heldId(), order.Consume_id);
            QCOMPARE(dialog.Edit_Note->text(), note);
            QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
            QCOMPARE(dialog.timedLines().rowCount(), 1);
            // Ordinary lines come first when the held order has both kinds of line.
            QCOMPARE(dialog.PageControl1->currentIndex(), 0); // ordinary goods first
            const sale::Line timed = sale::currentLine(dialog.timedLines());
            QVERIFY(!timed.kssj.isEmpty());
            QVERIFY(!timed.jssj.isEmpty());
            // The timed quantity is recomputed by Get_Jsspsl from the start time up to now.
            QCOMPARE(timed.Amount, sale::Get_Jsspsl(timed.kssj, QDateTime::currentDateTime(), 0));
            // Once billed, the timed line no longer locks the order to holding, so it can be paid
            // by bank card.
            QVERIFY(dialog.option(sale::Option::BankCard)->isEnabled()); // billed now, so it can be paid
            dialog.option(sale::Option::BankCard)->click();
            dialog.settle();
        }));
        // runSaleDialog returns true once the played dialog has settled.
        QVERIFY(runSaleDialog(nullptr, member, SaleMode::Sale, &order));
        QCOMPARE(texts(), QStringList());
    }

    void storedValueIsCheckedAgainstTheFreshBalance() {
        // The balance must be below 300, so 300 waters at 2.00 each (600 before any discount) come
        // to more than the card holds.
        const QString card = memberWithBalance("0.01", "300");
        CheckoutMember member = test::checkoutMemberOf(card);
        const Currency fresh = balanceOf(card);
        member.knje = Currency::fromYuan(100000); // the screen still shows an old, higher balance
        MinusStock = true;                        // earlier tests sold some of the water
        TF_C_Consume dialog(member, SaleMode::Sale);
        pick(dialog, QStringLiteral("水"), kWater, QStringLiteral("300"));
        // Ensures the sale is larger than the real balance, whatever discount applies.
        QVERIFY(dialog.amount() > fresh);
        dialog.Button_Settle->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("卡内金额不足，请选择其它结帐方式")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // After the refusal, focus returns to the amount box, and nothing is taken from the card.
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Amount);
        QCOMPARE(balanceOf(card), fresh);

        member.knje = Currency::fromYuan(1); // and a cached balance below the amount stops earlier
        TF_C_Consume again(member, SaleMode::Sale);
        addByCode(again, kWater);
        again.Button_Settle->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("卡内金额不足，请选择其它结帐方式")});
    }

    void storedValueSaleIsSavedAndPrinted() {
        // Printer settings live in sysSetupIni2, apart from the dialog's own CheckBox1 in
        // sysSetupIni.
        IniFile printer = sysSetupIni2();
        printer.writeBool(QStringLiteral("printer"), QStringLiteral("qydyj_YN"), true);
        printer.writeInteger(QStringLiteral("printer"), QStringLiteral("dyfs"), 1);
        printer.writeString(QStringLiteral("printer"), QStringLiteral("printer_name"),
                            QStringLiteral("POS58"));
        // The recorder captures raw print jobs sent to the printer queue, so nothing reaches a
        // real printer.
        test::RawJobRecorder spooler;
        IniFile setup = sysSetupIni();
        // With CheckBox1 true and printing enabled, the print box is shown and starts checked.
        setup.writeBool(QStringLiteral("F_C_Consume"), QStringLiteral("CheckBox1"), true);
        const QString card = memberWithBalance("2");
        CheckoutMember member = test::checkoutMemberOf(card);
        const Currency before = balanceOf(card);
        TF_C_Consume dialog(member, SaleMode::Sale);
        QVERIFY(!dialog.CheckBox_Print->isHidden());
        QVERIFY(dialog.CheckBox_Print->isChecked());
        addByCode(dialog, kWater);
        const Currency due = dialog.amount();
        // F5 settles by stored value, the default option.
        QTest::keyClick(&dialog, Qt::Key_F5);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.lastConsumeId().isEmpty());
        // The server balance falls by exactly the amount due.
        QCOMPARE(balanceOf(card), before - due);
        const TPrintXP_Member_Consume& receipt = lastMemberConsumeReceipt();
        QCOMPARE(receipt.Consume_id, dialog.lastConsumeId());
        QCOMPARE(receipt.fkfs, QStringLiteral("储值卡结帐"));
        QCOMPARE(receipt.czk, due);
        // The receipt shows the card balance after the sale, not before it.
        QCOMPARE(receipt.hy_knje, before - due);
        QCOMPARE(spooler.jobs.size(), std::size_t(1));
        QCOMPARE(spooler.jobs[0].queue, QStringLiteral("POS58"));
        // The one raw job went to the POS58 queue and contains the new consume id.
        QVERIFY(spooler.jobs[0].bytes.contains(dialog.lastConsumeId().toLatin1()));
        printer.writeBool(QStringLiteral("printer"), QStringLiteral("qydyj_YN"), false);
    }

    void cashSaleGivesChange() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        // Turns SMS on with a template for this test only. init switches it off again.
        hyxf_SMS = true;
        hyxf_nr = QStringLiteral("<会员姓名>消费<消费金额>元");
        TF_C_Consume dialog(member, SaleMode::Sale);
        dialog.option(Option::Cash)->click();
        addByCode(dialog, kWater);
        const Currency due = dialog.amount();
        Modal::setNextHandler(playOn<TF_C_Charge>([](TF_C_Charge& cash) {
            // Receiving 100 gives change of 100 minus the amount due. A due of 1.80, for example,
            // gives 98.20.
            cash.Edit_Received->setText(QStringLiteral("100"));
            cash.confirm();
        }));
        dialog.settle();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.settlement().xj, due);
        QCOMPARE(dialog.settlement().zl, Currency::fromYuan(100) - due);
        // The notice carries the member's M_id and the amount due.
        QCOMPARE(lastNotice().hykh, member.M_id);
        QCOMPARE(lastNotice().xfje, due);
        QCOMPARE(lastNotice().Sms_lx, QStringLiteral("会员消费"));
    }

    void cancelledCashKeepsTheDialog() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        dialog.option(Option::Cash)->click();
        addByCode(dialog, kWater);
        // A generic handler rejects whatever dialog opens, here the cash dialog.
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Rejected); });
        dialog.settle();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
        // A cancelled cash dialog leaves the sale open with its line, and focus on the amount.
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Amount);
    }

    void combinedPaymentSplitsStoredValueAndCash() {
        const QString card = memberWithBalance("1");
        CheckoutMember member = test::checkoutMemberOf(card);
        const Currency before = balanceOf(card);
        TF_C_Consume dialog(member, SaleMode::Sale);
        dialog.option(Option::Union)->click();
        addByCode(dialog, kWater);
        const Currency due = dialog.amount();
        Modal::setNextHandler(playOn<TF_C_Union>([](TF_C_Union& pay) {
            // 1.00 on the card and 5.00 handed over in cash. With a due of 2.00, the cash part is
            // 1.00 and the change is 4.00.
            pay.field(sale::UnionField::StoredValue)->setText(QStringLiteral("1.00"));
            pay.field(sale::UnionField::Cash)->setText(QStringLiteral("5.00"));
            pay.confirm();
        }));
        dialog.settle();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.settlement().czk, Currency::fromYuan(1));
        QCOMPARE(dialog.settlement().xj, due - Currency::fromYuan(1));
        QCOMPARE(dialog.settlement().zl, Currency::fromYuan(5) - (due - Currency::fromYuan(1)));
        // Only the stored-value part, 1.00, leaves the card.
        QCOMPARE(balanceOf(card), before - Currency::fromYuan(1));
    }

    void walkInCustomerSavesNoPoints() {
        CheckoutMember walkIn = test::checkoutMemberOf(vs::kWalkInCard);
        TF_C_Consume dialog(walkIn, SaleMode::Sale);
        // A walk-in card has no stored value, so Cash is preselected.
        QVERIFY(dialog.option(Option::Cash)->isChecked());
        pick(dialog, QStringLiteral("水"), kWater, QStringLiteral("50"));
        QVERIFY(dialog.points() > 0); // what a member would earn by the rules ...
        QCOMPARE(dialog.Label_Points->text(), QStringLiteral("本次消费共积0分")); // ... the walk-in card none
        // Confirms the cash dialog without entering a received amount.
        Modal::setNextHandler(playOn<TF_C_Charge>([](TF_C_Charge& cash) { cash.confirm(); }));
        dialog.settle();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Nothing is saved for the walk-in card, even though points() computes a non-zero figure.
        QCOMPARE(dialog.savedPoints(), 0.0);
    }

    // A USB scanner types the bar code's keys and Enter faster than anyone: the goods are added.
    void aScannedCodeAddsTheGoods() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Sale);
        // keyClicks sends each character as a key event, unlike addByCode's setText.
        QTest::keyClicks(dialog.Edit_Search, kWater);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
        QCOMPARE(sale::currentLine(dialog.ordinaryLines()).G_id, kWater);
        QCOMPARE(dialog.Edit_Search->text(), QString());
    }

    // A payment code collects money and cannot refund it: a combined return takes the wallet parts
    // as entered even with online payment switched on.
    void combinedReturnOpensNoPaymentDialog() {
        IniFile ini = sysSetupIni();
        // Turns on both online-payment flags. The test checks that a combined return still opens
        // no payment dialog.
        ini.writeBool(QStringLiteral("VarnelPay"), QStringLiteral("Zfb"), true);
        ini.writeBool(QStringLiteral("VarnelPay"), QStringLiteral("Wx"), true);
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Return);
        dialog.option(Option::Union)->click();
        addByCode(dialog, kWater);
        const Currency due = dialog.amount();
        Modal::setNextHandler(playOn<TF_C_Union>([due](TF_C_Union& pay) {
            // The whole amount due is entered in the Alipay part, leaving no cash.
            pay.field(sale::UnionField::Alipay)->setText(due.toString(2));
            pay.confirm(); // a payment dialog would find no player and keep this one open
        }));
        dialog.settle();
        // The flags are switched back off before the checks, so a failing check does not leave
        // online payment on for later tests.
        ini.writeBool(QStringLiteral("VarnelPay"), QStringLiteral("Zfb"), false);
        ini.writeBool(QStringLiteral("VarnelPay"), QStringLiteral("Wx"), false);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.settlement().FK_Zfb, due);
        QCOMPARE(dialog.settlement().xj, Currency());
    }

    void returnIsSavedWithoutTheCashDialog() {
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance("0"));
        TF_C_Consume dialog(member, SaleMode::Return);
        dialog.option(Option::Cash)->click();
        addByCode(dialog, kWater);
        dialog.settle(); // no cash dialog in return mode
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // In return mode, the cash part xjsf is the whole amount and no change is given.
        QCOMPARE(dialog.settlement().xjsf, dialog.amount());
        QCOMPARE(dialog.settlement().zl, Currency());
    }
};

// QTEST_MAIN creates the application, runs the slots in order and returns the failure count from
// main.
QTEST_MAIN(SaleDialogTest)
#include "tst_saledialog.moc"
