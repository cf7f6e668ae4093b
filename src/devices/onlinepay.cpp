/*
 * Reads the VarnelPay settings, checks a payment request before it goes to the Alipay or WeChat
 * collector, and renders the paper receipt for a paid request. readPaySettings unscrambles the
 * stored identifiers and key with scramble and resolves key file paths against the base directory.
 * collect turns a bad amount, code or order number into a NotPaid result before any gateway call.
 * paymentReceipt builds one copy with receiptCopy and repeats it.
 */
#include "devices/onlinepay.h"

#include "common/datetext.h"
#include "devices/alipay.h"
#include "devices/escpos.h"
#include "devices/payflow.h"
#include "devices/wechatpay.h"

#include <QDir>

#include <algorithm>

namespace vs::devices::pay {

namespace {
// Maps letters and digits onto printable characters that are neither blank nor control.
constexpr char16_t kScrambleConstant = 0x1F;

// An empty setting stays empty instead of becoming the base directory itself. An absolute path
// comes back as it is; a relative one is resolved against baseDir.
QString filePath(const QString& baseDir, const QString& path) {
    if (path.isEmpty()) return path;
    return QDir(baseDir).absoluteFilePath(path);
}

// The receipt: 32 columns; the title in double width and height, centred on 16 of them.
constexpr int kColumns = 32;
constexpr int kTitleColumns = 16;
// These bound the settings' copies (1 to 9) and blank lines (0 to 50), so a large value in the
// file still gives a bounded print job.
constexpr int kMaxCopies = 9;
constexpr int kMaxBlankLines = 50;
const QByteArray kTitleSizeOn("\x1B\x21\x30", 3);
const QByteArray kTitleSizeOff("\x1B\x21\x00", 3);
const QByteArray kCut("\x1B\x69", 2);

QByteArray receiptCopy(const ReceiptSettings& receipt, const PayRequest& request, const PayResult& result) {
    using escpos::toPrinterText;
    const QByteArray title = toPrinterText(request.wallet == Wallet::Alipay ? QStringLiteral("支付宝付款凭证")
                                                                            : QStringLiteral("微信付款凭证"));
    // The title is in double width, so 16 columns fill the 32-column line, and the padding is
    // counted in GBK bytes. The Alipay title is 7 characters, 14 bytes, giving (16 - 14) / 2 = 1
    // space; the WeChat one is 12 bytes, giving 2 spaces. The size is switched back only after the
    // line feed, so the padding is double width too.
    QByteArray out = kTitleSizeOn +
                     QByteArray(std::max<qsizetype>(0, (kTitleColumns - title.size()) / 2), ' ') + title +
                     '\n' + kTitleSizeOff;
    const auto line = [&out](const QString& text) { out += toPrinterText(text) + '\n'; };
    const QString dashes(kColumns, u'-');
    line(dashes);
    // The code and name are joined with a space and trimmed, so a missing one leaves no stray
    // space, and both missing leave only the label.
    line(QStringLiteral("门店:") + QStringList{receipt.storeId, receipt.storeName}.join(u' ').trimmed());
    line(QStringLiteral("订单号:") + request.orderNo);
    line(QStringLiteral("交易号:") + result.tradeNo);
    line(QStringLiteral("金额:") + request.amount.toString(2) + QStringLiteral("元"));
    line(QStringLiteral("操作员:") + request.operatorName);
    // A result without a valid payment time prints the label alone.
    line(QStringLiteral("时间:") + (result.paidAt.isValid() ? dateTimeText(result.paidAt) : QString()));
    line(dashes);
    out += QByteArray(std::clamp(receipt.blankLines, 0, kMaxBlankLines), '\n');
    if (receipt.cut) out += kCut;
    return out;
}
} // namespace

QString scramble(const QString& value) {
    // The cut to kMaxScrambledLength comes after trimming and before combining. The trailing
    // blanks and control characters removed are those of the combined text.
    QString out = value.trimmed().left(kMaxScrambledLength);
    for (QChar& c : out)
        c = QChar(char16_t(c.unicode() ^ kScrambleConstant));
    while (!out.isEmpty() && (out.back().isSpace() || out.back().category() == QChar::Other_Control))
        out.chop(1);
    return out;
}

PaySettings readPaySettings(const IniFile& ini, const QString& baseDir) {
    using namespace keys;
    PaySettings s;
    s.alipay.on = ini.readBool(section, zfb, false);
    if (s.alipay.on) {
        s.alipay.appId = scramble(ini.readString(section, zfbAppId));
        s.alipay.subject = ini.readString(section, zfbSubject, kDefaultSubject);
        s.alipay.privateKeyFile = filePath(baseDir, ini.readString(section, zfbPrivate));
        s.alipay.platformPublicKeyFile = filePath(baseDir, ini.readString(section, zfbPublic));
        s.alipay.gateway = ini.readString(section, zfbGateway, kAlipayGateway);
    }
    s.wechat.on = ini.readBool(section, wx, false);
    if (s.wechat.on) {
        s.wechat.appId = scramble(ini.readString(section, wxAppId));
        s.wechat.mchId = scramble(ini.readString(section, wxMchId));
        s.wechat.body = ini.readString(section, wxBody, kDefaultSubject);
        s.wechat.key = scramble(ini.readString(section, wxKey));
        s.wechat.gateway = ini.readString(section, wxGateway, kWeChatGateway);
        s.wechat.certFile = filePath(baseDir, ini.readString(section, wxCert));
        s.wechat.certKeyFile = filePath(baseDir, ini.readString(section, wxCertKey));
    }
    s.receipt.on = ini.readBool(section, xp, false);
    if (s.receipt.on) {
        s.receipt.printer = ini.readString(section, printName);
        s.receipt.cut = ini.readBool(section, qz, false);
        s.receipt.storeId = ini.readString(section, mdid);
        s.receipt.storeName = ini.readString(section, mdmc);
        s.receipt.copies = ini.readInteger(section, fs, 1);
        s.receipt.blankLines = ini.readInteger(section, kh, 10);
    }
    // These three are read whatever the switches say.
    s.queryLimitSeconds = ini.readInteger(section, queryLimit, 60);
    s.queryIntervalMs = ini.readInteger(section, queryInterval, 3000);
    s.httpTimeoutSeconds = ini.readInteger(section, httpTimeout, 15);
    return s;
}

PayResult collect(const PaySettings& settings, const PayRequest& request, const std::atomic_bool* stop) {
    // Nothing goes out for an amount the gateways would round or refuse.
    const std::optional<qint64> fen = wholeFen(request.amount);
    // The checks run in this order and none calls a gateway, so the first one that fails supplies
    // the message. Any wallet other than Alipay is collected as WeChat.
    if (!fen) return notPaid(QStringLiteral("付款金额不正确：须大于0且以分为单位"));
    if (request.authCode.trimmed().isEmpty()) return notPaid(QStringLiteral("付款码不能为空！"));
    if (request.orderNo.isEmpty()) return notPaid(QStringLiteral("订单号不能为空"));
    return request.wallet == Wallet::Alipay ? collectAlipay(settings, request, *fen, stop)
                                            : collectWeChat(settings, request, *fen, stop);
}

QByteArray paymentReceipt(const ReceiptSettings& receipt, const PayRequest& request,
                          const PayResult& result) {
    const QByteArray copy = receiptCopy(receipt, request, result);
    // Copies below one still print one copy, and more than nine print nine.
    return copy.repeated(std::clamp(receipt.copies, 1, kMaxCopies));
}

} // namespace vs::devices::pay
