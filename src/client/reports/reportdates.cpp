/*
 * Sets up a report's pair of date fields and the quick-date tool button whose menu passes a preset
 * index, with both fields and the run button, to Set_Select_Date.
 */
#include "reports/reportdates.h"

#include "shell/publicroutines.h"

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

QToolButton* quickDateButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* run) {
    auto* quick = new QToolButton(parent);
    quick->setArrowType(Qt::DownArrow);
    quick->setToolTip(QStringLiteral("快速选择日期"));
    quick->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(quick);
    const char* presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // Each action captures its own zt, 0 for 今天 up to 7 for 所有, so the order of presets is the
    // index Set_Select_Date receives.
    for (int zt = 0; zt < 8; ++zt)
        menu->addAction(QString::fromUtf8(presets[zt]), quick, [=] { Set_Select_Date(from, to, run, zt); });
    quick->setMenu(menu);
    return quick;
}

} // namespace vs::client
