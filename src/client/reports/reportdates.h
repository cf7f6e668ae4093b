#pragma once
// The period of a report: two date fields starting a month ago and ending today, and the quick
// date button beside them (今天, 昨天, 前天, 本周, 上周, 本月, 上月, 所有) whose choice sets the two
// dates and runs the report.

class QAbstractButton;
class QDateEdit;
class QToolButton;
class QWidget;

namespace vs::client {

// Calendar pop-ups, "yyyy-MM-dd", from today one month ago to today.
void startMonthAgo(QDateEdit* from, QDateEdit* to);
// The quick date button of the range; a choice presses run.
QToolButton* quickDateButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* run);

} // namespace vs::client
