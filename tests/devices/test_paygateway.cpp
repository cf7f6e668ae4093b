// Payments against the local mock gateway (tests/support/paygateway), both wallets: what the
// counter reports for each way a payment can go, that every order left unsettled is cancelled,
// and that nothing unsigned, mis-signed or refused is ever taken for paid.

#include "devices/onlinepay.h"
#include "mockpaygateway.h"

#include "common/inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace vs;
using namespace vs::devices::pay;
using vs::test::MockPayGateway;
using vs::test::payFixture;

namespace {

// Gives the label for SCOPED_TRACE output: any wallet other than Alipay, WeChat included, is
// reported as "wechat".
const char* walletName(Wallet w) {
    return w == Wallet::Alipay ? "alipay" : "wechat";
}

// One MockPayGateway serves every test in the suite, so its call log keeps requests from earlier
// tests. The helpers below therefore pick out one order by its number, or compare log sizes. Each
// test instance has its own temporary directory for the settings file.
class PayGateway : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mock_ = new MockPayGateway(); }
    static void TearDownTestSuite() {
        delete mock_;
        mock_ = nullptr;
    }

    // The settings the counter reads after the mock wrote them.
    PaySettings settings(const MockPayGateway::Timing& timing = {}) const {
        // Each call rewrites SysSetup.ini in this test's directory, so a later call with other
        // timing, or with none, replaces what an earlier call wrote. Fields a test changed on a
        // returned PaySettings are lost on the next call.
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("SysSetup.ini"));
        mock_->writeSettings(path, timing);
        return readPaySettings(IniFile(path), dir_.path());
    }

    static PayRequest request(Wallet wallet, const QString& lastFour, const char* amount = "12.34") {
        // Shared by every call in the process, so two orders for the same wallet built within the
        // same second still differ. For example, the third request overall ends its order number
        // with "3", after the wallet prefix and the 14-digit timestamp.
        static int serial = 0;
        PayRequest r;
        r.wallet = wallet;
        // A fixed prefix plus lastFour, the four digits the scenario table keys the mock's
        // behaviour on.
        r.authCode = QStringLiteral("28776655443322") + lastFour;
        r.orderNo = QStringLiteral("%1%2%3")
                        .arg(wallet == Wallet::Alipay ? QStringLiteral("ZFK") : QStringLiteral("WFK"))
                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")))
                        .arg(++serial);
        r.operatorName = QStringLiteral("admin");
        r.amount = Currency::parseOrThrow(QString::fromLatin1(amount));
        return r;
    }

    // The requests the mock got for one order: their methods in order.
    static QStringList methods(const QString& orderNo, bool* allSigned = nullptr) {
        QStringList out;
        // Starts true, so an order with no logged requests counts as all signed; the callers also
        // check the method list itself.
        if (allSigned) *allSigned = true;
        for (const MockPayGateway::Call& c : mock_->calls()) {
            // The log holds every order sent to the mock so far, so only this order's calls are
            // kept, in the order they arrived.
            if (c.outTradeNo != orderNo) continue;
            out << c.method;
            if (allSigned && !c.signatureOk) *allSigned = false;
        }
        return out;
    }

    // Collects the payment and stops it once the counter is following the order (its first
    // query), as the operator would press 取消.
    static PayResult collectStoppedAtFirstQuery(const PaySettings& s, const PayRequest& req) {
        // collect() reads the flag on the worker thread while this thread sets it, hence the
        // atomic. running.get() returns only after the worker ends, so the by-reference capture
        // never outlives stop.
        std::atomic_bool stop = false;
        auto running = std::async(std::launch::async, [&] { return collect(s, req, &stop); });
        QElapsedTimer waited;
        waited.start();
        // Polls the shared log every 20 ms for this order's first query. After 30 s without one it
        // stops anyway, so a counter that never queries still ends the test, and the expectations
        // that follow fail instead.
        while (queries(methods(req.orderNo)) == 0 && waited.elapsed() < 30000)
            QThread::msleep(20);
        stop = true;
        // Blocks until collect() returns and rethrows anything it threw.
        return running.get();
    }

    // Checks for either wallet's cancel method name, so one helper serves both wallets.
    static bool cancelled(const QStringList& methods) {
        return methods.contains(QStringLiteral("alipay.trade.cancel")) ||
               methods.contains(QStringLiteral("reverse"));
    }

    // Adds both wallets' query method names. For example, two "orderquery" calls give 2.
    static int queries(const QStringList& methods) {
        return int(methods.count(QStringLiteral("alipay.trade.query")) +
                   methods.count(QStringLiteral("orderquery")));
    }

    // An inline static needs no definition outside the class; it is null before the suite starts
    // and after it ends.
    static inline MockPayGateway* mock_ = nullptr;
    // Removed along with the fixture, so each test writes its settings into a fresh directory.
    QTemporaryDir dir_;
};

