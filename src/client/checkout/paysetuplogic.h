#pragma once
// What the payment settings screen "支付设置" reads, checks and writes: SysSetup.ini, section
// VarnelPay, with the App IDs, the merchant number and the key scrambled, and the shop's private
// key copied beside the executable.

#include "common/inifile.h"
#include "devices/onlinepay.h"

#include <QString>
#include <optional>

namespace vs::client::paysetup {

struct Values {
    bool zfb = false;
    QString zfbAppId; // plain on the screen
    QString zfbSubject = devices::pay::kDefaultSubject;
    QString zfbPrivate; // the key file the operator chose
    QString zfbPublic;  // Alipay's public key file
    QString zfbGateway = devices::pay::kAlipayGateway;

    bool wx = false;
    QString wxAppId;
    QString wxMchId;
    QString wxBody = devices::pay::kDefaultSubject;
    QString wxKey;
    QString wxGateway = devices::pay::kWeChatGateway;

    bool xp = false;
    QString printer; // the list entry chosen, empty for none
    bool qz = false;
    QString mdid;
    QString mdmc;
    int fs = 1;
    int kh = 10;
};

// Everything stored, switched on or not (the screen shows what a later switch-on will use).
Values read(const IniFile& ini);

// The tabs of the screen and the fields a check sends the operator to.
enum Tab { AlipayTab = 0, WeChatTab = 1, PrintTab = 2 };
enum class Field { ZfbAppId, ZfbSubject, ZfbPrivate, WxAppId, WxBody, WxMchId, WxKey, Printer };
struct Problem {
    Tab tab;
    Field field;
    QString text;
};
// The first check that stops a save, in the order the screen makes them.
std::optional<Problem> problem(const Values& v);

// Writes the three switches and the groups switched on; a group switched off keeps what the file
// held. The printer is saved as its queue name (an entry "<printer> on <port>" keeps the part after
// " on "). When a scrambled value was written the file is made readable by its owner only.
void write(IniFile& ini, const Values& v);

// The file the payment component signs with: the chosen key copied, overwriting, to
// rsa_private_key.pem in dir, readable by its owner only. The reason when that failed.
inline const QString kInstalledKeyName = QStringLiteral("rsa_private_key.pem");
std::optional<QString> installPrivateKey(const QString& chosen, const QString& dir);

// The settings the screen's test payment uses: those of the file, with the tested wallet's
// group as the screen shows it (switched on), so a wallet can be tried before it is switched on.
devices::pay::PaySettings testSettings(const devices::pay::PaySettings& saved, const Values& onScreen,
                                       devices::pay::Wallet wallet, const QString& baseDir);

} // namespace vs::client::paysetup
