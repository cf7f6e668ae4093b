#pragma once
// The fields and rows the points settings dialogs are built from.

#include "shell/fields/numberedits.h"
#include "shell/formparts.h"

class QHBoxLayout;
class QWidget;

namespace vs::client::pointsform {

// A money field starting at 0, narrow.
MoneyEdit* moneyField(QWidget* parent);

// "每消费" [field] "元积1分": the shared row.
using ui::between;

} // namespace vs::client::pointsform