struct Scenario {
    const char* lastFour;
    PayStatus status;
    // Says whether a cancel request must appear for the order. It also selects the short timing
    // for that row.
    bool cancels;
    const char* alipayMessage; // a part of the message, for each wallet
    const char* wechatMessage;
};

// A row per behaviour of the mock; the time limit is short for the ones that never settle.
const Scenario kScenarios[] = {
    {"0000", PayStatus::Paid, false, "支付成功", "支付成功"},
    {"1111", PayStatus::Declined, false, "请顾客刷新付款码", "二维码已过期"},
    {"2222", PayStatus::Paid, false, "支付成功", "支付成功"},
    {"3333", PayStatus::NotPaid, true, "支付超时，已撤销订单", "支付超时，已撤销订单"},
    {"4444", PayStatus::NotPaid, true, "支付超时，已撤销订单", "支付超时，已撤销订单"},
    {"5555", PayStatus::NotPaid, true, "验签失败", "验签失败"},
    {"6666", PayStatus::NotPaid, true, "验签失败", "验签失败"},
};

} // namespace

TEST_F(PayGateway, EachWayAPaymentGoesForBothWallets) {
    // Two wallets times seven rows gives fourteen payments, each under a trace naming the wallet
    // and the code.
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat}) {
        for (const Scenario& s : kScenarios) {
            SCOPED_TRACE(std::string(walletName(wallet)) + " " + s.lastFour);
            MockPayGateway::Timing timing;
            // Rows that never settle get {1, 100, 1}, the short time limit the table's comment
            // mentions; the other rows keep the mock's default timing.
            if (s.cancels) timing = {1, 100, 1};
            const PayRequest req = request(wallet, QString::fromLatin1(s.lastFour));
            const PayResult result = collect(settings(timing), req);
            EXPECT_EQ(result.status, s.status);
            EXPECT_TRUE(result.message.contains(
                QString::fromUtf8(wallet == Wallet::Alipay ? s.alipayMessage : s.wechatMessage)))
                << result.message.toStdString();
            // The customer's auth code must not be echoed in the message the counter shows.
            EXPECT_FALSE(result.message.contains(req.authCode));
            // The value is only a placeholder; methods() sets it to true before checking.
            bool allSigned = false;
            const QStringList sent = methods(req.orderNo, &allSigned);
            EXPECT_TRUE(allSigned) << sent.join(u' ').toStdString();
            // Must match in both directions: paid or declined rows show no cancel request, and
            // every NotPaid row shows one.
            EXPECT_EQ(cancelled(sent), s.cancels) << sent.join(u' ').toStdString();
            if (s.status == PayStatus::Paid) {
                EXPECT_FALSE(result.tradeNo.isEmpty());
                EXPECT_TRUE(result.paidAt.isValid());
            }
            // Exactly two queries for 2222 means the counter neither gave up before the order was
            // paid nor kept querying after it was.
            if (QByteArray(s.lastFour) == "2222") {
                EXPECT_EQ(queries(sent), 2);
            }
        }
    }
}

