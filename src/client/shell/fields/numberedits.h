#pragma once
// The number fields every screen uses: money, floating quantities and whole numbers. Each keeps
// its key rule (numberrules.h), reads its text through the rule's one function and shows "0" again
// when left empty.

#include "numberrules.h"

#include <QLineEdit>

namespace vs::client {

// A field under a number key rule whose text the screen reads itself (the recharge screen's
// uses field takes the payment keys, "." included, and refuses a fraction when saving).
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(NumberRule rule, const QString& text, QWidget* parent);

    NumberRule rule() const { return rule_; }

protected:
    void setRule(NumberRule rule);
    void focusOutEvent(QFocusEvent* event) override;

private:
    NumberRule rule_;
};

// Money: Currency in, Currency out, shown with decimals() digits (2 unless set).
class MoneyEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);
    MoneyEdit(Currency initial, QWidget* parent);

    // The amount typed; a field being typed ("", "-", ".") counts as 0.
    Currency value() const;
    void setValue(Currency amount);

    int decimals() const { return rule().decimals; }
    void setDecimals(int decimals);
    // Amounts that cannot be negative take no sign.
    void setSignAllowed(bool allowed);
    // The settled amount of a sale: the shop's Decimal_Digits (whole yuan when 0).
    void useShopDecimals();
};

// A floating quantity as the sale lines keep it, three decimals.
class QuantityEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit QuantityEdit(QWidget* parent = nullptr);

    double value() const;
    void setValue(double quantity);
    void setSignAllowed(bool allowed);
};

// Whole numbers: uses, points, counts. Unsigned, up to eight digits unless set.
class WholeNumberEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit WholeNumberEdit(QWidget* parent = nullptr);

    // The number typed; a field being typed counts as 0.
    int value() const;
    void setValue(int number);
    void setSignAllowed(bool allowed);
    void setMaxDigits(int digits);
};

} // namespace vs::client
