/*
 * Builds, without any window, the texts that the card-maintenance, member-query and reminder
 * screens need: refusal messages, confirmation questions, SQL statements and reminder date-time
 * strings. Quoted values go through sqlQuote or sqlContains/sqlContainsAny, and numeric conditions
 * are checked before they are spliced in. All reminder queries come from remindRows or
 * birthdayRows, which give the same five columns (id, name, kind text as lx, Remind_bz,
 * Remind_Content), so allRemindSql can join them with union all. Dates and times are compared as
 * fixed-width texts, so text order matches calendar order.
 */
#include "maintenancelogic.h"

#include "common/sqlquote.h"
#include "shell/calendar.h"
#include "shell/everydaylogic.h"

#include <QStringList>
#include <stdexcept>

namespace vs::client {

namespace {

QString mmdd(const QDate& d) {
    return d.toString(QStringLiteral("MM-dd"));
}

// The operator and the value are appended unquoted, so both are checked first: the operator must
// be one of three, and the value must parse as a number. For example, {">", "100"} on M_Consume
// gives " and M_Consume>100", while {">=", "1"} or {"<", "abc"} throws std::invalid_argument.
QString numberCondition(const QString& column, const NumberCondition& c) {
    if (c.op != u">" && c.op != u"<" && c.op != u"=")
        throw std::invalid_argument("不能识别的比较符：" + c.op.toStdString());
    bool ok = false;
    c.value.toDouble(&ok);
    if (!ok) throw std::invalid_argument("不是数字：" + c.value.toStdString());
    return QStringLiteral(" and ") + column + c.op + c.value;
}

// Rows of M_Remind joined to their member, with the kind text as the constant lx column and the
// caller's condition appended after "and".
QString remindRows(const QString& kind, const QString& condition) {
    return QStringLiteral("select Member.M_id,M_Name,") + sqlQuote(kind) +
           QStringLiteral(" as lx,Remind_bz,Remind_Content from Member,M_Remind "
                          "where Member.M_id=M_Remind.M_id and ") +
           condition;
}

// birState picks the calendar of the stored birthday, and the calendar's name is prefixed to
// M_Birthday in Remind_bz. Members with an empty birthday are left out. A window that covers the
// whole year adds no month-day condition.
QString birthdayRows(int birState, const QString& calendarName, const QString& from, const QString& to,
                     bool wholeYear, int days) {
    QString sql =
        QStringLiteral("select M_id,M_Name,'生日提醒' as lx,") + sqlQuote(calendarName) +
        QStringLiteral("+M_Birthday as Remind_bz,") +
        sqlQuote(QStringLiteral("会员生日提前%1天提醒").arg(days)) +
        QStringLiteral(" as Remind_Content from Member where BirState=%1 and M_Birthday<>''").arg(birState);
    if (!wholeYear) sql += QStringLiteral(" and ") + monthDayWindow(QStringLiteral("M_Birthday"), from, to);
    return sql;
}

} // namespace

// ---- Card change and transfer ----

QString changeCardRefusal(const QString& newCardNo) {
    // A new number made only of spaces counts as empty.
    return newCardNo.trimmed().isEmpty() ? QStringLiteral("更换的新卡号不能为空！") : QString();
}

// The checks stop at the first failure, and each failure names the field that should get focus. A
// zero or negative amount is refused before the balance is compared.
TransferRefusal transferRefusal(bool receiverTaken, Currency amount, Currency balance) {
    if (!receiverTaken) return {QStringLiteral("请选择要转入的会员"), TransferFocus::Receiver};
    if (amount <= Currency()) return {QStringLiteral("请输入要转入的金额"), TransferFocus::Amount};
    if (amount > balance) return {QStringLiteral("转出的金额大于该会员的卡内金额"), TransferFocus::Amount};
    return {};
}

QString transferQuestion(const QString& sender, const QString& receiver, const QString& amountText) {
    // A carriage return separates the transfer's details from the closing question.
    return QStringLiteral("转出的会员卡为") + sender + QStringLiteral("，转入的会员卡为") + receiver +
           QStringLiteral("，转入金额为") + amountText + QStringLiteral("元") + u'\r' +
           QStringLiteral("确认本次转帐吗？");
}

QString transferReceiverSql(const QString& text, const QString& sender) {
    // Only members with a stored-value type (C_B_Name not empty) can receive, and the sender is
    // always excluded.
    return QStringLiteral(" select M_id,M_Name,C_B_Name,M_Money from Member where ") +
           sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand"}, text) +
           QStringLiteral(" and C_B_Name<>'' and M_id<>") + sqlQuote(sender);
}

QString openMemberSql(const QString& baseSql, const QString& text) {
    // For blank text, the base statement is returned unchanged.
    if (text.trimmed().isEmpty()) return baseSql;
    return baseSql + QStringLiteral(" where ") +
           sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand", u"M_Tel", u"M_Credentials"}, text);
}

// ---- Member query ----

QString birthdayBound(int month, int day) {
    // 2000 is a leap year, so 2-29 passes and gives "02-29"; a date such as 2-30 or 13-1 is
    // invalid and gives "".
    const QDate d(2000, month, day);
    return d.isValid() ? mmdd(d) : QString();
}

QString plainAmount(Currency amount) {
    return amount.toString(2);
}

// Each ticked condition appends " and …" to baseSql in a fixed order, which is why baseSql has to
// end in a where clause. Text boxes use sqlContains, list choices use equality on the quoted
// value, and numeric boxes go through numberCondition and can throw. For example, only cardNo "12"
// and balance {"<", "50"} give baseSql + " and " + sqlContains("M_id", "12") + " and M_Money<50
// order by Add_Data desc".
QString memberQuerySql(const QString& baseSql, const MemberQueryInput& in) {
    QString sql = baseSql;
    const auto like = [&](const char* column, const std::optional<QString>& text) {
        if (text) sql += QStringLiteral(" and ") + sqlContains(QString::fromLatin1(column), *text);
    };
    const auto equals = [&](const char* column, const std::optional<QString>& text) {
        if (text)
            sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" = ") + sqlQuote(*text);
    };
    const auto number = [&](const char* column, const std::optional<NumberCondition>& c) {
        if (c) sql += numberCondition(QLatin1String(column), *c);
    };
    like("M_id", in.cardNo);
    like("M_Name", in.name);
    equals("M_Sex", in.sex);
    equals("C_R_Name", in.level);
    equals("C_B_Name", in.storedType);
    equals("C_D_Name", in.countType);
    // The join dates are compared as ISO texts, and both ends are inclusive.
    if (in.joined)
        sql += QStringLiteral(" and Add_Data>=") + sqlQuote(in.joined->first.toString(Qt::ISODate)) +
               QStringLiteral(" and Add_Data<=") + sqlQuote(in.joined->second.toString(Qt::ISODate));
    if (in.birthday) {
        const auto& [from, to] = *in.birthday;
        sql += QStringLiteral(" and ") + monthDayWindow(QStringLiteral("M_Birthday"), from, to);
        // A window past the year's end takes "up to the end"; a member without a birthday is not in it.
        if (from > to) sql += QStringLiteral(" and M_Birthday<>''");
    }
    number("M_Consume", in.consume);
    number("M_Integral", in.points);
    number("M_Money", in.balance);
    number("M_Degree", in.uses);
    like("M_Tel", in.tel);
    like("M_Address", in.address);
    like("M_Credentials", in.credentials);
    // The state is an int, so it is appended without quotes.
    if (in.state) sql += QStringLiteral(" and M_State=%1").arg(*in.state);
    if (in.branch) sql += QStringLiteral(" and C_name=") + sqlQuote(*in.branch);
    // Members are matched when any of their child cards contains the text.
    if (in.childCard)
        sql += QStringLiteral(" and M_ID in (select M_ID from Child_Member where ") +
               sqlContains(u"C_M_ID", *in.childCard) + u')';
    return sql + QStringLiteral(" order by Add_Data desc");
}

