/*
 * Builds the SQL text and the display values of the checkout screen without touching any widget,
 * so the screen only runs the statements and shows the results. Member lookups choose either an
 * exact card or reader-number condition or a fuzzy OR over chosen fields. The history builders
 * quote every value with sqlQuote and end with their ordering. memberPanel and checkoutMember read
 * the same current row of a member DataSet, one into display strings and one into the values the
 * dialogs use. The refusal checks return an empty string to allow an action, and the reprint
 * builders pick a receipt type from the current bill or recharge row.
 */
#include "checkout/consumelogic.h"

#include "common/sqlquote.h"
#include "members/maintenancelogic.h"
#include "shell/calendar.h"
#include "shell/everydaylogic.h"
#include "shell/routinelogic.h"
#include "shell/systemparams.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace vs::client::consume {

namespace {

// Gives the yyyy-MM-dd text that the left(...,10) comparisons below match against the start of a
// stored date-time text.
QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The fields a fuzzy lookup may search, in the order of the SelectTJ flags.
const std::array<const char*, 8> kFuzzyFields = {"M_id",          "M_Name",    "M_Shorthand", "M_Tel",
                                                 "M_Credentials", "M_Address", "M_Bz",        "Use_ID"};

// An empty clause list gives an empty string, so the appended member query has no where clause and
// returns every member. Otherwise the clauses are joined as " where a or b or c".
QString orJoined(const QStringList& clauses) {
    return clauses.isEmpty() ? QString() : QStringLiteral(" where ") + clauses.join(QStringLiteral(" or "));
}

// Empty card and level names become "无" both on the panel and in CheckoutMember, so later checks
// see that text rather than an empty one.
QString shownOrNone(const QString& name) {
    return name.isEmpty() ? QStringLiteral("无") : name;
}

// Reads the named field of the DataSet's current row as text.
QString text(DataSet& ds, QStringView field) {
    return ds.field(field).asString();
}

// A nonzero birState marks a lunar birthday and gets the "农历:" prefix, zero gets "公历:". An empty
// birthday stays empty, with no prefix.
QString birthdayText(const QString& birthday, int birState) {
    if (birthday.isEmpty()) return {};
    return (birState != 0 ? QStringLiteral("农历:") : QStringLiteral("公历:")) + birthday;
}

// Builds one select shaped like an M_Remind row: id 0, Remind_Type 4, an empty date-time, the
// calendar name joined to the stored birthday as Remind_bz, and a fixed content naming the number
// of days ahead. This lets it be joined by union all to the stored reminders, so its column order
// must match the M_Remind select in todayRemindersSql. A member's row appears only when BirState
// equals birState, a birthday is stored and monthDayWindow accepts it between from and to.
QString birthdayPart(const QString& card, int birState, const QString& calendarName, const QString& from,
                     const QString& to, int days) {
    return QStringLiteral("select 0 as id,M_id,4 as Remind_Type,'' as Remind_DateTime,") +
           sqlQuote(calendarName) + QStringLiteral("+M_Birthday as Remind_bz,") +
           sqlQuote(QStringLiteral("会员生日提前%1天提醒").arg(days)) +
           QStringLiteral(" as Remind_Content from Member where M_id=") + sqlQuote(card) +
           QStringLiteral(" and BirState=%1 and M_Birthday<>'' and ").arg(birState) +
           monthDayWindow(QStringLiteral("M_Birthday"), from, to);
}

} // namespace

// ---- Member lookup ----

bool exactLookup(const LookupParams& params) {
    // onlyBrush wins over blurQuery: with both set the lookup is still exact.
    return !params.blurQuery || params.onlyBrush;
}

bool findsNobody(const QString& typed, const LookupParams& params) {
    // Trimming first means a field holding only spaces also counts as blank.
    return exactLookup(params) && typed.trimmed().isEmpty();
}

