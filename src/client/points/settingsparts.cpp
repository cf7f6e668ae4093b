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

QHBoxLayout* between(const QString& before, QWidget* field, const QString& after, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(before, parent));
    row->addWidget(field);
    row->addWidget(new QLabel(after, parent));
    row->addStretch();
    return row;
}

} // namespace vs::client::pointsform
