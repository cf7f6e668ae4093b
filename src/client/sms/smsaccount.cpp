/*
 * Holds the SMS account and notice settings in globals, loads them from the single SMS_SYS row,
 * signs the client in through the SMS library, writes SMS_Record rows, and seals or opens the
 * stored password with AES-256-GCM. signInHere does the work of SMS_dl on the application's
 * thread. It reads SMS_SYS (opening the password), fills the globals, resolves Net_Str from
 * SysSetup.ini and arms the birthday timer. Only with an account name and Auto_dl does it sign in
 * and report the balance. The view callbacks and the last status share one static, so a view
 * registered later can still read an earlier sign-in through lastSmsSignIn.
 */
#include "smsaccount.h"

#include "common/sqlquote.h"
#include "mainthread.h"
#include "shell/gateway.h"
#include "shell/rights.h"
#include "shell/workstation.h"
#include "smslibrary.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace vs::client {

// The globals are filled by loadSmsSettings; other screens assign them directly as well.
QString SMS_Name;
QString SMS_Pass;
int SMS_Net = 0;
bool hysr_SMS = false;
QString hysr_nr;
bool hyxf_SMS = false;
QString hyxf_nr;
bool hyjf_SMS = false;
QString hyjf_nr;
bool dhjf_SMS = false;
QString dhjf_nr;
// Set by signInHere from configuredSmsAddresses, not derived from SMS_Net.
QString Net_Str;

namespace {

Q_LOGGING_CATEGORY(lcSmsAccount, "vs.sms.account")

// The gateways a new installation knows; a shop's deployment names its own in Net0/Net1.
const QString kBuiltInNetwork0 = QStringLiteral("sms1.varnelsoft.com:9902");
// Several addresses are joined by ';' in one list.
const QString kBuiltInNetwork1 = QStringLiteral("sms2.varnelsoft.com:9902;sms3.varnelsoft.com:9902");

// The key that seals SMS_Pass until a shop sets its own PassKey on every workstation.
const QByteArray kBuiltInPassKey =
    QByteArrayLiteral("5f0c2a9e41d7b3861e6a0f4c92b5d8e3a7104c6f2e9b5d0837a1c4e6f9028b3d");
// Marks a sealed value; openSmsPassword passes any value without this prefix through unchanged.
const QString kSealedPrefix = QStringLiteral("enc1:");
// A 12-byte nonce and a full 16-byte tag; the sealed bytes are laid out as nonce, then tag, then
// cipher text.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Keeps the callbacks and the last state together, so showStatus and armBirthdayTimer record the
// state even when no view is set.
struct SignInView {
    SmsSignInView view;
    SmsSignInState state;
};

SignInView& signInView() {
    static SignInView v;
    return v;
}

// 64 hex digits give the 32-byte AES-256 key. fromHex skips characters that are not hex, so a
// 64-character value containing them decodes to fewer than 32 bytes and is caught by the second
// test. A blank PassKey falls back without a warning.
QByteArray passKey() {
    QByteArray hex = sysSetupIni().readString(keys::smsSection, keys::smsPassKey).trimmed().toLatin1();
    QByteArray key = QByteArray::fromHex(hex);
    if (hex.size() != 64 || key.size() != 32) {
        if (!hex.isEmpty())
            qCWarning(lcSmsAccount)
                << "SysSetup.ini [SMS] PassKey is not 64 hex digits; the built-in key is used";
        key = QByteArray::fromHex(kBuiltInPassKey);
    }
    return key;
}

// Frees the OpenSSL context on every exit path, including the throws in sealSmsPassword.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// OpenSSL takes unsigned char pointers; these views point into the QByteArray's own storage.
unsigned char* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
const unsigned char* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// The state is written before the callback, so lastSmsSignIn agrees with what the pane shows.
void showStatus(const QString& text) {
    SignInView& v = signInView();
    v.state.status = text;
    if (v.view.status) v.view.status(text);
}

void armBirthdayTimer(bool on) {
    SignInView& v = signInView();
    v.state.birthdayTimer = on;
    if (v.view.birthdayTimer) v.view.birthdayTimer(on);
}

// If the select fails, the globals, Net_Str and the timer are left unchanged and no status is
// shown. The timer follows hysr_SMS even when no account is set. The balance is asked for only
// after a successful sign-in, and a failed query shows 0.
void signInHere() {
    DataSet smsSys;
    if (!Select_SQL(kSmsSettingsSql, smsSys)) return;
    const SmsSettings settings = readSmsSettings(smsSys);
    loadSmsSettings(settings);
    Net_Str = configuredSmsAddresses();
    armBirthdayTimer(hysr_SMS);
    if (SMS_Name.isEmpty() || !settings.autoSignIn) return;
    const int result = sms::SMS_dl(SMS_Name, SMS_Pass, Net_Str);
    int balance = 0;
    if (result == sms::kOk && sms::SMS_Cxye(balance) != sms::kOk) balance = 0;
    showStatus(smsSignInStatus(result, balance));
}

} // namespace

// Any value other than 1 counts as network 0; for example 2 reads Net0.
QString smsNetworkAddresses(int net) {
    const bool second = net == 1;
    const QString configured =
        sysSetupIni().readString(keys::smsSection, second ? keys::smsNetwork1 : keys::smsNetwork0).trimmed();
    if (!configured.isEmpty()) return configured;
    return second ? kBuiltInNetwork1 : kBuiltInNetwork0;
}

QString configuredSmsAddresses() {
    const QString net = sysSetupIni().readString(keys::smsSection, keys::smsNet).trimmed();
    return net.isEmpty() ? smsNetworkAddresses(0) : net;
}

