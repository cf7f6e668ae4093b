#include "devices/onlinepay.h"

#include <QDir>

namespace vs::devices::pay {

namespace {
// Maps letters and digits onto printable characters that are neither blank nor control.
constexpr char16_t kScrambleConstant = 0x1F;

QString filePath(const QString& baseDir, const QString& path) {
    if (path.isEmpty()) return path;
    return QDir(baseDir).absoluteFilePath(path);
}
} // namespace

QString scramble(const QString& value) {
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
    s.queryLimitSeconds = ini.readInteger(section, queryLimit, 60);
    s.queryIntervalMs = ini.readInteger(section, queryInterval, 3000);
    s.httpTimeoutSeconds = ini.readInteger(section, httpTimeout, 15);
    return s;
}

// Placeholder until the gateway clients land: nothing is ever reported as paid.
PayResult collect(const PaySettings&, const PayRequest&, const std::atomic_bool*) {
    PayResult r;
    r.status = PayStatus::NotPaid;
    r.message = QStringLiteral("在线支付组件尚未接入");
    return r;
}

QByteArray paymentReceipt(const ReceiptSettings&, const PayRequest&, const PayResult&) {
    return {};
}

} // namespace vs::devices::pay
