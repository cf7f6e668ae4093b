/*
 * Builds the points dialogs' money input: a parent-owned MoneyEdit preset to 0 and capped at 100
 * pixels wide.
 */
#include "points/settingsparts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vs::client::pointsform {

MoneyEdit* moneyField(QWidget* parent) {
    auto* edit = new MoneyEdit(parent);
    edit->setText(QStringLiteral("0"));
    edit->setMaximumWidth(100);
    return edit;
}

} // namespace vs::client::pointsform
