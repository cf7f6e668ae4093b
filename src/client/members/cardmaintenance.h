#pragma once
// The small dialogs on one member's card: change the card number (TF_M_Change) and move stored
// value to another member (TF_M_Transfer); the openers of the card-maintenance screens, with the
// password prompt (memberpassword.h) and the member picker (memberpicker.h).

#include "common/currency.h"
#include "common/dataset.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

// "会员换卡".
class TF_M_Change : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Change(QWidget* parent = nullptr);
    // The member box and the old number (the caller's part).
    void setMember(const QString& cardNo, const QString& name, Currency balance, int points);
    void confirm(); // 确定

    QLabel *Label_Card, *Label_Name, *Label_Money, *Label_Points;
    QLineEdit *Edit_Old, *Edit_New, *Edit_Bz;
    QPushButton* btnID; // shown when ID cards are in use
    QGroupBox* Panel_ID;
    QLineEdit* Edit_ID;
    QPushButton *btnIDSave, *btnIDCancel, *btnOk, *btnCancel;

private:
    void hideIdPanel();
};

// "会员转帐".
class TF_M_Transfer : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Transfer(QWidget* parent = nullptr);
    void setSender(const QString& cardNo, const QString& name, const QString& storedType, Currency balance);
    void searchReceiver(); // Enter in the search field or its button
    void takeReceiver();   // the pick list's current row
    void confirm();        // 确定
    QString receiver() const { return receiverId_; }

    QLabel *Label_FromCard, *Label_FromName, *Label_FromType, *Label_FromMoney, *Label_Balance;
    MoneyEdit* Edit_Amount;
    QLineEdit* Edit_Bz;
    QLineEdit* Edit_Search;
    QPushButton* btnSearch;
    QLabel *Label_ToName, *Label_ToType, *Label_ToMoney;
    QGroupBox* Panel_Pick;
    DataGrid* Grid_Pick;
    QPushButton *btnPickOk, *btnPickCancel, *btnOk, *btnCancel;
    DataSet& receivers() { return receivers_; }
    void done(int result) override; // keeps the pick list's layout

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void takeRow();
    QString senderId_, receiverId_;
    Currency balance_;
    DataSet receivers_;
};

// The row of Member that a card-maintenance dialog acts on (card, name, stored-value type,
// balance, points, masked password); an empty dataset when there is no such member.
DataSet loadMemberRow(const QString& memberId);

// The dialogs as the member screens open them (memberActions hooks).
bool changeMemberCard(QWidget* parent, const QString& memberId);
bool transferMemberMoney(QWidget* parent, const QString& memberId);
bool askMemberPassword(QWidget* parent, const QString& memberId);
QString pickMember(QWidget* parent, const QString& text);

} // namespace vs::client
