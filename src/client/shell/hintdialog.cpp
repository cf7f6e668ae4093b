/*
 * Asks the caller's question with a receipt-printing checkbox that mirrors a workstation setting.
 * The constructor reads the stored value, then connects toggled to savePrintReceipt, so each later
 * change is written to the ini file at once. Button1 accepts and Button2 rejects; the caller sets
 * the text with setQuestion and reads printReceipt after exec.
 */
#include "hintdialog.h"

#include "workstation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {
// Sys_Setup.ini [member] print_xp: whether a payment prints its receipt.
const QString kMemberSection = QStringLiteral("member");
const QString kPrintReceipt = QStringLiteral("print_xp");
} // namespace

TFhint::TFhint(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)),
      CheckBox1(new QCheckBox(QStringLiteral("打印交费小票"), this)),
      Button1(new QPushButton(QStringLiteral("确定"), this)),
      Button2(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("提示信息"));
    setObjectName(QStringLiteral("Fhint"));
    // Plain text, so a question containing markup-like characters is shown as typed.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(260);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    // Default button, so Enter accepts the dialog.
    Button1->setDefault(true);

    // Load before connecting, so loading does not write the file back.
    CheckBox1->setChecked(sysSetupIni2().readBool(kMemberSection, kPrintReceipt, false));
    connect(CheckBox1, &QCheckBox::toggled, this, &TFhint::savePrintReceipt);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFhint::setQuestion(const QString& text) {
    Label1->setText(text);
}

QString TFhint::question() const {
    return Label1->text();
}

bool TFhint::printReceipt() const {
    return CheckBox1->isChecked();
}

// Runs on every toggle, so the choice is kept even when the dialog is then cancelled.
void TFhint::savePrintReceipt(bool on) {
    sysSetupIni2().writeBool(kMemberSection, kPrintReceipt, on);
}

} // namespace vs::client