// ---- Reminders ----

QString remindTypeText(int type) {
    switch (type) {
    case 0:
        return QStringLiteral("一次性提醒");
    case 1:
        return QStringLiteral("每日提醒");
    case 2:
        return QStringLiteral("每月提醒");
    case 3:
        return QStringLiteral("每年提醒");
    case 4:
        return QStringLiteral("生日提醒");
    }
    // Any type outside 0 to 4 reaches this throw.
    throw std::invalid_argument("不能识别的提醒类型：" + std::to_string(type));
}

QString padDayMonth(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QStringLiteral("01");
    // For example, "5" becomes "05", an empty or blank entry becomes "01", and longer text such as
    // "12" is returned trimmed and unchanged.
    return t.size() == 1 ? u'0' + t : t;
}

// Gives the stored machine text and the displayed text. For example, Monthly with day "05" at
// 09:30 gives "05 09:30" and "05号09:30"; Yearly with "03" and "05" gives "03-05 09:30" and
// "03月05号09:30"; Once and Daily use the same text for both.
RemindTexts remindTexts(RemindType type, const QDate& date, const QTime& time, const QString& month,
                        const QString& day) {
    const QString hm = time.toString(QStringLiteral("hh:mm"));
    switch (type) {
    case RemindType::Once: {
        const QString t = date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + hm;
        return {t, t};
    }
    case RemindType::Daily:
        return {hm, hm};
    case RemindType::Monthly:
        return {day + u' ' + hm, day + QStringLiteral("号") + hm};
    case RemindType::Yearly:
        return {month + u'-' + day + u' ' + hm,
                month + QStringLiteral("月") + day + QStringLiteral("号") + hm};
    }
    // Reached only for a value outside the enum.
    throw std::invalid_argument("不能识别的提醒类型");
}

