/*
 * Whole-number field on NumberEdit under kWholeNumberRule, starting at "0". value() gives 0 for
 * text that toInt cannot read, and each setter copies the rule, changes one member and reinstalls
 * it.
 */
#include "shell/fields/wholenumberedit.h"

namespace vs::client {

WholeNumberEdit::WholeNumberEdit(QWidget* parent)
    : NumberEdit(kWholeNumberRule, QStringLiteral("0"), parent) {}

int WholeNumberEdit::value() const {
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
    r.integerDigits = digits;
    setRule(r);
}

} // namespace vs::client
