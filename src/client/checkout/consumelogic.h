#pragma once
// What the checkout screen decides without a window: the member lookup condition, the history
// statements, the texts of the member panel, the checks of its buttons with their messages and
// the reprinted receipts.

#include "common/dataset.h"
#include "common/walkin.h"
#include "shell/checkoutmember.h"
#include "shell/receipts.h"

#include <QDate>
#include <QString>
#include <optional>
#include <variant>

namespace vs::client::consume {

// ---- Member lookup ----

struct LookupParams {
    bool blurQuery = false; // fuzzy member lookup
    bool onlyBrush = false; // the number comes from a card reader
    QString selectTJ;       // fields of a fuzzy lookup, one '0'/'1' flag each
};

// Exact lookups: fuzzy lookup off, or the number comes from a card reader.
bool exactLookup(const LookupParams& params);
// An exact lookup of a blank card field finds nobody ("M_id='' or Use_ID=''" would list every
// member without an inner card number), so the screen does not ask.
bool findsNobody(const QString& typed, const LookupParams& params);

// The condition appended to the member query for the typed text: exact card number or reader
// number, the fields SelectTJ names, or number, name and short code. May be empty (every member).
QString memberCondition(const QString& typed, const LookupParams& params);
// The member query of the card field: the base member query and the condition.
QString memberLookupSql(const QString& typed, const LookupParams& params);
// The main card of a child card.
QString childCardSql(const QString& typed);
// One member by card number (reloads after a sale, a recharge, an edit).
QString memberByCardSql(const QString& card);

QString levelRateSql(const QString& level);
QString levelPointsMoneySql(const QString& level); // jfje of the level
QString photoSql(const QString& card);

// ---- History ----

// The member's bills, newest first; the walk-in customer's only of the day.
QString consumptionSql(const QString& card, const QDate& today);
QString rechargesSql(const QString& card);
QString remindersSql(const QString& card);
QString exchangesSql(const QString& card);
// Today's reminders of the member (birthdays as type 4, from today to daysAhead days on).
QString todayRemindersSql(const QString& card, const QDate& today, int daysAhead);
// Count-card consumptions of the member today.
QString todayCountConsumptionsSql(const QString& card, const QDate& today);

// Bills still on hold are drawn in red.
bool isHeldOrder(const DataSet& bills, int row);
// "储值卡交费" / "计次卡交费"; other states as they are.
QString moneyStateText(int state);
// "一次性提醒" ... "生日提醒"; other types as they are.
QString remindTypeDisplay(int type);

// ---- Member panel ----

struct MemberPanel {
    QString card, name, sex, birthday;
    QString points, level, storedValueCard, countCard;
    QString consumed, rebate, money, degree;
    QString credentials, address, tel;
    QString state; // "禁用" or "可用"
    bool disabled = false;
    QString note;
    friend bool operator==(const MemberPanel&, const MemberPanel&) = default;
};

// The panel texts of the members' current row; levelRate is the level's rate when its row exists.
MemberPanel memberPanel(DataSet& members, std::optional<Currency> levelRate);
// The values the dialogs read, from the same row.
CheckoutMember checkoutMember(DataSet& members, std::optional<Currency> levelRate, const QString& childCard);

// ---- Checks ----

inline const QString kChooseMemberFirst = QStringLiteral("请先选择会员，再添加消费");
inline const QString kMemberDisabled = QStringLiteral("该会员已经被禁用，请选择其它会员");
inline const QString kNoCountCard = QStringLiteral("该会员没有使用计次卡，不能消费！");
inline const QString kNoUsesLeft = QStringLiteral("该会员的次数已经用完，不能消费！");
inline const QString kNotHeld = QStringLiteral("该单据没有挂单，不能取挂");
inline const QString kNoCardToRecharge = QStringLiteral("该会员没有使用储值卡或计次卡，不能交费");
inline const QString kMemberNotFound = QStringLiteral("您要查询的会员不存在，请重新输入！");
inline const QString kDefaultMemberNotEditable = QStringLiteral("该会员是系统默认的会员，不能修改！");
inline const QString kBirthdayNotEditable = QStringLiteral("生日提醒是系统提醒不能修改");
inline const QString kBirthdayNotDeletable = QStringLiteral("生日提醒是系统提醒不能删除");
inline const QString kAskDeleteConsumption = QStringLiteral("是否要删除该会员的消费记录?");
inline const QString kAskDeleteReminder = QStringLiteral("是否要删除当前记录?");
inline const QString kAskDeleteExchange = QStringLiteral("是否要删除该兑换商品?");

// Before the right of 添加消费 / 会员退货: empty when the sale may go on.
QString saleRefusal(const CheckoutMember& member);
// After the right of 计次消费 (the member is shown): disabled, no count card, no uses left.
QString countConsumeRefusal(const CheckoutMember& member);
// The daily limit of count-card uses: empty when another one is allowed today.
QString dailyLimitRefusal(int limit, int countToday);
// 取单 on a bill (the member is shown): not held, or the member disabled.
QString heldOrderRefusal(const CheckoutMember& member, bool held);
// 会员交费 (the member is shown).
QString rechargeRefusal(const CheckoutMember& member);

// ---- Reprints ----

using ConsumptionReceipt = std::variant<TPrintXP_Member_Consume, TPrintXP_Member_Degree>;
// The receipt of the bills' current row with the member's balance, points and uses of today.
ConsumptionReceipt consumptionReprint(const CheckoutMember& member, DataSet& bills);
// The recharge receipt of the recharges' current row; none for a state other than 1 and 2.
std::optional<TPrintXP_Member_Money> rechargeReprint(const CheckoutMember& member, DataSet& recharges);

} // namespace vs::client::consume
