/*
 * Moves this counter's payment settings between the settings file and the screen's Values, checks
 * them, installs the Alipay private key, and builds the settings a test payment uses. read() takes
 * every key from one section and passes the identities and the WeChat key through scramble.
 * problem() returns the first missing value of a switched-on part, with the tab and field to show.
 * write() stores each part's switch, and that part's values only while it is on, then restricts
 * the file to its owner. The screen calls problem, write and installPrivateKey in that order;
 * testSettings serves test payments only.
 */
#include "checkout/paysetuplogic.h"

#include "settings/receiptsetuplogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vs::client::paysetup {

namespace {

using namespace devices::pay::keys;
using devices::pay::scramble;

// Read and write for the file's owner only.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

// A relative path is taken relative to dir, and an absolute one is kept: dir "/pos" with "key.pem"
// gives "/pos/key.pem". An empty path stays empty instead of turning into the folder itself.
QString absoluteIn(const QString& dir, const QString& path) {
    return path.isEmpty() ? path : QDir(dir).absoluteFilePath(path);
}

} // namespace

Values read(const IniFile& ini) {
    Values v;
    // A missing switch counts as off.
    v.zfb = ini.readBool(section, zfb, false);
    v.zfbAppId = scramble(ini.readString(section, zfbAppId));
    // A missing key keeps the default that Values already holds.
    v.zfbSubject = ini.readString(section, zfbSubject, v.zfbSubject);
    v.zfbPrivate = ini.readString(section, zfbPrivate);
    v.zfbPublic = ini.readString(section, zfbPublic);
    v.zfbGateway = ini.readString(section, zfbGateway, v.zfbGateway);
    v.wx = ini.readBool(section, wx, false);
    v.wxAppId = scramble(ini.readString(section, wxAppId));
    v.wxMchId = scramble(ini.readString(section, wxMchId));
    v.wxBody = ini.readString(section, wxBody, v.wxBody);
    v.wxKey = scramble(ini.readString(section, wxKey));
    v.wxGateway = ini.readString(section, wxGateway, v.wxGateway);
    v.xp = ini.readBool(section, xp, false);
    v.printer = ini.readString(section, printName);
    v.qz = ini.readBool(section, qz, false);
    v.mdid = ini.readString(section, mdid);
    v.mdmc = ini.readString(section, mdmc);
    v.fs = ini.readInteger(section, fs, v.fs);
    v.kh = ini.readInteger(section, kh, v.kh);
    return v;
}

// Alipay is checked before WeChat, and WeChat before the receipt, and the first gap found is the
// one returned. The public key file and the gateways are never required.
std::optional<Problem> problem(const Values& v) {
    if (v.zfb) {
        if (blank(v.zfbAppId))
            return Problem{AlipayTab, Field::ZfbAppId, QStringLiteral("支付宝App ID不能为空！")};
        if (blank(v.zfbSubject))
            return Problem{AlipayTab, Field::ZfbSubject, QStringLiteral("商品标题不能为空！")};
        if (blank(v.zfbPrivate))
            return Problem{AlipayTab, Field::ZfbPrivate, QStringLiteral("请选择私钥文件！")};
    }
    if (v.wx) {
        if (blank(v.wxAppId)) return Problem{WeChatTab, Field::WxAppId, QStringLiteral("公众号ID不能为空！")};
        if (blank(v.wxBody)) return Problem{WeChatTab, Field::WxBody, QStringLiteral("商品标题不能为空！")};
        if (blank(v.wxMchId)) return Problem{WeChatTab, Field::WxMchId, QStringLiteral("商户号不能为空！")};
        if (blank(v.wxKey)) return Problem{WeChatTab, Field::WxKey, QStringLiteral("密钥不能为空！")};
    }
    if (v.xp && blank(v.printer)) return Problem{PrintTab, Field::Printer, QStringLiteral("请选择打印机！")};
    return std::nullopt;
}