// Only the first row is read, which is why the DataSet is taken non-const: first() moves its
// cursor.
SmsSettings readSmsSettings(DataSet& smsSys) {
    SmsSettings s;
    if (smsSys.isEmpty()) return s;
    smsSys.first();
    auto text = [&](const char16_t* f) { return smsSys.field(QStringView(f)).asString(); };
    auto notice = [&](const char16_t* on, const char16_t* template_) {
        return SmsNoticeSetting{smsSys.field(QStringView(on)).asBoolean(), text(template_)};
    };
    s.name = text(u"SMS_Name");
    // Opened here, so the globals hold plain text; a value sealed under another key becomes empty.
    s.password = openSmsPassword(text(u"SMS_Pass"));
    s.net = smsSys.field(u"net").asInteger();
    s.autoSignIn = smsSys.field(u"Auto_dl").asBoolean();
    s.birthday = notice(u"hysr", u"hysr_nr");
    s.recharge = notice(u"hyjf", u"hyjf_nr");
    s.consumption = notice(u"hyxf", u"hyxf_nr");
    s.exchange = notice(u"dhjf", u"dhjf_nr");
    return s;
}

void loadSmsSettings(const SmsSettings& s) {
    SMS_Name = s.name;
    SMS_Pass = s.password;
    SMS_Net = s.net;
    hysr_SMS = s.birthday.on;
    hysr_nr = s.birthday.text;
    hyjf_SMS = s.recharge.on;
    hyjf_nr = s.recharge.text;
    hyxf_SMS = s.consumption.on;
    hyxf_nr = s.consumption.text;
    dhjf_SMS = s.exchange.on;
    dhjf_nr = s.exchange.text;
}

// The balance is in tenths and integer division drops the rest: 1234 shows "123".
QString smsSignInStatus(int result, int balance) {
    switch (result) {
    case sms::kOk:
        return QStringLiteral("短信账号登录成功；短信余额：") + QString::number(balance / 10);
    case sms::kUnknownAccount:
        return QStringLiteral("短信账号登录失败：用户不存在！");
    case sms::kWrongPassword:
        return QStringLiteral("短信账号登录失败：密码错误！");
    default:
        return QStringLiteral("短信账号登录失败：网络错误！");
    }
}

void setSmsSignInView(SmsSignInView view) {
    signInView().view = std::move(view);
}

SmsSignInState lastSmsSignIn() {
    return signInView().state;
}

// The result of runOnMainThread is dropped, so while the application quits no sign-in happens and
// no status is shown.
void SMS_dl() {
    runOnMainThread(signInHere);
}

// Every text value goes through sqlQuote and sl is inserted as a number; the time is formatted as
// "yyyy-MM-dd HH:mm:ss".
QString updateSmsSql(const TUpdate_SMS& r, const QDateTime& now) {
    return QStringLiteral(" insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values(") +
           sqlQuote(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + u',' + sqlQuote(r.Tel) + u',' +
           sqlQuote(r.nr) + u',' + sqlQuote(r.M_Name) + u',' + sqlQuote(r.zt) + u',' + sqlQuote(Czy) + u',' +
           QString::number(r.sl) + u',' + sqlQuote(r.bz) + u')';
}

// The time is taken on the calling thread before the hop, so the row carries the moment the send
// ended, not when the main thread got to it.
void Update_SMS(const TUpdate_SMS& record) {
    const QDateTime now = QDateTime::currentDateTime();
    runOnMainThread([&] { Exec_SQL(updateSmsSql(record, now)); });
}

// An empty password stays empty. Each call draws a fresh random nonce, so sealing the same
// password twice gives different text. GCM output is as long as its input: an 8-byte password
// gives 12+16+8 = 36 bytes, 48 base64 characters, 53 with the prefix.
QString sealSmsPassword(const QString& plain) {
    if (plain.isEmpty()) return {};
    const QByteArray key = passKey();
    const QByteArray clear = plain.toUtf8();
    QByteArray nonce(kNonceBytes, '\0'), tag(kTagBytes, '\0'), cipher(clear.size(), '\0');
    if (RAND_bytes(bytes(nonce), kNonceBytes) != 1)
        throw std::runtime_error("no random bytes for the SMS password");
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0, tail = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes(cipher), &len, bytes(clear), int(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        throw std::runtime_error("the SMS password could not be sealed");
    return kSealedPrefix + QString::fromLatin1((nonce + tag + cipher).toBase64());
}

// Fewer than 28 bytes after the prefix cannot hold nonce and tag, so the result is empty. The tag
// is set before DecryptFinal, which checks it; on a mismatch the decrypted bytes are dropped and
// an empty text is returned.
QString openSmsPassword(const QString& stored) {
    if (!stored.startsWith(kSealedPrefix)) return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(kSealedPrefix.size()).toLatin1());
    if (sealed.size() < kNonceBytes + kTagBytes) return {};
    const QByteArray key = passKey();
    const QByteArray nonce = sealed.left(kNonceBytes);
    QByteArray tag = sealed.mid(kNonceBytes, kTagBytes);
    const QByteArray cipher = sealed.mid(kNonceBytes + kTagBytes);
    QByteArray clear(cipher.size(), '\0');
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0, tail = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(clear), &len, bytes(cipher), int(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(clear) + len, &tail) != 1) {
        qCWarning(lcSmsAccount) << "the stored SMS password does not open with this workstation's PassKey";
        return {};
    }
    return QString::fromUtf8(clear);
}

} // namespace vs::client
