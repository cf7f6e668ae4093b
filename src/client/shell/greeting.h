#pragma once
// Holiday greetings: on a holiday the main window shows a small card in the screen's corner.

#include <QLabel>
#include <QString>

namespace vs::client {

// The picture number of the holiday on a day with these solar and lunar "mm-dd" texts; the
// first row of the table wins when a day is several holidays. 0 when it is none.
int holidayPicture(const QString& solarMonthDay, const QString& lunarMonthDay);

// The greeting window: borderless, on top, closed by a click or Escape.
class GreetingWindow : public QLabel {
    Q_OBJECT
public:
    explicit GreetingWindow(int picture);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows today's greeting, if today is a holiday; returns the window (deletes itself on close).
GreetingWindow* showHolidayGreeting(const QDate& today);

} // namespace vs::client
