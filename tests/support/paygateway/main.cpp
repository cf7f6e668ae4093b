// A local stand-in for the two wallets' gateways, for the payment tests. It listens on 127.0.0.1
// (port 0: a free one, printed on the first line of stdout), checks every request's signature as
// the real gateways do, and behaves by the last four digits of the payment code:
//   0000 paid at once            1111 refused (a code no longer valid)
//   2222 waiting, paid at the second query
//   3333 waiting until cancelled  4444 the pay request hangs, then waiting until cancelled
//   5555 answers "paid" with a signature that does not check
//   6666 answers "paid", properly signed, but for one fen (not the order's amount)
// GET /__calls lists every request it got: wallet, method, order number, whether its signature
// checked. Arguments: the shop's public key file (Alipay requests), the private key file the
// answers are signed with (standing in for Alipay's), the WeChat merchant key.

#include "devices/paysign.h"
#include "devices/wechatpay.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <httplib.h>
#include <map>
#include <mutex>

using namespace vs::devices::pay;

namespace {

// A paid order stays Paid until a cancel or reverse, and any cancel or reverse leaves it Closed,
// whatever state it was in before.
enum class State { Waiting, Paid, Closed };

// There is one Order per wallet and order number. A second pay request for the same number
// replaces it, which also resets its query count.
struct Order {
    QString scenario; // the code's last four digits
    QString amount;   // Alipay total_amount or WeChat total_fee, as sent
    QString tradeNo;
    State state = State::Waiting;
    // Counts the trade.query and orderquery calls; scenario 2222 turns Paid on the second one.
    int queries = 0;
};

// Every request is recorded, including those whose signature failed, before the gateway picks its
// answer.
struct Call {
    QString wallet, method, outTradeNo;
    bool signatureOk = false;
};

// httplib serves requests on several threads, so the orders, the calls, the trade counter and the
// released flag are read and written only under mutex_.
class Gateway {
public:
    Gateway(RsaKey appKey, RsaKey platformKey, QString wechatKey)
        : appKey_(std::move(appKey)), platformKey_(std::move(platformKey)), wechatKey_(std::move(wechatKey)) {
    }

    // Alipay has one endpoint and picks the operation from the method form field, while WeChat
    // picks it from the path.
    void routes(httplib::Server& server) {
        server.Post("/gateway.do", [this](const httplib::Request& q, httplib::Response& r) { alipay(q, r); });
        server.Post("/pay/micropay",
                    [this](const httplib::Request& q, httplib::Response& r) { wechat(q, r, "micropay"); });
        server.Post("/pay/orderquery",
                    [this](const httplib::Request& q, httplib::Response& r) { wechat(q, r, "orderquery"); });
        server.Post("/secapi/pay/reverse",
                    [this](const httplib::Request& q, httplib::Response& r) { wechat(q, r, "reverse"); });
        server.Get("/__calls", [this](const httplib::Request&, httplib::Response& r) { listCalls(r); });
    }

    // Lets the hanging requests go when the server stops.
    void release() {
        // The flag is set under the lock so that hang's predicate cannot miss it between its check
        // and its wait.
        std::lock_guard lock(mutex_);
        released_ = true;
        hangEnd_.notify_all();
    }

private:
    void record(const QString& wallet, const QString& method, const QString& outTradeNo, bool ok) {
        std::lock_guard lock(mutex_);
        calls_.push_back({wallet, method, outTradeNo, ok});
    }

    void listCalls(httplib::Response& r) {
        std::lock_guard lock(mutex_);
        QJsonArray list;
        for (const Call& c : calls_)
            list.append(QJsonObject{{QStringLiteral("wallet"), c.wallet},
                                    {QStringLiteral("method"), c.method},
                                    {QStringLiteral("out_trade_no"), c.outTradeNo},
                                    {QStringLiteral("signature_ok"), c.signatureOk}});
        r.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    }

