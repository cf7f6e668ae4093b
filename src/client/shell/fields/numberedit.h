#pragma once

#include "shell/fields/numberrules.h"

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

} // namespace vs::client
