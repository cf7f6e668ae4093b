#pragma once
// TF_M_RemindSet "提醒设置": one reminder of a member added or changed.

#include "members/maintenancelogic.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QWidget;

namespace vs::client {

// The member shown in the dialog's "会员信息" box.
struct RemindMember {
    QString cardNo, name;
    int points = 0;
    Currency balance;
};

class TF_M_RemindSet : public QDialog {
    Q_OBJECT
public:
    // id < 0: add a reminder to the member; otherwise edit reminder id.
    TF_M_RemindSet(const RemindMember& member, int id, QWidget* parent = nullptr);
    // Edit mode: the reminder's content, type and time fields from its Remind_DateTime.
    void setReminder(RemindType type, const QString& dateTime, const QString& content);
    RemindType type() const;
    RemindTexts texts() const; // of the inputs as they stand (empty day/month taken as "01")
    void confirm();            // 确定

    QLabel *Label_Card, *Label_Name, *Label_Points, *Label_Money;
    QComboBox* Combo_Type;
    QStackedWidget* Pages;
    QDateEdit* Date_Once;
    QTimeEdit *Time_Once, *Time_Daily, *Time_Monthly, *Time_Yearly;
    QComboBox *Combo_Day_Monthly, *Combo_Month_Yearly, *Combo_Day_Yearly;
    QPlainTextEdit* Memo_Content;
    QPushButton *btnOk, *btnCancel;

private:
    int id_;
    QString memberId_;
};

} // namespace vs::client