    // Holds a pay request well past any client's read timeout.
    void hang() {
        std::unique_lock lock(mutex_);
        // The wait returns after 30 s or once release has run, and spurious wakeups are covered by
        // the predicate. While it waits the lock is free, so other requests, such as a query or
        // cancel for the hanging order, carry on.
        hangEnd_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    }

    QString nextTradeNo() {
        std::lock_guard lock(mutex_);
        // The counter is padded to six digits, so the first trade number ends in 000001; numbers
        // are unique only within one run of the program.
        return QStringLiteral("2026121422001400%1").arg(++tradeCounter_, 6, 10, QLatin1Char('0'));
    }

    // ---- Alipay ----

    void alipay(const httplib::Request& q, httplib::Response& r) {
        // The fields come from the request's parameters as httplib parses them, form body
        // included; a repeated name keeps its last value.
        Params p;
        for (const auto& [name, value] : q.params)
            p[QString::fromStdString(name)] = QString::fromStdString(value);
        const QString method = p[QStringLiteral("method")];
        const QJsonObject biz = QJsonDocument::fromJson(p[QStringLiteral("biz_content")].toUtf8()).object();
        const QString orderNo = biz.value(QLatin1String("out_trade_no")).toString();
        // The request passes only if sign_type is RSA2 and sign verifies, under the app public
        // key, against signContent of every field but sign.
        const bool ok =
            p[QStringLiteral("sign_type")] == QLatin1String("RSA2") &&
            appKey_.verify(signContent(p, {QStringLiteral("sign")}), p[QStringLiteral("sign")].toLatin1());
        record(QStringLiteral("alipay"), method, orderNo, ok);
        // For example, "alipay.trade.pay" gives the response key "alipay_trade_pay_response".
        const QByteArray responseName = method.toLatin1().replace('.', '_') + "_response";
        // The refusal of a bad signature is itself properly signed, so the client can read it as a
        // genuine answer.
        if (!ok) {
            answerAlipay(
                r, responseName,
                {{"code", "40002"},
                 {"msg", "Invalid Arguments"},
                 {"sub_code", "isv.invalid-signature"},
                 {"sub_msg", QStringLiteral("验签出错，建议检查签名字符串或签名私钥与应用公钥是否匹配")}},
                false);
            return;
        }
        if (method == QLatin1String("alipay.trade.pay"))
            alipayPay(r, responseName, biz);
        else if (method == QLatin1String("alipay.trade.query"))
            alipayQuery(r, responseName, orderNo);
        else if (method == QLatin1String("alipay.trade.cancel"))
            alipayCancel(r, responseName, orderNo);
        else
            answerAlipay(r, responseName,
                         {{"code", "40004"}, {"msg", "Business Failed"}, {"sub_code", "isv.invalid-method"}},
                         false);
    }

    void alipayPay(httplib::Response& r, const QByteArray& name, const QJsonObject& biz) {
        const QString orderNo = biz.value(QLatin1String("out_trade_no")).toString();
        // The scenario is the last four characters of auth_code; right(4) returns the whole code
        // if it is shorter than four.
        const QString scenario = biz.value(QLatin1String("auth_code")).toString().right(4);
        const QString amount = biz.value(QLatin1String("total_amount")).toString();
        // No order is stored for 1111, so a later query for that order number gets
        // TRADE_NOT_EXIST.
        if (scenario == QLatin1String("1111")) {
            answerAlipay(
                r, name,
                {{"code", "40004"},
                 {"msg", "Business Failed"},
                 {"sub_code", "ACQ.PAYMENT_AUTH_CODE_INVALID"},
                 {"sub_msg", QStringLiteral("支付失败，获取顾客账户信息失败，请顾客刷新付款码后重新收款")}},
                false);
            return;
        }
        // The order is stored before the 4444 hang, so a query or cancel sent while the pay
        // request hangs already finds it waiting.
        const Order o = open(QStringLiteral("alipay"), orderNo, scenario, amount);
        if (scenario == QLatin1String("4444")) hang();
        // The Paid state comes from the copy made at open, so an order cancelled during a hang
        // still answers as it was opened.
        if (o.state == State::Paid) {
            answerAlipay(r, name, alipayPaid(orderNo, o), scenario == QLatin1String("5555"));
            return;
        }
        // Scenarios 2222, 3333 and 4444 get code 10003 here, meaning the payment is still in
        // process.
        answerAlipay(r, name,
                     {{"code", "10003"},
                      {"msg", " order success pay inprocess"},
                      {"out_trade_no", orderNo},
                      {"total_amount", amount}},
                     false);
    }