// The exact branch trims the typed text and compares the same quoted value with both M_id and
// Use_ID. The fuzzy branches pass the text untrimmed to sqlContains.
QString memberCondition(const QString& typed, const LookupParams& params) {
    if (exactLookup(params)) {
        const QString card = sqlQuote(typed.trimmed());
        return QStringLiteral(" where M_id=") + card + QStringLiteral(" or Use_ID=") + card;
    }
    QStringList clauses;
    if (!params.selectTJ.isEmpty()) {
        // The loop stops at whichever is shorter, the eight fields or the flag string. Flags past
        // the eighth are ignored, and a shorter string leaves the later fields unsearched. For
        // example, "01010000" searches M_Name and M_Tel only.
        for (int i = 0; i < int(kFuzzyFields.size()) && i < params.selectTJ.size(); ++i)
            if (params.selectTJ.at(i) == u'1')
                clauses << sqlContains(QString::fromLatin1(kFuzzyFields[size_t(i)]), typed);
        return orJoined(clauses); // no field ticked: no condition, every member
    }
    // With no SelectTJ flags at all, the fuzzy lookup searches card number, name and short code.
    for (QStringView field : {u"M_id", u"M_Name", u"M_Shorthand"})
        clauses << sqlContains(field, typed);
    return orJoined(clauses);
}

QString memberLookupSql(const QString& typed, const LookupParams& params) {
    // sqlMemberText supplies the member select, and the condition, which may be empty, is appended
    // to it.
    return sqlMemberText() + memberCondition(typed, params);
}

QString childCardSql(const QString& typed) {
    // Matches the typed text untrimmed against C_M_ID. The caller then loads the main member by
    // the M_id of the row it finds.
    return QStringLiteral("select M_id,C_M_ID from Child_Member where C_M_ID = ") + sqlQuote(typed);
}

QString memberByCardSql(const QString& card) {
    return sqlMemberText() + QStringLiteral(" where M_id=") + sqlQuote(card);
}

QString levelRateSql(const QString& level) {
    // Reads the level's rate by level name. OpenMember takes the first column of the first row as
    // the rate.
    return QStringLiteral("select C_Rebate from Rebate_Card where C_R_Name=") + sqlQuote(level);
}

QString levelPointsMoneySql(const QString& level) {
    return QStringLiteral("select jfje from Rebate_Card where C_R_Name=") + sqlQuote(level);
}

QString photoSql(const QString& card) {
    // Only the picture column is read, so showPhoto can decode it separately from the member row.
    return QStringLiteral("select M_Picture from Member where M_id=") + sqlQuote(card);
}

// ---- History ----

QString consumptionSql(const QString& card, const QDate& today) {
    // del_zt=0 keeps deleted bills out of every view of the history.
    QString sql =
        QStringLiteral(
            "select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,Reserve,"
            "Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,FK_Djq,FK_Zfb,FK_Wx,FK_Qt,"
            "C_Gd from M_Consume  where M_id=") +
        sqlQuote(card) + QStringLiteral(" and del_zt=0 ");
    // The walk-in customer's bills pile up all year: the counter shows only today's.
    if (card == kWalkInCard) sql += QStringLiteral(" and left(Date_Time,10)=") + sqlQuote(dayText(today));
    // The ordering is appended after the optional day filter so that it stays the last clause.
    return sql + QStringLiteral(" order by Date_Time desc");
}

QString rechargesSql(const QString& card) {
    return QStringLiteral(
               "select M_Money.id,M_Money.M_id,Money_State,M_Money.M_Money,Preferential_Money,"
               "M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from M_Money "
               "where M_id=") +
           sqlQuote(card) + QStringLiteral(" order by Money_DateTime desc");
}

QString remindersSql(const QString& card) {
    return QStringLiteral("select * from M_Remind where M_id=") + sqlQuote(card);
}

