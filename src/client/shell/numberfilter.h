#pragma once
// The key filter of the amount and count fields of the payment screens: digits, one leading sign,
// one "." with at most two digits after it, Backspace. A field left empty shows "0" again when it
// loses focus. One validator object per field, installed with NumberFieldFilter::install.

#include "numbertext.h"

#include <QChar>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace vs::client {

// A text the filter lets a field hold: an optional sign, digits, an optional "." followed by at
// most two digits ("", "-", "12.", "+0.5" and "-.25" are all admitted while typing).
bool isNumberFieldText(const QString& text);

// Whether a typed key is taken. selStart/selLength: the field's selection (typing replaces it);
// with no selection selStart is the cursor. Backspace is always taken; keys other than digits,
// "+", "-" and "." are refused; a sign only at the start of a text without one; one "." at most,
// not in front of the sign, and only where at most two characters follow it; no third digit
// after the "."; no digit in front of the sign.
bool numberKeyAccepted(const QString& text, int selStart, int selLength, QChar key);

class NumberFieldFilter : public QValidator {
    Q_OBJECT
public:
    explicit NumberFieldFilter(QObject* parent = nullptr);

    // Puts the filter on the field (owned by the field) and returns it.
    static NumberFieldFilter* install(QLineEdit* field);

    State validate(QString& input, int& pos) const override;
    // An empty field becomes "0".
    void fixup(QString& input) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vs::client