    void alipayQuery(httplib::Response& r, const QByteArray& name, const QString& orderNo) {
        // Each query counts as one query, even one that ends up reporting a closed order.
        const std::optional<Order> o = queried(QStringLiteral("alipay"), orderNo);
        if (!o) {
            answerAlipay(r, name,
                         {{"code", "40004"},
                          {"msg", "Business Failed"},
                          {"sub_code", "ACQ.TRADE_NOT_EXIST"},
                          {"sub_msg", QStringLiteral("交易不存在")}},
                         false);
            return;
        }
        if (o->state == State::Paid) {
            QJsonObject fields = alipayPaid(orderNo, *o);
            fields.insert(QStringLiteral("trade_status"), QStringLiteral("TRADE_SUCCESS"));
            // Scenario 5555 keeps its broken signature on queries as well as on the pay answer.
            answerAlipay(r, name, fields, o->scenario == QLatin1String("5555"));
            return;
        }
        answerAlipay(r, name,
                     {{"code", "10000"},
                      {"msg", "Success"},
                      {"out_trade_no", orderNo},
                      {"total_amount", o->amount},
                      {"trade_status", o->state == State::Waiting ? "WAIT_BUYER_PAY" : "TRADE_CLOSED"}},
                     false);
    }

    void alipayCancel(httplib::Response& r, const QByteArray& name, const QString& orderNo) {
        // Cancelling an unknown order gives nullopt, which is not Paid, so the action reads
        // "close"; only a paid order reports "refund".
        const std::optional<State> before = close(QStringLiteral("alipay"), orderNo);
        answerAlipay(r, name,
                     {{"code", "10000"},
                      {"msg", "Success"},
                      {"out_trade_no", orderNo},
                      {"retry_flag", "N"},
                      {"action", before == State::Paid ? "refund" : "close"}},
                     false);
    }

    static QJsonObject alipayPaid(const QString& orderNo, const Order& o) {
        // Scenario 6666 reports 0.01 whatever amount the order was opened with.
        const QString amount = o.scenario == QLatin1String("6666") ? QStringLiteral("0.01") : o.amount;
        return {{"code", "10000"},       {"msg", "Success"},       {"out_trade_no", orderNo},
                {"trade_no", o.tradeNo}, {"total_amount", amount}, {"buyer_logon_id", "159****5620"}};
    }

    // The answer as Alipay gives it: the response object, then the signature of its exact text.
    void answerAlipay(httplib::Response& r, const QByteArray& name, const QJsonObject& fields,
                      bool brokenSign) {
        // The signature covers the exact compact text of the inner object. The body is joined by
        // hand so that this text appears in it byte for byte. With brokenSign, a trailing space is
        // signed instead, so the signature does not match the text sent.
        const QByteArray inner = QJsonDocument(fields).toJson(QJsonDocument::Compact);
        const QByteArray sign = platformKey_.sign(brokenSign ? inner + ' ' : inner);
        const QByteArray body = "{\"" + name + "\":" + inner + ",\"sign\":\"" + sign + "\"}";
        r.set_content(body.toStdString(), "text/html;charset=utf-8");
    }

    // ---- WeChat Pay ----

