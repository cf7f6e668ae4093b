/*
 * Shows the amount due, takes the cash received in an edit prefilled with that amount, and keeps
 * the read-only change field updated through sale::cashChange on every text change. Both the OK
 * button and Enter in the received field go through confirm. confirm either shows
 * sale::cashRefusal's message and refocuses the edit, or accepts the dialog, while Exit rejects
 * it. Callers read received() and change() once the dialog has closed.
 */
#include "checkout/cashpayment.h"

#include "checkout/salelogic.h"
#include "checkout/settleparts.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace settle;

TF_C_Charge::TF_C_Charge(Currency amount, QWidget* parent)
    : QDialog(parent), Label_Amount(amountLabel(amount, this)), Edit_Received(moneyEdit(this)),
      Edit_Change(moneyEdit(this)), Button_OK(plainButton(QStringLiteral("确定"), this)),
      Button_Exit(plainButton(QStringLiteral("退出"), this)), amount_(amount) {
    setObjectName(QStringLiteral("F_C_Charge"));
    setWindowTitle(QStringLiteral("现金消费"));
    Edit_Change->setReadOnly(true);
    // Prefilling with the amount lets Enter accept exact payment at once.
    Edit_Received->setValue(amount);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("消费金额："), Label_Amount);
    form->addRow(QStringLiteral("收费金额："), Edit_Received);
    form->addRow(QStringLiteral("找零金额："), Edit_Change);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Exit}));
    resize(380, 220);

    connect(Edit_Received, &QLineEdit::textChanged, this, &TF_C_Charge::showChange);
    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Charge::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    Edit_Received->installEventFilter(this);
    // The textChanged connection comes after setValue, so the prefill never triggered it; this
    // call fills the change field at the start.
    showChange();
    focusAll(Edit_Received);
}

Currency TF_C_Charge::received() const {
    return Edit_Received->value();
}

Currency TF_C_Charge::change() const {
    return sale::cashChange(amount_, received());
}

void TF_C_Charge::showChange() {
    Edit_Change->setValue(change());
}

void TF_C_Charge::confirm() {
    if (auto refusal = sale::cashRefusal(amount_, received())) {
        ui::MessageBox::notice(this, *refusal);
        focusAll(Edit_Received);
        return;
    }
    accept();
}

// Returning true consumes the Enter press so the edit never receives it.
bool TF_C_Charge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_Received && ui::isEnterPress(event)) {
        confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vs::client
