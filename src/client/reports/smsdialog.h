#pragma once
// TF_yybb_sms "发送短信": one text message to one number, both editable; sending and its result
// belong to the dialog.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vs::client {

class TF_yybb_sms : public QDialog {
    Q_OBJECT
public:
    TF_yybb_sms(const QString& text, const QString& phone, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1; // the text
    QLineEdit* Edit1;      // the number
    QPushButton* btnSend;
    QPushButton* btnCancel;

    // Sends the text; the dialog closes when it went, and stays open otherwise.
    void send();
};

} // namespace vs::client
