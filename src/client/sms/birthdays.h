#pragma once
// The birthday sender: once a year each member whose solar or lunar birthday falls in the window
// (today to today + Birthday days) gets the birthday notice.
//
// The year mark SrSMS_ZT holds the year of the birthday that was greeted, not the year of the day
// it was sent on. A window of 12-30 to 01-04 greets a member born on 01-02 on Dec 30 and marks
// him with the coming year: when the window has moved into January he is not greeted again, and
// next December he is greeted for the birthday after. The window is cut into runs of days that
// lie in one solar year and whose "MM-dd" rises from day to day (a run ends at the year's end, at
// the lunar new year and at a leap month); each run selects its own "MM-dd" bounds with its own
// year. A birthday that the calendar skips (02-29 in a common year, a lunar 30th in a 29-day
// month) is taken with the day after it, so that it is greeted every year.

#include <QDate>
#include <QString>
#include <atomic>

namespace vs::client {

// The query of the members to greet on today with a window of birthdayDays days: solar and lunar
// birthdays in one union all, members greeted for that birthday left out. Columns M_id, M_Name,
// lx, Remind_bz ("公历"/"农历" + M_Birthday), M_Tel, M_Money, M_Consume, M_Integral.
QString birthdaySql(const QDate& today, int birthdayDays);

// The year a row of birthdaySql is marked with (its Remind_bz tells the calendar and the
// birthday).
int birthdayMarkYear(const QDate& today, int birthdayDays, const QString& remindBz);

// The year mark of one member.
QString birthdayMarkSql(const QString& card, int year);

// The wait after each message (5000 ms; the tests set a shorter one).
void setBirthdayPace(int ms);

// One run of the sender for today, on the SMS worker. The query (straight to GetSearchData after
// the link test; a failure ends the run silently), the composing of each message with the send
// checks, each record and each year mark are carried over to the application's thread; the
// gateway calls run here, one message a pace. Ends early when stop turns true, when birthday
// messages are off, or when the account is not set.
void sendBirthdayGreetings(const QDate& today, const std::atomic_bool& stop);

// Send_Hysr: sendBirthdayGreetings for the current date (the birthday timer posts it).
void Send_Hysr(const std::atomic_bool& stop);

} // namespace vs::client