// This reads the offsets that remindTexts writes: Once is "yyyy-MM-dd hh:mm", with the time from
// position 11; Monthly is "dd hh:mm", with the time from 3; Yearly is "MM-dd hh:mm", with the day
// at 3 and the time from 6. A part that fails to parse stays unset or empty, and the others are
// still filled.
RemindParts splitRemindDateTime(RemindType type, const QString& dateTime) {
    RemindParts parts;
    const auto takeTime = [&](int from) {
        const QTime t = QTime::fromString(dateTime.mid(from).trimmed(), QStringLiteral("hh:mm"));
        if (t.isValid()) parts.time = t;
    };
    // The text is kept only if it parses as an integer, so that "05" survives while "ab" gives "".
    const auto takeNumber = [](const QString& text) {
        bool ok = false;
        text.toInt(&ok);
        return ok ? text : QString();
    };
    switch (type) {
    case RemindType::Once: {
        const QDate d = QDate::fromString(dateTime.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) parts.date = d;
        takeTime(11);
        break;
    }
    case RemindType::Daily:
        takeTime(0);
        break;
    case RemindType::Monthly:
        parts.day = takeNumber(dateTime.left(2));
        takeTime(3);
        break;
    case RemindType::Yearly:
        parts.month = takeNumber(dateTime.left(2));
        parts.day = takeNumber(dateTime.mid(3, 2));
        takeTime(6);
        break;
    }
    return parts;
}

QString remindListSql(const QString& memberId) {
    return QStringLiteral("select * from M_Remind where M_id=") + sqlQuote(memberId);
}

QString remindInsertSql(const QString& memberId, RemindType type, const RemindTexts& texts,
                        const QString& content) {
    // The type is stored as its enum number, from 0 to 3.
    return QStringLiteral("insert into M_Remind(M_id,Remind_DateTime,Remind_Type,Remind_bz,Remind_Content) "
                          "values(") +
           sqlQuote(memberId) + u',' + sqlQuote(texts.dateTime) + u',' + QString::number(int(type)) + u',' +
           sqlQuote(texts.bz) + u',' + sqlQuote(content) + u')';
}

// Rows are addressed by their numeric id, which is appended unquoted.
QString remindUpdateSql(int id, RemindType type, const RemindTexts& texts, const QString& content) {
    return QStringLiteral("update M_Remind set Remind_DateTime=") + sqlQuote(texts.dateTime) +
           QStringLiteral(",Remind_Type=") + QString::number(int(type)) + QStringLiteral(",Remind_bz=") +
           sqlQuote(texts.bz) + QStringLiteral(",Remind_Content=") + sqlQuote(content) +
           QStringLiteral(" where id=") + QString::number(id);
}

QString remindDeleteSql(int id) {
    return QStringLiteral("delete from M_Remind where id=") + QString::number(id);
}

QString remindMemberBaseSql() {
    return QStringLiteral(
        "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,"
        "M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,"
        "M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc from Member where 0=0 ");
}