QString exchangesSql(const QString& card) {
    return QStringLiteral("select ExchangeGoods.id,ExchangeGoods.G_id,G_Name,Date_Time,Exchange_Amount,"
                          "Exchange_Integral,Exchange_Bz from ExchangeGoods,Goods where "
                          "ExchangeGoods.G_id=Goods.G_id and M_id=") +
           sqlQuote(card) + QStringLiteral(" order by Date_Time desc");
}

// Joins up to three selects: solar birthdays, lunar birthdays, and the member's stored reminders
// that fall on today. The daysAhead window applies only to the birthday parts.
QString todayRemindersSql(const QString& card, const QDate& today, int daysAhead) {
    // A negative daysAhead is clamped to 0, so the window is today only. With daysAhead 3 the
    // window runs from today's MM-dd to the MM-dd three days later.
    const QDate last = today.addDays(std::max(0, daysAhead));
    QStringList parts;
    parts << birthdayPart(card, 0, QStringLiteral("公历"), today.toString(QStringLiteral("MM-dd")),
                          last.toString(QStringLiteral("MM-dd")), daysAhead);
    const QString lunarFrom = calendar::lunarMonthDay(today), lunarTo = calendar::lunarMonthDay(last);
    // The lunar part is left out when either end of the window has no lunar month-day text,
    // leaving only solar birthdays and stored reminders.
    if (!lunarFrom.isEmpty() && !lunarTo.isEmpty())
        parts << birthdayPart(card, 1, QStringLiteral("农历"), lunarFrom, lunarTo, daysAhead);
    // Type 0 matches reminders on today's full date, type 1 always matches, type 2 matches when
    // the first two characters equal today's day of month, and type 3 matches when the first five
    // characters equal today's MM-dd.
    parts << QStringLiteral(
                 "select id,M_id,Remind_Type,Remind_DateTime,Remind_bz,Remind_Content from M_Remind "
                 "where M_id=") +
                 sqlQuote(card) + QStringLiteral(" and ((Remind_Type=0 and left(Remind_DateTime,10)=") +
                 sqlQuote(dayText(today)) +
                 QStringLiteral(") or Remind_Type=1 or (Remind_Type=2 and "
                                "left(Remind_DateTime,2)=") +
                 sqlQuote(today.toString(QStringLiteral("dd"))) +
                 QStringLiteral(") or (Remind_Type=3 and left(Remind_DateTime,5)=") +
                 sqlQuote(today.toString(QStringLiteral("MM-dd"))) + QStringLiteral("))");
    // Union all keeps every row from each part without removing duplicates. The parts' columns
    // line up by position.
    return parts.join(QStringLiteral(" union all "));
}

QString todayCountConsumptionsSql(const QString& card, const QDate& today) {
    // Hands the count of today's count-card uses to dayCountUsesQuery; countConsume reads the
    // first field of its answer.
    return dayCountUsesQuery(card, today);
}

bool isHeldOrder(const DataSet& bills, int row) {
    // Returns false when the DataSet has no C_Gd column or the row is out of range. The grid
    // delegate calls this for every painted cell, so it must not fail on a half-loaded set.
    const int column = bills.fieldIndex(u"C_Gd");
    return column >= 0 && row >= 0 && row < bills.rowCount() && bills.value(row, column).toInt() == 1;
}

// States other than 1 and 2 fall back to the bare number, so an unknown code still shows
// something.
QString moneyStateText(int state) {
    switch (state) {
    case 1:
        return QStringLiteral("储值卡交费");
    case 2:
        return QStringLiteral("计次卡交费");
    default:
        return QString::number(state);
    }
}

// Codes 0 to 4 get their names from remindTypeText, and 4 is the birthday type produced by
// birthdayPart. Any other code is shown as its number.
QString remindTypeDisplay(int type) {
    return type >= 0 && type <= 4 ? remindTypeText(type) : QString::number(type);
}

// ---- Member panel ----

