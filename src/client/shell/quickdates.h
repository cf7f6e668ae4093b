#pragma once
// The period of a list: two date fields starting a month ago and ending today, and the quick date
// button beside them (今天, 昨天, 前天, 本周, 上周, 本月, 上月, 所有) whose choice sets the two
// dates and runs the list.

#include <functional>

class QAbstractButton;
class QDateEdit;
class QToolButton;
class QWidget;

namespace vs::client {

// Calendar pop-ups, "yyyy-MM-dd", from today one month ago to today.
void startMonthAgo(QDateEdit* from, QDateEdit* to);
// Gives the button the presets' menu; a choice calls choose with its number (Set_Select_Date's zt).
void setQuickDateMenu(QToolButton* button, const std::function<void(int zt)>& choose);
// The same for a range whose choice sets from and to and presses run.
void setQuickDateMenu(QToolButton* button, QDateEdit* from, QDateEdit* to, QAbstractButton* run);
// A new quick date button of the range.
QToolButton* quickDateButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* run);

} // namespace vs::client
