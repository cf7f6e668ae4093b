/*
 * Small builders the three card-type dialogs share: labels, fixed-width number edits, left-aligned
 * rows of widgets, and the text of a money field read from a row.
 */
#include "members/cardtypeparts.h"

#include "members/cardtypelogic.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vs::client::cardtypeform {

namespace {

// Money and count edits share this width, so their columns line up.
constexpr int kNumberWidth = 90;

} // namespace

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

MoneyEdit* amountEdit(Currency initial, QWidget* parent) {
    auto* edit = new MoneyEdit(initial, parent);
    edit->setFixedWidth(kNumberWidth);
    return edit;
}

WholeNumberEdit* countEdit(QWidget* parent) {
    auto* edit = new WholeNumberEdit(parent);
    // Nine digits keep any count within int range (at most 999,999,999).
    edit->setMaxDigits(9);
    edit->setFixedWidth(kNumberWidth);
    return edit;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets)
        line->addWidget(w);
    // The trailing stretch pushes the widgets to the left.
    line->addStretch();
    return line;
}

// Reads the field as currency and formats it with two decimals, so a stored 0.8 shows as 0.80.
QString amountField(DataSet& ds, const char* field) {
    return cardtypes::amountText(ds.field(QString::fromLatin1(field)).asCurrency());
}

} // namespace vs::client::cardtypeform
