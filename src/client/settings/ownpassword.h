#pragma once
// TFxgmm "修改密码": the signed-in operator changes his own password. The server checks the
// present one; the client never has it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class TFxgmm : public QDialog {
    Q_OBJECT
public:
    TFxgmm(const QString& operatorName, QWidget* parent = nullptr);

    // "确认": the new password twice alike, then ChangeOperatorPassword; closes when changed.
    void confirm();

    QLabel* Label_Czy;       // 操 作 员
    QLineEdit* Edit_Old;     // 初始密码
    QLineEdit* Edit_New;     // 新 密 码
    QLineEdit* Edit_Confirm; // 验证密码
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString operator_;
};

void openOwnPassword(QWidget* parent);

} // namespace vs::client
