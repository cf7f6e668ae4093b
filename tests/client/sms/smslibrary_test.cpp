// The SMS library and the routines of the screens against the local SMS gateway.

#include "sms/smslibrary.h"
#include "smssimulator.h"

#include <QFile>
#include <QJsonObject>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace sms = vs::client::sms;
using vs::test::SmsSimulator;

namespace {

// Nothing listens on port 1 of this machine.
const QString kDeadAddress = QStringLiteral("127.0.0.1:1");

// Each test gets new account and forbidden-word files in its own temporary directory. Each test
// then starts its own simulator with options().
class SmsLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The poor account holds 15. At 10 per segment and number, that pays for one number but
        // not two.
        write(QStringLiteral("accounts.json"), R"([{"name":"shop","password":"secret1","balance":1000},
                                                    {"name":"poor","password":"poor01","balance":15}])");
        // The last word makes a reason longer than the library's 200-byte buffer.
        write(QStringLiteral("forbidden.txt"),
              "赌博\n代开发票\n" + QString(120, QChar(u'禁')).toUtf8() + '\n');
    }
    // Sign-in state belongs to the process, as the failed sign-ins in SignInCodes show, so each
    // test signs out to start clean for the next.
    void TearDown() override { sms::SkLogout(); }

    // A simulator with the accounts and words above; numbers ending in 4444 are refused.
    QStringList options(const QStringList& more = {}) const {
        // Extra options are appended after the defaults. Tests use this to add a --rate or
        // --delay-ms setting.
        return QStringList{QStringLiteral("--accounts"),    dir_.filePath(QStringLiteral("accounts.json")),
                           QStringLiteral("--forbidden"),   dir_.filePath(QStringLiteral("forbidden.txt")),
                           QStringLiteral("--fail-suffix"), QStringLiteral("4444"),
                           QStringLiteral("--rate"),        QStringLiteral("0")} +
               more;
    }

    // Starts at -1, so a call that fills nothing shows up in the result.
    static int balance() {
        int value = -1;
        EXPECT_EQ(sms::SMS_Cxye(value), 0);
        return value;
    }

private:
    void write(const QString& name, const QByteArray& text) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir_;
};

TEST_F(SmsLibrary, SignInCodes) {
    SmsSimulator sim(options());
    struct Case {
        const char* user;
        const char* password;
        QString host;
        int expected;
    };
    // An empty host gives the same network error as a dead one. A ';'-separated list is tried in
    // order until one gateway answers.
    const Case cases[] = {
        {"shop", "secret1", sim.address(), 0},
        {"nobody", "secret1", sim.address(), sms::kUnknownAccount},
        {"shop", "wrong", sim.address(), sms::kWrongPassword},
        {"shop", "secret1", kDeadAddress, sms::kNetworkError},
        {"shop", "secret1", QString(), sms::kNetworkError},
        // The first gateway is down: the next one of the list signs in.
        {"shop", "secret1", kDeadAddress + QLatin1Char(';') + sim.address(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2@%3").arg(c.user, c.password, c.host).toStdString());
        EXPECT_EQ(sms::SMS_dl(QString::fromUtf8(c.user), QString::fromUtf8(c.password), c.host), c.expected);
        int value = -1;
        // A failed sign-in leaves the process signed out.
        EXPECT_EQ(sms::SMS_Cxye(value), c.expected == 0 ? 0 : sms::kNotSignedIn);
        if (c.expected == 0) {
            EXPECT_EQ(value, 1000);
        }
    }
}

// The content check needs a sign-in. A refused text comes back as kBadContent, with the matched
// word in the reason.
TEST_F(SmsLibrary, ContentCheckGivesTheReason) {
    SmsSimulator sim(options());
    QString reason;
    sms::SkLogout();
    EXPECT_EQ(sms::SMS_CheckContent(QStringLiteral("会员日快乐"), reason), sms::kNotSignedIn);

    ASSERT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim.address()), 0);
    EXPECT_EQ(sms::SMS_CheckContent(QStringLiteral("会员日快乐"), reason), 0);
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(sms::SMS_CheckContent(QStringLiteral("本店可代开发票"), reason), sms::kBadContent);
    EXPECT_TRUE(reason.contains(QStringLiteral("代开发票"))) << reason.toStdString();

    // A long reason is cut on a whole character and stays NUL-terminated inside the buffer.
    QStringEncoder gbk("GBK");
    const QByteArray word = gbk.encode(QString(120, QChar(u'禁')));
    QByteArray buf;
    EXPECT_EQ(sms::SkCheckContent(word, buf), sms::kBadContent);
    ASSERT_EQ(buf.size(), sms::kCheckBufferSize);
    const QByteArray text = buf.left(buf.indexOf('\0'));
    // 20 bytes of "短信内容含有禁用词：", then as many two-byte characters as fit in 199 bytes.
    EXPECT_EQ(text.size(), 198);
    EXPECT_TRUE(text.startsWith(QByteArray(gbk.encode(QStringLiteral("短信内容含有禁用词：")))));
}

