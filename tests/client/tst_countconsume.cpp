// Count-card consumption against a real member server (demo shop): uses taken and saved, the
// count-card receipt with the uses left worked out here, the consumption notice with the uses
// read back, and the refusals that keep the dialog open.

#include "checkout/countconsume.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shownmember.h"
#include "sms/notices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Demo members with a count card (面部护理10次卡) and their uses.
const QString kThreeUses = QStringLiteral("00003");
const QString kEightUses = QStringLiteral("00008");
const QString kAnother = QStringLiteral("00013");
// A demo member without a count card, used to reach the server's own refusal.
const QString kNoCountCard = QStringLiteral("00001");

// Reads the member afresh through checkoutMemberOf, so the count is the one the server now holds
// rather than the one left in the dialog's member copy.
int usesOnServer(const QString& card) {
    return test::checkoutMemberOf(card).M_Degree;
}

// Counts the card's M_Consume rows with a positive Consume_Degree, that is its count-card
// consumptions; a failed query gives -1, which no real count can equal, so a comparison with
// before + 1 then fails.
int countConsumptions(const QString& card) {
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select count(*) as n from M_Consume where Consume_Degree>0 and M_id=") +
                        sqlQuote(card),
                    ds))
        return -1;
    return ds.field(0).asInteger();
}

// Focus and select-all come first so the typed text replaces what the field holds, e.g. the
// default "1" becomes "2" rather than "12".
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Plays the operator on the dialog, then leaves the dialog's own result.
const auto onDialog = test::playOn<TF_C_Degree>;

} // namespace

class CountConsumeTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(shop.linkAsAdmin()); }

    // Each test starts with consumption notices switched on and a template with placeholders; the
    // texts() call throws away any texts left over from an earlier test.
    void init() {
        MessageBox::setTestMode(true);
        texts();
        hyxf_SMS = true;
        hyxf_nr = QStringLiteral("<会员姓名>本次消费<消费次数>次，剩余<剩余次数>次");
    }

    // Every handler queued with Modal::setNextHandler must have been used by a dialog, or the
    // expected dialog never opened.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    void takesUsesPrintsAndAnnounces() {
        CheckoutMember member = test::checkoutMemberOf(kThreeUses);
        QCOMPARE(member.M_Degree, 3);
        QVERIFY(!member.phone.isEmpty());
        const int before = countConsumptions(kThreeUses);
        Modal::setNextHandler(onDialog([](TF_C_Degree& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("计次消费"));
            QCOMPARE(d.Label_hykh->text(), kThreeUses);
            QCOMPARE(d.Label_jclx->text(), QStringLiteral("面部护理10次卡"));
            QCOMPARE(d.Label_sycs->text(), QStringLiteral("3次"));
            QCOMPARE(d.Edit_cs->text(), QStringLiteral("1"));
            typeInto(d.Edit_cs, QStringLiteral("2"));
            // Enter moves from the uses to the note, and Enter there confirms.
            QTest::keyClick(d.Edit_cs, Qt::Key_Return);
            // Accepts a window that is not active, where no widget reports focus, so the check
            // also passes when the test runs without an active window.
            QVERIFY(d.Edit_bz->hasFocus() || !d.isActiveWindow());
            d.Edit_bz->setText(QStringLiteral("周末护理"));
            QTest::keyClick(d.Edit_bz, Qt::Key_Return);
        }));
        QVERIFY(runCountConsumeDialog(nullptr, member));
        QCOMPARE(texts(), QStringList());
        // Worked through: 3 uses, 2 taken, 1 left, both in the caller's member and on the server,
        // and exactly one new consumption row.
        QCOMPARE(member.M_Degree, 1);
        QCOMPARE(usesOnServer(kThreeUses), 1);
        QCOMPARE(countConsumptions(kThreeUses), before + 1);

        DataSet row;
        // The newest consumption of card 00003 comes first, so the fields read are those of the
        // row just saved.
        QVERIFY(Select_SQL(QStringLiteral("select Consume_Degree,Consume_BZ,C_Name from M_Consume where "
                                          "Consume_Degree>0 and M_id='00003' order by Date_Time desc"),
                           row));
        QCOMPARE(row.field(u"Consume_Degree").asInteger(), 2);
        QCOMPARE(row.field(u"Consume_BZ").asString(), QStringLiteral("周末护理"));

        const TPrintXP_Member_Degree& receipt = lastMemberDegreeReceipt();
        QCOMPARE(receipt.hykh, kThreeUses);
        QCOMPARE(receipt.hylx, QStringLiteral("面部护理10次卡"));
        QCOMPARE(receipt.xfcs, 2);
        // The uses left on the receipt are worked out in the client as 3 - 2, whereas the notice's
        // Sycs below is read back after saving.
        QCOMPARE(receipt.sycs, 1);
        QCOMPARE(receipt.czy, QStringLiteral("admin"));
        QCOMPARE(receipt.bz, QStringLiteral("周末护理"));

        const Thyxx_SMS& notice = lastNotice();
        QCOMPARE(notice.hykh, kThreeUses);
        QCOMPARE(notice.lxdh, member.phone);
        QCOMPARE(notice.xfcs, 2);
        QCOMPARE(notice.Sycs, 1);
        // The money fields of the notice carry the number of uses, 2, as yuan, and no points are
        // earned.
        QCOMPARE(notice.xfje, Currency::fromYuan(2));
        QCOMPARE(notice.ssje, Currency::fromYuan(2));
        QCOMPARE(notice.bcjf, 0);
        QCOMPARE(notice.Sms_lx, QStringLiteral("会员消费"));
        QCOMPARE(notice.SMS_nr, hyxf_nr);
        QVERIFY(notice.Send_zt);
    }

    void moreUsesThanLeftKeepsTheDialogOpen() {
        // The uses are read at run time, so the test holds whatever an earlier test took from this
        // card.
        CheckoutMember member = test::checkoutMemberOf(kEightUses);
        const int uses = member.M_Degree;
        Modal::setNextHandler(onDialog([&](TF_C_Degree& d) {
            typeInto(d.Edit_cs, QString::number(uses + 1));
            d.confirm();
            const auto shown = MessageBox::takeRecords();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("消费次数大于剩余次数，不能消费"));
            QCOMPARE(shown[0].caption, QStringLiteral("系统信息"));
            QVERIFY(d.Edit_cs->hasFocus() || !d.isActiveWindow());
            QCOMPARE(d.result(), int(QDialog::Rejected));
            d.Button_Cancel->click();
        }));
        // After Cancel the dialog reports false and nothing is taken, locally or on the server.
        QVERIFY(!runCountConsumeDialog(nullptr, member));
        QCOMPARE(member.M_Degree, uses);
        QCOMPARE(usesOnServer(kEightUses), uses);
    }

    void allUsesLeftLeaveZeroAndNoPhoneNoNotice() {
        CheckoutMember member = test::checkoutMemberOf(kAnother);
        const int uses = member.M_Degree;
        QVERIFY(uses > 0);
        // Clearing the phone leaves the notice unsent although notices are on; an unchanged
        // lastNotice proves it.
        member.phone.clear();
        const Thyxx_SMS noticeBefore = lastNotice();
        Modal::setNextHandler(onDialog([&](TF_C_Degree& d) {
            typeInto(d.Edit_cs, QString::number(uses));
            d.Button_Ok->click();
        }));
        QVERIFY(runCountConsumeDialog(nullptr, member));
        QCOMPARE(usesOnServer(kAnother), 0);
        QCOMPARE(lastMemberDegreeReceipt().sycs, 0);
        QCOMPARE(lastNotice(), noticeBefore);
    }

    void switchOffSendsNoNotice() {
        hyxf_SMS = false;
        CheckoutMember member = test::checkoutMemberOf(kEightUses);
        const Thyxx_SMS noticeBefore = lastNotice();
        // Confirming without typing takes the default of one use; with notices off the consumption
        // is still saved and printed, and only the notice is skipped.
        Modal::setNextHandler(onDialog([](TF_C_Degree& d) { d.confirm(); }));
        QVERIFY(runCountConsumeDialog(nullptr, member));
        QCOMPARE(lastNotice(), noticeBefore);
        QCOMPARE(lastMemberDegreeReceipt().hykh, kEightUses);
    }

    void serverRefusalKeepsTheDialogOpen() {
        // The checkout screen would not open the dialog for him; the server refuses all the same.
        CheckoutMember member = test::checkoutMemberOf(kNoCountCard);
        // A local count of 5 gets the request past the dialog's own check, so the refusal seen can
        // only come from the server.
        member.M_Degree = 5;
        const TPrintXP_Member_Degree receiptBefore = lastMemberDegreeReceipt();
        Modal::setNextHandler(onDialog([](TF_C_Degree& d) {
            d.confirm();
            // A Rejected result right after confirm means the dialog stayed open; reject then
            // closes it so runCountConsumeDialog can return false.
            QCOMPARE(d.result(), int(QDialog::Rejected));
            d.reject();
        }));
        QVERIFY(!runCountConsumeDialog(nullptr, member));
        // The server's refusal shows exactly one text, and no receipt is printed for it.
        QCOMPARE(texts(), QStringList{QStringLiteral("服务器返回提示！")});
        QCOMPARE(lastMemberDegreeReceipt(), receiptBefore);
    }
};

QTEST_MAIN(CountConsumeTest)
#include "tst_countconsume.moc"
