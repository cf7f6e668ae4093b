/*
 * Runs an Alipay barcode payment as the three gateway steps pay, query and cancel, which
 * AlipayCalls supplies and follow drives until an outcome or the stop flag. Each step goes through
 * call: the shared parameters plus the step's biz_content are signed with the shop key over every
 * parameter except sign, posted as a form, and the answer's "<method>_response" member is cut out
 * of the body as raw bytes by JsonSpans. Those bytes are checked against the body's sign with
 * Alipay's key, and only a verified answer is parsed into fields. collectAlipay rejects missing
 * settings, an unaccepted gateway or unreadable keys before any request is sent.
 */
#include "devices/alipay.h"

#include "devices/payflow.h"
#include "devices/payhttp.h"
#include "devices/paysign.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstring>

namespace vs::devices::pay {

namespace {

// call derives the answer's member name from these, e.g. "alipay.trade.pay" gives
// "alipay_trade_pay_response".
const QString kPay = QStringLiteral("alipay.trade.pay");
const QString kQuery = QStringLiteral("alipay.trade.query");
const QString kCancel = QStringLiteral("alipay.trade.cancel");

// A small reader of JSON text that only finds where values begin and end.
class JsonSpans {
public:
    // Keeps a reference to text, so the bytes must outlive the reader; rawJsonMember uses it
    // within one expression.
    explicit JsonSpans(const QByteArray& text) : s_(text) {}

    // Walks only the top-level object and returns the first member whose key bytes equal name,
    // value copied byte for byte. Keys are compared as written, escapes undecoded. An empty
    // object, any syntax it cannot follow, or reaching the closing brace without a match
    // (take(',') then fails) gives nothing.
    std::optional<QByteArray> member(const QByteArray& name) {
        blanks();
        if (!take('{')) return std::nullopt;
        blanks();
        if (take('}')) return std::nullopt;
        for (;;) {
            blanks();
            const qsizetype keyStart = i_;
            if (!string()) return std::nullopt;
            // keyStart is on the opening quote and i_ just past the closing one, so two bytes are
            // dropped: for "\"ab\"" keyStart 0 and i_ 4 give mid(1, 2), that is ab.
            const QByteArray key = s_.mid(keyStart + 1, i_ - keyStart - 2);
            blanks();
            if (!take(':')) return std::nullopt;
            blanks();
            const qsizetype valueStart = i_;
            if (!value()) return std::nullopt;
            if (key == name) return s_.mid(valueStart, i_ - valueStart);
            blanks();
            if (!take(',')) return std::nullopt;
        }
    }

private:
    bool more() const { return i_ < s_.size(); }

    void blanks() {
        // strchr also matches the terminating NUL, so the explicit test keeps a zero byte in the
        // body from counting as a blank.
        while (more() && std::strchr(" \t\r\n", s_[i_]) && s_[i_] != '\0')
            ++i_;
    }

    bool take(char c) {
        if (!more() || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    // A backslash skips the byte after it so an escaped quote does not end the string; running out
    // of text before the closing quote fails.
    bool string() {
        if (!take('"')) return false;
        while (more()) {
            const char c = s_[i_++];
            if (c == '\\')
                ++i_;
            else if (c == '"')
                return true;
        }
        return false;
    }

    bool value() {
        if (!more()) return false;
        const char first = s_[i_];
        if (first == '"') return string();
        // Counts nesting across both bracket kinds, passing over strings so brackets inside them
        // do not count; the span ends at the bracket that brings depth back to zero, which i_ has
        // already passed and so includes.
        if (first == '{' || first == '[') {
            int depth = 0;
            while (more()) {
                const char c = s_[i_];
                if (c == '"') {
                    if (!string()) return false;
                    continue;
                }
                ++i_;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0) return true;
                }
            }
            return false;
        }
        // Numbers, true, false and null run up to the next delimiter or blank; an empty run fails.
        const qsizetype start = i_;
        while (more() && !std::strchr(",}] \t\r\n", s_[i_]))
            ++i_;
        return i_ > start;
    }