// Before sign-in the change is refused. After the change, the old password gets kWrongPassword and
// the new one signs in.
TEST_F(SmsLibrary, PasswordChange) {
    SmsSimulator sim(options());
    EXPECT_EQ(sms::SMS_Xgmm(QStringLiteral("another1")), sms::kNotSignedIn);
    ASSERT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim.address()), 0);
    EXPECT_EQ(sms::SMS_Xgmm(QStringLiteral("another1")), 0);
    EXPECT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim.address()),
              sms::kWrongPassword);
    EXPECT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("another1"), sim.address()), 0);
}

TEST_F(SmsLibrary, SendToSeveralNumbersSomeRefused) {
    SmsSimulator sim(options());
    ASSERT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim.address()), 0);
    QString failed, text;
    // A short message to many numbers: the failed numbers must all come back all the same.
    const int result = sms::SMS_Send(QStringLiteral("13800000001\r\n13800004444\r\n12345\r\n13800000002"),
                                     QStringLiteral("您好"), failed, text);
    // "12345" is refused alongside the number ending in 4444. failed keeps their input order,
    // joined by \r\n.
    EXPECT_EQ(result, sms::kNumbersRefused);
    EXPECT_EQ(failed, QStringLiteral("13800004444\r\n12345"));
    EXPECT_EQ(text, QStringLiteral("部分号码或全部号码群发被拒绝！"));
    const QJsonArray sent = sim.sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value(QLatin1String("number")).toString(), QStringLiteral("13800000001"));
    EXPECT_EQ(sent[1].toObject().value(QLatin1String("number")).toString(), QStringLiteral("13800000002"));
    EXPECT_EQ(sent[0].toObject().value(QLatin1String("message")).toString(), QStringLiteral("您好"));
    // Only the two accepted numbers are charged, at 10 each.
    EXPECT_EQ(balance(), 1000 - 2 * 10);

    // 71 characters make two segments, charged per number.
    EXPECT_EQ(sms::SMS_Send(QStringLiteral("13900000003"), QString(71, QChar(u'短')), failed, text), 0);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(text, QStringLiteral("发送完成！"));
    EXPECT_EQ(balance(), 980 - 20);
}

