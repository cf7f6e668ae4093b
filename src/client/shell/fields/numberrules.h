#pragma once
// What the number fields of every screen let an operator type, and how their text becomes a
// value. Qt Core only: the widgets in numberedits.h apply these rules, tests check them directly.
//
// The key rule of the amount and count fields: digits, one leading sign, one "." with at most
// `decimals` digits after it, Backspace. A field left empty shows "0" again when it loses focus.
// While typing, "", "-", "+" and "." are admitted and count as 0.

#include "common/currency.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace vs::client {

struct NumberRule {
    int decimals = 2;       // digits allowed after the "."; 0 takes no "."
    bool sign = true;       // one leading "+" or "-"
    int integerDigits = 12; // digits allowed in front of the "."
};

// The payment screens' amounts (the default rule), quantities and whole numbers.
inline constexpr NumberRule kMoneyRule{};
inline constexpr NumberRule kQuantityRule{3, true, 9};
inline constexpr NumberRule kWholeNumberRule{0, false, 8};
// Decimals shown by a floating quantity field.
inline constexpr int kQuantityDecimals = 3;

// A text the rule lets a field hold ("", "-", "12.", "+0.5" and "-.25" are admitted while typing).
bool isNumberFieldText(const QString& text, NumberRule rule = kMoneyRule);

// Whether a typed key is taken. selStart/selLength: the field's selection (typing replaces it);
// with no selection selStart is the cursor. Backspace is always taken; other keys only when the
// text they make is still admitted by the rule.
bool numberKeyAccepted(const QString& text, int selStart, int selLength, QChar key,
                       NumberRule rule = kMoneyRule);

// A field being typed: blank, or only a sign and/or a point. Such a field counts as 0.
bool isUnfinishedNumber(QStringView text);

// Money typed in a field, rounded half away from zero to `decimals` (what the field shows);
// a blank field is 0; std::nullopt when the text is no number (a lone sign or point included).
std::optional<Currency> moneyFromText(QStringView text, int decimals = Currency::Decimals);
// Money of a field being saved: like moneyFromText, but a text that is no number throws
// std::invalid_argument with a readable message.
Currency moneyOrThrow(QStringView text, int decimals = Currency::Decimals);
// Money for figures recomputed while typing: a text that is no number (yet) counts as 0.
Currency moneyOrZero(QStringView text, int decimals = Currency::Decimals);

// A quantity in thousandths (rounded half away from zero); a blank field is 0; std::nullopt
// when the text is no number.
std::optional<qint64> thousandthsFromText(QStringView text);
// The floating quantity of a sale line, to three decimals; 0 for unfinished text or no number.
double quantityOrZero(QStringView text);
QString quantityFieldText(double quantity, int decimals = kQuantityDecimals);

// A whole-number field (uses, points): blank counts as 0; anything but a whole number throws
// std::invalid_argument with a readable message.
int wholeNumberOrZero(const QString& text);
// The same for figures recomputed while typing: a text that is no whole number counts as 0.
int wholeNumberWhileTyping(const QString& text);

// Decimals of a settled amount: the shop's setting when above 0, else whole yuan.
int settledAmountDecimals(int decimalDigits);

} // namespace vs::client
