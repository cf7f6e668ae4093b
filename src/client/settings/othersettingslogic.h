#pragma once
// The "其它设置" screen without windows: each group's values read from the shop's settings row,
// checked before saving and put into the running client's parameters; the IC-card hints; the
// member auto-numbering; the database clearing modes.

#include "common/dataset.h"
#include "shell/cardsettings.h"
#include "shell/systemparams.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace vs::client::othersettings {

// "提醒设置"
struct Reminders {
    bool birthday = false;  // 启用会员生日提醒
    int daysAhead = 0;      // 生日前 … 天提醒 (0 when reminders are off)
    bool everyday = false;  // 系统运行时显示每日提醒
    bool telephone = false; // 启用来电显示提示
    bool smsPrompt = false; // 发送短信时显示提示窗口
    friend bool operator==(const Reminders&, const Reminders&) = default;
};

// "消费设置", in the order the server method takes them.
struct Consume {
    bool modMoney = false;    // 会员消费时允许修改消费金额
    bool minusStock = false;  // 库存为0时允许销售
    bool addConsume = false;  // 本次积分剩余金额累计到下次消费
    int decimalDigits = 2;    // 会员结帐时金额保留 … 位小数
    bool clearMember = false; // 会员消费完后自动清除会员信息
    bool onlyBrush = false;   // 会员只能刷卡消费
    bool useId = false;       // 启用ID读卡器
    bool blurQuery = false;   // the fuzzy lookup (its box is in the lookup group; saved with both)
    bool showDate = false;    // 登录时显示系统时间
    bool intConsume = false;  // 会员消费时可以使用积分
    int integral = 0;         // … 积分等价于1元 (0 when points cannot pay)
    int countLimit = 0;       // 计次卡会员每天限制刷卡 … 次
    friend bool operator==(const Consume&, const Consume&) = default;
};

// "消费查询设置": the eight lookup fields (会员卡号 … ID卡内号) and the fuzzy lookup.
inline constexpr int kLookupFields = 8;
struct Lookup {
    std::array<bool, kLookupFields> fields{};
    bool blurQuery = false;
    friend bool operator==(const Lookup&, const Lookup&) = default;
};
// '1'/'0' for each field in order.
QString lookupText(const Lookup& l);
// The fields of a stored text: a field is on where its character is '1'; an empty text leaves
// the fields as they are (current).
std::array<bool, kLookupFields> lookupFields(const QString& selectTJ,
                                             const std::array<bool, kLookupFields>& current);
// Fuzzy lookup needs at least one field.
std::optional<QString> lookupProblem(const Lookup& l);

// "IC卡设置"
enum class CardKind { Sle4442 = 0, M1 = 1 };
struct IcCard {
    bool enabled = false;
    int kind = 0;     // 0 4442卡, 1 M1卡
    int port = 0;     // 0 COM1, 1 COM2, 2 COM3, 3 USB
    QString password; // as typed (trimmed nowhere: the card's code)
    friend bool operator==(const IcCard&, const IcCard&) = default;
};
// An enabled card needs a password of its kind's length.
std::optional<QString> icProblem(const IcCard& ic);
// The hint under the card kind when the screen opens, and after a kind is chosen.
QString readerHintAtOpen();
QString readerHint(int kind);
// "原始密码为：" with the factory code of the kind and its length.
QString passwordHint(int kind);

// "会员自动编号"
inline constexpr int kAutoCodeMinLength = 3;
inline constexpr int kAutoCodeMaxLength = 9;
using AutoCode = MemberAutoCode;
std::optional<QString> autoCodeProblem(const AutoCode& a);

// The groups as the shop's settings row holds them.
struct Groups {
    Reminders reminders;
    Consume consume;
    Lookup lookup;
    IcCard icFlags; // without the password (it comes from the workstation's file)
    AutoCode autoCode;
};
inline constexpr const char* kSettingsSql = "select * from Sys_Setup";
Groups groupsFromRow(DataSet& row);

// The running client's parameters after a group was saved (the checkout's prompt included).
void applyReminders(const Reminders& r);
void applyConsume(const Consume& c);
void applyLookup(const Lookup& l);

// The workstation's file: SysSetup.ini [SMS] SMS_Send is the opposite of the prompt.
bool smsPromptFromIni();
void writeSmsPromptToIni(bool prompt);
// Sys_Setup.ini [IC]: the card flags and the scrambled password.
IcCard icFromIni();
void writeIcToIni(const IcCard& ic, const QString& scrambledPassword);
// The password scrambled with the settings key and back: scrambledIcPassword, plainIcPassword
// (shell/cardsettings.h, shared with the card read).

// "清除数据库"
enum class ClearMode { Initialise = 1, PointsAndTotals = 2, BusinessRecords = 3 };
inline constexpr const char* kAdminOnly = "只有\"admin\"用户才能使用该功能！";
inline constexpr const char* kClearQuestion = "是否要清除数据库?";
// Only the built-in operator may clear.
bool mayClearDatabase(const QString& signedIn);
// The range the screen shows at opening: one month before today to today.
std::pair<QDate, QDate> clearRangeAtOpen(const QDate& today);

inline constexpr const char* kSaved = "保存成功！";
inline constexpr const char* kSaveDone = "保存完成！";

} // namespace vs::client::othersettings
