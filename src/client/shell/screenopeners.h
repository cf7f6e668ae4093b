#pragma once
// The one registry through which a screen opens a screen of another subsystem, so that no
// subsystem includes the screens of another: each subsystem sets its openers in its register
// function at start-up, and an opener not set yet says that its screen is not there
// (openScreen does that). Openers are grouped by the subsystem that provides them.

#include "common/currency.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vs {
class DataSet;
}

namespace vs::client {

// The member screens (members).
struct MemberActions {
    // Member form TFhyxx: zt 0 adds (memberId empty), 1 edits memberId. True when saved;
    // savedId receives the card number saved.
    std::function<bool(QWidget* parent, int zt, const QString& memberId, QString* savedId)> editMember;
    // The same form adding one member only, without "保存后继续添加" (the checkout shows him next).
    std::function<bool(QWidget* parent, QString* savedId)> addOneMember;
    // Recharge TF_M_Money for a member (stored value or count card). True when saved.
    std::function<bool(QWidget* parent, const QString& memberId)> recharge;
    // Payment record list TF_M_MoneyRecord.
    std::function<void(QWidget* parent)> paymentRecords;
    // Card maintenance: change card TF_M_Change, transfer TF_M_Transfer. True when saved.
    std::function<bool(QWidget* parent, const QString& memberId)> changeCard;
    std::function<bool(QWidget* parent, const QString& memberId)> transfer;
    // Member password prompt TF_M_Pass: true when the member's password was given (or none is set).
    std::function<bool(QWidget* parent, const QString& memberId)> askMemberPassword;
    // Member picker TF_OpenMember: the chosen card number, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& text)> pickMember;
    // Member query TF_M_Query.
    std::function<void(QWidget* parent)> memberQuery;
    // The same query refilling the caller's member list, whose statement starts with baseSql
    // (ending in a where condition that the query's conditions follow). True when refilled.
    std::function<bool(QWidget* parent, DataSet& members, const QString& baseSql)> queryMembersInto;
    // Reminders TF_M_Remind.
    std::function<void(QWidget* parent)> reminders;
    // Member browser TFhygl.
    std::function<void(QWidget* parent)> memberBrowser;
    // Card types and levels TFhyksz.
    std::function<void(QWidget* parent)> cardTypes;
};

// A member's points as the screen that opens the points dialogs shows them.
struct MemberPoints {
    QString card;
    QString name;
    Currency consumed; // M_Consume
    int points = 0;    // M_Integral
};

// The points screens (points).
struct PointsActions {
    // 会员积分增加 (add) or 会员积分减少 for a member: the signed change saved, nothing when the
    // dialog was left without saving.
    std::function<std::optional<int>(QWidget* parent, bool add, const MemberPoints& member)> adjustPoints;
};

// The report screens (reports).
struct ReportActions {
    // Shift handover TFjbgl (the 交班 button and F7).
    std::function<void(QWidget* parent)> shiftHandover;
};

// The checkout's screens (checkout).
struct CheckoutActions {
    // Online payment settings TF_PaySetup (the main window lets only admin open it).
    std::function<void(QWidget* parent)> paymentSetup;
};

// The text message screens (sms).
struct SmsActions {
    // The SMS window TF_SMS (短信群发).
    std::function<void(QWidget* parent)> smsWindow;
};

struct ScreenOpeners {
    MemberActions members;
    PointsActions points;
    ReportActions reports;
    CheckoutActions checkout;
    SmsActions sms;
};

ScreenOpeners& screenOpeners();
inline MemberActions& memberActions() {
    return screenOpeners().members;
}
inline PointsActions& pointsActions() {
    return screenOpeners().points;
}
inline ReportActions& reportActions() {
    return screenOpeners().reports;
}
inline CheckoutActions& checkoutActions() {
    return screenOpeners().checkout;
}
inline SmsActions& smsActions() {
    return screenOpeners().sms;
}

// Shows that a screen is not there yet (for an opener not set).
void screenNotAvailable(QWidget* parent, const QString& caption);

// Runs an opener, or says that its screen (caption) is not there and returns the empty result.
template <typename Opener, typename... Args>
auto openScreen(const Opener& opener, QWidget* parent, const QString& caption, Args&&... args) {
    using Result = decltype(opener(parent, std::forward<Args>(args)...));
    if (!opener) {
        screenNotAvailable(parent, caption);
        return Result();
    }
    return opener(parent, std::forward<Args>(args)...);
}

} // namespace vs::client
