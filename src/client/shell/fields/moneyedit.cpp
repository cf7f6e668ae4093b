/*
 * Money field built on NumberEdit: the amount is read and written as Currency text with the rule's
 * decimals. Each setter copies the rule, changes one member and installs the copy through setRule,
 * which replaces the validator.
 */
#include "shell/fields/moneyedit.h"

#include "shell/systemparams.h"

#include <algorithm>

namespace vs::client {

MoneyEdit::MoneyEdit(QWidget* parent) : NumberEdit(kMoneyRule, QString(), parent) {}

MoneyEdit::MoneyEdit(Currency initial, QWidget* parent) : MoneyEdit(parent) {
    setValue(initial);
}

Currency MoneyEdit::value() const {
    return moneyOrZero(text(), decimals());
}

void MoneyEdit::setValue(Currency amount) {
    setText(amount.toString(decimals()));
}

void MoneyEdit::setDecimals(int decimals) {
    NumberRule r = rule();
    // The value is clamped to 0..Currency::Decimals, so asking for more digits than Currency keeps
    // is cut down.
    r.decimals = std::clamp(decimals, 0, Currency::Decimals);
    setRule(r);
}

void MoneyEdit::setSignAllowed(bool allowed) {
    NumberRule r = rule();
    r.sign = allowed;
    setRule(r);
}

void MoneyEdit::useShopDecimals() {
    setDecimals(settledAmountDecimals(Decimal_Digits));
}

} // namespace vs::client
