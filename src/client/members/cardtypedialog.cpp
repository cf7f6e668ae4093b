/*
 * Implements the shared base of the card setting dialogs. A subclass creates its fields, then
 * calls finishLayout, fitToWidth, orderFields and the Enter hooks. While the hidden id field is
 * enabled the dialog adds a row; once startEditing has disabled it, the dialog updates that row.
 * Save runs the subclass's check, then its send through guardedCall, and accepts only on a result
 * that is not negative.
 */
#include "members/cardtypedialog.h"

#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace cardtypes;

CardTypeDialog::CardTypeDialog(CardKind kind, QWidget* parent)
    : QDialog(parent), EditID(new QLineEdit(this)), Button1(new QPushButton(QStringLiteral("保存"), this)),
      Button2(new QPushButton(QStringLiteral("退出"), this)), kind_(kind) {
    EditID->hide();
    // Enter belongs to the fields: no button is pressed by it unless the last field says so.
    for (QPushButton* b : {Button1, Button2}) {
        // Without this, Enter in any line edit would also press a default button and save before
        // the last field.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &CardTypeDialog::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void CardTypeDialog::finishLayout(QLayout* fields) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

void CardTypeDialog::orderFields(std::initializer_list<QWidget*> fields) {
    QWidget* previous = nullptr;
    for (QWidget* w : fields) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // The list must hold at least one field: previous starts as null, and the first element gets
    // the focus.
    setTabOrder(previous, Button1);
    setTabOrder(Button1, Button2);
    (*fields.begin())->setFocus();
}

void CardTypeDialog::fitToWidth(int width) {
    // Uses the layout's wanted height, so it must come after finishLayout, or the height has no
    // fields to measure.
    resize(width, sizeHint().height());
}

void CardTypeDialog::enterMovesTo(QLineEdit* from, QLineEdit* next) {
    connect(from, &QLineEdit::returnPressed, this, [next] { focusField(next); });
}

void CardTypeDialog::enterSaves(QLineEdit* from) {
    // Enter in the last field clicks 保存, so it goes through save and its checks like a mouse
    // click.
    connect(from, &QLineEdit::returnPressed, Button1, &QPushButton::click);
}

void CardTypeDialog::focusField(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

void CardTypeDialog::startAdding(const QString& newId) {
    EditID->setText(newId);
    EditID->setEnabled(true);
    setWindowTitle(addCaption(kind_));
}

void CardTypeDialog::startEditing(DataSet& row) {
    EditID->setText(row.field(u"id").asString());
    EditID->setEnabled(false);
    setWindowTitle(editCaption(kind_));
    loadRow(row);
}

bool CardTypeDialog::adding() const {
    return EditID->isEnabled();
}

void CardTypeDialog::save() {
    // A failed check shows its message, then focuses and selects the edit that fieldEdit maps to
    // the failed field; nothing is sent.
    if (const auto failed = check()) {
        ui::MessageBox::notice(this, failed->message);
        focusField(fieldEdit(failed->field));
        return;
    }
    // Add or update is decided from the id field's enabled state before the call.
    const bool add = adding();
    if (!guardedCall([&](TServerMethods1Client& server) { return send(server, add); })) return;
    // A negative result is explained with refusalReason's text and keeps the dialog open with its
    // values.
    if (iRet < 0) {
        showServerRefusal(refusalReason(iRet, Result_Str));
        return;
    }
    accept();
}

} // namespace vs::client
