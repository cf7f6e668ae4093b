#pragma once
// The card-maintenance screens as the member screens open them: the card change (cardchange.h),
// the transfer of stored value (moneytransfer.h), the password prompt (memberpassword.h) and the
// member picker (memberpicker.h).

#include "common/dataset.h"

class QWidget;

namespace vs::client {

// The row of Member that a card-maintenance dialog acts on (card, name, stored-value type,
// balance, points, masked password); an empty dataset when there is no such member.
DataSet loadMemberRow(const QString& memberId);

// The dialogs as the member screens open them (memberActions hooks).
bool changeMemberCard(QWidget* parent, const QString& memberId);
bool transferMemberMoney(QWidget* parent, const QString& memberId);
bool askMemberPassword(QWidget* parent, const QString& memberId);
QString pickMember(QWidget* parent, const QString& text);

} // namespace vs::client