TEST_F(PayGateway, StopCancelsTheWaitingOrder) {
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat}) {
        SCOPED_TRACE(walletName(wallet));
        // 3333 never settles on its own in the table, so within this test only the stop can end
        // the order.
        const PaySettings s = settings({60, 100, 2});
        const PayRequest req = request(wallet, QStringLiteral("3333"));
        const PayResult result = collectStoppedAtFirstQuery(s, req);
        EXPECT_EQ(result.status, PayStatus::NotPaid);
        // An exact match, different from the table's timeout message, so a stop is told apart from
        // the time limit running out.
        EXPECT_EQ(result.message, QStringLiteral("已取消支付"));
        EXPECT_TRUE(cancelled(methods(req.orderNo)));
    }
}

TEST_F(PayGateway, AStopAfterTheCustomerPaidKeepsThePayment) {
    // Waiting at the first query, paid at the second: the operator stops in between, and the last
    // look before cancelling finds it paid.
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat}) {
        SCOPED_TRACE(walletName(wallet));
        const PaySettings s = settings({60, 1000, 2});
        const PayRequest req = request(wallet, QStringLiteral("2222"));
        // The stop lands after the first query, while the order is still waiting. The result must
        // still be Paid, with no cancel request sent.
        const PayResult result = collectStoppedAtFirstQuery(s, req);
        EXPECT_EQ(result.status, PayStatus::Paid);
        EXPECT_FALSE(cancelled(methods(req.orderNo)));
    }
}

TEST_F(PayGateway, ARequestTheGatewayCannotCheckIsNeverPaid) {
    // Alipay: the shop's key is not the one the gateway knows.
    PaySettings s = settings();
    // A private key the mock does not know, so the gateway cannot check the request's signature
    // and must decline it.
    s.alipay.privateKeyFile = payFixture(QStringLiteral("other_app_private.pem"));
    PayRequest req = request(Wallet::Alipay, QStringLiteral("0000"));
    PayResult result = collect(s, req);
    EXPECT_EQ(result.status, PayStatus::Declined);
    EXPECT_TRUE(result.message.contains(QStringLiteral("验签出错"))) << result.message.toStdString();
    // Asserted first so the next check reads this order's request, not the last request of an
    // earlier one.
    ASSERT_EQ(mock_->calls().back().outTradeNo, req.orderNo);
    EXPECT_FALSE(mock_->calls().back().signatureOk);

    // WeChat: another merchant key.
    s = settings();
    s.wechat.key = QStringLiteral("another0merchant0key000000000032");
    req = request(Wallet::WeChat, QStringLiteral("0000"));
    result = collect(s, req);
    EXPECT_EQ(result.status, PayStatus::Declined);
    EXPECT_EQ(result.message, QStringLiteral("签名错误"));
    EXPECT_FALSE(mock_->calls().back().signatureOk);
}

TEST_F(PayGateway, AnAnswerSignedWithAnotherKeyIsNotTrusted) {
    PaySettings s = settings({1, 100, 1});
    // The counter now checks the gateway's answers against the shop's own public key. A 0000
    // order, which pays in the table, must then end NotPaid and be cancelled. The short timing
    // keeps the wait brief.
    s.alipay.platformPublicKeyFile = payFixture(QStringLiteral("app_public.pem"));
    const PayRequest req = request(Wallet::Alipay, QStringLiteral("0000"));
    EXPECT_EQ(collect(s, req).status, PayStatus::NotPaid);
    EXPECT_TRUE(cancelled(methods(req.orderNo)));
}

TEST_F(PayGateway, ThePkcs1FormOfTheShopKeyPaysToo) {
    PaySettings s = settings();
    // The shop key in PKCS#1 form must give the same paid result as the key the mock's settings
    // name.
    s.alipay.privateKeyFile = payFixture(QStringLiteral("app_private_pkcs1.pem"));
    EXPECT_EQ(collect(s, request(Wallet::Alipay, QStringLiteral("0000"))).status, PayStatus::Paid);
}

