// TFxgmm: the operator's own password.

#include "settings/ownpassword.h"

#include "settings/operatorlogic.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

// All three password edits share this setup: typing is masked and at most 20 characters are
// accepted.
QLineEdit* passwordField(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(20);
    return edit;
}

// Focus comes first, then the text is selected, so the operator's next keystrokes replace the
// rejected entry.
void selectField(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

} // namespace

TFxgmm::TFxgmm(const QString& operatorName, QWidget* parent)
    : QDialog(parent), Label_Czy(new QLabel(operatorName, this)), Edit_Old(passwordField(this)),
      Edit_New(passwordField(this)), Edit_Confirm(passwordField(this)),
      Button_OK(ui::plainButton(QStringLiteral("确认"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)), operator_(operatorName) {
    setObjectName(QStringLiteral("Fxgmm"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操 作 员："), Label_Czy);
    form->addRow(QStringLiteral("初始密码："), Edit_Old);
    form->addRow(QStringLiteral("新 密 码："), Edit_New);
    form->addRow(QStringLiteral("验证密码："), Edit_Confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Exit}));
    // Enter walks from the old password to the new one to the check field. Enter on the last field
    // confirms, exactly as the 确认 button does.
    connect(Edit_Old, &QLineEdit::returnPressed, Edit_New, qOverload<>(&QWidget::setFocus));
    connect(Edit_New, &QLineEdit::returnPressed, Edit_Confirm, qOverload<>(&QWidget::setFocus));
    connect(Edit_Confirm, &QLineEdit::returnPressed, this, &TFxgmm::confirm);
    connect(Button_OK, &QPushButton::clicked, this, &TFxgmm::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &TFxgmm::reject);
    setMinimumWidth(300);
}

void TFxgmm::keyPressEvent(QKeyEvent* event) {
    // F5 confirms and F4 exits. Every other key keeps QDialog's own handling.
    if (event->key() == Qt::Key_F5) return confirm();
    if (event->key() == Qt::Key_F4) return reject();
    QDialog::keyPressEvent(event);
}

void TFxgmm::confirm() {
    // The new password and its repeat are compared exactly as typed, before any server call, so a
    // mismatch never reaches the server.
    if (Edit_New->text() != Edit_Confirm->text()) {
        ui::MessageBox::notice(this, QStringLiteral("新密码与验证密码不一致！"));
        selectField(Edit_New);
        return;
    }
    // Only the present password is trimmed. The new one is sent as typed, so any spaces in it
    // become part of the password.
    const QString present = Edit_Old->text().trimmed();
    const QString wanted = Edit_New->text();
    // If the guarded call fails, the dialog stays open without another message. Otherwise iRet
    // decides the outcome, and any code other than the two named ones falls to the failure notice,
    // with Result_Str appended on its own line when it is not empty.
    if (!guardedCall([&](TServerMethods1Client& s) {
            return s.ChangeOperatorPassword(Result_Str, operator_, present, wanted);
        }))
        return;
    switch (iRet) {
    case operators::kPasswordChanged:
        ui::MessageBox::notice(this, QStringLiteral("密码修改成功！"));
        accept();
        return;
    case operators::kPresentPasswordWrong:
        ui::MessageBox::notice(this, QStringLiteral("初始密码错误！"));
        selectField(Edit_Old);
        return;
    default:
        ui::MessageBox::notice(this, QStringLiteral("密码修改失败！") +
                                         (Result_Str.isEmpty() ? QString() : u'\n' + Result_Str));
        return;
    }
}

void openOwnPassword(QWidget* parent) {
    // The dialog lives on the stack, and Modal::exec blocks until it is accepted or rejected.
    TFxgmm dialog(Czy, parent);
    ui::Modal::exec(dialog);
}

} // namespace vs::client
