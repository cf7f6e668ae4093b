#pragma once
// The fields and rows the points settings dialogs are built from.

#include "shell/fields/numberedits.h"

class QHBoxLayout;
class QWidget;

namespace vs::client::pointsform {

// A money field starting at 0, narrow.
MoneyEdit* moneyField(QWidget* parent);
// "每消费" [field] "元积1分" and the like: a field between two words, left-aligned.
QHBoxLayout* between(const QString& before, QWidget* field, const QString& after, QWidget* parent);

} // namespace vs::client::pointsform
