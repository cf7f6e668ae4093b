#pragma once
// What the card-maintenance, member-query and reminder screens decide without a window: the
// checks of their "确定" buttons, the SQL texts they send, and the reminder time texts.

#include "common/currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <utility>

namespace vs::client {

// ---- Card change and transfer ----

// The member row a card-maintenance dialog acts on: card, name, stored-value type, balance,
// points, password.
QString memberRowQuery(const QString& memberId);

// The refusal of a card change ("" when the new number may go to the server).
QString changeCardRefusal(const QString& newCardNo);

enum class TransferFocus { None, Receiver, Amount };
struct TransferRefusal {
    QString text; // empty: nothing refused
    TransferFocus focus = TransferFocus::None;
};
// Checks in order: a receiver taken, an amount above 0, an amount not above the balance.
TransferRefusal transferRefusal(bool receiverTaken, Currency amount, Currency balance);
QString transferQuestion(const QString& sender, const QString& receiver, const QString& amountText);
// Members with a stored-value type whose number, name or short code contains the text; never the sender.
QString transferReceiverSql(const QString& text, const QString& sender);
// The checkout picker: baseSql (SQL_Member) and, for a text not blank, the five-way search.
QString openMemberSql(const QString& baseSql, const QString& text);

// ---- Member query ----

// "mm-dd" of a month and day that form a date of the year 2000 (29 February included); "" otherwise.
QString birthdayBound(int month, int day);

struct NumberCondition {
    QString op;    // ">", "<" or "="
    QString value; // plain decimal text
};

// The ticked boxes of the query screen; a box not ticked is empty.
struct MemberQueryInput {
    std::optional<QString> cardNo, name;
    std::optional<QString> sex; // "男" or "女"
    std::optional<QString> level, storedType, countType;
    std::optional<std::pair<QDate, QDate>> joined;
    std::optional<std::pair<QString, QString>> birthday; // "mm-dd" bounds, already checked
    std::optional<NumberCondition> consume, points, balance, uses;
    std::optional<QString> tel, address, credentials;
    std::optional<int> state; // 0 usable, 1 disabled
    std::optional<QString> branch;
    std::optional<QString> childCard; // trimmed
};

// baseSql (ending in "where 0=0 ") + every condition in the screen's order + newest first.
// Throws std::invalid_argument for an operator other than >, < and =.
QString memberQuerySql(const QString& baseSql, const MemberQueryInput& in);
// Plain decimal text of an amount (two decimals) or a whole number, no thousands separators.
QString plainAmount(Currency amount);

// ---- Reminders ----

enum class RemindType { Once = 0, Daily = 1, Monthly = 2, Yearly = 3 };

// "一次性提醒", "每日提醒", "每月提醒", "每年提醒" ("生日提醒" for 4); throws for other values.
QString remindTypeText(int type);

// A typed day or month: empty gives "01", one character gets a leading "0".
QString padDayMonth(const QString& typed);

struct RemindTexts {
    QString dateTime; // Remind_DateTime, the machine form
    QString bz;       // Remind_bz, the form shown
    friend bool operator==(const RemindTexts&, const RemindTexts&) = default;
};
// The two texts of a reminder of the type; month and day as padDayMonth gives them.
RemindTexts remindTexts(RemindType type, const QDate& date, const QTime& time, const QString& month,
                        const QString& day);

// Remind_DateTime taken apart by type; a part that does not parse stays empty.
struct RemindParts {
    std::optional<QDate> date;
    std::optional<QTime> time;
    QString month, day;
};
RemindParts splitRemindDateTime(RemindType type, const QString& dateTime);

QString remindListSql(const QString& memberId);
QString remindInsertSql(const QString& memberId, RemindType type, const RemindTexts& texts,
                        const QString& content);
QString remindUpdateSql(int id, RemindType type, const RemindTexts& texts, const QString& content);
QString remindDeleteSql(int id);

// The usable members of the reminder screen: baseSql + search on four fields + M_State=0, newest first.
QString remindMemberSql(const QString& baseSql, const QString& text);
// The member list's base statement of the reminder screen.
QString remindMemberBaseSql();

// The birthday window of days ahead from today: solar "mm-dd" bounds and lunar ones (empty when
// today is outside the lunar tables). Windows may run past the end of the year (from > to).
struct BirthdayWindow {
    QString solarFrom, solarTo, lunarFrom, lunarTo;
    bool wholeYear = false; // the days ahead reach round the year: every birthday
};
BirthdayWindow birthdayWindow(const QDate& today, int days);

// The rows of the reminder query; each kind with its own inputs.
QString birthdayRemindSql(const QDate& today, int days);
QString allRemindSql(const QDate& today, int birthdayDays);
QString onceRemindSql(const QDate& from, const QDate& to);
QString dailyRemindSql(const QTime& from, const QTime& to);
QString monthlyRemindSql(const QString& fromDay, const QString& toDay);
QString yearlyRemindSql(const QString& fromMonthDay, const QString& toMonthDay);

} // namespace vs::client
