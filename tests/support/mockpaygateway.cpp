/*
 * Starts the mock pay gateway program as a child process and learns its port from the first line
 * it prints on stdout. The gateway URLs, the settings writer and the call reader all build on that
 * port, so the constructor must have succeeded before any of them is used. The destructor kills
 * the child and waits for it to end. Each step of start-up throws std::runtime_error when it
 * fails, so a broken gateway stops the test early instead of making it hang.
 */
#include "mockpaygateway.h"

#include "common/inifile.h"
#include "devices/onlinepay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <httplib.h>
#include <stdexcept>
#include <sys/prctl.h>

namespace vs::test {

QString payFixture(const QString& name) {
    return QStringLiteral(VS_PAY_FIXTURES_DIR "/") + name;
}

MockPayGateway::MockPayGateway(QString appPublicKey, QString wechatKey)
    : process_(std::make_unique<QProcess>()) {
    // On Linux the child gets SIGTERM when the test process dies, so a crashed test does not leave
    // the gateway running.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The child's stderr goes straight to the test's own output, which shows its usage and
    // key-file errors, while stdout stays free for the port line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral(VS_PAYGATEWAY_EXE),
                    {appPublicKey, payFixture(QStringLiteral("platform_private.pem")), wechatKey});
    if (!process_->waitForStarted(10000)) throw std::runtime_error("the mock pay gateway did not start");
    // A read may deliver only part of a line, so the loop waits until a whole line is there; each
    // wait is bounded at 30 s.
    while (!process_->canReadLine()) {
        if (!process_->waitForReadyRead(30000))
            throw std::runtime_error("the mock pay gateway did not come up");
    }
    // A line such as "40123\n" gives 40123; anything that is not a number gives 0, which the next
    // check rejects.
    port_ = process_->readLine().trimmed().toInt();
    if (port_ <= 0) throw std::runtime_error("the mock pay gateway gave no port");
}

MockPayGateway::~MockPayGateway() {
    process_->kill();
    process_->waitForFinished();
}

QString MockPayGateway::alipayGateway() const {
    return QStringLiteral("http://127.0.0.1:%1/gateway.do").arg(port_);
}

QString MockPayGateway::wechatGateway() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

// The app id, merchant id and WeChat key go through scramble before they are written, while the
// key files are stored as plain fixture paths. The three timing values are written under their own
// keys, in the units their names give.
void MockPayGateway::writeSettings(const QString& iniPath, const Timing& timing) const {
    using namespace devices::pay;
    IniFile ini(iniPath);
    const QString& s = keys::section;
    ini.writeBool(s, keys::zfb, true);
    ini.writeString(s, keys::zfbAppId, scramble(QStringLiteral("2021000000000001")));
    ini.writeString(s, keys::zfbSubject, kDefaultSubject);
    ini.writeString(s, keys::zfbPrivate, payFixture(QStringLiteral("app_private.pem")));
    ini.writeString(s, keys::zfbPublic, payFixture(QStringLiteral("platform_public.pem")));
    ini.writeString(s, keys::zfbGateway, alipayGateway());
    ini.writeBool(s, keys::wx, true);
    ini.writeString(s, keys::wxAppId, scramble(QStringLiteral("wx2421b1c4370ec43b")));
    ini.writeString(s, keys::wxMchId, scramble(QStringLiteral("10000100")));
    ini.writeString(s, keys::wxBody, kDefaultSubject);
    ini.writeString(s, keys::wxKey, scramble(kMockWeChatKey));
    ini.writeString(s, keys::wxGateway, wechatGateway());
    ini.writeInteger(s, keys::queryLimit, timing.queryLimitSeconds);
    ini.writeInteger(s, keys::queryInterval, timing.queryIntervalMs);
    ini.writeInteger(s, keys::httpTimeout, timing.httpTimeoutSeconds);
}

// Each call opens a fresh connection to GET /__calls. A missing or non-200 answer throws; a
// missing field in an entry reads as empty text or false.
std::vector<MockPayGateway::Call> MockPayGateway::calls() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    const httplib::Result r = client.Get("/__calls");
    if (!r || r->status != 200) throw std::runtime_error("the mock pay gateway did not list its calls");
    std::vector<Call> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).array()) {
        const QJsonObject o = v.toObject();
        out.push_back({o.value(QLatin1String("wallet")).toString(),
                       o.value(QLatin1String("method")).toString(),
                       o.value(QLatin1String("out_trade_no")).toString(),
                       o.value(QLatin1String("signature_ok")).toBool()});
    }
    return out;
}

} // namespace vs::test
