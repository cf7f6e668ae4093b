/*
 * Builds the "发送短信" dialog around one SmsMessage: read-only card and name, an editable phone and
 * text, a live character counter, and a checkbox bound to SysSetup.ini [SMS] SMS_Send. send()
 * checks the text with checkSmsContent. On a refusal it shows the reason and selects the offending
 * character. Otherwise it copies the stored message with the edited phone and text, posts
 * runSendJob to the SMS worker and accepts without waiting. runNoticeDialog builds the dialog on
 * the stack, then either runs it modally or calls send() on it unshown.
 */
#include "sms/senddialog.h"

#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/workstation.h"
#include "sms/smsworker.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vs::client {

TF_Send_SMS::TF_Send_SMS(const SmsMessage& message, QWidget* parent)
    : QDialog(parent), Label_Card(ui::valueLabel(this)), Label_Name(ui::valueLabel(this)),
      AdvEdit1(new QLineEdit(message.phone, this)), Memo1(new QPlainTextEdit(this)),
      Label_Count(new QLabel(kRemainingCharsInitial, this)),
      Button_Send(ui::plainButton(QStringLiteral("发送(F5)"), this)),
      Button_Cancel(ui::plainButton(QStringLiteral("取消(Esc)"), this)),
      CheckBox1(new QCheckBox(QStringLiteral("不再显示该窗口"), this)), message_(message) {
    setObjectName(QStringLiteral("F_Send_SMS"));
    setWindowTitle(QStringLiteral("发送短信"));
    setToolTip(message.kind);
    resize(420, 320);
    Label_Card->setText(message.card);
    Label_Name->setText(message.name);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号："), Label_Card);
    form->addRow(QStringLiteral("会员姓名："), Label_Name);
    form->addRow(QStringLiteral("手机号码："), AdvEdit1);
    form->addRow(QStringLiteral("短信内容："), Memo1);
    form->addRow(QString(), Label_Count);
    auto* note = new QLabel(QStringLiteral("说明：短信内容可以修改，但不能包含 # % & [ ] 等字符。"), this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(note);
    layout->addWidget(CheckBox1);
    layout->addLayout(ui::buttonRow({Button_Send, Button_Cancel}));

    // Connected before setPlainText so that the initial text already replaces
    // kRemainingCharsInitial with the real count.
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Label_Count->setText(remainingCharsText(Memo1->toPlainText())); });
    Memo1->setPlainText(message.text);
    // The checkbox is set before toggled is connected, so the initial state is not written back to
    // the ini file.
    CheckBox1->setChecked(sysSetupIni().readBool(keys::smsSection, keys::smsSend, false));
    // A failed write is reported in a local message box instead of letting the exception leave the
    // slot.
    connect(CheckBox1, &QCheckBox::toggled, this, [](bool on) {
        try {
            sysSetupIni().writeBool(keys::smsSection, keys::smsSend, on);
        } catch (const std::exception& e) {
            ui::MessageBox::appMessage(QStringLiteral("本地提示：") + u'\r' + QString::fromUtf8(e.what()));
        }
    });
    connect(Button_Send, &QPushButton::clicked, this, &TF_Send_SMS::send);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Send_SMS::keyPressEvent(QKeyEvent* event) {
    // F5 sends; every other key goes to QDialog, which turns Esc into reject.
    if (event->key() == Qt::Key_F5) return send();
    QDialog::keyPressEvent(event);
}

void TF_Send_SMS::send() {
    const QString text = Memo1->toPlainText();
    const SmsRefusal refusal = checkSmsContent(text);
    if (!refusal.ok()) {
        // isVisible is false when runNoticeDialog sends unseen, so the refusal then goes to a box
        // over the active window.
        if (isVisible())
            ui::MessageBox::notice(this, refusal.text);
        else
            showSmsNotice(refusal.text);
        // Only forbidden-character refusals carry at >= 0; at 3 selects the single character from
        // 3 to 4.
        if (refusal.at >= 0) {
            Memo1->setFocus();
            QTextCursor cursor = Memo1->textCursor();
            cursor.setPosition(int(refusal.at));
            cursor.setPosition(int(refusal.at) + 1, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(cursor);
        }
        return;
    }
    // message_ supplies kind, card and name from construction; only the phone and text come from
    // the widgets.
    SmsMessage message = message_;
    message.phone = AdvEdit1->text();
    message.text = text;
    // The lambda holds its own copy of the message, so the job can outlive the dialog, which
    // runNoticeDialog destroys on return; the stop flag is not consulted.
    postSmsJob([message](const std::atomic_bool&) { runSendJob(message); });
    accept();
}

void showSmsNotice(const QString& text) {
    ui::MessageBox::notice(QApplication::activeWindow(), text);
}

void runNoticeDialog(const SmsMessage& message, bool show) {
    // Parented to the active window only for placement; when show is false the dialog is never
    // shown, and accept just sets its result.
    TF_Send_SMS dialog(message, QApplication::activeWindow());
    if (show)
        ui::Modal::exec(dialog);
    else
        dialog.send();
}

} // namespace vs::client
