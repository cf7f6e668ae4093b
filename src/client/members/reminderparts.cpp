/*
 * Small widget factories shared by the reminder dialog and the reminder screen: labels from UTF-8
 * literals, margin-free horizontal rows, pages for stacked widgets, date and time editors with
 * fixed formats, and editable lists of two-digit numbers. Each factory takes a parent, so Qt's
 * ownership deletes what it creates.
 */
#include "members/reminderparts.h"

#include "members/maintenancelogic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace vs::client::remindform {

QLabel* label(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

QHBoxLayout* row(const QList<QWidget*>& widgets, bool stretch) {
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        r->addWidget(w);
    if (stretch) r->addStretch();
    return r;
}

// The widgets are reparented to the page, so a widget created with the dialog as its parent still
// lives on the page and is hidden together with it when the stack shows another page.
QWidget* page(const QList<QWidget*>& widgets, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* r = row(widgets);
    w->setLayout(r);
    for (QWidget* child : widgets)
        child->setParent(w);
    return w;
}

QTimeEdit* timeEdit(const QTime& time, QWidget* parent) {
    auto* t = new QTimeEdit(time, parent);
    t->setDisplayFormat(QStringLiteral("hh:mm"));
    return t;
}

QDateEdit* dateEdit(const QDate& date, QWidget* parent) {
    auto* d = new QDateEdit(date, parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// Items are zero-padded to two digits, for example 7 becomes "07"; on the editable combo,
// setCurrentText sets the edit text even when it matches no item.
QComboBox* numberList(int last, const QString& current, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    for (int i = 1; i <= last; ++i)
        c->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    c->setCurrentText(current);
    // When the operator leaves the edit, the typed text is padded, so the text matches the item
    // format.
    QObject::connect(c->lineEdit(), &QLineEdit::editingFinished, c,
                     [c] { c->setCurrentText(padDayMonth(c->currentText())); });
    return c;
}

// The two-digit formats match the items of numberList, so the preset selects an existing item.
QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("dd"));
}
QString monthText(const QDate& d) {
    return d.toString(QStringLiteral("MM"));
}

} // namespace vs::client::remindform
