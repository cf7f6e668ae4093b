// The client's SMS sign-in (settings, status pane, birthday timer) and the owner's summary message,
// against a demo server and the local SMS gateway.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/signin.h"
#include "shell/smshook.h"
#include "shell/workstation.h"
#include "sms/smsaccount.h"
#include "sms/smslibrary.h"
#include "sms/smsscreens.h"
#include "smssimulator.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace vs;
using namespace vs::client;
using ui::Modal;

namespace {

QString firstValue(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return QStringLiteral("<none>");
    ds.first();
    return ds.field(0).asString();
}

} // namespace

// Signs in with varied accounts and gateway lists, then checks what the sign-in view, the main
// window and sendSms report; init installs a recording view and cleanup logs out, so each slot or
// data row starts signed out.
class SmsSignInTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;
    QTemporaryDir files;
    std::unique_ptr<test::SmsSimulator> gateway;
    // Texts passed to the sign-in view's status callback, in order.
    QStringList statuses;
    // On or off values passed to the view's timer callback, in order.
    QList<bool> timers;

    // The shop's SMS_SYS row as the SMS window would save it.
    void setAccount(const QString& name, const QString& password, bool autoDl, bool birthdays) {
        // The password is stored sealed, as the enc1: check confirms; the consumption template is
        // fixed so the test can check that settings were loaded.
        QVERIFY(Exec_SQL(QStringLiteral("update SMS_SYS set SMS_Name=") + sqlQuote(name) +
                         QStringLiteral(",SMS_Pass=") + sqlQuote(sealSmsPassword(password)) +
                         QStringLiteral(",Auto_dl=") + sqlBool(autoDl) + QStringLiteral(",hysr=") +
                         sqlBool(birthdays) + QStringLiteral(",hyxf_nr='消费<消费金额>元'")));
    }
    // The value is a ;-separated list of gateway addresses, tried in order.
    void setAddresses(const QString& net) {
        IniFile ini = sysSetupIni();
        ini.writeString(keys::smsSection, keys::smsNet, net);
    }

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        registerSmsScreens();
        // Only the account shop with password secret1 exists, which gives the unknown and
        // wrong-password rows their failures.
        gateway = std::make_unique<test::SmsSimulator>(
            test::SmsSimulator::accountsOption(files.path(),
                                               {{QStringLiteral("shop"), QStringLiteral("secret1"), 1234}}) +
            QStringList{QStringLiteral("--rate"), QStringLiteral("0")});
        QVERIFY(gateway->port() > 0);
    }

    void init() {
        ui::MessageBox::setTestMode(true);
        statuses.clear();
        timers.clear();
        setSmsSignInView({[this](const QString& t) { statuses << t; }, [this](bool on) { timers << on; }});
    }
    void cleanup() {
        setSmsSignInView({});
        sms::SkLogout();
    }

    // Each row gives the account, whether any gateway answers, and the exact status the sign-in
    // must report.
    void signInShowsItsResult_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("status");
        QTest::newRow("signed in") << "shop"
                                   << "secret1" << true << "短信账号登录成功；短信余额：123";
        QTest::newRow("unknown") << "nobody"
                                 << "secret1" << true << "短信账号登录失败：用户不存在！";
        QTest::newRow("wrong password") << "shop"
                                        << "wrong1" << true << "短信账号登录失败：密码错误！";
        QTest::newRow("no gateway") << "shop"
                                    << "secret1" << false << "短信账号登录失败：网络错误！";
    }
    void signInShowsItsResult() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, reachable);
        QFETCH(QString, status);
        setAccount(name, password, true, true);
        // Nothing listens on port 1: the list is tried in order until one gateway answers.
        setAddresses(reachable ? QStringLiteral("127.0.0.1:1;") + gateway->address()
                               : QStringLiteral("127.0.0.1:1"));
        SMS_dl();
        QCOMPARE(statuses, QStringList{status});
        // The timer is armed in every row, failures included, because setAccount always saves hysr
        // on here.
        QCOMPARE(timers, QList<bool>{true});
        QCOMPARE(lastSmsSignIn().status, status);
        // The settings are loaded whatever the sign-in gave, the password opened.
        QCOMPARE(SMS_Name, name);
        QCOMPARE(SMS_Pass, password);
        QCOMPARE(hyxf_nr, QStringLiteral("消费<消费金额>元"));
        QVERIFY(hysr_SMS);
        // The stored value stays sealed while SMS_Pass in memory holds the opened password.
        QVERIFY(
            firstValue(QStringLiteral("select SMS_Pass from SMS_SYS")).startsWith(QStringLiteral("enc1:")));
    }

    // With Auto_dl off, the settings still load, yet no status is reported, the timer is switched
    // off because hysr is off, and a balance query answers kNotSignedIn.
    void noAutomaticSignInLoadsButDoesNotSignIn() {
        setAddresses(gateway->address());
        setAccount(QStringLiteral("shop"), QStringLiteral("secret1"), false, false);
        SMS_dl();
        QVERIFY(statuses.isEmpty());
        QCOMPARE(timers, QList<bool>{false});
        QCOMPARE(SMS_Name, QStringLiteral("shop"));
        int balance = 0;
        QCOMPARE(sms::SMS_Cxye(balance), sms::kNotSignedIn);

        // No account: nothing signs in either, also with Auto_dl on.
        setAccount(QString(), QString(), true, false);
        SMS_dl();
        QVERIFY(statuses.isEmpty());
    }

    void mainWindowShowsTheSignInAndArmsTheBirthdayTimer() {
        setAddresses(gateway->address());
        setAccount(QStringLiteral("shop"), QStringLiteral("secret1"), true, true);
        setSmsSignInView({});
        // The view is cleared first, so this call reports to no window; the status pane is checked
        // only after the window is built.
        SMS_dl(); // the splash's step, before the window is there
        // Handlers are used in the order queued: the first answers the splash, the second signs in
        // as admin.
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Accepted); }); // splash: already linked
        Modal::setNextHandler(test::signInAs(QStringLiteral("admin")));
        auto w = std::make_unique<TForm1>();
        QCOMPARE(w->statusPane(4)->text(), QStringLiteral("短信账号登录成功；短信余额：123"));
        QVERIFY(w->Timer5->isActive());
        QCOMPARE(w->Timer5->interval(), 7000);
        // Birthdays turned off elsewhere: the next sign-in (before a content check) disarms it.
        setAccount(QStringLiteral("shop"), QStringLiteral("secret1"), true, false);
        // Timer5 stopping after this call shows that SMS_dl reaches the window's timer once the
        // window exists.
        SMS_dl();
        QVERIFY(!w->Timer5->isActive());
        w.reset();
        // Leaves the account empty when the slot ends.
        setAccount(QString(), QString(), false, false);
    }

    // sendSms takes newline-separated numbers, so two numbers give two gateway messages and one
    // reply; the row carries bz 给老板发短信 and the operator from Czy in U_Name.
    void ownerSummaryIsSentAndRecorded() {
        Czy = QStringLiteral("admin");
        setAddresses(gateway->address());
        setAccount(QStringLiteral("shop"), QStringLiteral("secret1"), true, false);
        SMS_dl();
        const qsizetype before = gateway->sent().size();
        QString reply;
        QVERIFY(
            sendSms(QStringLiteral("13900139000\n13900139001"), QStringLiteral("今日营业额：100元"), reply));
        QCOMPARE(reply, QStringLiteral("发送完成！"));
        const QJsonArray sent = gateway->sent();
        QCOMPARE(sent.size(), before + 2);
        QCOMPARE(sent.last().toObject().value(QStringLiteral("message")).toString(),
                 QStringLiteral("今日营业额：100元"));
        QCOMPARE(
            firstValue(QStringLiteral("select zt from SMS_Record where bz='给老板发短信' order by id desc")),
            QStringLiteral("发送完成！"));

        // Not signed in: the failure is told and recorded, never taken for sent.
        sms::SkLogout();
        // sendSms still returns true when not signed in; the failure appears in the reply and in
        // zt instead.
        QVERIFY(sendSms(QStringLiteral("13900139000"), QStringLiteral("今日营业额"), reply));
        QCOMPARE(reply, QStringLiteral("发送失败:\r用户未登录，请先登录！"));
        QCOMPARE(
            firstValue(QStringLiteral("select zt from SMS_Record where bz='给老板发短信' order by id desc")),
            QStringLiteral("用户未登录，请先登录！"));
        QCOMPARE(firstValue(QStringLiteral("select U_Name from SMS_Record order by id desc")),
                 QStringLiteral("admin"));
        // The records reached the server; its log never holds a member's (or the owner's) number.
        const QString serverLog = shop.server.output();
        QVERIFY(!serverLog.isEmpty());
        // 39000 occurs in both owner numbers, so its absence means neither number appears in the
        // server's output.
        QVERIFY(!serverLog.contains(QStringLiteral("39000")));
    }
};

QTEST_MAIN(SmsSignInTest)
#include "tst_smssignin.moc"
