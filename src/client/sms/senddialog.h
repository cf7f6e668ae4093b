#pragma once
// TF_Send_SMS "发送短信": one composed notice, shown for the operator to edit and send, or sent at
// once without being shown. The message goes to the SMS worker; the dialog does not wait for it.

#include "sms/notices.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vs::client {

class TF_Send_SMS : public QDialog {
    Q_OBJECT
public:
    explicit TF_Send_SMS(const SmsMessage& message, QWidget* parent = nullptr);

    QLabel* Label_Card;
    QLabel* Label_Name;
    QLineEdit* AdvEdit1; // the phone number
    QPlainTextEdit* Memo1;
    QLabel* Label_Count; // "您还可以输入…个字"
    QPushButton* Button_Send;
    QPushButton* Button_Cancel;
    QCheckBox* CheckBox1; // 不再显示该窗口

    // "发送(F5)": the checks (a refusal is shown and the dialog stays), then the job for the
    // worker and OK.
    void send();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SmsMessage message_;
};

// A "系统信息" box of the notices, over the window in front.
void showSmsNotice(const QString& text);

// The notice dialog of SMS_Send_ts: shown modally, or its send pressed at once unseen.
void runNoticeDialog(const SmsMessage& message, bool show);

} // namespace vs::client
