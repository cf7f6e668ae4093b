#pragma once
// The SMS service library and the routines the screens and notices call.
//
// The Sk* functions are the library: one sign-in per process, spoken over our HTTP/JSON SMS
// gateway protocol (docs/sms-gateway-protocol.md). Like the library they stand in for, they take
// byte strings in GBK and fill byte buffers. They are not safe to call from two threads at once:
// the SMS_* routines below take the one lock around each call and convert the texts.

#include <QByteArray>
#include <QString>

namespace vs::client::sms {

// Result codes the callers tell apart.
inline constexpr int kOk = 0;
inline constexpr int kNetworkError = -1; // no gateway answered, or the answer was not understood
inline constexpr int kEmptyInput = -2;   // no numbers or no message
inline constexpr int kBadFormat = -3;    // content type, send time or extension number malformed
inline constexpr int kSendNotSignedIn = -10054;
inline constexpr int kDataCheck = 7001;
inline constexpr int kUnknownAccount = 7010;
inline constexpr int kWrongPassword = 7011;
inline constexpr int kBalanceLow = 7020;
inline constexpr int kBadContent = 7035;
inline constexpr int kNumbersRefused = 7061;
inline constexpr int kRateLimited = 7090;
inline constexpr int kNotSignedIn = 10054;

inline constexpr int kContentType = 101;
inline constexpr int kCheckBufferSize = 200;

// addresses: "host:port;host:port", tried in order until one answers; https, except to this
// machine. The other arguments are unused (0, "", 0, "", "").
int SkInit(const QByteArray& addresses, const QByteArray& name, const QByteArray& password, int,
           const QByteArray&, int, const QByteArray&, const QByteArray&);
int SkLogout();
// balance: in tenths of a message.
int SkQueryAccu(int& balance);
// On a refusal errBuf (resized to 200 bytes) holds the reason, GBK, NUL-terminated.
int SkCheckContent(const QByteArray& message, QByteArray& errBuf);
int SkModifyPwd(const QByteArray& newPassword);
// numbers: one a line, lines separated by CR LF. successBuf/failBuf get the succeeded and failed
// numbers the same way, as many whole lines as their sizes (in) hold; the sizes (out) are the
// bytes written.
int SkMultiSend(int contentType, const QByteArray& sendTime, const QByteArray& extension,
                const QByteArray& numbers, const QByteArray& message, QByteArray& successBuf,
                QByteArray& failBuf, int& successSize, int& failSize);

// The routines of the screens, each call of the library under the one lock.
int SMS_dl(const QString& user, const QString& password, const QString& host);
int SMS_Cxye(int& balance);
int SMS_Xgmm(const QString& newPassword);
// Repeats the client's SMS sign-in first (it picks up settings changed on another workstation).
int SMS_CheckContent(const QString& message, QString& errorText);
int SMS_Send(const QString& ATel, const QString& AMsg, QString& Fail_Tel, QString& SMS_Result_Str);

// The text SMS_Send shows for a result; an empty text for a result it leaves unchanged.
QString sendResultText(int result);
// What is said of a result that has no text of its own: "发送失败，错误代码：" + code.
QString sendFailureText(int result);
// SMS_Send with a text for every result, so that no failure reads as sent or as nothing:
// sendFailureText where SMS_Send leaves the text as it was.
int sendWithText(const QString& numbers, const QString& message, QString& failed, QString& resultText);

} // namespace vs::client::sms