MemberPanel memberPanel(DataSet& members, std::optional<Currency> levelRate) {
    // Every text here carries its unit. For example, an M_Consume of 12.5 becomes "12.50元", and 30
    // points become "30分".
    MemberPanel p;
    p.card = text(members, u"M_id");
    p.name = text(members, u"M_Name");
    p.sex = text(members, u"M_Sex");
    p.birthday = birthdayText(text(members, u"M_Birthday"), members.field(u"BirState").asInteger());
    p.points = QString::number(members.field(u"M_Integral").asInteger()) + QStringLiteral("分");
    p.level = shownOrNone(text(members, u"C_R_Name"));
    p.storedValueCard = shownOrNone(text(members, u"C_B_Name"));
    p.countCard = shownOrNone(text(members, u"C_D_Name"));
    p.consumed = members.field(u"M_Consume").asCurrency().toString(2) + QStringLiteral("元");
    // With no level row the rebate shows "1折", which matches the rate of 1 that checkoutMember
    // falls back to.
    p.rebate = levelRate ? levelRate->toString(2) + QStringLiteral("折") : QStringLiteral("1折");
    p.money = members.field(u"M_Money").asCurrency().toString(2) + QStringLiteral("元");
    p.degree = QString::number(members.field(u"M_Degree").asInteger()) + QStringLiteral("次");
    p.credentials = text(members, u"M_Credentials");
    p.address = text(members, u"M_Address");
    p.tel = text(members, u"M_Tel");
    // Any nonzero M_State counts as disabled, both here and in checkoutMember.
    p.disabled = members.field(u"M_State").asInteger() != 0;
    p.state = p.disabled ? QStringLiteral("禁用") : QStringLiteral("可用");
    p.note = text(members, u"M_Bz");
    return p;
}

// Fills the values the dialogs and checks use from the members' current row. childCard is kept,
// and a non-empty one sets Use_CID.
CheckoutMember checkoutMember(DataSet& members, std::optional<Currency> levelRate, const QString& childCard) {
    CheckoutMember m;
    m.M_id = text(members, u"M_id");
    m.M_Name = text(members, u"M_Name");
    m.level = shownOrNone(text(members, u"C_R_Name"));
    m.storedValueCard = shownOrNone(text(members, u"C_B_Name"));
    m.countCard = shownOrNone(text(members, u"C_D_Name"));
    // The phone is trimmed here, whereas the panel shows M_Tel as stored.
    m.phone = text(members, u"M_Tel").trimmed();
    m.childCard = childCard;
    m.knje = members.field(u"M_Money").asCurrency();
    // A missing level row gives a rate of one yuan, the same default the panel shows as "1折".
    m.dzl = levelRate.value_or(Currency::fromYuan(1));
    m.syje = members.field(u"Remain_Money").asCurrency();
    m.consumed = members.field(u"M_Consume").asCurrency();
    m.hyjf = members.field(u"M_Integral").asInteger();
    m.M_Degree = members.field(u"M_Degree").asInteger();
    m.AutoUp = members.field(u"AutoUp").asBoolean();
    m.Use_CID = !childCard.isEmpty();
    m.disabled = members.field(u"M_State").asInteger() != 0;
    // Only whether a password is set is kept; memberPasswordGiven uses it to decide whether to
    // ask.
    m.hasPassword = !text(members, u"M_Pass").isEmpty();
    return m;
}

// ---- Checks ----

QString saleRefusal(const CheckoutMember& member) {
    // The order decides the message: a missing member is reported before a disabled one, and an
    // empty result lets the sale go on.
    if (!member.shown()) return kChooseMemberFirst;
    if (member.disabled) return kMemberDisabled;
    return {};
}

// The disabled state is checked first, then the count card, then the uses. A negative M_Degree is
// refused like zero.
QString countConsumeRefusal(const CheckoutMember& member) {
    if (member.disabled) return kMemberDisabled;
    if (!member.hasCountCard()) return kNoCountCard;
    if (member.M_Degree <= 0) return kNoUsesLeft;
    return {};
}