// Switches are always written, but a part's values only while it is on. Switching a wallet off
// leaves its earlier values in the file, and read() brings them back.
void write(IniFile& ini, const Values& v) {
    ini.writeBool(section, zfb, v.zfb);
    if (v.zfb) {
        ini.writeString(section, zfbAppId, scramble(v.zfbAppId));
        ini.writeString(section, zfbSubject, v.zfbSubject.trimmed());
        ini.writeString(section, zfbPrivate, v.zfbPrivate.trimmed());
        ini.writeString(section, zfbPublic, v.zfbPublic.trimmed());
        ini.writeString(section, zfbGateway, v.zfbGateway.trimmed());
    }
    ini.writeBool(section, wx, v.wx);
    if (v.wx) {
        ini.writeString(section, wxAppId, scramble(v.wxAppId));
        ini.writeString(section, wxMchId, scramble(v.wxMchId));
        ini.writeString(section, wxBody, v.wxBody.trimmed());
        ini.writeString(section, wxKey, scramble(v.wxKey));
        ini.writeString(section, wxGateway, v.wxGateway.trimmed());
    }
    ini.writeBool(section, xp, v.xp);
    if (v.xp) {
        // receiptsetup decides what form of the printer name goes into the file.
        ini.writeString(section, printName, receiptsetup::printerNameToSave(v.printer));
        ini.writeBool(section, qz, v.qz);
        ini.writeString(section, mdid, v.mdid.trimmed());
        ini.writeString(section, mdmc, v.mdmc.trimmed());
        ini.writeInteger(section, fs, v.fs);
        ini.writeInteger(section, kh, v.kh);
    }
    // The merchant's identities and key sit in this file now: nobody else on the machine reads it.
    if (v.zfb || v.wx) QFile::setPermissions(ini.path(), kOwnerOnly);
}

// Returns no value on success and the message to show otherwise. A relative choice is looked up in
// dir, the same folder the copy goes to.
std::optional<QString> installPrivateKey(const QString& chosen, const QString& dir) {
    const QString target = QDir(dir).filePath(kInstalledKeyName);
    const QFileInfo from(absoluteIn(dir, chosen.trimmed()));
    if (!from.isFile()) return QStringLiteral("找不到私钥文件：") + from.filePath();
    // The key chosen may be the copy itself: removing it first would lose it.
    if (from.canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        // An old copy is removed first, because QFile::copy does not overwrite an existing file.
        if (QFile::exists(target) && !QFile::remove(target)) return QStringLiteral("无法替换") + target;
        QFile source(from.filePath());
        if (!source.copy(target)) return QStringLiteral("无法复制私钥文件：") + source.errorString();
    }
    // Permissions are set even when the chosen file already was the installed copy.
    if (!QFile::setPermissions(target, kOwnerOnly))
        return QStringLiteral("无法设置私钥文件的权限：") + target;
    return std::nullopt;
}

// Only the chosen wallet is replaced, with trimmed values and key paths made absolute against
// baseDir; the other wallet and the receipt settings stay as saved.
devices::pay::PaySettings testSettings(const devices::pay::PaySettings& saved, const Values& v,
                                       devices::pay::Wallet wallet, const QString& baseDir) {
    devices::pay::PaySettings s = saved;
    if (wallet == devices::pay::Wallet::Alipay) {
        s.alipay.on = true;
        s.alipay.appId = v.zfbAppId.trimmed();
        s.alipay.subject = v.zfbSubject.trimmed();
        s.alipay.privateKeyFile = absoluteIn(baseDir, v.zfbPrivate.trimmed());
        s.alipay.platformPublicKeyFile = absoluteIn(baseDir, v.zfbPublic.trimmed());
        s.alipay.gateway = v.zfbGateway.trimmed();
    } else {
        s.wechat.on = true;
        s.wechat.appId = v.wxAppId.trimmed();
        s.wechat.mchId = v.wxMchId.trimmed();
        s.wechat.body = v.wxBody.trimmed();
        s.wechat.key = v.wxKey.trimmed();
        s.wechat.gateway = v.wxGateway.trimmed();
    }
    return s;
}

} // namespace vs::client::paysetup
