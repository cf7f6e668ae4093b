/*
 * Picks a holiday picture for a date by matching its solar or lunar month-day text against a fixed
 * table, and shows that picture in a frameless, always-on-top card in the bottom-right corner of
 * the primary screen. showHolidayGreeting formats today as MM-dd, gets the lunar text from the
 * calendar, and creates the card only when holidayPicture returns a non-zero number.
 */
#include "greeting.h"

#include "artwork.h"
#include "shell/calendar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace vs::client {

namespace {

struct Holiday {
    int picture;
    bool lunar;
    const char* monthDay;
};

// Top to bottom: the first match wins.
constexpr Holiday kHolidays[] = {
    {12, true, "09-09"}, {11, true, "08-15"}, {10, false, "03-12"}, {9, true, "01-15"},
    {8, false, "01-01"}, {7, false, "04-01"}, {6, true, "01-01"},   {5, false, "02-14"},
    {4, false, "05-01"}, {3, false, "10-01"}, {2, false, "03-08"},  {1, true, "05-05"},
};

} // namespace

int holidayPicture(const QString& solarMonthDay, const QString& lunarMonthDay) {
    for (const Holiday& h : kHolidays)
        if ((h.lunar ? lunarMonthDay : solarMonthDay) == QLatin1String(h.monthDay)) return h.picture;
    return 0;
}

GreetingWindow::GreetingWindow(int picture)
    : QLabel(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("I%1").arg(picture));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(487, 365);
    setPixmap(QPixmap::fromImage(art::greetingPicture(picture, size())));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect's right and bottom are inclusive, so the +1 puts the card flush with the corner of
        // the available area.
        move(area.right() - width() + 1, area.bottom() - height() + 1);
    }
}

void GreetingWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void GreetingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QLabel::keyPressEvent(event);
}

GreetingWindow* showHolidayGreeting(const QDate& today) {
    const int picture =
        holidayPicture(today.toString(QStringLiteral("MM-dd")), calendar::lunarMonthDay(today));
    if (picture == 0) return nullptr;
    auto* w = new GreetingWindow(picture);
    w->show();
    return w;
}

} // namespace vs::client