QString dailyLimitRefusal(int limit, int countToday) {
    // A limit of 0 or less means no limit. With a limit of 3, a member at 2 uses today may go on,
    // and one at 3 is refused with both numbers in the message.
    if (limit <= 0 || countToday < limit) return {};
    return QStringLiteral("会员每天限制刷卡[%1]次,该会员已刷卡[%2]次!").arg(limit).arg(countToday);
}

QString heldOrderRefusal(const CheckoutMember& member, bool held) {
    // A bill that is not held is refused before the member's state is looked at.
    if (!held) return kNotHeld;
    if (member.disabled) return kMemberDisabled;
    return {};
}

QString rechargeRefusal(const CheckoutMember& member) {
    // Refuses only when the member has neither card. The disabled state is not checked for
    // recharges.
    if (!member.hasStoredValueCard() && !member.hasCountCard()) return kNoCardToRecharge;
    return {};
}

// ---- Reprints ----

ConsumptionReceipt consumptionReprint(const CheckoutMember& member, DataSet& bills) {
    // A zero Debt prints as a cash payment, and any other Debt prints as held ("挂单").
    const QString payment =
        bills.field(u"Debt").asCurrency().isZero() ? QStringLiteral("现金付款") : QStringLiteral("挂单");
    const int uses = bills.field(u"Consume_Degree").asInteger();
    // Any nonzero Consume_Degree, negative too, gives the count-card receipt instead of the money
    // receipt.
    if (uses != 0) {
        TPrintXP_Member_Degree r;
        r.hykh = member.M_id;
        r.hyxm = member.M_Name;
        r.hylx = member.countCard;
        r.xfcs = uses;
        // The remaining uses come from the member as loaded now, not as they were after the bill.
        r.sycs = member.M_Degree;
        r.xfrq = text(bills, u"Date_Time");
        r.czy = text(bills, u"U_Name");
        r.bz = text(bills, u"Consume_BZ");
        return r;
    }
    TPrintXP_Member_Consume r;
    r.Consume_id = text(bills, u"Consume_id");
    r.hy_knje = member.knje; // today's balance and points, not those of the sale
    r.hy_jf = member.hyjf;
    r.bcjf = bills.field(u"R_Integral").asInteger();
    r.yfje = bills.field(u"Consume_Money").asCurrency();
    r.fkfs = payment;
    r.hykh = member.M_id;
    r.hyxm = member.M_Name;
    r.bzxx = text(bills, u"Consume_BZ");
    r.xj = bills.field(u"Cash").asCurrency();
    r.czk = bills.field(u"Reserve").asCurrency();
    r.xyk = bills.field(u"Credit_Card").asCurrency();
    // Integral is stored as a whole number and printed as a currency amount of that many yuan.
    r.jfje = Currency::fromYuan(bills.field(u"Integral").asInteger());
    r.czy = text(bills, u"U_Name");
    return r;
}

// State 1 is a stored-value payment and carries its Preferential_Money, while state 2 is a
// count-card payment and carries the uses bought. Any other state gives no receipt, and
// reprintRecharge then prints nothing.
std::optional<TPrintXP_Member_Money> rechargeReprint(const CheckoutMember& member, DataSet& recharges) {
    const int state = recharges.field(u"Money_State").asInteger();
    if (state != 1 && state != 2) return std::nullopt;
    TPrintXP_Member_Money r;
    r.hykh = member.M_id;
    r.hyxm = member.M_Name;
    // The balance and uses printed are the member's current ones, not those at the time of the
    // payment.
    r.knje = member.knje;
    r.hycs = member.M_Degree;
    r.jfje = recharges.field(u"M_Money").asCurrency();
    r.jfzt = state;
    if (state == 1) {
        r.yhje = recharges.field(u"Preferential_Money").asCurrency();
    } else {
        r.cs = recharges.field(u"M_Degree").asInteger();
    }
    return r;
}

} // namespace vs::client::consume
