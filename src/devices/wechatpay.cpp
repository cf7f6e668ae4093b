/*
 * Drives one WeChat Pay payment-code payment through the gateway's v2 XML API. collectWeChat
 * checks the settings and hands follow a WeChatCalls, whose pay, query and cancel steps each send
 * one signed request through call and turn the answer into a Step. Every request carries the same
 * order number, so pay, query and reverse all refer to one order. WeChatCalls holds the settings
 * and request by reference, so it must not outlive them.
 */
#include "devices/wechatpay.h"

#include "devices/payflow.h"
#include "devices/payhttp.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

namespace vs::devices::pay {

namespace {

// These paths are appended to the gateway address after its trailing slashes are removed.
const QString kPayPath = QStringLiteral("/pay/micropay");
const QString kQueryPath = QStringLiteral("/pay/orderquery");
// Only this path is sent with the merchant's client certificate and key.
const QString kReversePath = QStringLiteral("/secapi/pay/reverse");
const QString kSuccess = QStringLiteral("SUCCESS");

// Four random 32-bit words give 16 bytes, which become 32 lowercase hex characters; common() asks
// for a new one on each request.
QString nonce() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

// The counter's own IPv4 address, as the gateway wants the terminal's address.
QString terminalAddress() {
    // The loopback address is kept when getifaddrs fails or no interface qualifies.
    QString found = QStringLiteral("127.0.0.1");
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    // The first interface in list order that is up, not loopback and IPv4 wins.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK) ||
            !(a->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text)) {
            found = QString::fromLatin1(text);
            break;
        }
    }
    // Reached on both loop exits; the early return above happens before any list was allocated.
    freeifaddrs(list);
    return found;
}

// arrived is set only for an HTTP 200 answer whose body parses; trusted is set only when its sign
// field matches the signature recomputed from the received fields.
struct Answer {
    bool arrived = false; // an XML answer came back
    bool trusted = false; // signed by the merchant key
    Params fields;

    // An absent field reads as an empty string, so ok() is false for it.
    QString text(const char* name) const {
        const auto it = fields.find(QString::fromLatin1(name));
        return it == fields.end() ? QString() : it->second;
    }
    bool ok(const char* name) const { return text(name) == kSuccess; }
};

class WeChatCalls final : public GatewayCalls {
public:
    WeChatCalls(const PaySettings& settings, const PayRequest& request, qint64 fen)
        : settings_(settings), request_(request), fen_(fen) {}

    Step pay() override {
        Params p = common();
        p[QStringLiteral("body")] = settings_.wechat.body;
        p[QStringLiteral("total_fee")] = QString::number(fen_);
        p[QStringLiteral("spbill_create_ip")] = terminalAddress();
        p[QStringLiteral("auth_code")] = request_.authCode.trimmed();
        const Answer a = call(kPayPath, std::move(p));
        if (!a.arrived) return {Outcome::Unknown};
        // A refused call (bad signature, a missing field) is unsigned and made no order.
        if (a.text("return_code") == QLatin1String("FAIL")) return {Outcome::Declined, a.text("return_msg")};
        if (!a.ok("return_code")) return {Outcome::Unknown};
        if (!a.trusted) return {Outcome::Untrusted};
        // Even a signed success must name this order and amount.
        if (a.ok("result_code")) return paidIfOurs(a);
        const QString err = a.text("err_code");
        if (err == QLatin1String("USERPAYING")) return {Outcome::Waiting};
        // These codes leave the order's state open, so the step is Unknown rather than Declined.
        if (err == QLatin1String("SYSTEMERROR") || err == QLatin1String("BANKERROR"))
            return {Outcome::Unknown};
        const QString des = a.text("err_code_des");
        // Any other error code declines the payment, with the gateway's description or else the
        // bare code.
        return {Outcome::Declined, des.isEmpty() ? err : des};
    }

    Step query() override {
        const Answer a = call(kQueryPath, common());
        // Unlike pay, a refused query is Unknown, not Declined.
        if (!a.arrived || !a.ok("return_code")) return {Outcome::Unknown};
        if (!a.trusted) return {Outcome::Untrusted};
        if (!a.ok("result_code")) return {Outcome::Unknown};
        const QString state = a.text("trade_state");
        if (state == kSuccess) return paidIfOurs(a);
        if (state == QLatin1String("USERPAYING") || state == QLatin1String("NOTPAY"))
            return {Outcome::Waiting};
        // These states end the order, so it is declined, with a fixed text when the gateway gives
        // no description.
        if (state == QLatin1String("PAYERROR") || state == QLatin1String("CLOSED") ||
            state == QLatin1String("REVOKED") || state == QLatin1String("REFUND")) {
            const QString desc = a.text("trade_state_desc");
            return {Outcome::Declined, desc.isEmpty() ? QStringLiteral("交易已关闭") : desc};
        }
        return {Outcome::Unknown};
    }

