#pragma once
// The fields and rows the reminder dialogs are built from.

#include <QList>
#include <QString>

class QComboBox;
class QDate;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QTime;
class QTimeEdit;
class QWidget;

namespace vs::client::remindform {

QLabel* label(const char* text, QWidget* parent);
// Widgets side by side without margins, left-aligned unless stretch is off.
QHBoxLayout* row(const QList<QWidget*>& widgets, bool stretch = true);
// The widgets in a row on a page of their own.
QWidget* page(const QList<QWidget*>& widgets, QWidget* parent);
QTimeEdit* timeEdit(const QTime& time, QWidget* parent);
QDateEdit* dateEdit(const QDate& date, QWidget* parent);
// A list of two-digit numbers that also takes typed text; an empty or one-character entry is
// made two characters when the operator leaves it.
QComboBox* numberList(int last, const QString& current, QWidget* parent);
QString dayText(const QDate& d);
QString monthText(const QDate& d);

} // namespace vs::client::remindform
