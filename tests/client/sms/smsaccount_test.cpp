// The sealed SMS password and the SMS worker's way to the application's thread.

#include "shell/workstation.h"
#include "sms/mainthread.h"
#include "sms/smsaccount.h"
#include "sms/smsworker.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace vs::client;

namespace {

class SmsPassword : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(station_.isValid());
        setWorkstationDir(station_.path());
    }
    static void setPassKey(const QString& hex) {
        vs::IniFile ini = sysSetupIni();
        ini.writeString(keys::smsSection, keys::smsPassKey, hex);
    }

private:
    QTemporaryDir station_;
};

TEST_F(SmsPassword, SealedValuesOpenOnlyWithTheirKey) {
    for (const QString& plain : {QStringLiteral("demo123"), QStringLiteral("密码ab'1"), QString(32, u'x')}) {
        const QString sealed = sealSmsPassword(plain);
        EXPECT_TRUE(sealed.startsWith(QStringLiteral("enc1:")));
        EXPECT_FALSE(sealed.contains(plain));
        EXPECT_LE(sealed.size(), 100) << "SMS_SYS.SMS_Pass holds 100 characters";
        EXPECT_NE(sealSmsPassword(plain), sealed) << "a fresh nonce each time";
        EXPECT_EQ(openSmsPassword(sealed), plain);
    }
    const QString sealed = sealSmsPassword(QStringLiteral("demo123"));
    QString tampered = sealed;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_EQ(openSmsPassword(tampered), QString());
    EXPECT_EQ(openSmsPassword(QStringLiteral("enc1:AAAA")), QString());

    // A shop's own key: the old value no longer opens, a new one does.
    setPassKey(QString(64, u'7'));
    EXPECT_EQ(openSmsPassword(sealed), QString());
    EXPECT_EQ(openSmsPassword(sealSmsPassword(QStringLiteral("demo123"))), QStringLiteral("demo123"));
    // A malformed key is not used: the built-in one seals and opens.
    setPassKey(QStringLiteral("12zz"));
    EXPECT_EQ(openSmsPassword(sealed), QStringLiteral("demo123"));
}

TEST_F(SmsPassword, OlderPlainValuesAndEmptyPass) {
    EXPECT_EQ(openSmsPassword(QStringLiteral("plain-old")), QStringLiteral("plain-old"));
    EXPECT_EQ(sealSmsPassword(QString()), QString());
    EXPECT_EQ(openSmsPassword(QString()), QString());
}

TEST(SmsWorker, JobsReachTheApplicationThreadAndStopWithoutHanging) {
    int argc = 1;
    char name[] = "smsworker";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    // Jobs run one after another off the application's thread, and their steps run on it.
    std::vector<int> order;
    std::atomic_int offMain = 0;
    for (int i = 0; i < 3; ++i)
        postSmsJob([&, i](const std::atomic_bool&) {
            if (!onMainThread()) ++offMain;
            EXPECT_TRUE(runOnMainThread([&] {
                EXPECT_TRUE(onMainThread());
                order.push_back(i);
            }));
        });
    ASSERT_TRUE(waitSmsJobsDone(10000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(offMain, 3);

    // A job waiting for the application's thread, which does not serve it, lets the worker stop;
    // its step never runs, and the next job starts a new worker.
    std::atomic_bool waiting = false, ran = false, gaveUp = false;
    postSmsJob([&](const std::atomic_bool&) {
        waiting = true;
        gaveUp = !runOnMainThread([&] { ran = true; });
    });
    while (!waiting)
        QThread::msleep(5);
    stopSmsWorker();
    EXPECT_TRUE(gaveUp);
    // The step was posted; served now, it does not run for a job that has given up.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    std::atomic_bool again = false;
    postSmsJob([&](const std::atomic_bool& stop) { again = sleepUnlessStopped(1, stop); });
    ASSERT_TRUE(waitSmsJobsDone(10000));
    EXPECT_TRUE(again);
    stopSmsWorker();
}

} // namespace
