// The online payment's pieces that need no gateway: the settings scramble and the settings read,
// amounts in fen, the two wallets' signatures against values made independently with openssl,
// the exact text Alipay's answer signature covers, and the payment receipt byte for byte.

#include "devices/alipay.h"
#include "devices/escpos.h"
#include "devices/onlinepay.h"
#include "devices/payflow.h"
#include "devices/payhttp.h"
#include "devices/paysign.h"
#include "devices/wechatpay.h"
#include "goldenfile.h"
#include "mockpaygateway.h"

#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::devices::pay;
using vs::test::payFixture;

namespace {

QByteArray fixtureBytes(const char* name) {
    QFile f(payFixture(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

} // namespace

TEST(PayScramble, RestoresWhatItScrambledAndCutsAt60) {
    const QString sixty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567");
    ASSERT_EQ(sixty.size(), kMaxScrambledLength);
    const struct {
        QString plain;
        QString restored;
    } cases[] = {
        {QStringLiteral("2021000000000001"), QStringLiteral("2021000000000001")},
        {QStringLiteral("wx2421b1c4370ec43b"), QStringLiteral("wx2421b1c4370ec43b")},
        {QStringLiteral("  10000100 "), QStringLiteral("10000100")}, // trimmed first
        {sixty, sixty},
        {sixty + u'8', sixty}, // 61 characters: the 61st is cut
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        const QString stored = scramble(c.plain);
        EXPECT_LE(stored.size(), kMaxScrambledLength);
        if (!c.restored.isEmpty()) {
            EXPECT_NE(stored, c.restored) << "written in clear";
        }
        EXPECT_EQ(scramble(stored), c.restored) << c.plain.toStdString();
    }
}

TEST(PaySettings, ReadsOnlyTheGroupsSwitchedOnAndUnscramblesThroughTheIniFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("SysSetup.ini"));
    const QString wechatKey =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345abcdefghijklmnopqrstuvwxyz6789");
    {
        IniFile ini(path);
        const QString& s = keys::section;
        ini.writeString(s, keys::zfbAppId, scramble(QStringLiteral("2021000000000001")));
        ini.writeString(s, keys::zfbSubject, QStringLiteral("门店消费"));
        ini.writeString(s, keys::zfbPrivate, QStringLiteral("rsa_private_key.pem"));
        ini.writeString(s, keys::zfbPublic, QStringLiteral("/keys/alipay_public.pem"));
        ini.writeString(s, keys::wxAppId, scramble(QStringLiteral("wx2421b1c4370ec43b")));
        ini.writeString(s, keys::wxMchId, scramble(QStringLiteral("10000100")));
        ini.writeString(s, keys::wxKey, scramble(wechatKey));
        ini.writeString(s, keys::mdid, QStringLiteral("S01"));
        ini.writeInteger(s, keys::fs, 2);
        ini.writeInteger(s, keys::queryInterval, 500);
    }
    IniFile ini(path);
    // Everything switched off: nothing of the groups is read.
    PaySettings off = readPaySettings(ini, dir.path());
    EXPECT_FALSE(off.alipay.on);
    EXPECT_TRUE(off.alipay.appId.isEmpty());
    EXPECT_EQ(off.alipay.subject, kDefaultSubject);
    EXPECT_TRUE(off.wechat.key.isEmpty());
    EXPECT_TRUE(off.receipt.storeId.isEmpty());
    EXPECT_EQ(off.receipt.copies, 1);
    EXPECT_EQ(off.queryIntervalMs, 500); // not part of a group
    EXPECT_EQ(off.queryLimitSeconds, 60);

    ini.writeBool(keys::section, keys::zfb, true);
    ini.writeBool(keys::section, keys::wx, true);
    ini.writeBool(keys::section, keys::xp, true);
    const PaySettings on = readPaySettings(ini, dir.path());
    EXPECT_EQ(on.alipay.appId, QStringLiteral("2021000000000001"));
    EXPECT_EQ(on.alipay.subject, QStringLiteral("门店消费"));
    EXPECT_EQ(on.alipay.privateKeyFile, QDir(dir.path()).filePath(QStringLiteral("rsa_private_key.pem")));
    EXPECT_EQ(on.alipay.platformPublicKeyFile, QStringLiteral("/keys/alipay_public.pem"));
    EXPECT_EQ(on.alipay.gateway, kAlipayGateway);
    EXPECT_EQ(on.wechat.appId, QStringLiteral("wx2421b1c4370ec43b"));
    EXPECT_EQ(on.wechat.mchId, QStringLiteral("10000100"));
    EXPECT_EQ(on.wechat.key, wechatKey.left(kMaxScrambledLength));
    EXPECT_EQ(on.wechat.body, kDefaultSubject);
    EXPECT_EQ(on.receipt.storeId, QStringLiteral("S01"));
    EXPECT_EQ(on.receipt.copies, 2);
    EXPECT_EQ(on.receipt.blankLines, 10);
}

TEST(PayAmount, GoesOutInWholeFenOrNotAtAll) {
    const struct {
        const char* amount;
        std::optional<qint64> fen;
        const char* text;
    } cases[] = {
        {"12.34", 1234, "12.34"},     {"0.01", 1, "0.01"},          {"100", 10000, "100.00"},
        {"0.1", 10, "0.10"},          {"0", std::nullopt, ""},      {"-5", std::nullopt, ""},
        {"12.345", std::nullopt, ""}, {"0.0001", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeFen(m(c.amount)), c.fen) << c.amount;
        if (c.fen) {
            EXPECT_EQ(yuanText(*c.fen), QString::fromLatin1(c.text));
        }
    }
}

TEST(PaySignature, AlipayRsa2MatchesOpensslOverTheSortedParameters) {
    const Params params{
        {QStringLiteral("app_id"), QStringLiteral("2021000000000001")},
        {QStringLiteral("method"), QStringLiteral("alipay.trade.pay")},
        {QStringLiteral("format"), QStringLiteral("JSON")},
        {QStringLiteral("charset"), QStringLiteral("utf-8")},
        {QStringLiteral("sign_type"), QStringLiteral("RSA2")},
        {QStringLiteral("timestamp"), QStringLiteral("2026-12-14 09:30:00")},
        {QStringLiteral("version"), QStringLiteral("1.0")},
        {QStringLiteral("notify_url"), QString()},           // empty: left out
        {QStringLiteral("sign"), QStringLiteral("earlier")}, // the signature itself: left out
        {QStringLiteral("biz_content"),
         QStringLiteral(R"({"auth_code":"280000000000000000","out_trade_no":"ZFK20261214093000",)"
                        R"("scene":"bar_code","subject":"澄嵘软件消费","total_amount":"12.34"})")},
    };
    const QByteArray content = signContent(params, {QStringLiteral("sign")});
    ASSERT_EQ(content, fixtureBytes("rsa2_content.txt"));

    // PKCS#1 v1.5 is deterministic: the same key gives openssl's signature, read as PKCS#8 or PKCS#1.
    const QByteArray expected = fixtureBytes("rsa2_signature.txt").trimmed();
    EXPECT_EQ(RsaKey::privateKeyFile(payFixture(QStringLiteral("app_private.pem"))).sign(content), expected);
    EXPECT_EQ(RsaKey::privateKeyFile(payFixture(QStringLiteral("app_private_pkcs1.pem"))).sign(content),
              expected);

    const RsaKey appPublic = RsaKey::publicKeyFile(payFixture(QStringLiteral("app_public.pem")));
    EXPECT_TRUE(appPublic.verify(content, expected));
    EXPECT_FALSE(appPublic.verify(content + ' ', expected));
    EXPECT_FALSE(
        RsaKey::publicKeyFile(payFixture(QStringLiteral("platform_public.pem"))).verify(content, expected));
    EXPECT_FALSE(appPublic.verify(content, "not base64 at all!"));

    // The bare base64 body that the providers' key tools hand out reads as the same key.
    QByteArray bare;
    for (const QByteArray& line : fixtureBytes("app_public.pem").split('\n'))
        if (!line.startsWith("-----")) bare += line;
    EXPECT_TRUE(RsaKey::publicKey(bare).verify(content, expected));

    EXPECT_TRUE(RsaKey::privateKeyFile(payFixture(QStringLiteral("missing.pem"))).isNull());
    EXPECT_TRUE(RsaKey::privateKeyFile(payFixture(QStringLiteral("app_public.pem"))).isNull());
}

TEST(PaySignature, WeChatHmacMatchesOpenssl) {
    // printf '%s' 'appid=…&total_fee=1234&key=KEY' | openssl dgst -sha256 -hmac KEY
    const Params params{
        {QStringLiteral("appid"), QStringLiteral("wx2421b1c4370ec43b")},
        {QStringLiteral("mch_id"), QStringLiteral("10000100")},
        {QStringLiteral("nonce_str"), QStringLiteral("5K8264ILTKCH16CQ2502SI8ZNMTM67VS")},
        {QStringLiteral("body"), QStringLiteral("澄嵘软件消费")},
        {QStringLiteral("out_trade_no"), QStringLiteral("WFK20261214093000")},
        {QStringLiteral("total_fee"), QStringLiteral("1234")},
        {QStringLiteral("spbill_create_ip"), QStringLiteral("192.168.1.20")},
        {QStringLiteral("auth_code"), QStringLiteral("120061098828009406")},
        {QStringLiteral("sign_type"), QStringLiteral("HMAC-SHA256")},
        {QStringLiteral("device_info"), QString()},      // empty: left out
        {QStringLiteral("sign"), QStringLiteral("OLD")}, // left out
    };
    EXPECT_EQ(wechatSign(params, vs::test::kMockWeChatKey),
              QByteArray("DE44EDD2FA809392E5ED1AE308ED91FEC98B9F88C8D9A3FB4797A5D1B1A1841B"));
    EXPECT_NE(wechatSign(params, QStringLiteral("another key")),
              wechatSign(params, vs::test::kMockWeChatKey));
}

TEST(PayAnswers, AlipaySignatureCoversTheResponseTextAsItStands) {
    const struct {
        const char* body;
        const char* name;
        std::optional<QByteArray> raw;
    } cases[] = {
        {R"({"alipay_trade_pay_response":{"code":"10000","msg":"Success"},"sign":"x"})",
         "alipay_trade_pay_response", QByteArray(R"({"code":"10000","msg":"Success"})")},
        // Blanks, braces and escaped quotes inside strings, the signature first, nested values.
        {R"( { "sign" : "a}b" , "alipay_trade_query_response" : { "sub_msg":"x\"}{[" , "list":[1,{"a":2}] } } )",
         "alipay_trade_query_response", QByteArray(R"({ "sub_msg":"x\"}{[" , "list":[1,{"a":2}] })")},
        {R"({"alipay_trade_pay_response":{"code":"10000"}})", "alipay_trade_cancel_response", std::nullopt},
        {R"({"alipay_trade_pay_response":{"code":"10000")", "alipay_trade_pay_response", std::nullopt},
        {R"(["alipay_trade_pay_response"])", "alipay_trade_pay_response", std::nullopt},
        {"", "alipay_trade_pay_response", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawJsonMember(QByteArray(c.body), QByteArray(c.name)), c.raw) << c.body;
}

