#pragma once
// F_Consume1: the checkout view of the main window. Its member console grows here; for now it
// holds the member-number box and the buttons that the main window's function keys press.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class TF_Consume : public QWidget {
    Q_OBJECT
public:
    explicit TF_Consume(QWidget* parent = nullptr);

    QLabel* Label1;        // the prompt of the member-number box
    QLineEdit* Edit1;      // member number
    QPushButton* Button1;  // 查询
    QPushButton* Button2;  // 添加会员(F8)
    QPushButton* Button3;  // 修改会员(F9)
    QPushButton* Button4;  // 清除信息(F10)
    QPushButton* Button5;  // 添加消费(F4)
    QPushButton* Button7;  // 取单(F6)
    QPushButton* Button8;  // 计次消费(F5)
    QPushButton* Button15; // 会员退货(F3)
    QPushButton* Button16; // 无卡消费(F2)

    // The prompt follows the shop's lookup parameters.
    void refreshPrompt();
    // Clears the member shown (nothing is shown yet).
    void ClearMember();
    // Home: the cash drawer.
    void openCashDrawer();
};

} // namespace vs::client
