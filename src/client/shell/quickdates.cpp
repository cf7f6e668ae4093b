/*
 * Sets up the date-range controls of list screens. startMonthAgo prepares the two pickers, and
 * setQuickDateMenu gives a tool button a pop-up menu of eight presets whose index is passed on as
 * zt. The range overload ends in Set_Select_Date, which fills both dates and clicks run.
 */
#include "quickdates.h"

#include "publicroutines.h"

#include <QDate>
#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

namespace vs::client {

void startMonthAgo(QDateEdit* from, QDateEdit* to) {
    for (QDateEdit* d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    const QDate today = QDate::currentDate();
    from->setDate(today.addMonths(-1));
    to->setDate(today);
}

void setQuickDateMenu(QToolButton* button, const std::function<void(int zt)>& choose) {
    button->setArrowType(Qt::DownArrow);
    button->setToolTip(QStringLiteral("快速选择日期"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    const char* presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // The menu order must match selectDateRange's zt numbers, from 0 for today to 7 for all.
    for (int zt = 0; zt < int(std::size(presets)); ++zt)
        menu->addAction(QString::fromUtf8(presets[zt]), button, [choose, zt] { choose(zt); });
    button->setMenu(menu);
}

void setQuickDateMenu(QToolButton* button, QDateEdit* from, QDateEdit* to, QAbstractButton* run) {
    // The pointers are captured by value, so each choice works on the same three widgets.
    setQuickDateMenu(button, [=](int zt) { Set_Select_Date(from, to, run, zt); });
}

QToolButton* quickDateButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* run) {
    auto* quick = new QToolButton(parent);
    setQuickDateMenu(quick, from, to, run);
    return quick;
}

} // namespace vs::client
