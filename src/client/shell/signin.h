#pragma once
// Operator sign-in: the dialog TFdl, and the routines that tell the server and load the rights.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class TFdl : public QDialog {
    Q_OBJECT
public:
    // zt 0: start-up (cancel ends the program); 1: shift handover (cancel keeps the operator).
    explicit TFdl(int zt, QWidget* parent = nullptr);
    int tag() const { return tag_; }

    QComboBox* ComboBox1; // operator name
    QLineEdit* Edit1;     // password
    QPushButton* btnLogin;
    QPushButton* btnCancel;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void signIn();
    void updatePasswordHint();
    int tag_;
};

// Runs the sign-in dialog; zt as for TFdl.
void U_Login(int zt);
// Tells the server that Czy signs in on this client instance.
bool Czy_dl();
// Loads Qx, CzyID, Chain_ID and Chain_Name for the current row of DM->CDS_Czy.
void Set_Czy_Qx();

// Shown when the server refuses the typed password.
inline constexpr const char* kWrongPassword = "密码错误，请重新输入！";

// The status bar pane that shows "当前操作员：" and the name of the operator signed in; the main
// window hands it over when it builds its status bar (before that, the name is shown nowhere).
void setOperatorPaneLabel(QLabel* pane);

} // namespace vs::client
