/*
 * Quantity field on NumberEdit under kQuantityRule (three decimals, nine integer digits), starting
 * at "0.000". value() reads through quantityOrZero, so unfinished text gives 0.
 */
#include "shell/fields/quantityedit.h"

namespace vs::client {

QuantityEdit::QuantityEdit(QWidget* parent) : NumberEdit(kQuantityRule, quantityFieldText(0.0), parent) {}

double QuantityEdit::value() const {
    return quantityOrZero(text());
}

void QuantityEdit::setValue(double quantity) {
    setText(quantityFieldText(quantity));
}

void QuantityEdit::setSignAllowed(bool allowed) {
    NumberRule r = rule();
    r.sign = allowed;
    setRule(r);
}

} // namespace vs::client