TEST(PayAnswers, TimestampIsBeijingTime) {
    EXPECT_EQ(beijingTimestamp(QDateTime(QDate(2026, 12, 14), QTime(17, 30, 5), QTimeZone::utc())),
              QStringLiteral("2026-12-15 01:30:05"));
}

TEST(PayAnswers, WeChatXmlRoundTrip) {
    const Params p{{QStringLiteral("body"), QStringLiteral("澄嵘软件消费 <a&b> ]]> end")},
                   {QStringLiteral("total_fee"), QStringLiteral("1234")}};
    EXPECT_EQ(parseWechatXml(wechatXml(p)), p);
    EXPECT_FALSE(parseWechatXml("<html>busy</html>").has_value());
    EXPECT_FALSE(parseWechatXml("<xml><a>1</b></xml>").has_value());
}

TEST(PayGatewayAddress, HttpsAnywherePlainHttpOnlyToThisMachine) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://openapi.alipay.com/gateway.do", true},
        {"https://api.mch.weixin.qq.com", true},
        {"http://127.0.0.1:8080/gateway.do", true},
        {"http://127.5.6.7", true},
        {"http://[::1]:9000", true},
        {"http://localhost:9000", true},
        {"http://192.0.2.1/gateway.do", false},
        {"http://openapi.alipay.com/gateway.do", false},
        {"http://127.0.0.1.example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"https://user:secret@openapi.alipay.com/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowedGateway(QString::fromLatin1(c.url)), c.allowed) << c.url;
}

