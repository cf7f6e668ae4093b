/*
 * SMS dialog: the constructor fills the text and number fields from its arguments. send passes the
 * trimmed number and the text to sendSms, shows any reply, and accepts the dialog only when
 * sendSms reports success; 退出 rejects it.
 */
#include "reports/smsdialog.h"

#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/smshook.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

TF_yybb_sms::TF_yybb_sms(const QString& text, const QString& phone, QWidget* parent)
    : QDialog(parent), Memo1(new QPlainTextEdit(text, this)), Edit1(new QLineEdit(phone, this)),
      btnSend(ui::plainButton(QStringLiteral("发送"), this)),
      btnCancel(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_yybb_sms"));
    setWindowTitle(QStringLiteral("发送短信"));
    resize(420, 260);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("发送短信内容："), Memo1);
    form->addRow(QStringLiteral("发送手机号："), Edit1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(ui::buttonRow({btnSend, btnCancel}));
    connect(btnSend, &QPushButton::clicked, this, &TF_yybb_sms::send);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_yybb_sms::send() {
    QString reply;
    // The number is trimmed, so spaces typed around it do not reach sendSms; the text is sent as
    // written.
    const bool sent = sendSms(Edit1->text().trimmed(), Memo1->toPlainText(), reply);
    // Any reply text is shown whether or not the message went, while the dialog stays open after a
    // failure for another try; an empty reply shows nothing.
    if (!reply.isEmpty()) ui::MessageBox::notice(this, reply);
    if (sent) accept();
}

} // namespace vs::client
