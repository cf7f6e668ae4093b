/*
 * Asks for a member's password and has the server check it against the member id given at
 * construction; the dialog is accepted only when the server answers 0.
 */
#include "members/memberpassword.h"

#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

TF_M_Pass::TF_M_Pass(const QString& memberId, QWidget* parent) : QDialog(parent), memberId_(memberId) {
    setObjectName(QStringLiteral("F_M_Pass"));
    setWindowTitle(QStringLiteral("请输入会员密码"));
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    btnOk = ui::plainButton(QStringLiteral("确定"), this);
    btnCancel = ui::plainButton(QStringLiteral("取消"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入会员密码："), this));
    layout->addWidget(Edit1);
    layout->addLayout(ui::buttonRow({btnOk, btnCancel}));
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_M_Pass::confirm);
    connect(btnOk, &QPushButton::clicked, this, &TF_M_Pass::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

void TF_M_Pass::confirm() {
    const QString typed = Edit1->text().trimmed();
    // When guardedCall fails, the dialog simply stays open. Otherwise iRet 0 accepts, 1 means a
    // wrong password, and any other value shows the server's refusal.
    if (!guardedCall(
            [&](TServerMethods1Client& s) { return s.VerifyMemberPassword(Result_Str, memberId_, typed); }))
        return;
    if (iRet == 0) {
        accept();
        return;
    }
    if (iRet == 1)
        ui::MessageBox::show(this, QStringLiteral("系统信息"), QStringLiteral("密码不正确，请重新输入！"),
                             QMessageBox::Warning, QMessageBox::Ok);
    else
        showServerRefusal();
    // After any refusal the typed text is selected and focused, so the next attempt overwrites it.
    Edit1->selectAll();
    Edit1->setFocus();
}

} // namespace vs::client
