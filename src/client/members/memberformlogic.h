#pragma once
// The member form's rules without a window: the checks at saving (in their order, with their
// messages), the birthday as "mm-dd", the member packet Hyxx sent to Update_Member_PC, the
// deposit question and the stored-value receipt of a new member's opening balance.

#include "common/currency.h"
#include "common/dataset.h"
#include "shell/receipts.h"

#include <QString>
#include <functional>
#include <optional>

namespace vs::client::memberform {

// The entry "not used" put first in each of the three type lists.
inline const QString kNotUsed = QStringLiteral("不使用");
// What the server sends in place of a stored member password.
inline const QString kPasswordMask = QStringLiteral("******");

// ---- Birthday ----

struct MonthDay {
    int month = 0;
    int day = 0;
};

// std::nullopt when the pair is no date of the year 2000 (a leap year); "" for 0/0;
// else "mm-dd". Solar and lunar birthdays follow the same rule.
std::optional<QString> birthdayText(int month, int day);
// A stored "mm-dd": characters 1-2 the month, 4-5 the day (0 for what is not a number).
MonthDay splitBirthday(const QString& stored);

// ---- Checks at saving ----

// The field a failed check puts the focus on.
enum class Focus { CardNo, Name, Level, Confirm, Month, Credentials };

struct CheckFailure {
    QString text;
    QString caption; // "系统信息" or "错误"
    Focus focus;
    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// What the checks read of the form.
struct CheckInput {
    QString cardNo;
    QString name;
    int levelIndex = 0; // index 0 of each list is "不使用"
    int bankIndex = 0;
    int degreeIndex = 0;
    QString password;
    QString confirm;
    int birthMonth = 0;
    int birthDay = 0;
    QString credentials;
    bool editing = false;
};

// The query that finds another member with the same document number (compared as typed).
QString credentialsQuery(const QString& credentials, bool editing, const QString& cardNo);

// Runs the checks in their order; the first failure, or nothing when all pass. anyRow runs the
// document-number query and tells whether it found a row (it throws when the query failed).
std::optional<CheckFailure> checkMember(const CheckInput& in,
                                        const std::function<bool(const QString&)>& anyRow);

// ---- The member packet ----

// The packet's fields in their order, with types and widths.
QList<FieldDef> memberPacketFields();

// What the form sends, already trimmed where it must be.
struct MemberRecord {
    QString cardNo;
    QString useId;
    QString name;
    QString levelName; // empty for none
    QString bankName;
    QString degreeName;
    // The new password; nothing when the operator typed none while editing (the server keeps
    // the stored one, and the packet's M_Pass stays null).
    std::optional<QString> password;
    bool autoUp = true;
    int state = 0;   // 0 可用, 1 禁用
    QString endDate; // "yyyy-mm-dd" or empty
    QString sex;
    QString addDate;
    int birthKind = 0; // 0 公历, 1 农历
    QString birthday;  // "mm-dd" or empty
    QString tel;
    QString credentials;
    QString address;
    QString remark;
    QString operatorName;
    QString introducer;
    QString employee;
    int points = 0;
    Currency balance;
    int uses = 0;
    QString branch;
    QString subCards; // one per line, CR LF between
    QString openId;
    QString nickName;
    int zt = 0; // 0 add, 1 update
};

// The one-row packet Hyxx; the fields the client does not fill stay null.
DataSet memberPacket(const MemberRecord& r);

// The password to send: when adding, the trimmed text (possibly empty); when editing, only a
// typed (non-empty) text, else nothing so the stored password stays.
std::optional<QString> passwordToSend(const QString& typed, bool editing);

// Whether the value the server sent for M_Pass says a password is set (the mask, or any text).
bool passwordIsSet(const QString& fromServer);

// Sub-card numbers as the packet carries them: lines joined by CR LF, trimmed as a whole.
QString subCardText(const QStringList& lines);

// "交费金额为：" + balance "0.00" + "元。是否确定本次收费？"
QString depositQuestion(Currency balance);

// The stored-value receipt of a new member's opening balance (record TPrintXP_Member_Money).
// The deposit receipt of a new member is the recharge receipt.
using MemberMoneyReceipt = TPrintXP_Member_Money;
MemberMoneyReceipt openingDepositReceipt(const QString& cardNo, const QString& name, Currency balance);

// ---- Introducer lookup ----

// The member list of the introducer panel: everyone but the member being edited (empty card
// when adding), filtered by card number, name or initials containing the text.
QString introducerQuery(const QString& search, const QString& editedCard);

// ---- Loading a member ----

// The member's row with every field the form shows.
QString memberQuery(const QString& memberId);
QString memberNameQuery(const QString& memberId);
// The sub-cards of a member, one row each.
QString subCardsQuery(const QString& memberId);
QString memberPhotoQuery(const QString& memberId);

} // namespace vs::client::memberform
