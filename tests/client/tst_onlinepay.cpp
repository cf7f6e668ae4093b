// Taking the Alipay and WeChat parts by the customer's payment code, on a workstation folder of
// its own and with the payment component replaced by a fake collector that answers as told and
// records what it was asked: the payment-code dialogs (checks, failures, cancelling a waiting
// payment, a scanner's keystrokes), the combined payment collecting its wallet parts, the
// settings screen "支付设置" and the payment receipt. No member server, no real printer.

#include "checkout/onlinepaylogic.h"
#include "checkout/paycode.h"
#include "checkout/paysetup.h"
#include "checkout/unionpayment.h"
#include "clientlink.h"
#include "rawjobrecorder.h"
#include "shell/filedialog.h"
#include "shell/rights.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace vs;
using namespace vs::client;
using sale::UnionField;
using ui::MessageBox;
using ui::Modal;
using Status = devices::pay::PayStatus;
using Wallet = devices::pay::Wallet;
namespace paykeys = devices::pay::keys;

namespace {

Currency money(const char* text) {
    return Currency::parseOrThrow(QString::fromUtf8(text));
}

const QString kCode = QStringLiteral("284611221739102284"); // what a scanner reads off the phone
const QString kTradeNo = QStringLiteral("2026121522001");
const QDateTime kPaidAt(QDate(2026, 12, 15), QTime(9, 5, 9));

// The payment component as the tests want it: each wallet answers as told; a slow one waits for
// the stop flag (a customer who never confirms).
class FakeCollector {
public:
    FakeCollector() {
        setPayCollector(
            [this](const pay::PaySettings& s, const pay::PayRequest& r, const std::atomic_bool* stop) {
                std::unique_lock guard(lock_);
                requests.push_back(r);
                settings.push_back(s);
                if (slow) {
                    guard.unlock();
                    for (int i = 0; i < 3000 && !(stop && *stop); ++i) // 30 s at most: never hang the suite
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    guard.lock();
                    sawStop = stop && *stop;
                }
                pay::PayResult result;
                result.status = answers.contains(r.wallet) ? answers.at(r.wallet) : Status::Paid;
                if (slow) result.status = Status::NotPaid; // given up: the component cancels the order
                result.message = result.status == Status::Paid ? QString() : QStringLiteral("余额不足");
                if (result.status == Status::Paid) {
                    result.tradeNo = kTradeNo;
                    result.paidAt = kPaidAt;
                }
                return result;
            });
    }
    ~FakeCollector() { setPayCollector({}); }
    FakeCollector(const FakeCollector&) = delete;
    FakeCollector& operator=(const FakeCollector&) = delete;

    std::map<Wallet, Status> answers;
    bool slow = false;
    bool sawStop = false;
    std::vector<pay::PayRequest> requests;
    std::vector<pay::PaySettings> settings;

    int count(Wallet w) const {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [w](const pay::PayRequest& r) { return r.wallet == w; }));
    }

private:
    std::mutex lock_;
};

void switchOnline(bool alipay, bool wechat) {
    IniFile ini = sysSetupIni();
    ini.writeBool(paykeys::section, paykeys::zfb, alipay);
    ini.writeBool(paykeys::section, paykeys::wx, wechat);
}

// Scans the code into the dialog and presses 保存.
Modal::Handler scanAndSave(const QString& code = kCode) {
    return [code](QDialog& d) {
        auto* dialog = dynamic_cast<TF_PayFk*>(&d);
        if (!dialog) qFatal("not a payment dialog: %s", qPrintable(d.objectName()));
        dialog->Edit_Code->setText(code);
        dialog->Button_Save->click();
        return dialog->result();
    };
}

TF_C_Union::Setup unionSetup() {
    TF_C_Union::Setup s;
    s.amount = money("100.00");
    s.balance = money("80.00");
    s.memberPoints = 1000;
    s.pointsPerYuan = 100;
    return s;
}

// Nobody but the owner may read the file.
bool ownerOnly(const QString& path) {
    const QFile::Permissions p = QFile::permissions(path);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (p & QFile::ReadOwner) && (p & QFile::WriteOwner) && !(p & others);
}

