#pragma once
// The member screens open one another through these hooks, so that each screen is built and
// tested on its own. Each screen's module sets its hooks in its register function; a hook not
// set yet says the screen is not there (MemberActions::call does that).

#include <QString>
#include <QWidget>
#include <functional>

namespace vs::client {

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
    // Reminders TF_M_Remind.
    std::function<void(QWidget* parent)> reminders;
    // Member browser TFhygl.
    std::function<void(QWidget* parent)> memberBrowser;
    // Card types and levels TFhyksz.
    std::function<void(QWidget* parent)> cardTypes;
};

MemberActions& memberActions();

// Shows that a screen is not there yet (for a hook not set).
void screenNotAvailable(QWidget* parent, const QString& caption);

} // namespace vs::client
