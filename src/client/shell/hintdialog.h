#pragma once
// TFhint "提示信息": a yes/no question of the caller with the option "打印交费小票", whose state
// is the workstation's (Sys_Setup.ini [member] print_xp) and is saved as soon as it changes.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vs::client {

class TFhint : public QDialog {
    Q_OBJECT
public:
    explicit TFhint(QWidget* parent = nullptr);

    void setQuestion(const QString& text);
    QString question() const;
    // The state of "打印交费小票" (as saved).
    bool printReceipt() const;

    QLabel* Label1;       // the question
    QCheckBox* CheckBox1; // 打印交费小票
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 取消

private:
    void savePrintReceipt(bool on);
};

} // namespace vs::client
