#pragma once

#include "common/currency.h"
#include "shell/fields/numberedit.h"

namespace vs::client {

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

} // namespace vs::client
