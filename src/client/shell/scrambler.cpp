/*
 * Turns text into a hex string and back with a chained add-and-xor. scramble writes the start
 * byte, then for each UTF-16 unit adds it to the previous output byte modulo 255 and xors the
 * cycling key. unscramble walks the hex pairs and undoes each step against the previous pair. The
 * keys in force come from SysSetup.ini [DES] or the built-in ones, and EncrypStr/UncrypStr use the
 * default key when given an empty one.
 */
#include "scrambler.h"

#include "workstation.h"

#include <QRandomGenerator>
#include <stdexcept>

namespace vs::client {

namespace scrambler {

namespace {

// Sums stay within 0..254, so xored with a key character of at most 0xFF each output byte stays
// within 0..255, two hex digits.
constexpr int kModulus = 255;

// An empty key would make keyAt divide by zero in i % key.size(), and a character above 0xFF could
// push an output byte past two hex digits.
void checkKey(const QString& key) {
    if (key.isEmpty()) throw std::invalid_argument("加密密钥不能为空");
    for (QChar k : key)
        if (k.unicode() > 0xFF)
            throw std::invalid_argument(
                QStringLiteral("加密密钥“%1”含有编码大于255的字符").arg(key).toStdString());
}

QString hexByte(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

int hexDigit(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The value of the two hexadecimal digits at the position (either case is read).
int hexPairAt(const QString& src, qsizetype at) {
    const int high = hexDigit(src[at]), low = hexDigit(src[at + 1]);
    if (high < 0 || low < 0)
        throw std::invalid_argument(
            QStringLiteral("加密文本“%1”不是有效的十六进制数").arg(src).toStdString());
    return high * 16 + low;
}

// The key character for the i-th character of the text: the key repeats.
int keyAt(const QString& key, qsizetype i) {
    return key[i % key.size()].unicode();
}

} // namespace

QString builtInDefaultKey() {
    return QStringLiteral("Zeblin");
}

QString builtInSettingsKey() {
    return QStringLiteral("Quorva");
}

QString scramble(const QString& src, const QString& key, int startByte) {
    checkKey(key);
    if (startByte < 0 || startByte > 0xFF)
        throw std::invalid_argument(QStringLiteral("起始字节%1超出0..255").arg(startByte).toStdString());
    int c = startByte;
    QString out = hexByte(c);
    out.reserve(2 * (src.size() + 1));
    for (qsizetype i = 0; i < src.size(); ++i) {
        // Example: start byte 16, text "A" (65) and a key starting 'Z' (90) give (16 + 65) % 255 =
        // 81 and 81 ^ 90 = 11, so the result is "100b".
        c = ((c + src[i].unicode()) % kModulus) ^ keyAt(key, i);
        out += hexByte(c);
    }
    return out;
}

QString unscramble(const QString& src, const QString& key) {
    checkKey(key);
    if (src.isEmpty()) return {};
    if (src.size() % 2 != 0)
        throw std::invalid_argument(QStringLiteral("加密文本“%1”的长度不是偶数").arg(src).toStdString());
    int c = hexPairAt(src, 0);
    QString out;
    // The size is even and at least 2 here, so this is the number of pairs after the start byte
    // and never negative.
    out.reserve(src.size() / 2 - 1);
    for (qsizetype at = 2, i = 0; at < src.size(); at += 2, ++i) {
        const int v = hexPairAt(src, at);
        const int t = v ^ keyAt(key, i);
        // Undoes the sum: from "100b" with key 'Z', c = 16 and v = 11 give t = 11 ^ 90 = 81 and 81
        // - 16 = 65, "A" again; when t is not above c the modulus is added back.
        out += QChar(c < t ? t - c : t - c + kModulus);
        c = v;
    }
    return out;
}

} // namespace scrambler

namespace {
QString keySetting(const QString& name, const QString& builtIn) {
    const QString value = sysSetupIni().readString(keys::desSection, name);
    return value.isEmpty() ? builtIn : value;
}
} // namespace

QString defaultKey() {
    return keySetting(keys::desDefaultKey, scrambler::builtInDefaultKey());
}

QString settingsKey() {
    return keySetting(keys::desSettingsKey, scrambler::builtInSettingsKey());
}

QString EncrypStr(const QString& Src, const QString& Key) {
    // bounded(256) gives 0..255, so the same text scrambles differently on each call yet
    // unscrambles to the same text.
    return scrambler::scramble(Src, Key.isEmpty() ? defaultKey() : Key,
                               int(QRandomGenerator::global()->bounded(256)));
}

QString UncrypStr(const QString& Src, const QString& Key) {
    return scrambler::unscramble(Src, Key.isEmpty() ? defaultKey() : Key);
}

} // namespace vs::client
