#pragma once
// Online payment by the customer's payment code: Alipay face-to-face payment (alipay.trade.pay,
// RSA2 signatures) and WeChat Pay payment-code payment (micropay, signed with the merchant key).
// The counter scans the code; this component talks to the provider's gateway, follows a payment
// that is still waiting for the customer until it is paid, closed or the time limit passes, and
// cancels what it could not settle. A failed or unknown outcome is never reported as paid.
// Keys and signatures are never logged, shown or put into a message.

#include "common/currency.h"
#include "common/inifile.h"

#include <QDateTime>
#include <QString>

#include <atomic>

namespace vs::devices::pay {

enum class Wallet { Alipay, WeChat };

// SysSetup.ini, section VarnelPay: written by the payment settings screen, read here.
namespace keys {
inline const QString section = QStringLiteral("VarnelPay");
inline const QString zfb = QStringLiteral("Zfb");                // Alipay switched on
inline const QString zfbAppId = QStringLiteral("Zfb_Appid");     // scrambled
inline const QString zfbSubject = QStringLiteral("Zfb_subject"); // the order's title
inline const QString zfbPrivate = QStringLiteral("Zfb_private"); // the shop's private key file (PEM)
inline const QString zfbPublic = QStringLiteral("Zfb_public");   // Alipay's public key file (PEM)
inline const QString zfbGateway = QStringLiteral("Zfb_gateway"); // the gateway's address
inline const QString wx = QStringLiteral("Wx");                  // WeChat switched on
inline const QString wxAppId = QStringLiteral("Wx_APP_ID");      // scrambled
inline const QString wxMchId = QStringLiteral("Wx_MCH_ID");      // scrambled
inline const QString wxBody = QStringLiteral("Wx_body");         // the order's title
inline const QString wxKey = QStringLiteral("Wx_KEYID");         // scrambled merchant key
inline const QString wxGateway = QStringLiteral("Wx_gateway");   // the gateway's address
inline const QString wxCert = QStringLiteral("Wx_cert");         // client certificate (PEM), for reversals
inline const QString wxCertKey = QStringLiteral("Wx_certkey");   // its key (PEM)
inline const QString xp = QStringLiteral("Xp");                  // print a receipt after payment
inline const QString printName = QStringLiteral("Print_Name");
inline const QString qz = QStringLiteral("Qz");                        // cut the paper
inline const QString mdid = QStringLiteral("Mdid");                    // store code
inline const QString mdmc = QStringLiteral("Mdmc");                    // store name
inline const QString fs = QStringLiteral("fs");                        // copies
inline const QString kh = QStringLiteral("kh");                        // blank lines after the receipt
inline const QString queryLimit = QStringLiteral("Query_Limit");       // seconds, default 60
inline const QString queryInterval = QStringLiteral("Query_Interval"); // milliseconds, default 3000
inline const QString httpTimeout = QStringLiteral("Http_Timeout");     // seconds, default 15
} // namespace keys

inline const QString kDefaultSubject = QStringLiteral("澄嵘软件消费");
inline const QString kAlipayGateway = QStringLiteral("https://openapi.alipay.com/gateway.do");
inline const QString kWeChatGateway = QStringLiteral("https://api.mch.weixin.qq.com");
inline constexpr int kMaxScrambledLength = 60;

// The settings scramble of the App IDs, the merchant number and the key: each character of the
// trimmed value combined by exclusive-or with one fixed constant, trailing blanks and control
// characters removed; applying it again restores the value. Values longer than
// kMaxScrambledLength are cut to that length.
QString scramble(const QString& value);

struct AlipaySettings {
    bool on = false;
    QString appId; // plain
    QString subject = kDefaultSubject;
    QString privateKeyFile;
    QString platformPublicKeyFile;
    QString gateway = kAlipayGateway;
};

struct WeChatSettings {
    bool on = false;
    QString appId; // plain
    QString mchId; // plain
    QString body = kDefaultSubject;
    QString key; // plain merchant key
    QString gateway = kWeChatGateway;
    // The merchant's API certificate and key (PEM files) that the gateway wants for a reversal;
    // without them the reversal is still sent.
    QString certFile;
    QString certKeyFile;
};

struct ReceiptSettings {
    bool on = false;
    QString printer;
    bool cut = false;
    QString storeId;
    QString storeName;
    int copies = 1;
    int blankLines = 10;
};

struct PaySettings {
    AlipaySettings alipay;
    WeChatSettings wechat;
    ReceiptSettings receipt;
    int queryLimitSeconds = 60;
    int queryIntervalMs = 3000;
    int httpTimeoutSeconds = 15;
};

// Reads section VarnelPay: the Alipay details only when Zfb is on, the WeChat ones only when Wx
// is on, the receipt ones only when Xp is on (the rest keep their defaults). Relative key file
// paths are taken from baseDir.
PaySettings readPaySettings(const IniFile& ini, const QString& baseDir);

struct PayRequest {
    Wallet wallet = Wallet::Alipay;
    QString authCode;     // the scanned payment code
    QString orderNo;      // the shop's order number (out_trade_no)
    QString operatorName; // the signed-in operator
    Currency amount;      // yuan; sent in whole fen (cents)
};

enum class PayStatus {
    Paid,     // the provider confirmed the payment
    Declined, // the provider refused it or the customer's payment failed or was closed
    NotPaid,  // no confirmation: time limit, cancelled by the operator, gateway unreachable,
              // an answer whose signature did not check; the component has asked to cancel it
};

struct PayResult {
    PayStatus status = PayStatus::NotPaid;
    QString message; // for the operator (Chinese), never holding a key or a signature
    QString tradeNo; // the provider's trade number when paid
    QDateTime paidAt;
};

// Collects the payment: sends it, follows a waiting payment by queries every queryIntervalMs
// until queryLimitSeconds pass, and cancels (Alipay alipay.trade.cancel, WeChat reverse) when the
// outcome stays unknown or stop becomes true. Blocks the calling thread; may run on any thread.
PayResult collect(const PaySettings& settings, const PayRequest& request,
                  const std::atomic_bool* stop = nullptr);

// The raw payment receipt (ESC/POS, GBK) for a paid request: store, wallet, order and trade
// numbers, amount, operator and time, then blankLines empty lines and the cut when on; every
// copy of it (copies), ready for one raw print job.
QByteArray paymentReceipt(const ReceiptSettings& receipt, const PayRequest& request, const PayResult& result);

} // namespace vs::devices::pay
