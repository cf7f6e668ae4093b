#pragma once
// The member reminders: TF_M_Remind "会员提醒" (the reminder query with birthdays, and the
// reminders attached to members) and TF_M_RemindSet "提醒设置" (one reminder added or changed).

#include "common/dataset.h"
#include "maintenancelogic.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;

namespace vs::client {

class DataGrid;
class ListCommands;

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

class TF_M_Remind : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Remind(QWidget* parent = nullptr);

    // Tab "提醒查询".
    enum Kind { All = 0, Birthdays, Once, Daily, Monthly, Yearly };
    QString querySql() const; // for the kind chosen and its inputs
    void runQuery();
    void printList(); // 打印
    // Tab "提醒设置".
    void searchMembers();
    void advancedQuery(); // toolbar 查询
    void loadReminders(); // of the current member
    void addReminder();
    void editReminder();
    void deleteReminder();

    QTabWidget* Tabs;
    QComboBox* Combo_Kind;
    QStackedWidget* KindPages;
    QDateEdit *Date_All, *Date_From, *Date_To;
    QSpinBox* Spin_Days;
    QTimeEdit *Time_From, *Time_To;
    QComboBox *Day_From, *Day_To, *Month_From, *MonthDay_From, *Month_To, *MonthDay_To;
    QPushButton *btnQuery, *btnPrint, *btnExport, *btnExit;
    DataGrid* Grid_Result;
    QLineEdit* Edit_Member;
    QPushButton *btnMemberSearch, *btnAdvanced, *btnAdd, *btnEdit, *btnDelete;
    DataGrid *Grid_Members, *Grid_Reminds;

    DataSet& result() { return result_; }
    DataSet& members() { return members_; }
    DataSet& reminders() { return reminders_; }

private:
    ListCommands* commands_ = nullptr;
    QWidget* buildQueryTab();
    QWidget* buildSettingsTab();
    RemindMember currentMember();
    void reloadReminders(int row);
    DataSet result_, members_, reminders_;
};

// The reminder list printed: title, kind, printing time, column titles and one line per row.
// Returns the page count.
int printRemindList(const DataSet& rows, const QString& kind, QPagedPaintDevice& device,
                    const QDateTime& printedAt = QDateTime::currentDateTime());

// The hooks of this module: reminders (with right Member 10), card change, transfer, member
// password, member picker and the advanced query.
void registerMaintenanceScreens();

} // namespace vs::client