namespace {

PayRequest paidRequest(Wallet wallet) {
    PayRequest r;
    r.wallet = wallet;
    r.authCode = QStringLiteral("280000000000000000");
    r.orderNo =
        wallet == Wallet::Alipay ? QStringLiteral("ZFK20261214093000") : QStringLiteral("WFK20261214093000");
    r.operatorName = QStringLiteral("张三");
    r.amount = m("12.34");
    return r;
}

PayResult paidResult() {
    PayResult r;
    r.status = PayStatus::Paid;
    r.tradeNo = QStringLiteral("2026121422001400000001");
    r.paidAt = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 12));
    return r;
}

ReceiptSettings receiptSettings() {
    ReceiptSettings s;
    s.on = true;
    s.storeId = QStringLiteral("S01");
    s.storeName = QStringLiteral("澄嵘一店");
    s.cut = true;
    s.blankLines = 3;
    s.copies = 1;
    return s;
}

} // namespace

TEST(PayReceipt, MatchesItsGoldenFile) {
    vs::test::expectGolden(QStringLiteral("payment_alipay.bin"),
                           paymentReceipt(receiptSettings(), paidRequest(Wallet::Alipay), paidResult()));
}

TEST(PayReceipt, WalletTitleCopiesBlankLinesAndCut) {
    const auto gbk = [](const char* utf8) { return devices::escpos::toPrinterText(QString::fromUtf8(utf8)); };
    ReceiptSettings s = receiptSettings();
    const QByteArray alipay = paymentReceipt(s, paidRequest(Wallet::Alipay), paidResult());
    EXPECT_TRUE(alipay.contains(gbk("支付宝付款凭证")));
    EXPECT_TRUE(alipay.contains(gbk("门店:S01 澄嵘一店\n")));
    EXPECT_TRUE(alipay.contains(gbk("金额:12.34元\n")));
    EXPECT_TRUE(alipay.endsWith(QByteArray("\n\n\n\x1B\x69", 5)));

    const QByteArray wechat = paymentReceipt(s, paidRequest(Wallet::WeChat), paidResult());
    EXPECT_TRUE(wechat.contains(gbk("微信付款凭证")));
    EXPECT_FALSE(wechat.contains(gbk("支付宝")));

    s.cut = false;
    s.blankLines = 0;
    const QByteArray one = paymentReceipt(s, paidRequest(Wallet::WeChat), paidResult());
    EXPECT_FALSE(one.contains("\x1B\x69"));
    EXPECT_TRUE(one.endsWith(gbk("--------------------------------\n")));
    s.copies = 3;
    EXPECT_EQ(paymentReceipt(s, paidRequest(Wallet::WeChat), paidResult()), one.repeated(3));
}
