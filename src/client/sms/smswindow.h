#pragma once
// TF_SMS "短信群发": the SMS account and notice templates, sending to members or to typed
// numbers, and the history of messages sent.

#include "common/dataset.h"

#include <QDialog>
#include <atomic>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QAction;

namespace vs::client {

class DataGrid;

// The progress of a group send: "n / total" and 取消, which stops after the call under way.
class GroupSendProgress : public QDialog {
    Q_OBJECT
public:
    explicit GroupSendProgress(int total, QWidget* parent = nullptr);
    QLabel* Label1;
    QProgressBar* Bar;
    QPushButton* btnCancel;
    void setDone(int done, int total);
    const std::atomic_bool& cancelled() const { return cancel_; }
    void reject() override; // Escape and the window's close button cancel too; the dialog stays

private:
    std::atomic_bool cancel_{false};
};

class TF_SMS : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS(QWidget* parent = nullptr);
    ~TF_SMS() override;

    QTabWidget* PageControl1;

    // 短信设置
    QLineEdit* AdvEdit1;   // 用户名称
    QLineEdit* AdvEdit2;   // 用户密码
    QComboBox* ComboBox1;  // 网通用户, 电信用户
    QPushButton* btnLogin; // 登录
    QPushButton* btnBalance;
    QLabel* Label18; // the balance in messages
    QPushButton* btnChangePass;
    QCheckBox* CheckBoxAuto; // 软件启动时自动登录
    QLineEdit* EditTestPhone;
    QPlainTextEdit* MemoTest;
    QPushButton* btnTestSend;
    // The four notices in the order birthday, recharge, consumption, points exchange.
    struct TemplateGroup {
        QPlainTextEdit* memo;
        QLabel* counter;
        QPushButton* save;
        QPushButton* clear;
        QCheckBox* enabled;
    };
    TemplateGroup templates[4];

    // 会员短信群发
    DataGrid* GridMembers;
    QLineEdit* EditSearch;
    QPushButton* btnSearch;
    QPushButton* btnAdvanced;
    QPushButton* btnGroup; // 群发短信
    QAction* actSelected;  // 给当前选中的会员发短信
    QAction* actAll;       // 给当前查到的所有会员发短信

    // 自定义短信群发
    QStackedWidget* SendPages; // 0 composing, 1 the result
    QPlainTextEdit* MemoNumbers;
    QLabel* LabelCount; // 共有n个电话
    QPushButton* btnImportTxt;
    QPushButton* btnImportExcel;
    QPushButton* btnCheckPhones;
    QPlainTextEdit* MemoMessage;
    QLabel* LabelRemaining;
    QPushButton* btnSend;
    QPushButton* btnExit;
    QPushButton* btnCheckContent;
    QPlainTextEdit* MemoResult;
    QPushButton* btnBack;

    // 短信发送查询
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QLineEdit* EditFilter;
    QPushButton* btnQuery;
    QPushButton* btnExport;
    QPushButton* btnClear;
    DataGrid* GridRecords;

    DataSet& members() { return members_; }
    DataSet& records() { return records_; }

    void login();
    void showBalance();
    void changePassword();
    void saveTemplate(int which);
    void testSend();
    void searchMembers();
    void advancedQuery();
    void sendToAllListed();
    void sendToSelected();
    void importText();
    void importExcel();
    void checkPhones();
    // True when the message passed; shows why not otherwise.
    bool checkContent();
    void sendGroup();
    void queryRecords();
    void clearRecords();

    // The progress dialog of the group send under way; nullptr otherwise.
    GroupSendProgress* progressDialog() const { return progress_; }

Q_SIGNALS:
    // A group send's progress, on the application's thread.
    void groupSendProgress(int done, int total);

protected:
    void done(int result) override;

private:
    void buildSettingsPage(QWidget* page);
    void buildMembersPage(QWidget* page);
    void buildSendPage(QWidget* page);
    void buildHistoryPage(QWidget* page);
    void loadSettings();
    void writeSwitch(const QString& column, bool on, bool* global);

    DataSet members_;
    DataSet records_;
    GroupSendProgress* progress_ = nullptr;
    bool sending_ = false;
};

void openSmsWindow(QWidget* parent);

} // namespace vs::client
