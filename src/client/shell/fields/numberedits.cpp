/*
 * Implements the number field family. The NumberEdit base enforces a NumberRule through a
 * validator and restores "0" on focus loss, and three fields on top of it handle money, quantities
 * and whole numbers. Each subclass starts from its rule constant and its own initial text, and
 * reads its value with the tolerant parsers of numberrules, so unfinished text counts as 0. Each
 * setting is changed by copying rule(), altering one member and calling setRule, which swaps in a
 * new validator.
 */
#include "numberedits.h"

#include "shell/systemparams.h"

#include <QValidator>
#include <algorithm>

namespace vs::client {

namespace {

// Refuses every edit that leaves text the field's rule does not admit; an empty field becomes "0".
class NumberValidator : public QValidator {
public:
    NumberValidator(NumberRule rule, QObject* parent) : QValidator(parent), rule_(rule) {}

    State validate(QString& input, int&) const override {
        // There is no Intermediate state: any edit the rule does not admit is refused outright.
        return isNumberFieldText(input, rule_) ? Acceptable : Invalid;
    }
    void fixup(QString& input) const override {
        if (input.isEmpty()) input = QStringLiteral("0");
    }

private:
    NumberRule rule_;
};

} // namespace

NumberEdit::NumberEdit(NumberRule rule, const QString& text, QWidget* parent)
    : QLineEdit(text, parent), rule_(rule) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberValidator(rule_, this));
}

void NumberEdit::setRule(NumberRule rule) {
    rule_ = rule;
    // The old validator is deleted only after the new one is installed, so the line edit never
    // holds a freed validator.
    const QValidator* old = validator();
    setValidator(new NumberValidator(rule_, this));
    delete old;
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // The text is set before the base handler runs, so the field shows "0" once focus has left.
    if (text().isEmpty()) setText(QStringLiteral("0"));
    QLineEdit::focusOutEvent(event);
}

// ---- MoneyEdit ----

MoneyEdit::MoneyEdit(QWidget* parent) : NumberEdit(kMoneyRule, QString(), parent) {}

MoneyEdit::MoneyEdit(Currency initial, QWidget* parent) : MoneyEdit(parent) {
    setValue(initial);
}

Currency MoneyEdit::value() const {
    // Unfinished or unreadable text gives a zero Currency rather than an error.
    return moneyOrZero(text(), decimals());
}

void MoneyEdit::setValue(Currency amount) {
    setText(amount.toString(decimals()));
}

void MoneyEdit::setDecimals(int decimals) {
    NumberRule r = rule();
    // The value is clamped to 0..Currency::Decimals before the rule is reinstalled.
    r.decimals = std::clamp(decimals, 0, Currency::Decimals);
    setRule(r);
}

void MoneyEdit::setSignAllowed(bool allowed) {
    NumberRule r = rule();
    r.sign = allowed;
    setRule(r);
}

void MoneyEdit::useShopDecimals() {
    // A Decimal_Digits value at or below 0 becomes 0 decimals, that is whole yuan.
    setDecimals(settledAmountDecimals(Decimal_Digits));
}

// ---- QuantityEdit ----

QuantityEdit::QuantityEdit(QWidget* parent) : NumberEdit(kQuantityRule, quantityFieldText(0.0), parent) {}

double QuantityEdit::value() const {
    // The result keeps three decimals, e.g. "1.25" gives 1.25, and blank or "-" gives 0.
    return quantityOrZero(text());
}

void QuantityEdit::setValue(double quantity) {
    // quantityFieldText defaults to kQuantityDecimals, so 2 shows as "2.000".
    setText(quantityFieldText(quantity));
}

void QuantityEdit::setSignAllowed(bool allowed) {
    NumberRule r = rule();
    r.sign = allowed;
    setRule(r);
}

// ---- WholeNumberEdit ----

WholeNumberEdit::WholeNumberEdit(QWidget* parent)
    : NumberEdit(kWholeNumberRule, QStringLiteral("0"), parent) {}

int WholeNumberEdit::value() const {
    // Text that toInt cannot read, blank included, gives 0.
    return wholeNumberWhileTyping(text());
}

void WholeNumberEdit::setValue(int number) {
    setText(QString::number(number));
}

void WholeNumberEdit::setSignAllowed(bool allowed) {
    NumberRule r = rule();
    r.sign = allowed;
    setRule(r);
}

void WholeNumberEdit::setMaxDigits(int digits) {
    NumberRule r = rule();
    // This changes only the digits allowed before the point; the whole-number rule keeps 0
    // decimals, so no point is admitted.
    r.integerDigits = digits;
    setRule(r);
}

} // namespace vs::client
