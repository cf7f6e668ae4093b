#pragma once
// The fields the goods editor and the price adjustment are built from.

#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <exception>

class QDateEdit;
class QLabel;

namespace vs::client::goodsform {

// A money field, narrow, showing text until a value is set.
MoneyEdit* numberEdit(QWidget* parent, const QString& text = QStringLiteral("0.00"));
// A day picker starting today.
QDateEdit* dayEdit(QWidget* parent);
QLabel* label(const QString& text, QWidget* parent);
QString moneyText(Currency value, int decimals = 2);
// "本地提示：" for a field that holds no number, as for any local error.
void showLocalError(const std::exception& e);

} // namespace vs::client::goodsform
