#pragma once
// The fields and rows the card-type dialogs are built from.

#include "common/currency.h"
#include "common/dataset.h"
#include "shell/fields/numberedits.h"

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace vs::client::cardtypeform {

QLabel* label(const QString& text, QWidget* parent);
// Money and rates: the shared number-field filter (sign, digits, at most two decimals).
MoneyEdit* amountEdit(Currency initial, QWidget* parent);
// Whole numbers of uses.
WholeNumberEdit* countEdit(QWidget* parent);
// A row of widgets and texts, left-aligned.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets);
// A money field of the row as the dialogs show it.
QString amountField(DataSet& ds, const char* field);

} // namespace vs::client::cardtypeform
