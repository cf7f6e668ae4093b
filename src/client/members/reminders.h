#pragma once
// TF_M_Remind "会员提醒": the reminder query with birthdays, and the reminders attached to
// members; the hooks of the member-maintenance screens.

#include "common/dataset.h"
#include "members/reminderedit.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QWidget;

namespace vs::client {

class DataGrid;
class ListCommands;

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
