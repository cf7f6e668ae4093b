#pragma once
// Small pieces the counter dialogs build their forms from, so every dialog looks and reacts alike.

#include <QSize>
#include <QString>
#include <initializer_list>

class QEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace vs::ui {

// A field caption, right-aligned against its value.
QLabel* caption(const QString& text, QWidget* parent);
// A value shown (not typed) in bold.
QLabel* valueLabel(QWidget* parent);

// A button that Enter in a field never presses; minimum, when given, is its smallest size.
QPushButton* plainButton(const QString& text, QWidget* parent, QSize minimum = {});
void noAutoDefault(std::initializer_list<QPushButton*> buttons);

// Return on the main keys or Enter on the keypad.
bool isEnter(int key);
// A key press of Return or Enter.
bool isEnterPress(const QEvent* event);

// "每消费" [field] "元积1分" and the like: a field between two words, left-aligned (no word
// before it when before is empty).
QHBoxLayout* between(const QString& before, QWidget* field, const QString& after, QWidget* parent);

// The dialog's closing buttons, pushed to the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

struct CaptionedValue {
    QString caption;
    QWidget* value;
};
// Caption and value pairs two to a row on grid, the value columns taking the spare width;
// the captions belong to owner.
void addCaptionedPairs(QGridLayout* grid, QWidget* owner, std::initializer_list<CaptionedValue> pairs);

} // namespace vs::ui
