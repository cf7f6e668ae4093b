#pragma once
// The local mock of the wallets' gateways (vs_mock_paygateway) for a test: started on a free
// loopback port with the test keys of tests/fixtures/pay, stopped when the object goes away.

#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

namespace vs::test {

// A file of tests/fixtures/pay.
QString payFixture(const QString& name);

// The merchant key the mock checks WeChat requests with.
inline const QString kMockWeChatKey = QStringLiteral("Varnel0test0merchant0key00000032");

class MockPayGateway {
public:
    // appPublicKey: the key the mock checks Alipay requests with (the fixtures' app key).
    explicit MockPayGateway(QString appPublicKey = payFixture(QStringLiteral("app_public.pem")),
                            QString wechatKey = kMockWeChatKey);
    ~MockPayGateway();

    int port() const { return port_; }
    QString alipayGateway() const;
    QString wechatGateway() const;

    struct Timing {
        int queryLimitSeconds = 5;
        int queryIntervalMs = 100;
        int httpTimeoutSeconds = 2;
    };
    // Writes section VarnelPay of the ini file: both wallets on and pointed at this mock, the
    // shop's key files of the fixtures (scrambled ids and key as the settings screen writes them),
    // the timing given.
    void writeSettings(const QString& iniPath, const Timing& timing) const;

    struct Call {
        QString wallet; // "alipay" or "wechat"
        QString method; // alipay.trade.pay …, micropay, orderquery, reverse
        QString outTradeNo;
        bool signatureOk = false;
    };
    // Every request the mock got so far, in order.
    std::vector<Call> calls() const;

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace vs::test
