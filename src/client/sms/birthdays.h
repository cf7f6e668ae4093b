#pragma once
// The birthday sender: once a year each member whose solar or lunar birthday falls in the window
// (today to today + Birthday days) gets the birthday notice.

#include <QDate>
#include <QString>
#include <atomic>

namespace vs::client {

// The query of the members to greet on today with a window of birthdayDays days: solar and lunar
// birthdays in one union all, members greeted this year left out, a window past the year's end
// included. Columns M_id, M_Name, kind, Remind_bz, M_Tel, M_Money, M_Consume, M_Integral.
QString birthdaySql(const QDate& today, int birthdayDays);

// Send_Hysr: run on the SMS worker (the birthday timer posts it). The query, the composing of
// each message with its checks, each record and each year mark are carried over to the
// application's thread; the gateway calls run here, one message every 5 s. Ends early when stop
// turns true.
void Send_Hysr(const std::atomic_bool& stop);

} // namespace vs::client