    Step cancel() override {
        const Answer a = call(kReversePath, common());
        if (!a.arrived || !a.ok("return_code") || !a.trusted) return {Outcome::Unknown};
        // Only a signed SUCCESS reversal becomes Declined; any other reversal result is Unknown
        // with the Step's fourth member set.
        if (!a.ok("result_code")) return {Outcome::Unknown, {}, {}, true};
        Step s{Outcome::Declined};
        // retry is set only when the gateway answers recall Y.
        s.retry = a.text("recall") == QLatin1String("Y");
        return s;
    }

private:
    Params common() const {
        return {{QStringLiteral("appid"), settings_.wechat.appId},
                {QStringLiteral("mch_id"), settings_.wechat.mchId},
                {QStringLiteral("nonce_str"), nonce()},
                {QStringLiteral("out_trade_no"), request_.orderNo},
                {QStringLiteral("sign_type"), QStringLiteral("HMAC-SHA256")}};
    }

    // Paid needs the answer's out_trade_no to equal ours and total_fee to be exactly fen as
    // decimal text; for fen 1250 the answer must say "1250". A mismatch is Untrusted even with a
    // valid signature.
    Step paidIfOurs(const Answer& a) const {
        if (a.text("out_trade_no") != request_.orderNo || a.text("total_fee") != QString::number(fen_))
            return {Outcome::Untrusted};
        return {Outcome::Paid, {}, a.text("transaction_id")};
    }

    Answer call(const QString& path, Params p) const {
        // The signature is computed before sign is inserted, over the other fields only.
        p[QStringLiteral("sign")] = QString::fromLatin1(wechatSign(p, settings_.wechat.key));
        QString url = settings_.wechat.gateway;
        while (url.endsWith(u'/'))
            url.chop(1);
        HttpPost request{url + path, wechatXml(p), QByteArrayLiteral("text/xml;charset=utf-8"),
                         settings_.httpTimeoutSeconds};
        if (path == kReversePath) {
            request.clientCertFile = settings_.wechat.certFile;
            request.clientKeyFile = settings_.wechat.certKeyFile;
        }
        const HttpAnswer http = post(request);
        Answer a;
        // No answer, a non-200 status or a body that is not the gateway's XML all leave arrived
        // false.
        if (!http.answered || http.status != 200) return a;
        std::optional<Params> fields = parseWechatXml(http.body);
        if (!fields) return a;
        a.arrived = true;
        a.fields = std::move(*fields);
        const QString sign = a.text("sign");
        a.trusted = sameSignature(sign.toLatin1(), wechatSign(a.fields, settings_.wechat.key));
        return a;
    }

    const PaySettings& settings_;
    const PayRequest& request_;
    const qint64 fen_;
};

} // namespace

// Fields are written in Params iteration order, with tag names as given. A value containing "]]>"
// is split across two CDATA sections, so "a]]>b" becomes "a]]]]><![CDATA[>b" and reads back whole.
QByteArray wechatXml(const Params& params) {
    QByteArray out = "<xml>";
    for (const auto& [name, value] : params) {
        const QByteArray tag = name.toUtf8();
        QByteArray text = value.toUtf8();
        text.replace("]]>", "]]]]><![CDATA[>");
        out += '<' + tag + "><![CDATA[" + text + "]]></" + tag + '>';
    }
    return out + "</xml>";
}

// The root element must be xml. Each child element's text becomes one field, with nested elements
// skipped and a repeated name keeping its last value. Any XML error makes the whole result
// nothing.
std::optional<Params> parseWechatXml(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("xml")) return std::nullopt;
    Params fields;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        fields[name] = reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    if (reader.hasError()) return std::nullopt;
    return fields;
}

// The checks run in order (enabled, then appid, mch_id and key set, then an allowed gateway), and
// the first that fails returns notPaid before any request is sent.
PayResult collectWeChat(const PaySettings& settings, const PayRequest& request, qint64 fen,
                        const std::atomic_bool* stop) {
    if (!settings.wechat.on) return notPaid(QStringLiteral("微信支付功能未启用"));
    if (settings.wechat.appId.isEmpty() || settings.wechat.mchId.isEmpty() || settings.wechat.key.isEmpty())
        return notPaid(QStringLiteral("微信支付的公众号ID、商户号或密钥未设置"));
    if (!allowedGateway(settings.wechat.gateway))
        return notPaid(QStringLiteral("微信支付网关地址不安全或不正确，已拒绝发送"));
    WeChatCalls calls(settings, request, fen);
    return follow(calls, settings, stop);
}

} // namespace vs::devices::pay
