/*
 * Line edit whose validator admits only text that the NumberRule allows. The validator holds its
 * own copy of the rule, so any rule change must go through setRule to install a new validator. An
 * empty field is put back to "0" when focus leaves.
 */
#include "shell/fields/numberedit.h"

#include <QValidator>

namespace vs::client {

namespace {

// Refuses every edit that leaves text the field's rule does not admit; an empty field becomes "0".
class NumberValidator : public QValidator {
public:
    NumberValidator(NumberRule rule, QObject* parent) : QValidator(parent), rule_(rule) {}

    State validate(QString& input, int&) const override {
        // There is no Intermediate state: any edit that breaks the rule is refused outright.
        // Partial text such as "-" passes only because the rule itself admits it.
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
    // The text is set before the base handler runs, so the field already shows "0" when focus-out
    // handling finishes.
    if (text().isEmpty()) setText(QStringLiteral("0"));
    QLineEdit::focusOutEvent(event);
}

} // namespace vs::client