TEST_F(PayGateway, NothingIsSentForABadAmountCodeOrAddress) {
    // Compared with the final count at the end: none of the attempts below may add a request to
    // the mock's log.
    const std::size_t before = mock_->calls().size();
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat}) {
        // Zero, a negative amount, three decimals and four decimals must each be refused with a
        // message about the amount.
        for (const char* amount : {"0", "-5", "12.345", "0.0001"}) {
            const PayResult r = collect(settings(), request(wallet, QStringLiteral("0000"), amount));
            EXPECT_EQ(r.status, PayStatus::NotPaid) << amount;
            EXPECT_TRUE(r.message.contains(QStringLiteral("金额"))) << amount;
        }
        PayRequest noCode = request(wallet, QStringLiteral("0000"));
        // An auth code made only of spaces counts as no code.
        noCode.authCode = QStringLiteral("   ");
        EXPECT_EQ(collect(settings(), noCode).status, PayStatus::NotPaid);
    }
    PaySettings s = settings();
    // Gateways at an address other than the mock's; each result must be NotPaid with a message
    // containing 拒绝.
    s.alipay.gateway = QStringLiteral("http://192.0.2.1/gateway.do");
    s.wechat.gateway = QStringLiteral("http://192.0.2.1");
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat}) {
        const PayResult r = collect(s, request(wallet, QStringLiteral("0000")));
        EXPECT_EQ(r.status, PayStatus::NotPaid);
        EXPECT_TRUE(r.message.contains(QStringLiteral("拒绝"))) << r.message.toStdString();
    }
    EXPECT_EQ(mock_->calls().size(), before);
}

TEST_F(PayGateway, AGatewaysCertificateIsChecked) {
    // An https gateway on this machine with a certificate no authority signed: the counter does
    // not go through with the handshake, so no request reaches it.
    httplib::SSLServer server(payFixture(QStringLiteral("tls_cert.pem")).toLocal8Bit().constData(),
                              payFixture(QStringLiteral("tls_key.pem")).toLocal8Bit().constData());
    // False when the certificate or key file cannot be loaded.
    ASSERT_TRUE(server.is_valid());
    // Incremented on the server's threads and read here after join.
    std::atomic_int requests = 0;
    server.Post(".*", [&](const httplib::Request&, httplib::Response& r) {
        ++requests;
        r.set_content("{}", "application/json");
    });
    // Takes a free loopback port and returns it, or a non-positive value on failure.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until stop(), so it runs on its own thread, which is joined below.
    std::thread serving([&] { server.listen_after_bind(); });
    PaySettings s = settings({1, 100, 1});
    s.alipay.gateway = QStringLiteral("https://127.0.0.1:%1/gateway.do").arg(port);
    s.wechat.gateway = QStringLiteral("https://127.0.0.1:%1").arg(port);
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat})
        EXPECT_EQ(collect(s, request(wallet, QStringLiteral("0000"))).status, PayStatus::NotPaid);
    server.stop();
    serving.join();
    // Zero means the handler never ran: the refused handshake kept every request from the server.
    EXPECT_EQ(requests, 0);
}

TEST_F(PayGateway, AnUnreachableGatewayIsNotPaid) {
    // A loopback port where nothing listens: no answer to anything, so the order stays unknown.
    PaySettings s = settings({1, 100, 1});
    // Port 1 on loopback, where nothing listens in this setup.
    s.alipay.gateway = QStringLiteral("http://127.0.0.1:1/gateway.do");
    s.wechat.gateway = QStringLiteral("http://127.0.0.1:1");
    for (const Wallet wallet : {Wallet::Alipay, Wallet::WeChat}) {
        const PayResult r = collect(s, request(wallet, QStringLiteral("0000")));
        EXPECT_EQ(r.status, PayStatus::NotPaid);
        // Unlike the table rows, which report 已撤销订单, here the message must say the cancel did not
        // go through.
        EXPECT_TRUE(r.message.contains(QStringLiteral("撤销订单未成功"))) << r.message.toStdString();
    }
}
