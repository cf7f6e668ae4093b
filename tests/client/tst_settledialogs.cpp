// The settlement dialogs of the sale: cash received and change, paying with points, the line
// editor (its stock check reads the demo shop's stock) and the combined payment with its keys
// and checks. The operator's messages are read through the message-box seam.

#include "checkout/cashpayment.h"
#include "checkout/pointspayment.h"
#include "checkout/salelineedit.h"
#include "checkout/unionpayment.h"
#include "clientlink.h"
#include "shell/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using sale::UnionField;
using ui::MessageBox;

namespace {

// Exercises the checkout's settlement dialogs one at a time. Each dialog is built directly with
// fixed amounts and clicked or keyed, then its labels, result, focus and shown messages are read.
// The demo shop is linked because the sale-line editor's stock check reads the stock of goods
// 00001, of which the shop holds 60. init puts message boxes in test mode and drains earlier
// texts, so each texts() comparison sees only the messages of the step under test.
Currency money(const char* text) {
    // parseOrThrow throws on text that is not an amount, so a mistyped constant fails the test
    // instead of becoming zero.
    return Currency::parseOrThrow(QString::fromUtf8(text));
}

sale::Line maskLine() {
    sale::Line l;
    l.G_id = QStringLiteral("00001"); // 60 in stock in the demo shop
    l.g_name = QStringLiteral("玻尿酸补水面膜");
    l.G_Unit = QStringLiteral("盒");
    l.Price = money("98.00");
    l.Rebate = money("0.90");
    // 2 boxes at 98.00 with rate 0.90 give the 176.40 total the line editor shows.
    l.Amount = 2;
    return l;
}

TF_C_Union::Setup unionSetup() {
    TF_C_Union::Setup s;
    // 100.00 to pay, with 80.00 on the card and 1000 points at 100 points per yuan, so points can
    // cover at most 10.00.
    s.amount = money("100.00");
    s.balance = money("80.00");
    s.memberPoints = 1000;
    s.pointsPerYuan = 100;
    return s;
}

} // namespace

class SettleDialogsTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(shop.link()); }

    void init() {
        MessageBox::setTestMode(true);
        texts();
    }

    void cashShowsChangeAndRefusesTooLittle() {
        TF_C_Charge dialog(money("87.50"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("现金消费"));
        QCOMPARE(dialog.Label_Amount->text(), QStringLiteral("￥87.50"));
        QCOMPARE(dialog.Edit_Received->text(), QStringLiteral("87.50"));
        // Received starts at the amount due, so change starts at 0.00.
        QCOMPARE(dialog.Edit_Change->text(), QStringLiteral("0.00"));

        dialog.Edit_Received->setText(QStringLiteral("87.49"));
        // Change is recalculated on each edit: 87.49 - 87.50 = -0.01.
        QCOMPARE(dialog.Edit_Change->text(), QStringLiteral("-0.01"));
        QTest::keyClick(dialog.Edit_Received, Qt::Key_Return);
        // Enter tries to accept; too little is refused, the dialog stays open and focus returns to
        // the received field.
        QCOMPARE(texts(), QStringList{QStringLiteral("收费金额不能小于消费金额")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Received);

        dialog.Edit_Received->setText(QStringLiteral("100.00"));
        // 100.00 - 87.50 = 12.50.
        QCOMPARE(dialog.Edit_Change->text(), QStringLiteral("12.50"));
        QCOMPARE(dialog.change(), money("12.50"));
        dialog.Button_OK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(texts(), QStringList());
    }

    void pointsPaymentChecksThePointsInSaleModeOnly() {
        struct Case {
            int memberPoints;
            bool saleMode, accepted;
        };
        // 12.50 yuan at 100 points per yuan needs 1250 points, so 1250 is enough and 1249 is
        // refused; outside sale mode even 0 points is accepted.
        for (const Case c : {Case{1250, true, true}, Case{1249, true, false}, Case{0, false, true}}) {
            TF_C_Integral dialog(money("12.50"), c.memberPoints, 100, c.saleMode);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("积分消费"));
            QCOMPARE(dialog.Label_Amount->text(), QStringLiteral("￥12.50"));
            QCOMPARE(dialog.Label_Needed->text(), QStringLiteral("1250分"));
            QCOMPARE(dialog.Label_Points->text(), QString::number(c.memberPoints) + u'分');
            QCOMPARE(dialog.Label_Note->text(), QStringLiteral("说明：100积分等价于1元"));
            dialog.Button_OK->click();
            QCOMPARE(dialog.result(), int(c.accepted ? QDialog::Accepted : QDialog::Rejected));
            QCOMPARE(texts(),
                     c.accepted
                         ? QStringList()
                         : QStringList{QStringLiteral("会员剩余积分不够本次消费，请选择其它结帐方式")});
        }
    }

    void lineEditorChecksRateAndStock() {
        TF_C_Modify dialog(maskLine(), true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改消费商品"));
        QCOMPARE(dialog.Label_Price->text(), QStringLiteral("98.00元"));
        QCOMPARE(dialog.Label_Rate->text(), QStringLiteral("0.90折"));
        QCOMPARE(dialog.Label_Quantity->text(), QStringLiteral("2"));
        // The edit shows the quantity with three decimals while the label shows the whole number.
        QCOMPARE(dialog.Edit_Quantity->text(), QStringLiteral("2.000"));
        QCOMPARE(dialog.Label_Total->text(), QStringLiteral("176.40元"));

        dialog.Edit_Price->setText(QStringLiteral("10"));
        dialog.Edit_Rate->setText(QStringLiteral("1.01"));
        dialog.Edit_Quantity->setText(QStringLiteral("3"));
        // The total follows each edit: 10 × 1.01 × 3 = 30.30, even though the rate 1.01 is then
        // refused while 1.00 and 0.00 pass below.
        QCOMPARE(dialog.Label_Total->text(), QStringLiteral("30.30元"));
        dialog.Button_OK->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("请输入正确的折扣率")});
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Rate);

        dialog.Edit_Rate->setText(QStringLiteral("1.00"));
        // 61 is one more than the 60 in stock, so Enter is refused and focus goes to the quantity.
        dialog.Edit_Quantity->setText(QStringLiteral("61"));
        QTest::keyClick(dialog.Edit_Quantity, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{QStringLiteral("销售数量大于库存量，不能销售！")});
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Quantity);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // A rate of 0.00 is accepted and read back as an empty Currency; exactly the stock of 60
        // passes.
        dialog.Edit_Rate->setText(QStringLiteral("0.00"));
        dialog.Edit_Quantity->setText(QStringLiteral("60"));
        dialog.Button_OK->click();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.price(), money("10"));
        QCOMPARE(dialog.rate(), Currency());
        QCOMPARE(dialog.quantity(), 60.0);
    }

    void lineEditorWithoutStockCheckTakesAnyQuantity() {
        // With the stock check off, 500 passes although only 60 are in stock.
        TF_C_Modify dialog(maskLine(), false);
        dialog.Edit_Quantity->setText(QStringLiteral("500"));
        dialog.Button_OK->click();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void lineEditorEnterMovesOn() {
        TF_C_Modify dialog(maskLine(), false);
        // Enter in the price and rate fields moves focus on; Enter in the quantity field accepts.
        QTest::keyClick(dialog.Edit_Price, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Rate);
        QTest::keyClick(dialog.Edit_Rate, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Quantity);
        QTest::keyClick(dialog.Edit_Quantity, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void combinedPaymentSplitsTheAmount() {
        TF_C_Union dialog(unionSetup());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("联合结帐"));
        QCOMPARE(dialog.Label_Amount->text(), QStringLiteral("￥100.00"));
        QVERIFY(dialog.field(UnionField::Alipay)->isEnabled());
        QVERIFY(dialog.field(UnionField::WeChat)->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::StoredValue));
        QCOMPARE(dialog.Label_Note->text(), QStringLiteral("说明：卡内余额80.00元"));

        dialog.field(UnionField::StoredValue)->setText(QStringLiteral("60"));
        // Enter moves from stored value to cash.
        QTest::keyClick(dialog.field(UnionField::StoredValue), Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::Cash));
        dialog.field(UnionField::Cash)->setText(QStringLiteral("50"));
        // F3 shows the change: 60 + 50 - 100 = 10.00, so paying over the amount is allowed when
        // cash is involved.
        QTest::keyClick(&dialog, Qt::Key_F3);
        QCOMPARE(dialog.Label_Note->text(), QStringLiteral("找零金额：10.00元"));
        // The = key accepts, and parts() returns each field's amount as typed.
        QTest::keyClick(dialog.field(UnionField::Cash), Qt::Key_Equal);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const sale::UnionParts p = dialog.parts();
        QCOMPARE(p.storedValue, money("60"));
        QCOMPARE(p.cash, money("50"));
    }

    void combinedPaymentRefusalsKeepTheEntries() {
        struct Case {
            UnionField field;
            const char* value;
            const char* message;
            UnionField focus;
        };
        // Each case types one amount and presses OK: 80.01 exceeds the 80.00 balance, 10.01
        // exceeds the 10.00 that 1000 points cover, 99.99 falls short of 100.00, and 110 on the
        // bank card exceeds it. The refusal must keep the typed text and set the focus the case
        // names.
        const Case cases[] = {
            {UnionField::StoredValue, "80.01", "卡内金额不足", UnionField::StoredValue},
            {UnionField::Points, "10.01", "会员剩余积分不够本次消费", UnionField::Points},
            {UnionField::Cash, "99.99", "结帐金额不能小于消费金额", UnionField::StoredValue}, // focus stays
            {UnionField::BankCard, "110", "结帐金额不能大于消费金额", UnionField::Cash},
        };
        for (const Case& c : cases) {
            TF_C_Union dialog(unionSetup());
            dialog.field(c.field)->setText(QString::fromUtf8(c.value));
            dialog.Button_OK->click();
            QCOMPARE(texts(), QStringList{QString::fromUtf8(c.message)});
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(dialog.field(c.field)->text(), QString::fromUtf8(c.value));
            QCOMPARE(dialog.focusWidget(), dialog.field(c.focus));
        }
    }

    void combinedPaymentKeysSkipDisabledFields() {
        TF_C_Union::Setup setup = unionSetup();
        // With stored value and points disabled, focus starts on cash, and the keys pass over the
        // disabled fields.
        setup.storedValueEnabled = false;
        setup.pointsEnabled = false;
        TF_C_Union dialog(setup);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::Cash));
        QTest::keyClick(&dialog, Qt::Key_F2); // disabled: stays
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::Cash));
        // Up from cash stays put because the fields above it are disabled; Down and Enter move to
        // the next enabled field, and Up moves to the previous one.
        QTest::keyClick(dialog.field(UnionField::Cash), Qt::Key_Up);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::Cash));
        QTest::keyClick(dialog.field(UnionField::Cash), Qt::Key_Down);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::BankCard));
        QTest::keyClick(dialog.field(UnionField::BankCard), Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::Voucher));
        QTest::keyClick(dialog.field(UnionField::Voucher), Qt::Key_Up);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::BankCard));
        // F9 jumps straight to the other field.
        QTest::keyClick(&dialog, Qt::Key_F9);
        QCOMPARE(dialog.focusWidget(), dialog.field(UnionField::Other));
        // 100 in the other field covers the whole amount, so the accepting Enter meets no refusal.
        dialog.field(UnionField::Other)->setText(QStringLiteral("100"));
        QTest::keyClick(dialog.field(UnionField::Other), Qt::Key_Return); // last field: 确定(=)
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(SettleDialogsTest)
#include "tst_settledialogs.moc"