    const QByteArray& s_;
    qsizetype i_ = 0;
};

QByteArray formBody(const Params& params) {
    QByteArray out;
    for (const auto& [name, value] : params) {
        if (!out.isEmpty()) out += '&';
        // Both names and values are percent-encoded, so an '&' or '=' inside a value cannot split
        // the form.
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// One answer of the gateway: its response object, and whether Alipay's signature of it checked.
struct Answer {
    // Set only when the HTTP status was 200 and the response member was found; trusted follows
    // only from a good signature.
    bool arrived = false;
    bool trusted = false;
    QJsonObject fields;

    QString text(const char* name) const { return fields.value(QLatin1String(name)).toString(); }
};

class AlipayCalls final : public GatewayCalls {
public:
    AlipayCalls(const PaySettings& settings, const PayRequest& request, qint64 fen, RsaKey shopKey,
                RsaKey alipayKey)
        : settings_(settings), request_(request), fen_(fen), shopKey_(std::move(shopKey)),
          alipayKey_(std::move(alipayKey)) {}

    // The amount sent is yuanText of the fen given; store_id is added only when the receipt
    // settings name a store.
    Step pay() override {
        QJsonObject biz{{QStringLiteral("out_trade_no"), request_.orderNo},
                        {QStringLiteral("scene"), QStringLiteral("bar_code")},
                        {QStringLiteral("auth_code"), request_.authCode.trimmed()},
                        {QStringLiteral("subject"), settings_.alipay.subject},
                        {QStringLiteral("total_amount"), yuanText(fen_)},
                        {QStringLiteral("operator_id"), request_.operatorName}};
        if (!settings_.receipt.storeId.isEmpty())
            biz.insert(QStringLiteral("store_id"), settings_.receipt.storeId);
        const Answer a = call(kPay, biz);
        if (!a.arrived) return {Outcome::Unknown};
        if (!a.trusted) return {Outcome::Untrusted};
        const QString code = a.text("code");
        const QString subCode = a.text("sub_code");
        // Even a successful code must still match the order number and amount in paidIfOurs before
        // it counts as paid.
        if (code == QLatin1String("10000")) return paidIfOurs(a);
        if (code == QLatin1String("10003")) return {Outcome::Waiting};
        // The gateway's own trouble, or an order number already paid: the query tells.
        if (code == QLatin1String("20000") || subCode == QLatin1String("ACQ.SYSTEM_ERROR") ||
            subCode == QLatin1String("ACQ.TRADE_HAS_SUCCESS"))
            return {Outcome::Unknown};
        // Any other code is a refusal, shown with sub_msg or, when that is empty, msg.
        return {Outcome::Declined, refusal(a)};
    }

    Step query() override {
        const Answer a = call(kQuery, orderOnly());
        if (!a.arrived) return {Outcome::Unknown};
        if (!a.trusted) return {Outcome::Untrusted};
        // A query that fails is left Unknown rather than declined, since the payment may still
        // stand.
        if (a.text("code") != QLatin1String("10000")) return {Outcome::Unknown};
        const QString status = a.text("trade_status");
        if (status == QLatin1String("TRADE_SUCCESS") || status == QLatin1String("TRADE_FINISHED"))
            return paidIfOurs(a);
        if (status == QLatin1String("WAIT_BUYER_PAY")) return {Outcome::Waiting};
        if (status == QLatin1String("TRADE_CLOSED")) return {Outcome::Declined, QStringLiteral("交易已关闭")};
        return {Outcome::Unknown};
    }

    Step cancel() override {
        const Answer a = call(kCancel, orderOnly());
        if (!a.arrived || !a.trusted) return {Outcome::Unknown};
        // A refused cancel stays Unknown with the step's last field set; an accepted one ends the
        // payment as Declined, with retry only when retry_flag is "Y".
        if (a.text("code") != QLatin1String("10000")) return {Outcome::Unknown, {}, {}, true};
        Step s{Outcome::Declined};
        s.retry = a.text("retry_flag") == QLatin1String("Y");
        return s;
    }

private:
    QJsonObject orderOnly() const { return {{QStringLiteral("out_trade_no"), request_.orderNo}}; }

    // Guards against an answer that belongs to another order or amount: a different out_trade_no,
    // an unparsable total_amount, or one whose whole fen differ from fen_ all give Untrusted.
    Step paidIfOurs(const Answer& a) const {
        const auto amount = Currency::parse(a.text("total_amount"));
        if (a.text("out_trade_no") != request_.orderNo || !amount || wholeFen(*amount) != fen_)
            return {Outcome::Untrusted};
        return {Outcome::Paid, {}, a.text("trade_no")};
    }

    static QString refusal(const Answer& a) {
        const QString subMsg = a.text("sub_msg");
        return subMsg.isEmpty() ? a.text("msg") : subMsg;
    }

    // The signature covers every parameter except sign itself, so sign is added only after signing
    // the rest.
    Answer call(const QString& method, const QJsonObject& biz) const {
        Params p{{QStringLiteral("app_id"), settings_.alipay.appId},
                 {QStringLiteral("method"), method},
                 {QStringLiteral("format"), QStringLiteral("JSON")},
                 {QStringLiteral("charset"), QStringLiteral("utf-8")},
                 {QStringLiteral("sign_type"), QStringLiteral("RSA2")},
                 {QStringLiteral("timestamp"), beijingTimestamp(QDateTime::currentDateTimeUtc())},
                 {QStringLiteral("version"), QStringLiteral("1.0")},
                 {QStringLiteral("biz_content"),
                  QString::fromUtf8(QJsonDocument(biz).toJson(QJsonDocument::Compact))}};
        p[QStringLiteral("sign")] =
            QString::fromLatin1(shopKey_.sign(signContent(p, {QStringLiteral("sign")})));
        const HttpAnswer http = post({settings_.alipay.gateway, formBody(p),
                                      QByteArrayLiteral("application/x-www-form-urlencoded;charset=utf-8"),
                                      settings_.httpTimeoutSeconds});
        Answer a;
        // No answer, or a status other than 200, leaves arrived false, which the steps read as
        // Unknown.
        if (!http.answered || http.status != 200) return a;
        const QByteArray responseName = method.toLatin1().replace('.', '_') + "_response";
        const std::optional<QByteArray> raw = rawJsonMember(http.body, responseName);
        if (!raw) return a;
        a.arrived = true;
        // The sign is read from the parsed whole body but checked against the raw member bytes,
        // because re-serialising the JSON could change the bytes Alipay signed.
        const QByteArray sign =
            QJsonDocument::fromJson(http.body).object().value(QLatin1String("sign")).toString().toLatin1();
        a.trusted = alipayKey_.verify(*raw, sign);
        // Untrusted answers leave fields empty, so nothing in them can be read by mistake.
        if (a.trusted) a.fields = QJsonDocument::fromJson(*raw).object();
        return a;
    }

    // Held by reference: the caller's settings and request must outlive the object, which
    // collectAlipay keeps only for the call to follow.
    const PaySettings& settings_;
    const PayRequest& request_;
    const qint64 fen_;
    const RsaKey shopKey_;
    const RsaKey alipayKey_;
};

} // namespace

std::optional<QByteArray> rawJsonMember(const QByteArray& body, const QByteArray& name) {
    return JsonSpans(body).member(name);
}

QString beijingTimestamp(const QDateTime& utc) {
    // toUTC first, so a local time given in is converted before the eight hours are added; 16:30
    // UTC becomes 00:30 of the next day.
    return utc.toUTC().addSecs(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

PayResult collectAlipay(const PaySettings& settings, const PayRequest& request, qint64 fen,
                        const std::atomic_bool* stop) {
    // Each check returns before anything is sent, and the gateway is checked before either key
    // file is read.
    if (!settings.alipay.on) return notPaid(QStringLiteral("支付宝支付功能未启用"));
    if (settings.alipay.appId.isEmpty()) return notPaid(QStringLiteral("支付宝App ID未设置"));
    if (!allowedGateway(settings.alipay.gateway))
        return notPaid(QStringLiteral("支付宝网关地址不安全或不正确，已拒绝发送"));
    RsaKey shopKey = RsaKey::privateKeyFile(settings.alipay.privateKeyFile);
    if (shopKey.isNull()) return notPaid(QStringLiteral("无法读取支付宝私钥文件"));
    RsaKey alipayKey = RsaKey::publicKeyFile(settings.alipay.platformPublicKeyFile);
    if (alipayKey.isNull()) return notPaid(QStringLiteral("无法读取支付宝公钥文件"));
    AlipayCalls calls(settings, request, fen, std::move(shopKey), std::move(alipayKey));
    return follow(calls, settings, stop);
}

} // namespace vs::devices::pay