// The search text is optional, but M_State=0 is always added, so only usable members are listed.
QString remindMemberSql(const QString& baseSql, const QString& text) {
    QString sql = baseSql;
    if (!text.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand", u"M_Tel"}, text);
    return sql + QStringLiteral(" and M_State=0 order by Add_Data desc");
}

// The window runs from today to today plus days, in both calendars. For example, 12-30 plus 5 days
// gives solar bounds "12-30" to "01-04", a window where from > to. Days of 365 or more set
// wholeYear.
BirthdayWindow birthdayWindow(const QDate& today, int days) {
    BirthdayWindow w;
    const QDate last = today.addDays(days);
    w.wholeYear = days >= 365;
    w.solarFrom = mmdd(today);
    w.solarTo = mmdd(last);
    w.lunarFrom = calendar::lunarMonthDay(today);
    w.lunarTo = calendar::lunarMonthDay(last);
    // When the end date has no lunar month-day, the start is cleared too; birthdayRemindSql then
    // leaves out the lunar part entirely.
    if (w.lunarTo.isEmpty()) w.lunarFrom.clear();
    return w;
}

QString birthdayRemindSql(const QDate& today, int days) {
    const BirthdayWindow w = birthdayWindow(today, days);
    // BirState 0 rows are matched on solar bounds and BirState 1 rows on lunar bounds.
    QString sql = birthdayRows(0, QStringLiteral("公历"), w.solarFrom, w.solarTo, w.wholeYear, days);
    if (!w.lunarFrom.isEmpty())
        sql += QStringLiteral(" union all ") +
               birthdayRows(1, QStringLiteral("农历"), w.lunarFrom, w.lunarTo, w.wholeYear, days);
    return sql;
}

QString allRemindSql(const QDate& today, int birthdayDays) {
    // Today's reminders: birthdays within the window, one-off reminders dated today, every daily
    // reminder, monthly ones whose first two characters equal today's day, and yearly ones whose
    // first five equal today's month-day.
    return QStringList{
        birthdayRemindSql(today, birthdayDays), onceRemindSql(today, today),
        remindRows(remindTypeText(1), QStringLiteral("Remind_Type=1")),
        remindRows(remindTypeText(2), QStringLiteral("Remind_Type=2 and left(Remind_DateTime,2)=") +
                                          sqlQuote(today.toString(QStringLiteral("dd")))),
        remindRows(remindTypeText(3),
                   QStringLiteral("Remind_Type=3 and left(Remind_DateTime,5)=") + sqlQuote(mmdd(today)))}
        .join(QStringLiteral(" union all "));
}

QString onceRemindSql(const QDate& from, const QDate& to) {
    // The first ten characters hold an ISO date, so comparing them as text gives calendar order,
    // with both ends inclusive.
    return remindRows(remindTypeText(0), QStringLiteral("Remind_Type=0 and left(Remind_DateTime,10)>=") +
                                             sqlQuote(from.toString(Qt::ISODate)) +
                                             QStringLiteral(" and left(Remind_DateTime,10)<=") +
                                             sqlQuote(to.toString(Qt::ISODate)));
}

QString dailyRemindSql(const QTime& from, const QTime& to) {
    const QString hm = QStringLiteral("hh:mm");
    // The window is given "hh:mm" texts, which compare like the stored times.
    return remindRows(remindTypeText(1), QStringLiteral("Remind_Type=1 and ") +
                                             monthDayWindow(QStringLiteral("Remind_DateTime"),
                                                            from.toString(hm), to.toString(hm)));
}

// Days and month-days are compared as texts; a range that runs past the month's or the year's end
// (28 to 03, 12-30 to 01-02) takes both ends.
QString monthlyRemindSql(const QString& fromDay, const QString& toDay) {
    return remindRows(remindTypeText(2),
                      QStringLiteral("Remind_Type=2 and ") +
                          monthDayWindow(QStringLiteral("left(Remind_DateTime,2)"), fromDay, toDay));
}

QString yearlyRemindSql(const QString& fromMonthDay, const QString& toMonthDay) {
    return remindRows(remindTypeText(3), QStringLiteral("Remind_Type=3 and ") +
                                             monthDayWindow(QStringLiteral("left(Remind_DateTime,5)"),
                                                            fromMonthDay, toMonthDay));
}

QString memberRowQuery(const QString& memberId) {
    // The card number is quoted, so this selects at most the rows for that one M_id.
    return QStringLiteral("select M_id,M_Name,C_B_Name,M_Money,M_Integral,M_Pass from Member where M_id=") +
           sqlQuote(memberId);
}

} // namespace vs::client