QString fileText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class OnlinePayTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir station;
    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(station.isValid());
        setWorkstationDir(station.path());
        Czy = QStringLiteral("收银员小王");
    }

    void init() {
        MessageBox::setTestMode(true);
        texts();
        QFile::remove(sysSetupIni().path());
    }

    void cleanup() {
        QCOMPARE(Modal::pendingHandlers(), 0);
        QCOMPARE(ui::pendingFileNames(), 0);
    }

    void payDialogChecksThenPays() {
        FakeCollector fake;
        const QDateTime before = QDateTime::currentDateTime();
        TF_ZfbFk dialog(QStringLiteral("35.50"), money("35.50"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("支付宝付款"));
        QCOMPARE(dialog.Label_Amount->text(), QStringLiteral("35.50"));
        QCOMPARE(dialog.Label_OrderNo->text(), dialog.orderNo());
        QVERIFY(QRegularExpression(QStringLiteral("^ZFK\\d{18}$")).match(dialog.orderNo()).hasMatch());
        QVERIFY(dialog.orderNo() >= payOrderNumber(kAlipayOrderPrefix, before, 0));
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Code);

        dialog.Edit_Code->setText(QStringLiteral("   "));
        dialog.Button_Save->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("付款码不能为空！")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(fake.requests.empty());

        dialog.Edit_Code->setText(u' ' + kCode + u' ');
        dialog.Button_Save->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("支付成功！")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fake.requests.size(), size_t(1));
        const pay::PayRequest& r = fake.requests.front();
        QCOMPARE(r.wallet, Wallet::Alipay);
        QCOMPARE(r.authCode, kCode);
        QCOMPARE(r.orderNo, dialog.orderNo());
        QCOMPARE(r.operatorName, Czy);
        QCOMPARE(r.amount, money("35.50"));

        TF_WxFk wechat(QStringLiteral("0.00"), Currency());
        QCOMPARE(wechat.windowTitle(), QStringLiteral("微信付款"));
        QVERIFY(wechat.orderNo().startsWith(kWeChatOrderPrefix));
        wechat.Edit_Code->setText(kCode);
        wechat.Button_Save->click(); // nothing to collect: OK at once
        QCOMPARE(texts(), QStringList());
        QCOMPARE(wechat.result(), int(QDialog::Accepted));
        QCOMPARE(fake.requests.size(), size_t(1));
    }

    void failedPaymentKeepsTheDialogUnderANewOrderNumber() {
        FakeCollector fake;
        fake.answers[Wallet::WeChat] = Status::Declined;
        TF_WxFk dialog(QStringLiteral("12.00"), money("12"));
        dialog.Edit_Code->setText(kCode);
        dialog.Button_Save->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("支付失败！")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.Progress->Label_Status->text().contains(QStringLiteral("余额不足")));
        QVERIFY(dialog.Edit_Code->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.Edit_Code);
        QCOMPARE(dialog.Edit_Code->selectedText(), kCode); // the next scan replaces it

        fake.answers[Wallet::WeChat] = Status::Paid;
        dialog.Edit_Code->setText(QStringLiteral("134567890123456789"));
        QTest::keyClick(dialog.Edit_Code, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{QStringLiteral("支付成功！")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fake.requests.size(), size_t(2));
        QVERIFY(fake.requests[0].orderNo != fake.requests[1].orderNo);
        QCOMPARE(fake.requests[1].orderNo, dialog.orderNo());
        QCOMPARE(dialog.Label_OrderNo->text(), dialog.orderNo());
    }

    void orderNumbersAreTheMomentAndFourDigits() {
        const QDateTime at(QDate(2026, 12, 15), QTime(9, 5, 7, 10));
        QCOMPARE(payOrderNumber(kAlipayOrderPrefix, at, 42), QStringLiteral("ZFK202612150905070042"));
        QCOMPARE(payOrderNumber(kTestOrderPrefix, at, 9999), QStringLiteral("FB202612150905079999"));
        // Counters paying in the same second get numbers of their own (a few draws may collide
        // by chance, not all of them).
        QSet<QString> drawn;
        for (int i = 0; i < 20; ++i)
            drawn.insert(payOrderNumber(kAlipayOrderPrefix));
        QVERIFY(drawn.size() > 1);
    }

    // The customer never confirms: the screen stays alive, a second Enter starts nothing, 取消 asks
    // the component to stop, Esc meanwhile does not close, and the dialog stays open for a new code.
    void cancellingAWaitingPaymentStopsTheComponent() {
        FakeCollector fake;
        fake.slow = true;
        TF_ZfbFk dialog(QStringLiteral("50.00"), money("50"));
        QSignalSpy closed(&dialog, &QDialog::finished);
        bool checked = false;
        QTimer::singleShot(0, &dialog, [&] {
            checked = true;
            QVERIFY(dialog.Progress->running());
            QCOMPARE(dialog.Progress->Label_Status->text(), QStringLiteral("正在等待顾客付款…"));
            QVERIFY(!dialog.Edit_Code->isEnabled());
            QVERIFY(!dialog.Button_Save->isEnabled());
            QVERIFY(!dialog.Button_Exit->isEnabled());
            QVERIFY(dialog.Progress->Button_Cancel->isVisibleTo(&dialog));
            QTest::keyClick(&dialog, Qt::Key_Return); // the scanner's Enter again
            dialog.save();
            dialog.Progress->Button_Cancel->click();
            QCOMPARE(dialog.Progress->Label_Status->text(), QStringLiteral("正在取消付款…"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        dialog.Edit_Code->setText(kCode);
        dialog.Button_Save->click();
        QVERIFY(checked);
        QVERIFY(fake.sawStop);
        QCOMPARE(fake.requests.size(), size_t(1));
        QCOMPARE(texts(), QStringList{QStringLiteral("支付失败！")});
        QCOMPARE(closed.count(), 0);
        QVERIFY(dialog.Edit_Code->isEnabled());
        QVERIFY(dialog.Button_Exit->isEnabled());
        QVERIFY(!dialog.Progress->Button_Cancel->isVisibleTo(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape); // now it closes
        QCOMPARE(closed.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A USB scanner is a keyboard: the code's keys and Enter, fast.
    void aScanIntoTheCodeFieldPaysOnce() {
        FakeCollector fake;
        TF_ZfbFk dialog(QStringLiteral("8.00"), money("8"));
        QTest::keyClicks(dialog.Edit_Code, kCode);
        QTest::keyClick(dialog.Edit_Code, Qt::Key_Return);
        QTest::keyClick(dialog.Edit_Code, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fake.requests.size(), size_t(1));
        QCOMPARE(fake.requests.front().authCode, kCode);
    }

    void combinedPaymentOpensAWalletDialogOnlyForAPart() {
        FakeCollector fake;
        switchOnline(true, true);
        TF_C_Union dialog(unionSetup());
        QVERIFY(dialog.field(UnionField::Alipay)->isEnabled());
        QVERIFY(dialog.field(UnionField::WeChat)->isEnabled());
        dialog.field(UnionField::Cash)->setText(QStringLiteral("100"));
        dialog.confirm(); // both wallet parts 0: no payment dialog (none is played)
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(fake.requests.empty());

        TF_C_Union alipay(unionSetup());
        alipay.field(UnionField::Alipay)->setText(QStringLiteral("30"));
        alipay.field(UnionField::Cash)->setText(QStringLiteral("70"));
        Modal::setNextHandler([](QDialog& d) {
            auto* pay = dynamic_cast<TF_ZfbFk*>(&d);
            if (!pay) qFatal("the Alipay dialog was expected");
            if (pay->ssje() != money("30") || pay->Label_Amount->text() != QStringLiteral("30.00"))
                qFatal("the Alipay dialog was not given the Alipay part");
            return scanAndSave()(d);
        });
        alipay.confirm();
        QCOMPARE(texts(), QStringList{QStringLiteral("支付成功！")});
        QCOMPARE(alipay.result(), int(QDialog::Accepted));
        QCOMPARE(fake.count(Wallet::Alipay), 1);
        QCOMPARE(fake.requests.back().amount, money("30"));
    }

    void declinedWalletKeepsTheCombinedPaymentOpen() {
        FakeCollector fake;
        fake.answers[Wallet::Alipay] = Status::Declined;
        switchOnline(true, false);
        TF_C_Union dialog(unionSetup());
        dialog.field(UnionField::Alipay)->setText(QStringLiteral("100"));
        Modal::setNextHandler([](QDialog& d) {
            scanAndSave()(d);
            return int(QDialog::Rejected); // the cashier gives up after 支付失败！
        });
        dialog.confirm();
        QCOMPARE(texts(), QStringList{QStringLiteral("支付失败！")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.alipayPaid());
        QVERIFY(dialog.field(UnionField::Alipay)->isEnabled());
    }

    // Alipay paid, WeChat failed, 确定 again: only WeChat is asked for, the Alipay part stays as paid.
    void aPaidAlipayPartIsNotCollectedTwice() {
        FakeCollector fake;
        fake.answers[Wallet::WeChat] = Status::NotPaid;
        switchOnline(true, true);
        TF_C_Union dialog(unionSetup());
        dialog.field(UnionField::Alipay)->setText(QStringLiteral("60"));
        dialog.field(UnionField::WeChat)->setText(QStringLiteral("40"));
        Modal::setNextHandler(scanAndSave());
        Modal::setNextHandler([](QDialog& d) {
            scanAndSave()(d);
            return int(QDialog::Rejected);
        });
        dialog.confirm();
        QCOMPARE(texts(), (QStringList{QStringLiteral("支付成功！"), QStringLiteral("支付失败！")}));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.alipayPaid());
        QVERIFY(!dialog.field(UnionField::Alipay)->isEnabled()); // locked at what was paid

        fake.answers[Wallet::WeChat] = Status::Paid;
        Modal::setNextHandler([](QDialog& d) {
            if (!dynamic_cast<TF_WxFk*>(&d)) qFatal("only the WeChat dialog was expected");
            return scanAndSave()(d);
        });
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fake.count(Wallet::Alipay), 1);
        QCOMPARE(fake.count(Wallet::WeChat), 2);
        QCOMPARE(dialog.parts().alipay, money("60"));
    }

    void walletPartsAreTakenAsEnteredOfflineAndInReturns() {
        FakeCollector fake;
        struct Case {
            bool online;
            bool returnMode;
        };
        for (const Case c : {Case{false, false}, Case{true, true}}) {
            switchOnline(c.online, c.online);
            TF_C_Union::Setup setup = unionSetup();
            setup.returnMode = c.returnMode;
            TF_C_Union dialog(setup);
            dialog.field(UnionField::Alipay)->setText(QStringLiteral("30"));
            dialog.field(UnionField::WeChat)->setText(QStringLiteral("70"));
            dialog.confirm(); // no payment dialog is played: one would leave it open
            QCOMPARE(texts(), QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.parts().alipay, money("30"));
            QCOMPARE(dialog.parts().wechat, money("70"));
        }
        QVERIFY(fake.requests.empty());
    }

    void settingsScreenShowsWhatIsStored() {
        test::RawJobRecorder printer;
        {
            IniFile ini = sysSetupIni();
            ini.writeBool(paykeys::section, paykeys::zfb, true);
            ini.writeString(paykeys::section, paykeys::zfbAppId,
                            pay::scramble(QStringLiteral("2021004100000001")));
            ini.writeString(paykeys::section, paykeys::wxKey, pay::scramble(QStringLiteral("k3yK3yk3y")));
            ini.writeString(paykeys::section, paykeys::printName, QStringLiteral("GoneAway"));
        }
        TF_PaySetup screen;
        screen.load(paysetup::read(sysSetupIni()));
        QCOMPARE(screen.windowTitle(), QStringLiteral("支付设置"));
        QCOMPARE(screen.PageControl1->count(), 3);
        QCOMPARE(screen.PageControl1->tabText(0), QStringLiteral("支付宝授权及配置"));
        QCOMPARE(screen.PageControl1->tabText(1), QStringLiteral("微信授权及配置"));
        QCOMPARE(screen.PageControl1->tabText(2), QStringLiteral("打印设置"));
        QCOMPARE(screen.PageControl1->currentIndex(), 0);
        QVERIFY(screen.CheckBox_Zfb->isChecked());
        QVERIFY(!screen.CheckBox_Wx->isChecked());
        QCOMPARE(screen.Edit_ZfbAppId->text(), QStringLiteral("2021004100000001"));
        QCOMPARE(screen.Edit_ZfbSubject->text(), QStringLiteral("澄嵘软件消费"));
        QCOMPARE(screen.Edit_ZfbGateway->text(), pay::kAlipayGateway);
        QCOMPARE(screen.Edit_WxGateway->text(), pay::kWeChatGateway);
        QCOMPARE(screen.Edit_WxKey->text(), QStringLiteral("k3yK3yk3y"));
        QCOMPARE(screen.Edit_WxKey->echoMode(), QLineEdit::Password);
        QCOMPARE(screen.ComboBox_Printer->count(), 2); // none, and the one queue
        QCOMPARE(screen.ComboBox_Printer->itemText(1), QStringLiteral("Receipt58"));
        QCOMPARE(screen.ComboBox_Printer->currentText(), QString()); // a printer gone is not chosen
        QCOMPARE(screen.Edit_Fs->value(), 1);
        QCOMPARE(screen.Edit_Kh->value(), 10);
        QCOMPARE(screen.Edit_ZfbTestAmount->value(), money("0.01"));
    }

    void settingsChecksSendTheOperatorToTheField() {
        test::RawJobRecorder printer;
        struct Case {
            std::function<void(TF_PaySetup&)> fill;
            const char* message;
            int tab;
            std::function<QWidget*(TF_PaySetup&)> focus;
        };
        const auto alipay = [](TF_PaySetup& s) {
            s.CheckBox_Zfb->setChecked(true);
            s.Edit_ZfbAppId->setText(QStringLiteral("2021004100000001"));
            s.Edit_ZfbPrivate->setText(QStringLiteral("shop.pem"));
        };
        const auto wechat = [](TF_PaySetup& s) {
            s.CheckBox_Wx->setChecked(true);
            s.Edit_WxAppId->setText(QStringLiteral("wx8888888888888888"));
            s.Edit_WxMchId->setText(QStringLiteral("1900000109"));
            s.Edit_WxKey->setText(QStringLiteral("192006250b4c09247ec02edce69f6a2d"));
        };
        const std::vector<Case> cases = {
            {[&](TF_PaySetup& s) {
                 alipay(s);
                 s.Edit_ZfbAppId->clear();
                 wechat(s);
                 s.Edit_WxAppId->clear();
             },
             "支付宝App ID不能为空！", 0, [](TF_PaySetup& s) { return s.Edit_ZfbAppId; }},
            {[&](TF_PaySetup& s) {
                 alipay(s);
                 s.Edit_ZfbSubject->setText(QStringLiteral(" "));
             },
             "商品标题不能为空！", 0, [](TF_PaySetup& s) { return s.Edit_ZfbSubject; }},
            {[&](TF_PaySetup& s) {
                 alipay(s);
                 s.Edit_ZfbPrivate->clear();
             },
             "请选择私钥文件！", 0, [](TF_PaySetup& s) { return s.Edit_ZfbPrivate; }},
            {[&](TF_PaySetup& s) {
                 wechat(s);
                 s.Edit_WxAppId->clear();
             },
             "公众号ID不能为空！", 1, [](TF_PaySetup& s) { return s.Edit_WxAppId; }},
            {[&](TF_PaySetup& s) {
                 wechat(s);
                 s.Edit_WxBody->clear();
                 s.Edit_WxMchId->clear();
             },
             "商品标题不能为空！", 1, [](TF_PaySetup& s) { return s.Edit_WxBody; }},
            {[&](TF_PaySetup& s) {
                 wechat(s);
                 s.Edit_WxMchId->clear();
             },
             "商户号不能为空！", 1, [](TF_PaySetup& s) { return s.Edit_WxMchId; }},
            {[&](TF_PaySetup& s) {
                 wechat(s);
                 s.Edit_WxKey->clear();
             },
             "密钥不能为空！", 1, [](TF_PaySetup& s) { return s.Edit_WxKey; }},
            {[&](TF_PaySetup& s) { s.CheckBox_Xp->setChecked(true); }, "请选择打印机！", 2,
             [](TF_PaySetup& s) { return s.ComboBox_Printer; }},
        };
        for (const Case& c : cases) {
            TF_PaySetup screen;
            screen.load(paysetup::read(sysSetupIni()));
            c.fill(screen);
            screen.Button_Save->click();
            QCOMPARE(texts(), QStringList{QString::fromUtf8(c.message)});
            QCOMPARE(screen.result(), int(QDialog::Rejected));
            QCOMPARE(screen.PageControl1->currentIndex(), c.tab);
            QCOMPARE(screen.focusWidget(), c.focus(screen));
        }
        QVERIFY(!QFile::exists(sysSetupIni().path())); // nothing written by a refused save
    }

    void savingScramblesAndInstallsTheKey() {
        test::RawJobRecorder printer;
        const QString keyFile = QDir(station.path()).filePath(QStringLiteral("chosen/shop.pem"));
        QVERIFY(QDir().mkpath(QFileInfo(keyFile).path()));
        {
            QFile f(keyFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n");
        }
        const QString installed = QDir(station.path()).filePath(QStringLiteral("rsa_private_key.pem"));
        QFile::remove(installed);
        const QString appId = QStringLiteral("2021004100000001");
        const QString longKey = QString(61, u'k');

        TF_PaySetup screen;
        screen.load(paysetup::read(sysSetupIni()));
        screen.CheckBox_Zfb->setChecked(true);
        screen.Edit_ZfbAppId->setText(appId);
        ui::setNextFileName(keyFile);
        screen.Button_ZfbPrivate->click();
        QCOMPARE(screen.Edit_ZfbPrivate->text(), keyFile);
        screen.CheckBox_Wx->setChecked(true);
        screen.Edit_WxAppId->setText(QStringLiteral("wx8888888888888888"));
        screen.Edit_WxMchId->setText(QStringLiteral("1900000109"));
        QTest::keyClicks(screen.Edit_WxKey, longKey);
        QCOMPARE(screen.Edit_WxKey->text().size(), 60);
        screen.CheckBox_Xp->setChecked(true);
        screen.ComboBox_Printer->setCurrentIndex(1);
        screen.Edit_Fs->setValue(2);
        screen.Button_Save->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("保存完成！")});
        QCOMPARE(screen.result(), int(QDialog::Accepted));

        const QString ini = fileText(sysSetupIni().path());
        QVERIFY(!ini.contains(appId));
        QVERIFY(!ini.contains(QStringLiteral("1900000109")));
        QVERIFY(!ini.contains(QString(60, u'k')));
        QVERIFY(ini.contains(QStringLiteral("Print_Name=Receipt58")));
        QVERIFY(ownerOnly(sysSetupIni().path()));
        QCOMPARE(fileText(installed), fileText(keyFile));
        QVERIFY(ownerOnly(installed));

        const pay::PaySettings read = workstationPaySettings();
        QCOMPARE(read.alipay.appId, appId);
        QCOMPARE(read.alipay.privateKeyFile, keyFile);
        QCOMPARE(read.wechat.mchId, QStringLiteral("1900000109"));
        QCOMPARE(read.wechat.key, QString(60, u'k'));
        QCOMPARE(read.receipt.printer, QStringLiteral("Receipt58"));
        QCOMPARE(read.receipt.copies, 2);

        // Another save by a screen that writes this file keeps it private.
        sysSetupIni().writeString(QStringLiteral("user"), QStringLiteral("server_port"),
                                  QStringLiteral("211"));
        QVERIFY(ownerOnly(sysSetupIni().path()));

        // Switched off, the wallet's settings stay as they were and no key is copied again.
        QFile::remove(installed);
        TF_PaySetup off;
        off.load(paysetup::read(sysSetupIni()));
        off.CheckBox_Zfb->setChecked(false);
        off.Edit_ZfbAppId->setText(QStringLiteral("9999"));
        off.Button_Save->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("保存完成！")});
        QVERIFY(!QFile::exists(installed));
        QVERIFY(!sysSetupIni().readBool(paykeys::section, paykeys::zfb, true));
        QCOMPARE(pay::scramble(sysSetupIni().readString(paykeys::section, paykeys::zfbAppId)), appId);
    }

    void testPaymentChecksThenPaysAsAdmin() {
        FakeCollector fake;
        test::RawJobRecorder printer;
        TF_PaySetup screen;
        screen.load(paysetup::read(sysSetupIni()));
        screen.PageControl1->setCurrentIndex(1);
        screen.Edit_WxAppId->setText(QStringLiteral("wx8888888888888888")); // tried before switching on
        screen.Edit_WxTestAmount->setValue(Currency());
        screen.Button_WxTest->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("请输入正确的测试金额！")});
        QCOMPARE(screen.focusWidget(), screen.Edit_WxTestAmount);
        screen.Edit_WxTestAmount->setValue(money("0.01"));
        screen.Button_WxTest->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("请输入或扫描支付码！")});
        QCOMPARE(screen.focusWidget(), screen.Edit_WxTestCode);
        QVERIFY(fake.requests.empty());

        screen.Edit_WxTestCode->setText(kCode);
        QTest::keyClick(screen.Edit_WxTestCode, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{QStringLiteral("支付成功！")});
        QCOMPARE(screen.result(), int(QDialog::Rejected)); // the screen stays
        QCOMPARE(fake.requests.size(), size_t(1));
        const pay::PayRequest& r = fake.requests.front();
        QCOMPARE(r.wallet, Wallet::WeChat);
        QCOMPARE(r.operatorName, QStringLiteral("admin"));
        QCOMPARE(r.amount, money("0.01"));
        QVERIFY(QRegularExpression(QStringLiteral("^FB\\d{18}$")).match(r.orderNo).hasMatch());
        QVERIFY(fake.settings.front().wechat.on);
        QCOMPARE(fake.settings.front().wechat.appId, QStringLiteral("wx8888888888888888"));

        // A check of the save stops the test payment before it starts.
        screen.CheckBox_Xp->setChecked(true);
        screen.Button_ZfbTest->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("请选择打印机！")});
        QCOMPARE(fake.requests.size(), size_t(1));
    }

    // A paid payment prints its receipt (all copies, one job); a printer that fails leaves it paid.
    void paidPaymentPrintsItsReceipt() {
        FakeCollector fake;
        test::RawJobRecorder printer;
        {
            IniFile ini = sysSetupIni();
            ini.writeBool(paykeys::section, paykeys::xp, true);
            ini.writeString(paykeys::section, paykeys::printName, QStringLiteral("Receipt58"));
            ini.writeInteger(paykeys::section, paykeys::fs, 2);
        }
        initialization_Pay();
        QString result;
        QCOMPARE(Zfb_Pay(kCode, QStringLiteral("ZFK20261215090507"), Czy, 12.5, result), 1);
        FreeDll();
        QCOMPARE(fake.requests.size(), size_t(1));
        QCOMPARE(fake.requests.front().amount, money("12.50"));
        QCOMPARE(printer.jobs.size(), size_t(1));
        QCOMPARE(printer.jobs.front().queue, QStringLiteral("Receipt58"));
        pay::PayResult paid;
        paid.status = Status::Paid;
        paid.tradeNo = kTradeNo;
        paid.paidAt = kPaidAt;
        const pay::PaySettings settings = workstationPaySettings();
        const QByteArray both = pay::paymentReceipt(settings.receipt, fake.requests.front(), paid);
        QVERIFY(both.size() > 0 && both.size() % 2 == 0);
        QCOMPARE(printer.jobs.front().bytes, both); // two copies in one job
        QCOMPARE(both.left(both.size() / 2), both.mid(both.size() / 2));

        printer.failing = true;
        const pay::PayRequest again = fake.requests.front(); // the fake appends to its list
        const PayOutcome outcome = collectPayment(settings, again);
        QVERIFY(outcome.paid());
        QCOMPARE(outcome.receiptProblem, std::optional<QString>(QStringLiteral("printer off")));

        fake.answers[Wallet::WeChat] = Status::Declined;
        QCOMPARE(Wx_Pay(kCode, QStringLiteral("WFK20261215090507"), Czy, 3, result), 0);
        QCOMPARE(result, QStringLiteral("余额不足"));
        QCOMPARE(printer.jobs.size(), size_t(2)); // nothing printed for a declined payment
    }
};

QTEST_MAIN(OnlinePayTest)
#include "tst_onlinepay.moc"