// The simulator is held in an optional so that reset() can shut it down partway through the test.
TEST_F(SmsLibrary, SendResultTexts) {
    std::optional<SmsSimulator> sim(std::in_place, options());
    struct Case {
        const char* account;
        QString numbers;
        QString message;
        int expected;
        QString text; // empty: left as it was
    };
    const QString one = QStringLiteral("13800000001");
    const Case cases[] = {
        {"shop", one, QStringLiteral("周末八折"), 0, QStringLiteral("发送完成！")},
        {"shop", one, QString(501, QLatin1Char('x')), sms::kDataCheck, QStringLiteral("数据校验错误！")},
        {"shop", one, QStringLiteral("赌博"), sms::kBadContent, QStringLiteral("短信内容无效！")},
        {"shop", QStringLiteral("13800004444"), QStringLiteral("hi"), sms::kNumbersRefused,
         QStringLiteral("部分号码或全部号码群发被拒绝！")},
        {"shop", QStringLiteral(" \r\n"), QStringLiteral("hi"), sms::kEmptyInput,
         QStringLiteral("号码为空或发送内容为空！")},
        {"shop", one, QString(), sms::kEmptyInput, QStringLiteral("号码为空或发送内容为空！")},
        // 15 tenths do not pay for two numbers: nothing is sent.
        {"poor", one + QStringLiteral("\r\n13800000002"), QStringLiteral("hi"), sms::kBalanceLow,
         QStringLiteral("余额不足！")},
        {nullptr, one, QStringLiteral("hi"), sms::kSendNotSignedIn, QStringLiteral("用户未登录，请先登录！")},
    };
    // Each case signs in again with its account's password, or signs out when account is null.
    // text starts as "before", so a case that leaves it alone can be seen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.account)
            ASSERT_EQ(sms::SMS_dl(QString::fromUtf8(c.account),
                                  QString::fromUtf8(qstrcmp(c.account, "shop") == 0 ? "secret1" : "poor01"),
                                  sim->address()),
                      0);
        else
            sms::SkLogout();
        QString failed, text = QStringLiteral("before");
        EXPECT_EQ(sms::SMS_Send(c.numbers, c.message, failed, text), c.expected);
        EXPECT_EQ(text, c.text);
    }
    // Of all the cases, only the first reaches the gateway. The refusals, including the poor
    // account's two numbers, send nothing.
    EXPECT_EQ(sim->sent().size(), 1);

    // The malformed call the routine never makes itself.
    QByteArray ok(8, '\0'), bad(8, '\0');
    int okSize = 8, badSize = 8;
    EXPECT_EQ(sms::SkMultiSend(102, {}, {}, "13800000001", "hi", ok, bad, okSize, badSize), sms::kBadFormat);
    EXPECT_EQ(sms::sendResultText(sms::kBadFormat), QStringLiteral("发送格式不正确！"));

    // The gateway goes away after the sign-in.
    ASSERT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim->address()), 0);
    // Destroys the simulator after the sign-in, so the next send finds no gateway.
    sim.reset();
    QString failed, text;
    EXPECT_EQ(sms::SMS_Send(one, QStringLiteral("hi"), failed, text), sms::kNetworkError);
    EXPECT_EQ(text, QStringLiteral("网络错误，或调用组件错误！"));
}

// With --rate 2, the third send is rate-limited. Unlike other failures, it leaves text as it was,
// and its message is not recorded.
TEST_F(SmsLibrary, RateLimitedSendKeepsTheResultText) {
    SmsSimulator sim(options({QStringLiteral("--rate"), QStringLiteral("2")}));
    ASSERT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim.address()), 0);
    QString failed, text;
    ASSERT_EQ(sms::SMS_Send(QStringLiteral("13800000001"), QStringLiteral("a"), failed, text), 0);
    ASSERT_EQ(sms::SMS_Send(QStringLiteral("13800000001"), QStringLiteral("b"), failed, text), 0);
    text = QStringLiteral("before");
    EXPECT_EQ(sms::SMS_Send(QStringLiteral("13800000001"), QStringLiteral("c"), failed, text),
              sms::kRateLimited);
    EXPECT_EQ(text, QStringLiteral("before"));
    EXPECT_EQ(sim.sent().size(), 2);
}

// Each gateway call takes at least 50 ms, so the two threads' four sends each would overlap if the
// library let them. The main thread queries the balance meanwhile. A maxInFlight of 1 shows that
// calls reach the gateway one at a time.
TEST_F(SmsLibrary, CallsFromTwoThreadsTakeTurns) {
    SmsSimulator sim(options({QStringLiteral("--delay-ms"), QStringLiteral("50")}));
    ASSERT_EQ(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), sim.address()), 0);
    const auto sender = [](const QString& number) {
        for (int i = 0; i < 4; ++i) {
            QString failed, text;
            EXPECT_EQ(sms::SMS_Send(number, QStringLiteral("会员日"), failed, text), 0);
        }
    };
    std::thread a(sender, QStringLiteral("13800000001"));
    std::thread b(sender, QStringLiteral("13800000002"));
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(balance(), 0);
    a.join();
    b.join();
    EXPECT_EQ(sim.sent().size(), 8);
    EXPECT_EQ(sim.maxInFlight(), 1);
}

} // namespace
