#include "devices/cardreader.h"

#include "devices/pcsc.h"

#include <QByteArray>
#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <optional>

namespace vs::devices {

namespace {

// The reader's connection, kept from one read to the next.
struct Session {
    pcsc::Context context;
    pcsc::Card card;

    void close() {
        card.disconnect();
        context.release();
    }
};

std::mutex sessionMutex;

Session& session() {
    static Session s;
    return s;
}

QByteArray apdu(std::initializer_list<int> values, const QByteArray& data = {}) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out + data;
}

quint8 byteAt(const QByteArray& bytes, qsizetype i) {
    return static_cast<quint8>(bytes.at(i));
}

// The two status bytes at the end of an answer.
bool endsWith(const QByteArray& answer, quint8 sw1, quint8 sw2) {
    const qsizetype n = answer.size();
    return n >= 2 && byteAt(answer, n - 2) == sw1 && byteAt(answer, n - 1) == sw2;
}

bool succeeded(const QByteArray& answer) {
    return endsWith(answer, 0x90, 0x00);
}

// Sends one command; true when it went through and the card or reader answered 90 00.
bool command(const pcsc::Card& card, const QByteArray& out, QByteArray* data = nullptr) {
    QByteArray answer;
    if (!card.transmit(out, answer).ok() || !succeeded(answer)) return false;
    if (data) *data = answer.left(answer.size() - 2);
    return true;
}

// The code in bytes: the factory code when empty; nothing when it is not exactly the
// hexadecimal digits of the card's code, so that a mistyped setting costs the card no try.
std::optional<QByteArray> codeBytes(const QString& code, int length) {
    if (code.isEmpty()) return QByteArray(length, static_cast<char>(0xFF));
    if (code.size() != 2 * length) return std::nullopt;
    const bool hex = std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (!hex) return std::nullopt;
    return QByteArray::fromHex(code.toLatin1());
}

CardReadResult failure(const char* message) {
    return {false, {}, QString::fromUtf8(message)};
}

// Reader-level commands (class FF) of ACS readers.
const QByteArray kSelect4442 = apdu({0xFF, 0xA4, 0x00, 0x00, 0x01, 0x06});
const QByteArray kBeep = apdu({0xFF, 0x00, 0x40, 0x00, 0x04, 0x01, 0x00, 0x01, 0x01});
const QByteArray kLoadKey = apdu({0xFF, 0x82, 0x00, 0x00, 0x06});
const QByteArray kAuthenticateBlock4 = apdu({0xFF, 0x86, 0x00, 0x00, 0x05, 0x01, 0x00, 0x04, 0x60, 0x00});
const QByteArray kReadBlock4 = apdu({0xFF, 0xB0, 0x00, 0x04, 0x10});
const QByteArray kGetUid = apdu({0xFF, 0xCA, 0x00, 0x00, 0x00});

constexpr int kNumberOffset = 32;
constexpr int kNumberBytes = 20;
constexpr int kBlockBytes = 16;
// PRESENT_CODE answers 90 and the error counter: all three tries left after a right code.
constexpr quint8 kCounterAfterRightCode = 0x07;

// Open: let go of the last connection, then find the reader the port names.
std::optional<QString> openReader(Session& s, int port) {
    s.close();
    if (!s.context.establish().ok()) return std::nullopt;
    QStringList readers;
    if (!s.context.listReaders(readers).ok()) return std::nullopt;
    return port >= 0 && port < readers.size() ? readers.at(port) : readers.first();
}

void beep(const pcsc::Card& card) {
    QByteArray ignored;
    card.transmit(kBeep, ignored); // not every reader has a buzzer
}

CardReadResult read4442(Session& s, const CardReaderSettings& settings) {
    using namespace cardmessages;
    const std::optional<QString> reader = openReader(s, settings.port);
    if (!reader) return failure(kOpenFailed);

    // Card present: a card in the reader that takes the 4442 protocol.
    if (!s.card.connect(s.context, *reader).ok() || !command(s.card, kSelect4442))
        return failure(kNo4442Card);

    const std::optional<QByteArray> code = codeBytes(settings.code, 3);
    if (!code) return failure(kWrongCode);
    QByteArray answer;
    if (!s.card.transmit(apdu({0xFF, 0x20, 0x00, 0x00, 0x03}, *code), answer).ok() ||
        !endsWith(answer, 0x90, kCounterAfterRightCode)) {
        return failure(kWrongCode);
    }

    QByteArray data;
    if (!command(s.card, apdu({0xFF, 0xB0, 0x00, kNumberOffset, kNumberBytes}), &data) ||
        data.size() < kNumberBytes) {
        return failure(kReadFailed);
    }
    const QString number = sle4442Number(data.left(kNumberBytes));
    beep(s.card);
    return {true, number, {}};
}

CardReadResult readM1(Session& s, const CardReaderSettings& settings) {
    using namespace cardmessages;
    const std::optional<QString> reader = openReader(s, settings.port);
    if (!reader) return failure(kOpenFailed);

    // No card: nothing read and nothing to say.
    if (!s.card.connect(s.context, *reader).ok()) return {};

    const std::optional<QByteArray> key = codeBytes(settings.code, 6);
    if (!key || !command(s.card, kLoadKey + *key) || !command(s.card, kAuthenticateBlock4))
        return failure(kWrongCode);

    QByteArray block;
    if (!command(s.card, kReadBlock4, &block) || block.size() < kBlockBytes) return failure(kReadFailed);
    block = block.left(kBlockBytes);
    QString number = m1BlockNumber(block);
    if (isBlankBlock(block)) {
        QByteArray uid;
        if (!command(s.card, kGetUid, &uid) || uid.size() < 4) return failure(kReadFailed);
        number = m1SerialNumber(uid);
    }
    beep(s.card);
    return {true, number, {}};
}

} // namespace

CardReadResult readMemberCard(const CardReaderSettings& settings) {
    const std::lock_guard lock(sessionMutex);
    switch (settings.kind) {
    case CardKind::Sle4442:
        return read4442(session(), settings);
    case CardKind::M1:
        return readM1(session(), settings);
    }
    return {};
}

void closeCardReader() {
    const std::lock_guard lock(sessionMutex);
    session().close();
}

QString sle4442Number(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(byteAt(bytes, i) | (byteAt(bytes, i + 1) << 8));
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text.trimmed();
}

bool isBlankBlock(const QByteArray& block) {
    const auto all = [&](char c) {
        return std::all_of(block.cbegin(), block.cend(), [c](char b) { return b == c; });
    };
    return all('\0') || all(static_cast<char>(0xFF));
}

QString m1BlockNumber(const QByteArray& block) {
    if (isBlankBlock(block)) return {};
    const qsizetype end = block.indexOf('\0');
    return QString::fromLatin1(end < 0 ? block : block.left(end)).trimmed();
}

QString m1SerialNumber(const QByteArray& uid) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | byteAt(uid, i);
    return QStringLiteral("%1").arg(value, 10, 10, QLatin1Char('0'));
}

} // namespace vs::devices
