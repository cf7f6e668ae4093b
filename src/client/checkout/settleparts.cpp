/*
 * Builds the widgets that the settlement dialogs share. The buttons are all one size. The amount
 * due is shown as a large, bold, red label with a currency sign and two decimals. The money fields
 * use a font 1.3 times the usual size. A focus helper selects the field's whole text, so that
 * typing replaces it.
 */
#include "checkout/settleparts.h"

#include "shell/formparts.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vs::client::settle {

namespace {

QString yuanSign(Currency amount) {
    return QStringLiteral("￥") + amount.toString(2);
}

} // namespace

QPushButton* plainButton(const QString& text, QWidget* parent) {
    return ui::plainButton(text, parent, QSize(96, 34));
}

QLabel* amountLabel(Currency amount, QWidget* parent) {
    auto* label = new QLabel(yuanSign(amount), parent);
    label->setObjectName(QStringLiteral("Label_Amount"));
    label->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold; color: #c0392b;"));
    return label;
}

MoneyEdit* moneyEdit(QWidget* parent) {
    auto* edit = new MoneyEdit(parent);
    edit->setMinimumHeight(32);
    QFont f = edit->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    edit->setFont(f);
    return edit;
}

void focusAll(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

} // namespace vs::client::settle
