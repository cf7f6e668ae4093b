#pragma once
// What the settlement dialogs share: their buttons, the amount due shown large, the money
// fields and how a field takes the focus.

#include "common/currency.h"
#include "shell/fields/numberedits.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vs::client::settle {

// The settlement buttons are large enough to hit on a touch screen.
QPushButton* plainButton(const QString& text, QWidget* parent);
// The amount due, large, as every settlement dialog shows it.
QLabel* amountLabel(Currency amount, QWidget* parent);
// A money field in a larger font.
MoneyEdit* moneyEdit(QWidget* parent);
// The focus to the field with its text selected.
void focusAll(QLineEdit* edit);

} // namespace vs::client::settle
