// Taking the Alipay and WeChat parts with the real payment component against the local mock of
// the wallets' gateways (no fake collector): the payment-code dialogs for each way a payment can
// go, with the payment receipt on a recording printer, and the sale dialog's combined payment
// against the demo shop's member server, saved only once the wallet part is paid.

#include "checkout/paycode.h"
#include "checkout/saledialog.h"
#include "checkout/unionpayment.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "mockpaygateway.h"
#include "rawjobrecorder.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "shownmember.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace vs;
using namespace vs::client;
using sale::Option;
using sale::UnionField;
using ui::MessageBox;
using ui::Modal;
using Wallet = devices::pay::Wallet;
namespace paykeys = devices::pay::keys;

namespace {

const QString kWater = QStringLiteral("00019"); // 矿泉水550ml, 2.00, 240 in stock

// The mock answers by the code's last four digits: 0000 paid, 1111 declined, 2222 paid after a
// wait, 3333 waiting until the counter gives up.
QString paymentCode(Wallet wallet, const char* lastFour) {
    return (wallet == Wallet::Alipay ? QStringLiteral("28776655443322") : QStringLiteral("13446655443322")) +
           QString::fromLatin1(lastFour);
}

QString payMethod(Wallet wallet) {
    return wallet == Wallet::Alipay ? QStringLiteral("alipay.trade.pay") : QStringLiteral("micropay");
}

bool isCancel(const QString& method) {
    return method == QLatin1String("alipay.trade.cancel") || method == QLatin1String("reverse");
}

DataSet select(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds)) throw std::runtime_error("query failed: " + sql.toStdString());
    return ds;
}

struct MemberState {
    Currency balance;
    int points = 0;
    int bills = 0;
    bool operator==(const MemberState&) const = default;
};

MemberState stateOf(const QString& card) {
    DataSet m = select(QStringLiteral("select M_Money,M_Integral from Member where M_id=") + sqlQuote(card));
    DataSet b = select(QStringLiteral("select count(*) from M_Consume where M_id=") + sqlQuote(card));
    return {m.field(0).asCurrency(), m.field(1).asInteger(), b.field(0).asInteger()};
}

QString memberWithBalance(const char* least) {
    DataSet m = select(QStringLiteral("select M_id from Member where M_Money>=") + QString::fromUtf8(least) +
                       QStringLiteral(" and M_State=0 order by M_id"));
    if (m.isEmpty()) throw std::runtime_error("no demo member with that balance");
    return m.field(0).asString();
}

TF_PayFk* newPayDialog(Wallet wallet, const QString& amountText, Currency ssje) {
    if (wallet == Wallet::Alipay) return new TF_ZfbFk(amountText, ssje);
    return new TF_WxFk(amountText, ssje);
}

} // namespace

class OnlinePayGatewayTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    std::unique_ptr<test::MockPayGateway> mock;

    QStringList texts() { return test::shownTexts(); }

    // The requests the mock got since it had `from` of them.
    std::vector<test::MockPayGateway::Call> callsSince(size_t from) {
        std::vector<test::MockPayGateway::Call> all = mock->calls();
        return {all.begin() + qsizetype(std::min(from, all.size())), all.end()};
    }

    void switchReceipt(bool on) {
        IniFile ini = sysSetupIni();
        ini.writeBool(paykeys::section, paykeys::xp, on);
        ini.writeString(paykeys::section, paykeys::printName, QStringLiteral("Receipt58"));
        ini.writeInteger(paykeys::section, paykeys::fs, 1);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        mock = std::make_unique<test::MockPayGateway>();
        // A customer who never confirms is given up after two seconds.
        mock->writeSettings(sysSetupIni().path(), {2, 100, 2});
    }

    void init() {
        MessageBox::setTestMode(true);
        texts();
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        MinusStock = true;
    }

    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    // Each way a payment can go, for both dialogs, with the payment receipt switched on: only a
    // paid payment prints, one job holding its order number and the provider's trade number.
    void payDialogAgainstTheGateway_data() {
        QTest::addColumn<Wallet>("wallet");
        QTest::addColumn<QString>("lastFour");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("cancelled");
        struct Row {
            const char* lastFour;
            bool paid, cancelled;
        };
        const Row rows[] = {
            {"0000", true, false}, {"1111", false, false}, {"2222", true, false}, {"3333", false, true}};
        for (const Wallet w : {Wallet::Alipay, Wallet::WeChat}) {
            for (const Row& r : rows) {
                QTest::addRow("%s %s", w == Wallet::Alipay ? "alipay" : "wechat", r.lastFour)
                    << w << QString::fromLatin1(r.lastFour) << r.paid << r.cancelled;
            }
        }
    }

    void payDialogAgainstTheGateway() {
        QFETCH(Wallet, wallet);
        QFETCH(QString, lastFour);
        QFETCH(bool, paid);
        QFETCH(bool, cancelled);
        test::RawJobRecorder printer;
        switchReceipt(true);
        const size_t before = mock->calls().size();

        std::unique_ptr<TF_PayFk> dialog(
            newPayDialog(wallet, QStringLiteral("12.50"), Currency::parseOrThrow(u"12.50")));
        QSignalSpy closed(dialog.get(), &QDialog::finished);
        const QString orderNo = dialog->orderNo();
        dialog->Edit_Code->setText(paymentCode(wallet, qPrintable(lastFour)));
        dialog->Button_Save->click();
        switchReceipt(false);

        QCOMPARE(texts(), QStringList{paid ? QStringLiteral("支付成功！") : QStringLiteral("支付失败！")});
        QCOMPARE(dialog->result(), int(paid ? QDialog::Accepted : QDialog::Rejected));
        if (!paid) {
            QCOMPARE(closed.count(), 0); // open for another code, under a new order number
            QVERIFY(dialog->Edit_Code->isEnabled());
            QVERIFY(dialog->orderNo() != orderNo);
        }

        const auto calls = callsSince(before);
        QVERIFY(!calls.empty());
        QCOMPARE(calls.front().method, payMethod(wallet));
        for (const auto& c : calls) {
            QCOMPARE(c.outTradeNo, orderNo);
            QVERIFY2(c.signatureOk, qPrintable(c.method));
        }
        QCOMPARE(std::any_of(calls.begin(), calls.end(), [](const auto& c) { return isCancel(c.method); }),
                 cancelled);

        QCOMPARE(printer.jobs.size(), size_t(paid ? 1 : 0));
        if (paid) {
            QCOMPARE(printer.jobs.front().queue, QStringLiteral("Receipt58"));
            QVERIFY(printer.jobs.front().bytes.contains(orderNo.toLatin1()));
            QVERIFY(printer.jobs.front().bytes.contains("2026121422001400"));
        }
    }

    // A sale split over stored value and a wallet part collected from the gateway: saved with the
    // wallet part once it is paid; a declined or abandoned payment leaves the combined payment
    // open, and after 退出 nothing is saved and the member is as before.
    void combinedSaleWithAWalletPart_data() {
        QTest::addColumn<Wallet>("wallet");
        QTest::addColumn<QString>("lastFour");
        QTest::addColumn<bool>("paid");
        QTest::newRow("alipay paid") << Wallet::Alipay << QStringLiteral("0000") << true;
        QTest::newRow("alipay declined") << Wallet::Alipay << QStringLiteral("1111") << false;
        QTest::newRow("alipay timed out") << Wallet::Alipay << QStringLiteral("3333") << false;
        QTest::newRow("wechat paid") << Wallet::WeChat << QStringLiteral("0000") << true;
    }

    void combinedSaleWithAWalletPart() {
        QFETCH(Wallet, wallet);
        QFETCH(QString, lastFour);
        QFETCH(bool, paid);
        const QString card = memberWithBalance("1");
        const MemberState before = stateOf(card);
        CheckoutMember member = test::checkoutMemberOf(card);
        TF_C_Consume dialog(member, SaleMode::Sale);
        dialog.option(Option::Union)->click();
        dialog.Edit_Search->setText(kWater);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
        const Currency storedValue = Currency::parseOrThrow(u"0.50");
        const Currency part = dialog.amount() - storedValue;
        QVERIFY(part > Currency());
        const UnionField walletField = wallet == Wallet::Alipay ? UnionField::Alipay : UnionField::WeChat;

        bool unionPlayed = false;
        Modal::setNextHandler(test::playOn<TF_C_Union>([&](TF_C_Union& pay) {
            unionPlayed = true;
            pay.field(UnionField::StoredValue)->setText(storedValue.toString(2));
            pay.field(walletField)->setText(part.toString(2));
            pay.confirm();
            if (paid) return;
            QCOMPARE(pay.result(), int(QDialog::Rejected)); // still open after the failed payment
            QVERIFY(pay.field(walletField)->isEnabled());
            pay.reject(); // the cashier gives up
        }));
        QString orderNo;
        Modal::setNextHandler([&](QDialog& d) {
            auto* pay = dynamic_cast<TF_PayFk*>(&d);
            if (!pay || pay->wallet() != wallet) qFatal("the wallet's payment dialog was expected");
            if (pay->ssje() != part) qFatal("the payment dialog was not given the wallet part");
            orderNo = pay->orderNo();
            pay->Edit_Code->setText(paymentCode(wallet, qPrintable(lastFour)));
            pay->Button_Save->click();
            if (pay->result() != QDialog::Accepted) pay->Button_Exit->click();
            return pay->result();
        });
        const size_t callsBefore = mock->calls().size();
        dialog.settle();
        QVERIFY(unionPlayed);

        const auto calls = callsSince(callsBefore);
        QVERIFY(!calls.empty());
        QCOMPARE(calls.front().method, payMethod(wallet));
        QCOMPARE(calls.front().outTradeNo, orderNo);
        QVERIFY(calls.front().signatureOk);

        if (!paid) {
            QCOMPARE(texts(), QStringList{QStringLiteral("支付失败！")});
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(dialog.lastConsumeId().isEmpty());
            QCOMPARE(stateOf(card), before);
            return;
        }
        QCOMPARE(texts(), QStringList{QStringLiteral("支付成功！")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.lastConsumeId().isEmpty());
        DataSet bill = select(QStringLiteral("select FK_Zfb,FK_Wx,M_id from M_Consume where Consume_id=") +
                              sqlQuote(dialog.lastConsumeId()));
        QCOMPARE(bill.rowCount(), 1);
        QCOMPARE(bill.field(u"M_id").asString(), card);
        QCOMPARE(bill.field(u"FK_Zfb").asCurrency(), wallet == Wallet::Alipay ? part : Currency());
        QCOMPARE(bill.field(u"FK_Wx").asCurrency(), wallet == Wallet::WeChat ? part : Currency());
        const MemberState after = stateOf(card);
        QCOMPARE(after.balance, before.balance - storedValue);
        QCOMPARE(after.bills, before.bills + 1);
    }
};

QTEST_MAIN(OnlinePayGatewayTest)
#include "tst_onlinepay_gateway.moc"
