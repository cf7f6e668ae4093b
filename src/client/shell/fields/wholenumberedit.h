#pragma once

#include "shell/fields/numberedit.h"

namespace vs::client {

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
