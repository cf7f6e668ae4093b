#pragma once
// TF_Set_Data "数据库设置": the member server's address and port. A successful test links;
// closing without saving ends the program.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vs::client {

class TF_Set_Data : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Data(QWidget* parent = nullptr);

    QLineEdit* Edit1;     // 服务器地址
    QLineEdit* Edit2;     // 端口号
    QPushButton* Button1; // 测试
    QPushButton* Button2; // 保存
    QPushButton* Button3; // 退出

    void done(int result) override;

private:
    void test();
    void save();
};

// Links to the member server at start-up: with the address set, tries it and asks again with this
// dialog until a link is made; without one (first run), this dialog links or ends the program.
void LinkData();

} // namespace vs::client
