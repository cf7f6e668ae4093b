/*
 * Helpers that create the labels, buttons and layouts of dialog forms. Widgets are created under
 * the given parent, while layouts are returned without a parent for the caller to add. None of the
 * helpers keeps state.
 */
#include "shell/formparts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vs::ui {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* valueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QPushButton* plainButton(const QString& text, QWidget* parent, QSize minimum) {
    auto* button = new QPushButton(text, parent);
    // With autoDefault off, Enter in a field does not press this button.
    button->setAutoDefault(false);
    // A default QSize is invalid, so no minimum is set unless one is given.
    if (minimum.isValid()) button->setMinimumSize(minimum);
    return button;
}

void noAutoDefault(std::initializer_list<QPushButton*> buttons) {
    for (QPushButton* b : buttons)
        b->setAutoDefault(false);
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isEnterPress(const QEvent* event) {
    // The cast happens only after the type check has shown a key press.
    return event->type() == QEvent::KeyPress && isEnter(static_cast<const QKeyEvent*>(event)->key());
}

QHBoxLayout* between(const QString& before, QWidget* field, const QString& after, QWidget* parent) {
    auto* row = new QHBoxLayout;
    if (!before.isEmpty()) row->addWidget(new QLabel(before, parent));
    row->addWidget(field);
    // The after word is always added, even when before is empty.
    row->addWidget(new QLabel(after, parent));
    row->addStretch();
    return row;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void addCaptionedPairs(QGridLayout* grid, QWidget* owner, std::initializer_list<CaptionedValue> pairs) {
    int index = 0;
    for (const CaptionedValue& pair : pairs) {
        // Pairs fill two to a row: index 3 goes to row 1, with its caption in column 2 and its
        // value in column 3.
        const int row = index / 2;
        const int column = (index % 2) * 2;
        grid->addWidget(caption(pair.caption, owner), row, column);
        grid->addWidget(pair.value, row, column + 1);
        ++index;
    }
    // Stretch goes only to value columns 1 and 3, so the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

} // namespace vs::ui
