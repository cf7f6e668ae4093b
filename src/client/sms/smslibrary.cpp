/*
 * Wraps the SMS gateway's JSON-over-HTTP protocol behind a byte-string interface and adds locked,
 * text-converting routines for the screens. The Sk* functions decode their GBK arguments, post
 * through call, which reduces every answer to a numeric code and a JSON body, and write GBK text
 * back into the caller's buffers. One process-wide Session (gateway base and token) is set by
 * SkInit, cleared by SkLogout or a failed sign-in, and copied under its own mutex by the other
 * calls, so that mutex is never held over the network. The SMS_* routines take a second lock
 * around each library call and turn a std::exception into kNetworkError.
 */
#include "smslibrary.h"

#include "devices/escpos.h"
#include "devices/payhttp.h"
#include "smsaccount.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <mutex>

namespace vs::client::sms {

namespace {

Q_LOGGING_CATEGORY(lcSms, "vs.sms")

constexpr int kTimeoutSeconds = 15;
// Header that carries the session token on every call after sign-in.
const QByteArray kTokenHeader = QByteArrayLiteral("X-Sms-Token");

// The one sign-in of this process: the gateway that answered it and the session token.
struct Session {
    QString base;
    // Empty means signed out: every call except SkInit and SkLogout checks this before contacting
    // the gateway.
    QString token;
};

// Guards only the Session value; libraryLock is a separate lock, so reading the session inside an
// SMS_* routine does not deadlock.
std::mutex& sessionMutex() {
    static std::mutex m;
    return m;
}

Session& session() {
    static Session s;
    return s;
}

// Returns a copy, so the caller can go on to the network after the mutex is released.
Session currentSession() {
    std::lock_guard lock(sessionMutex());
    return session();
}

void setSession(Session s) {
    std::lock_guard lock(sessionMutex());
    session() = std::move(s);
}

// The one lock of the SMS_* routines: no two library calls overlap.
std::mutex& libraryLock() {
    static std::mutex m;
    return m;
}

// Text to GBK bytes through the receipt printer's conversion, so SMS and printed text are encoded
// the same way.
QByteArray toGbk(const QString& text) {
    return devices::escpos::toPrinterText(text);
}

QString fromGbk(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    // Without a GBK codec in this Qt build, bytes are read as Latin-1 rather than failing.
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// bytes up to the first NUL.
QByteArray cString(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

struct Reply {
    // Stays kNetworkError whenever no usable answer arrives, so callers treat "no reply" and
    // "garbled reply" alike.
    int code = kNetworkError;
    QJsonObject body;
};

Reply call(const QString& base, const char* path, const QJsonObject& body, const QString& token = {}) {
    devices::pay::HttpPost request;
    request.url = base + QLatin1String(path);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.contentType = "application/json; charset=utf-8";
    request.timeoutSeconds = kTimeoutSeconds;
    // The token header goes out only when a token is given; login is sent without one.
    if (!token.isEmpty()) request.headers.append({kTokenHeader, token.toLatin1()});
    const devices::pay::HttpAnswer answer = devices::pay::post(request);
    Reply reply;
    // A timeout or transport failure returns the default reply, code kNetworkError, empty body.
    if (!answer.answered) return reply;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    // The body must be a JSON object whose "code" is a number; anything else counts as a network
    // error, not as a gateway refusal.
    if (!doc.isObject() || !doc.object().value(QLatin1String("code")).isDouble()) return reply;
    reply.body = doc.object();
    reply.code = reply.body.value(QLatin1String("code")).toInt();
    return reply;
}

// "host:port" → the gateway's base address: plain http to this machine, https anywhere else.
QString baseAddress(const QString& entry) {
    // The last colon splits host from port, and colon > 0 requires a non-empty host: ":80" and
    // "host" both give an empty result.
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? entry.mid(colon + 1).toInt(&ok) : 0;
    // Only ports 1 to 65535 pass; "host:0" or "host:abc" is skipped by SkInit.
    if (!ok || port <= 0 || port > 65535) return {};
    const QString local = QLatin1String("http://") + entry;
    // http is tried first and kept only if allowedGateway accepts it; otherwise the https form
    // must be accepted, or the entry is dropped.
    if (devices::pay::allowedGateway(local)) return local;
    const QString secure = QLatin1String("https://") + entry;
    return devices::pay::allowedGateway(secure) ? secure : QString();
}

// Splits on CR LF, LF or CR, trims each line and drops blank ones, so "a\r\n\r\n b " gives ["a",
// "b"].
QStringList lines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList out;
    for (const QString& line : text.split(breaks)) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// As many whole numbers, CR LF between them, as fit in size bytes of buf; size becomes the bytes
// written.
void fill(QByteArray& buf, int& size, const QStringList& numbers) {
    // The usable room never exceeds the buffer, whatever size the caller passed in.
    const int room = std::clamp(size, 0, int(buf.size()));
    QByteArray text;
    for (const QString& number : numbers) {
        // A separator is added only between numbers, never before the first or after the last.
        const QByteArray next = text.isEmpty() ? toGbk(number) : text + "\r\n" + toGbk(number);
        // Stops at the first number that does not fit, so a later, shorter one is not tried; with
        // room 25 and eleven-byte numbers, two fit (11 + 2 + 11 = 24) and the third would need 37.
        if (next.size() > room) break;
        text = next;
    }
    // Writes no terminator; the caller relies on size, not on a NUL.
    std::copy(text.begin(), text.end(), buf.begin());
    size = int(text.size());
}

} // namespace

// Only the addresses, name and password are used; the remaining arguments are accepted and
// ignored.
int SkInit(const QByteArray& addresses, const QByteArray& name, const QByteArray& password, int,
           const QByteArray&, int, const QByteArray&, const QByteArray&) {
    const QJsonObject body{{QStringLiteral("account"), fromGbk(name)},
                           {QStringLiteral("password"), fromGbk(password)}};
    // Entries are tried in the order given, with empty ones between semicolons skipped.
    for (const QString& entry : fromGbk(addresses).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString base = baseAddress(entry.trimmed());
        if (base.isEmpty()) continue;
        const Reply reply = call(base, "/sms/v1/login", body);
        // Only an entry that did not answer moves on to the next; the first gateway that answers
        // decides the result, refusal included.
        if (reply.code == kNetworkError) continue;
        const QString token = reply.body.value(QLatin1String("token")).toString();
        // A success with no token is reported as a network error and leaves the session as it was.
        if (reply.code == kOk && token.isEmpty()) return kNetworkError;
        // A refusal such as a wrong password also clears any earlier session.
        setSession(reply.code == kOk ? Session{base, token} : Session{});
        return reply.code;
    }
    // Reached only when every entry was malformed or unanswered.
    qCWarning(lcSms) << "no SMS gateway answered of" << fromGbk(addresses);
    setSession({});
    return kNetworkError;
}

int SkLogout() {
    const Session s = currentSession();
    // The gateway's answer to logout is ignored; the local session is cleared and kOk returned in
    // every case.
    if (!s.token.isEmpty()) call(s.base, "/sms/v1/logout", {}, s.token);
    setSession({});
    return kOk;
}

int SkQueryAccu(int& balance) {
    const Session s = currentSession();
    if (s.token.isEmpty()) return kNotSignedIn;
    const Reply reply = call(s.base, "/sms/v1/balance", {}, s.token);
    // balance is written only on success; on any other code the caller's value is left unchanged.
    if (reply.code == kOk) balance = reply.body.value(QLatin1String("balance")).toInt();
    return reply.code;
}

int SkCheckContent(const QByteArray& message, QByteArray& errBuf) {
    // Sized and zeroed first, so the caller reads an empty reason even when signed out or
    // unreachable.
    errBuf = QByteArray(kCheckBufferSize, '\0');
    const Session s = currentSession();
    if (s.token.isEmpty()) return kNotSignedIn;
    const Reply reply =
        call(s.base, "/sms/v1/check", {{QStringLiteral("message"), fromGbk(message)}}, s.token);
    // A reason is copied only for a real refusal; success and network errors leave the buffer all
    // NUL.
    if (reply.code != kOk && reply.code != kNetworkError) {
        // The reason, cut to the buffer on a whole character, NUL after it.
        QString reason = reply.body.value(QLatin1String("message")).toString();
        QByteArray bytes = toGbk(reason);
        // Drops one character at a time until the encoding fits in 199 bytes, keeping the last
        // byte NUL and never splitting a character; 120 two-byte characters (240 bytes) shrink to
        // 99 (198 bytes).
        while (bytes.size() > kCheckBufferSize - 1) {
            reason.chop(1);
            bytes = toGbk(reason);
        }
        std::copy(bytes.begin(), bytes.end(), errBuf.begin());
    }
    return reply.code;
}

int SkModifyPwd(const QByteArray& newPassword) {
    const Session s = currentSession();
    if (s.token.isEmpty()) return kNotSignedIn;
    return call(s.base, "/sms/v1/password", {{QStringLiteral("newPassword"), fromGbk(newPassword)}}, s.token)
        .code;
}

int SkMultiSend(int contentType, const QByteArray& sendTime, const QByteArray& extension,
                const QByteArray& numbers, const QByteArray& message, QByteArray& successBuf,
                QByteArray& failBuf, int& successSize, int& failSize) {
    const QStringList list = lines(fromGbk(numbers));
    const QString text = fromGbk(message);
    const auto nothingBack = [&] {
        successSize = 0;
        failSize = 0;
    };
    // Checks run in a fixed order — empty input, then format, then sign-in — and each early exit
    // reports zero bytes in both buffers.
    if (list.isEmpty() || text.isEmpty()) {
        nothingBack();
        return kEmptyInput;
    }
    // Extension: empty or up to six ASCII digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,6}$"));
    const QString time = fromGbk(sendTime);
    // Content type must be kContentType; a send time, if given, must parse as "yyyy-MM-dd
    // HH:mm:ss".
    if (contentType != kContentType || !digits.match(fromGbk(extension)).hasMatch() ||
        (!time.isEmpty() && !QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())) {
        nothingBack();
        return kBadFormat;
    }
    const Session s = currentSession();
    if (s.token.isEmpty()) {
        nothingBack();
        return kSendNotSignedIn;
    }
    const QJsonObject body{{QStringLiteral("contentType"), contentType},
                           {QStringLiteral("sendTime"), time},
                           {QStringLiteral("extension"), fromGbk(extension)},
                           {QStringLiteral("numbers"), QJsonArray::fromStringList(list)},
                           {QStringLiteral("message"), text}};
    const Reply reply = call(s.base, "/sms/v1/send", body, s.token);
    QStringList succeeded, failed;
    // Number lists are read only on full success or a partial refusal; on other codes both lists
    // stay empty and both sizes become 0.
    if (reply.code == kOk || reply.code == kNumbersRefused) {
        for (const QJsonValue& v : reply.body.value(QLatin1String("succeeded")).toArray())
            succeeded << v.toString();
        for (const QJsonValue& v : reply.body.value(QLatin1String("failed")).toArray())
            failed << v.toObject().value(QLatin1String("number")).toString();
    }
    // successSize and failSize go in as capacities and come out as bytes written.
    fill(successBuf, successSize, succeeded);
    fill(failBuf, failSize, failed);
    // The gateway's positive not-signed-in code becomes the negative one the local check returns,
    // so both cases give the same send result.
    return reply.code == kNotSignedIn ? kSendNotSignedIn : reply.code;
}

int SMS_dl(const QString& user, const QString& password, const QString& host) {
    std::lock_guard lock(libraryLock());
    try {
        // Ends any earlier session first, so a failed sign-in cannot leave the previous account
        // active.
        SkLogout();
        return SkInit(toGbk(host), toGbk(user), toGbk(password), 0, {}, 0, {}, {});
    } catch (const std::exception&) {
        return kNetworkError;
    }
}

int SMS_Cxye(int& balance) {
    std::lock_guard lock(libraryLock());
    try {
        return SkQueryAccu(balance);
    } catch (const std::exception&) {
        return kNetworkError;
    }
}

int SMS_Xgmm(const QString& newPassword) {
    std::lock_guard lock(libraryLock());
    try {
        return SkModifyPwd(toGbk(newPassword));
    } catch (const std::exception&) {
        return kNetworkError;
    }
}

int SMS_CheckContent(const QString& message, QString& errorText) {
    // Runs the client's start-up sign-in before taking the library lock.
    vs::client::SMS_dl();
    std::lock_guard lock(libraryLock());
    try {
        QByteArray buf;
        const int result = SkCheckContent(toGbk(message), buf);
        // Only the bytes before the first NUL are decoded, so no refusal yields an empty
        // errorText.
        errorText = fromGbk(cString(buf));
        return result;
    } catch (const std::exception&) {
        return kNetworkError;
    }
}

QString sendResultText(int result) {
    switch (result) {
    case kOk:
        return QStringLiteral("发送完成！");
    case kDataCheck:
        return QStringLiteral("数据校验错误！");
    case kBalanceLow:
        return QStringLiteral("余额不足！");
    case kBadContent:
        return QStringLiteral("短信内容无效！");
    case kNumbersRefused:
        return QStringLiteral("部分号码或全部号码群发被拒绝！");
    case kSendNotSignedIn:
        return QStringLiteral("用户未登录，请先登录！");
    case kBadFormat:
        return QStringLiteral("发送格式不正确！");
    case kEmptyInput:
        return QStringLiteral("号码为空或发送内容为空！");
    case kNetworkError:
        return QStringLiteral("网络错误，或调用组件错误！");
    // Codes without a case here, such as kNotSignedIn or kRateLimited, give an empty text, and
    // SMS_Send then leaves its result string unchanged.
    default:
        return {};
    }
}

QString sendFailureText(int result) {
    return QStringLiteral("发送失败，错误代码：") + QString::number(result);
}

int sendWithText(const QString& numbers, const QString& message, QString& failed, QString& resultText) {
    const int result = SMS_Send(numbers, message, failed, resultText);
    // For 7090, say, the text becomes "发送失败，错误代码：7090".
    if (sendResultText(result).isEmpty()) resultText = sendFailureText(result);
    return result;
}

int SMS_Send(const QString& ATel, const QString& AMsg, QString& Fail_Tel, QString& SMS_Result_Str) {
    int result = kNetworkError;
    try {
        const QByteArray numbers = toGbk(ATel);
        const QByteArray message = toGbk(AMsg);
        // Twice the message's characters; but never less than the numbers' own text, which any
        // list of failed numbers fits in, so a short message to many numbers loses none of them.
        const int size = std::max(2 * int(AMsg.size()), int(numbers.size()) + 2);
        // Both buffers are sized by the rule above: a 10-character message to
        // "13800000000\r\n13900000000" (24 bytes) gives max(20, 26) = 26 bytes each.
        QByteArray success(size, '\0');
        QByteArray fail(size, '\0');
        int successSize = size;
        int failSize = size;
        {
            // The lock covers only the library call; encoding and decoding run outside it.
            std::lock_guard lock(libraryLock());
            result =
                SkMultiSend(kContentType, {}, {}, numbers, message, success, fail, successSize, failSize);
        }
        // failSize is clamped to the buffer, so an out-of-range size cannot read past it; the
        // success buffer is not passed back to the caller.
        Fail_Tel = fromGbk(fail.left(std::clamp(failSize, 0, size)));
    } catch (const std::exception&) {
        result = kNetworkError;
    }
    const QString text = sendResultText(result);
    // An unknown code leaves the caller's result string as it was.
    if (!text.isEmpty()) SMS_Result_Str = text;
    return result;
}

} // namespace vs::client::sms
