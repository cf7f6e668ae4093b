#pragma once

#include "shell/fields/numberedit.h"

namespace vs::client {

// A floating quantity as the sale lines keep it, three decimals.
class QuantityEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit QuantityEdit(QWidget* parent = nullptr);

    double value() const;
    void setValue(double quantity);
    void setSignAllowed(bool allowed);
};

} // namespace vs::client
