/*
 * Writes the SQL text of the daily reminder list. everydayQuery joins up to two birthday selects
 * (solar and lunar) and four reminder selects (one per Remind_Type) with union all. Every part
 * yields the same columns, M_id, M_Name, lx, Remind_bz, Remind_Content and M_Tel, so the union
 * lines up. Literals go through sqlQuote, and monthDayWindow builds the month-day range of the
 * birthday parts.
 */
#include "everydaylogic.h"

#include "calendar.h"
#include "common/sqlquote.h"

#include <QStringList>

namespace vs::client {

namespace {

QString mmdd(const QDate& d) {
    return d.toString(QStringLiteral("MM-dd"));
}

QString birthdayPart(int birState, const QString& calendarName, const QString& from, const QString& to,
                     int days) {
    // Remind_bz is the calendar's name put in front of the stored birthday text. BirState picks
    // the members of that calendar (0 with the solar part, 1 with the lunar part), and blank
    // birthdays are left out.
    return QStringLiteral("select M_id,M_Name,'生日提醒' as lx,") + sqlQuote(calendarName) +
           QStringLiteral("+M_Birthday as Remind_bz,") +
           sqlQuote(QStringLiteral("会员生日提前%1天提醒").arg(days)) +
           QStringLiteral(" as Remind_Content,M_Tel from Member where BirState=%1 and M_Birthday<>'' and ")
               .arg(birState) +
           monthDayWindow(QStringLiteral("M_Birthday"), from, to);
}

QString reminderPart(const QString& kind, const QString& condition) {
    return QStringLiteral("select Member.M_id,M_Name,") + sqlQuote(kind) +
           QStringLiteral(" as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind "
                          "where Member.M_id=M_Remind.M_id and ") +
           condition;
}

} // namespace

QString monthDayWindow(const QString& column, const QString& from, const QString& to) {
    // Plain text comparison orders the dates because both sides are zero-padded "MM-dd". When from
    // is after to, the window wraps the year end and becomes an "or" of both ends.
    if (from <= to)
        return column + QStringLiteral(">=") + sqlQuote(from) + QStringLiteral(" and ") + column +
               QStringLiteral("<=") + sqlQuote(to);
    return u'(' + column + QStringLiteral(">=") + sqlQuote(from) + QStringLiteral(" or ") + column +
           QStringLiteral("<=") + sqlQuote(to) + u')';
}

QString everydayQuery(const QDate& today, int birthdayDays) {
    QStringList parts;
    if (birthdayDays > 0) {
        // For example, today 12-30 with 5 days gives last as 01-04, so the solar window wraps.
        const QDate last = today.addDays(birthdayDays);
        parts << birthdayPart(0, QStringLiteral("公历"), mmdd(today), mmdd(last), birthdayDays);
        const QString lunarFrom = calendar::lunarMonthDay(today), lunarTo = calendar::lunarMonthDay(last);
        // The lunar part is added only when calendar::lunarMonthDay gives text for both ends;
        // otherwise only the lunar birthdays drop out.
        if (!lunarFrom.isEmpty() && !lunarTo.isEmpty())
            parts << birthdayPart(1, QStringLiteral("农历"), lunarFrom, lunarTo, birthdayDays);
    }
    // One-off reminders match the first ten characters of Remind_DateTime against today's
    // "yyyy-MM-dd".
    parts << reminderPart(QStringLiteral("一次性提醒"),
                          QStringLiteral("Remind_Type=0 and left(Remind_DateTime,10)=") +
                              sqlQuote(today.toString(QStringLiteral("yyyy-MM-dd"))));
    parts << reminderPart(QStringLiteral("每日提醒"), QStringLiteral("Remind_Type=1"));
    // Monthly reminders compare the first two characters of Remind_DateTime with today's day of
    // the month, e.g. "07" on the 7th.
    parts << reminderPart(QStringLiteral("每月提醒"),
                          QStringLiteral("Remind_Type=2 and left(Remind_DateTime,2)=") +
                              sqlQuote(today.toString(QStringLiteral("dd"))));
    // Yearly reminders compare the first five characters with today's "MM-dd".
    parts << reminderPart(QStringLiteral("每年提醒"),
                          QStringLiteral("Remind_Type=3 and left(Remind_DateTime,5)=") +
                              sqlQuote(mmdd(today)));
    return parts.join(QStringLiteral(" union all "));
}

QString everydaySettingSql(bool on) {
    return QStringLiteral("update Sys_Setup set Everyday=") + sqlBool(on);
}

} // namespace vs::client