    void wechat(const httplib::Request& q, httplib::Response& r, const char* method) {
        // XML that does not parse gives empty fields, so the order number is empty and the
        // signature check fails.
        const std::optional<Params> fields = parseWechatXml(QByteArray::fromStdString(q.body));
        Params p = fields.value_or(Params{});
        const QString orderNo = p[QStringLiteral("out_trade_no")];
        // Besides a matching HMAC-SHA256 signature under the merchant key, sign_type must say
        // HMAC-SHA256.
        const bool ok = fields && p[QStringLiteral("sign_type")] == QLatin1String("HMAC-SHA256") &&
                        sameSignature(p[QStringLiteral("sign")].toLatin1(), wechatSign(p, wechatKey_));
        record(QStringLiteral("wechat"), QString::fromLatin1(method), orderNo, ok);
        // A bad signature gets only return_code FAIL and a message, with no sign field.
        if (!ok) {
            r.set_content(wechatXml({{QStringLiteral("return_code"), QStringLiteral("FAIL")},
                                     {QStringLiteral("return_msg"), QStringLiteral("签名错误")}})
                              .toStdString(),
                          "text/xml");
            return;
        }
        // Every signed answer starts from these fields and echoes appid, mch_id and out_trade_no
        // from the request; each branch below adds result_code.
        Params a{{QStringLiteral("return_code"), QStringLiteral("SUCCESS")},
                 {QStringLiteral("return_msg"), QStringLiteral("OK")},
                 {QStringLiteral("appid"), p[QStringLiteral("appid")]},
                 {QStringLiteral("mch_id"), p[QStringLiteral("mch_id")]},
                 {QStringLiteral("nonce_str"), QStringLiteral("mockmockmockmockmockmockmock0000")},
                 {QStringLiteral("out_trade_no"), orderNo}};
        bool brokenSign = false;
        const std::string m = method;
        if (m == "micropay") {
            const QString scenario = p[QStringLiteral("auth_code")].right(4);
            // As with Alipay, no order is stored for 1111.
            if (scenario == QLatin1String("1111")) {
                failed(a, "AUTHCODEEXPIRE", QStringLiteral("二维码已过期，请用户在微信上刷新后再试"));
            } else {
                const Order o =
                    open(QStringLiteral("wechat"), orderNo, scenario, p[QStringLiteral("total_fee")]);
                if (scenario == QLatin1String("4444")) hang();
                if (o.state == State::Paid) {
                    wechatPaid(a, o);
                    brokenSign = scenario == QLatin1String("5555");
                } else {
                    // Scenarios 2222, 3333 and 4444 answer USERPAYING from micropay.
                    failed(a, "USERPAYING", QStringLiteral("需要用户输入支付密码"));
                }
            }
        } else if (m == "orderquery") {
            const std::optional<Order> o = queried(QStringLiteral("wechat"), orderNo);
            if (!o) {
                failed(a, "ORDERNOTEXIST", QStringLiteral("此交易订单号不存在"));
            } else {
                a[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
                if (o->state == State::Paid) {
                    wechatPaid(a, *o);
                    a[QStringLiteral("trade_state")] = QStringLiteral("SUCCESS");
                    brokenSign = o->scenario == QLatin1String("5555");
                } else {
                    // A closed order reads REVOKED.
                    a[QStringLiteral("trade_state")] =
                        o->state == State::Waiting ? QStringLiteral("USERPAYING") : QStringLiteral("REVOKED");
                }
            }
        } else {
            // Reverse closes the order if it exists and ignores an unknown order number; either
            // way it answers SUCCESS with recall N.
            close(QStringLiteral("wechat"), orderNo);
            a[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
            a[QStringLiteral("recall")] = QStringLiteral("N");
        }
        // The signature is worked out over every field already set, sign excluded since it is not
        // there yet. The broken form signs with the key plus 'x'.
        a[QStringLiteral("sign")] =
            QString::fromLatin1(wechatSign(a, brokenSign ? wechatKey_ + u'x' : wechatKey_));
        r.set_content(wechatXml(a).toStdString(), "text/xml");
    }

    static void failed(Params& a, const char* code, const QString& description) {
        a[QStringLiteral("result_code")] = QStringLiteral("FAIL");
        a[QStringLiteral("err_code")] = QString::fromLatin1(code);
        a[QStringLiteral("err_code_des")] = description;
    }

    static void wechatPaid(Params& a, const Order& o) {
        a[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
        a[QStringLiteral("transaction_id")] = o.tradeNo;
        // total_fee is echoed in fen as sent, except for 6666, which reports 1.
        a[QStringLiteral("total_fee")] = o.scenario == QLatin1String("6666") ? QStringLiteral("1") : o.amount;
        a[QStringLiteral("trade_type")] = QStringLiteral("MICROPAY");
    }

    // ---- orders ----

    Order open(const QString& wallet, const QString& orderNo, const QString& scenario,
               const QString& amount) {
        Order o;
        o.scenario = scenario;
        o.amount = amount;
        o.tradeNo = nextTradeNo();
        // Every scenario except 2222, 3333 and 4444 is paid at once, including 0000, 5555, 6666
        // and any digits not listed.
        const bool atOnce = scenario != QLatin1String("2222") && scenario != QLatin1String("3333") &&
                            scenario != QLatin1String("4444");
        o.state = atOnce ? State::Paid : State::Waiting;
        // The lock is taken only after nextTradeNo, which locks mutex_ itself; std::mutex is not
        // recursive.
        std::lock_guard lock(mutex_);
        // The key joins wallet and order number, so the same number used in both wallets makes two
        // separate orders.
        orders_[wallet + u'/' + orderNo] = o;
        return o;
    }

    std::optional<Order> queried(const QString& wallet, const QString& orderNo) {
        std::lock_guard lock(mutex_);
        const auto it = orders_.find(wallet + u'/' + orderNo);
        if (it == orders_.end()) return std::nullopt;
        Order& o = it->second;
        ++o.queries;
        // For 2222, the first query sets queries to 1 and stays waiting; the second sets it to 2
        // and turns the order Paid.
        if (o.scenario == QLatin1String("2222") && o.state == State::Waiting && o.queries >= 2)
            o.state = State::Paid;
        return o;
    }

    std::optional<State> close(const QString& wallet, const QString& orderNo) {
        std::lock_guard lock(mutex_);
        const auto it = orders_.find(wallet + u'/' + orderNo);
        if (it == orders_.end()) return std::nullopt;
        const State before = it->second.state;
        it->second.state = State::Closed;
        return before;
    }

    const RsaKey appKey_;
    const RsaKey platformKey_;
    const QString wechatKey_;
    std::mutex mutex_;
    std::condition_variable hangEnd_;
    bool released_ = false;
    std::map<QString, Order> orders_;
    std::vector<Call> calls_;
    int tradeCounter_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Wrong arguments exit with status 2 after printing the usage line.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s APP_PUBLIC_KEY.pem PLATFORM_PRIVATE_KEY.pem WECHAT_KEY\n", argv[0]);
        return 2;
    }
    RsaKey appKey = RsaKey::publicKeyFile(QString::fromLocal8Bit(argv[1]));
    RsaKey platformKey = RsaKey::privateKeyFile(QString::fromLocal8Bit(argv[2]));
    if (appKey.isNull() || platformKey.isNull()) {
        std::fprintf(stderr, "cannot read the key files\n");
        return 2;
    }
    Gateway gateway(std::move(appKey), std::move(platformKey), QString::fromLocal8Bit(argv[3]));
    httplib::Server server;
    gateway.routes(server);
    // bind_to_any_port picks a free loopback port and returns it, or a value of 0 or less when it
    // cannot bind.
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    // The port is printed and flushed before listening. Stdout is a pipe, and without the flush
    // the parent would wait for a line still sitting in the buffer.
    std::printf("%d\n", port);
    std::fflush(stdout);
    // listen_after_bind blocks until the server stops; only then are any hanging requests let go.
    const bool ok = server.listen_after_bind();
    gateway.release();
    return ok ? 0 : 1;
}
