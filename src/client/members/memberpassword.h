#pragma once
// TF_M_Pass "请输入会员密码": the member's password asked before his card pays (the checkout,
// through the member openers).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vs::client {

// "请输入会员密码": the server checks the typed password; the dialog never sees the member's own.
class TF_M_Pass : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Pass(const QString& memberId, QWidget* parent = nullptr);
    void confirm(); // Enter or 确定

    QLineEdit* Edit1;
    QPushButton *btnOk, *btnCancel;

private:
    QString memberId_;
};

} // namespace vs::client
