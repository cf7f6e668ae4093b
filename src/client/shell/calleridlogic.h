#pragma once
// The caller-ID poll of the main window: each tick asks every telephone line for a new call,
// logs the call in Tel_Record, looks the caller up among the members by telephone and says what
// to announce. The widgets (the pop-up, the checkout) are reached through CallerIdActions.

#include "devices/callerid.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vs::client {

// One incoming call and who is calling.
struct IncomingCall {
    QString number;   // empty when the caller's number is withheld
    QString memberId; // empty for a stranger
    QString memberName;
    friend bool operator==(const IncomingCall&, const IncomingCall&) = default;
};

// The shortest number that is looked up: a shorter one would be found in nearly every telephone.
inline constexpr int kCallerLookupDigits = 3;

// "select M_ID,M_Name from Member where M_Tel like '%number%' ...", the number matched literally;
// empty when the number is too short to look up (a withheld number included).
QString callerLookupSql(const QString& number);
// The call's row of Tel_Record at that moment.
QString telRecordSql(const QDateTime& when, const IncomingCall& call);
// "会员：" name, a line break, "电话：" number for a member; "陌生人来电：" number otherwise.
QString callerPopupText(const IncomingCall& call);

// What the main window does with a call besides the database.
struct CallerIdActions {
    std::function<void(const QString& text)> popup;
    // Whether the checkout is in front, ready to show another member.
    std::function<bool()> checkoutInFront;
    // Opens the member in the checkout (only asked while the checkout is in front).
    std::function<void(const QString& memberId)> openMember;
};

// One tick: every line is asked once; a line that answers a device error is passed over (the
// other lines are still served); each call is looked up, logged and announced. False when the
// database failed while a call was handled (the gateway has shown why): polling should stop.
bool pollCallerId(devices::CallerIdSource& source, const CallerIdActions& actions);

} // namespace vs::client
