/*
 * Builds the birthday query and sends the birthday greetings from the SMS worker thread.
 * birthdaySql cuts the window into runs with windowRuns and turns each run into a bounded
 * condition carrying its own year. birthdayMarkYear reruns windowRuns with the same arguments to
 * find which run a returned birthday fell in. sendBirthdayGreetings carries every step that reads
 * shared settings or touches the database to the application's thread through runOnMainThread.
 * Only the gateway send and the pause stay on the worker, and the run stops at the first step that
 * fails.
 */
#include "birthdays.h"

#include "common/sqlquote.h"
#include "mainthread.h"
#include "notices.h"
#include "shell/calendar.h"
#include "shell/everydaylogic.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"
#include "smsaccount.h"
#include "smsworker.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vs::client {

namespace {

// Atomic because setBirthdayPace may write it while a sending thread reads it.
std::atomic_int& pace() {
    static std::atomic_int ms = 5000;
    return ms;
}

const QString kSolar = QStringLiteral("公历");
const QString kLunar = QStringLiteral("农历");

QString dayKey(const QDate& d, bool lunar) {
    // Both forms are "MM-dd" text so that string comparison orders them. An empty lunar key marks
    // a date outside the lunar tables.
    return lunar ? calendar::lunarMonthDay(d) : d.toString(QStringLiteral("MM-dd"));
}

// The "MM-dd" right after key when it is a birthday the calendar may pass over (02-29 after
// 02-28, a lunar 30th after a 29th); empty otherwise.
QString skippedAfter(const QString& key, bool lunar) {
    const int month = key.left(2).toInt();
    const int day = key.mid(3, 2).toInt() + 1;
    // For "02-28" the check uses the leap year 2000, so "02-29" is valid and returned. For "02-29"
    // the day 30 is invalid, so the result is empty. A lunar key only needs day <= 30, so "05-29"
    // gives "05-30".
    const bool possible = lunar ? day <= 30 : QDate(2000, month, day).isValid();
    if (!possible) return {};
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// Days of the window whose "MM-dd" rises within one solar year; birthdays in from..to are greeted
// for that year.
struct Run {
    QString from;
    QString to;
    int year = 0;
};

// Walks each day from today to today + days. It extends the last run while the key rises from
// yesterday's key within the same year, and otherwise opens a new run. Example, solar, today
// 2024-12-30 with 4 days: one run is 12-30..12-31 for 2024 and the other is 01-01..01-03 for 2025.
std::vector<Run> windowRuns(const QDate& today, int days, bool lunar) {
    std::vector<Run> runs;
    // A run that ends where the "MM-dd" starts again also takes a birthday skipped at its end.
    auto close = [&](const QString& next) {
        // Only a next key that falls below the run's end, such as the lunar new year, widens the
        // end. Example: lunar 12-29 followed by 01-01 makes the end "12-30".
        if (runs.empty() || next.isEmpty() || next >= runs.back().to) return;
        const QString skipped = skippedAfter(runs.back().to, lunar);
        if (!skipped.isEmpty()) runs.back().to = skipped;
    };
    QString before = dayKey(today.addDays(-1), lunar);
    for (int i = 0; i <= days; ++i) {
        const QDate day = today.addDays(i);
        const QString key = dayKey(day, lunar);
        // Clearing before keeps the next day from counting as a rise.
        if (key.isEmpty()) { // outside the lunar tables
            before.clear();
            continue;
        }
        const bool rises = !before.isEmpty() && before < key;
        // The year check splits a lunar run whose key keeps rising across 1 January, since each
        // run carries one year.
        if (i > 0 && rises && !runs.empty() && runs.back().to == before && runs.back().year == day.year()) {
            runs.back().to = key;
        } else {
            // The previous run ended yesterday, so it may take the day skipped after its end.
            if (i > 0 && !runs.empty() && runs.back().to == before) close(key);
            Run run{key, key, day.year()};
            const QString skipped = rises ? skippedAfter(before, lunar) : QString();
            // A run that starts on a rise also takes the day skipped just before it. Example:
            // today 2023-03-01 after "02-28" gives from "02-29".
            if (!skipped.isEmpty() && skipped < key) run.from = skipped;
            runs.push_back(run);
        }
        before = key;
    }
    // Looks at the day after the window, so a lunar 30th skipped at the window's end is greeted in
    // this run.
    if (!runs.empty() && runs.back().to == before) close(dayKey(today.addDays(days + 1), lunar));
    return runs;
}

// ANDs each run's M_Birthday window with a year mark that is absent or not the run's year, and ORs
// several runs inside an extra pair of parentheses. BirState 0 is solar and 1 is lunar, and
// Remind_bz prefixes the birthday with the calendar name.
QString birthdayPart(int birState, const QString& calendarName, const std::vector<Run>& runs) {
    QStringList conditions;
    for (const Run& run : runs)
        conditions << monthDayWindow(QStringLiteral("M_Birthday"), run.from, run.to) +
                          QStringLiteral(" and (SrSMS_ZT<>") + sqlQuote(QString::number(run.year)) +
                          QStringLiteral(" or SrSMS_ZT is null)");
    const QString window =
        conditions.size() == 1
            ? conditions.front()
            : QStringLiteral("((") + conditions.join(QStringLiteral(") or (")) + QStringLiteral("))");
    return QStringLiteral("select M_id,M_Name,'生日提醒' as lx,") + sqlQuote(calendarName) +
           QStringLiteral("+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member "
                          "where BirState=%1 and M_Birthday<>'' and ")
               .arg(birState) +
           window;
}

// One member to greet, read from a row of the query.
struct Greeting {
    Thyxx_SMS notice;
    int year = 0;
};

// The query on the application's thread, straight to the server: any failure ends the run
// without a word.
std::optional<std::vector<Greeting>> membersToGreet(const QDate& today) {
    // Birthday messages switched off end the run before any query.
    if (!hysr_SMS) return std::nullopt;
    const int days = Birthday;
    DataSet rows;
    try {
        if (!Test_Net() || !Server) return std::nullopt;
        QString text;
        RemoteVariant answer;
        // A failed link test, a missing Server, a nonzero result or an exception all give nullopt,
        // which the caller treats as the end of the run.
        if (Server->GetSearchData(text, birthdaySql(today, days), answer) != 0) return std::nullopt;
        if (answer.isPacket()) rows = answer.takePacket();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<Greeting> out;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString phone = rows.field(u"M_Tel").asString();
        // Members without a phone are skipped and not marked, so later runs look at them again.
        if (phone.trimmed().isEmpty()) continue;
        Greeting g;
        g.notice.hykh = rows.field(u"M_id").asString();
        g.notice.hymc = rows.field(u"M_Name").asString();
        g.notice.lxdh = phone;
        g.notice.ljxf = rows.field(u"M_Consume").asCurrency();
        g.notice.dqjf = rows.field(u"M_Integral").asInteger();
        g.notice.hysr = rows.field(u"Remind_bz").asString();
        g.notice.Sms_lx = QStringLiteral("生日提醒");
        g.notice.Send_zt = false;
        // Uses the same window as the query, so the mark matches the run the row was selected by.
        g.year = birthdayMarkYear(today, days, g.notice.hysr);
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace

QString birthdaySql(const QDate& today, int birthdayDays) {
    // A negative window counts as zero days, which means today only.
    const int days = std::max(0, birthdayDays);
    QStringList parts;
    parts << birthdayPart(0, kSolar, windowRuns(today, days, false));
    const std::vector<Run> lunar = windowRuns(today, days, true);
    // The lunar part is left out when every day of the window is outside the lunar tables.
    if (!lunar.empty()) parts << birthdayPart(1, kLunar, lunar);
    return parts.join(QStringLiteral(" union all "));
}

int birthdayMarkYear(const QDate& today, int birthdayDays, const QString& remindBz) {
    // Remind_bz is the two-character calendar name followed by M_Birthday, so mid(2) recovers
    // "MM-dd". Example: "农历05-30" gives "05-30".
    const bool lunar = remindBz.startsWith(kLunar);
    const QString birthday = remindBz.mid(2);
    for (const Run& run : windowRuns(today, std::max(0, birthdayDays), lunar))
        if (birthday >= run.from && birthday <= run.to) return run.year;
    // A birthday found in no run is marked with today's year.
    return today.year();
}

QString birthdayMarkSql(const QString& card, int year) {
    return QStringLiteral("update Member set SrSMS_ZT=") + sqlQuote(QString::number(year)) +
           QStringLiteral(" where M_ID=") + sqlQuote(card);
}

void setBirthdayPace(int ms) {
    pace() = ms;
}

void sendBirthdayGreetings(const QDate& today, const std::atomic_bool& stop) {
    // Shared with the application's thread, which may still run a step after a stopped wait.
    auto greetings = std::make_shared<std::optional<std::vector<Greeting>>>();
    // A failed hand-over or a failed query ends the run with nothing sent.
    if (!runOnMainThread([greetings, today] { *greetings = membersToGreet(today); }) || !*greetings) return;
    for (const Greeting& g : **greetings) {
        if (stop) return;
        struct Step {
            bool accountSet = false;
            std::optional<SmsMessage> message;
        };
        auto step = std::make_shared<Step>();
        // Composing happens on the application's thread, where the account and the template are
        // read. A message refused by the content check is dropped after its refusal is shown.
        const bool prepared = runOnMainThread([step, notice = g.notice]() mutable {
            step->accountSet = !SMS_Name.isEmpty() && !SMS_Pass.isEmpty();
            if (!step->accountSet) return;
            notice.SMS_nr = hysr_nr;
            step->message = noticeMessage(notice, QDateTime::currentDateTime());
            if (!step->message) return;
            const SmsRefusal refusal = checkSmsContent(step->message->text);
            if (refusal.ok()) return;
            step->message.reset();
            showSmsRefusal(refusal.text);
        });
        // A missing account ends the whole run. A dropped message still goes on to the year mark.
        if (!prepared || !step->accountSet) return;
        if (step->message) {
            runSendJob(*step->message);
            // The pace wait follows only an actual send.
            sleepUnlessStopped(pace(), stop);
        }
        auto marked = std::make_shared<bool>(false);
        const QString mark = birthdayMarkSql(g.notice.hykh, g.year);
        // The mark is written before the next member is handled; a failed hand-over or a failed
        // write ends the run.
        if (!runOnMainThread([marked, mark] { *marked = Exec_SQL(mark); }) || !*marked) return;
    }
}

void Send_Hysr(const std::atomic_bool& stop) {
    sendBirthdayGreetings(QDate::currentDate(), stop);
}

} // namespace vs::client
