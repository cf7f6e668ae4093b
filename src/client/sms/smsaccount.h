#pragma once
// The shop's SMS account and notice settings (the one SMS_SYS row) as this client holds them, the
// client's SMS sign-in, and the log of every message sent (SMS_Record).

#include "common/dataset.h"

#include <QString>
#include <functional>

namespace vs::client {

// Loaded by SMS_dl from SMS_SYS; the screens that change a setting update these too.
extern QString SMS_Name; // account name
extern QString SMS_Pass; // account password, plain; the server keeps it sealed (sealSmsPassword)
extern int SMS_Net;      // network choice: 0 网通用户, 1 电信用户
extern bool hysr_SMS;    // birthday notice switch and template
extern QString hysr_nr;
extern bool hyxf_SMS; // consumption notice
extern QString hyxf_nr;
extern bool hyjf_SMS; // recharge notice
extern QString hyjf_nr;
extern bool dhjf_SMS; // points exchange notice
extern QString dhjf_nr;
extern QString Net_Str; // the gateway address list "host:port;host:port"

namespace keys {
// SysSetup.ini, section SMS.
inline const QString smsSection = QStringLiteral("SMS");
inline const QString smsNet = QStringLiteral("Net");         // the address list in use
inline const QString smsNetwork0 = QStringLiteral("Net0");   // deployment: addresses of 网通用户
inline const QString smsNetwork1 = QStringLiteral("Net1");   // deployment: addresses of 电信用户
inline const QString smsSend = QStringLiteral("SMS_Send");   // true: notices go out without the dialog
inline const QString smsPassKey = QStringLiteral("PassKey"); // 64 hex digits sealing SMS_Pass
} // namespace keys

// The address list of a network choice (0 or 1): SysSetup.ini Net0/Net1, else the built-in one.
QString smsNetworkAddresses(int net);
// Net_Str as this workstation has it: SysSetup.ini [SMS] Net, else network 0's addresses.
QString configuredSmsAddresses();

// The shop's SMS settings: all of SMS_SYS (one row).
inline const QString kSmsSettingsSql = QStringLiteral("select * from SMS_SYS");

// One notice's switch and template.
struct SmsNoticeSetting {
    bool on = false;
    QString text;
};
// The row of kSmsSettingsSql as read; password opened. Empty (all off) for a missing row.
struct SmsSettings {
    QString name;
    QString password;
    int net = 0;
    bool autoSignIn = false;                                    // Auto_dl
    SmsNoticeSetting birthday, recharge, consumption, exchange; // hysr, hyjf, hyxf, dhjf
};
SmsSettings readSmsSettings(DataSet& smsSys);

// Puts the settings into the globals above.
void loadSmsSettings(const SmsSettings& settings);

// The main window's fourth status pane after a sign-in: result of SMS_dl of the library and the
// balance (tenths) read after a success.
QString smsSignInStatus(int result, int balance);

// Where the client's SMS sign-in shows itself. The main window sets it when it opens and reads
// the state of a sign-in made before (the splash's) from lastSmsSignIn.
struct SmsSignInView {
    std::function<void(const QString&)> status; // the fourth status pane
    std::function<void(bool)> birthdayTimer;    // Timer5 on (true) or off
};
void setSmsSignInView(SmsSignInView view);
struct SmsSignInState {
    QString status; // empty: no sign-in tried
    bool birthdayTimer = false;
};
SmsSignInState lastSmsSignIn();

// The client's SMS sign-in: loads SMS_SYS, Net_Str, arms the birthday timer, and signs in when an
// account is set and Auto_dl is on. From a thread other than the application's it is carried out
// on the application's thread (and waits for it).
void SMS_dl();

// One sent message for the log.
struct TUpdate_SMS {
    QString Tel;
    QString nr;
    QString M_Name;
    QString zt; // what the sending gave
    int sl = 1;
    QString bz; // kind of message
};
// The insert of one message into SMS_Record, stamped now and with the operator Czy.
QString updateSmsSql(const TUpdate_SMS& record, const QDateTime& now);
// Records one sent message (hourglass around the server call). From another thread it is carried
// out on the application's thread.
void Update_SMS(const TUpdate_SMS& record);

// SMS_Pass as the server keeps it: AES-256-GCM under SysSetup.ini [SMS] PassKey (a built-in key
// until the shop sets its own on every workstation), "enc1:" + base64(nonce | tag | cipher).
QString sealSmsPassword(const QString& plain);
// The plain password of a stored value; a value that is not sealed (an older database) as it is,
// and an empty text for a sealed value that does not open (another key).
QString openSmsPassword(const QString& stored);

} // namespace vs::client
