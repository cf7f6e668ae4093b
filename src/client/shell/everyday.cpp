#include "everyday.h"

#include "common/sqlquote.h"
#include "datagrid/datagrid.h"
#include "gateway.h"
#include "members/calendar.h"
#include "systemparams.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QString mmdd(const QDate& d) {
    return d.toString(QStringLiteral("MM-dd"));
}

QString birthdayPart(int birState, const QString& calendarName, const QString& from, const QString& to,
                     int days) {
    return QStringLiteral("select M_id,M_Name,'生日提醒' as lx,") + sqlQuote(calendarName) +
           QStringLiteral("+M_Birthday as Remind_bz,") +
           sqlQuote(QStringLiteral("会员生日提前%1天提醒").arg(days)) +
           QStringLiteral(" as Remind_Content,M_Tel from Member where BirState=%1 and M_Birthday<>'' and ")
               .arg(birState) +
           monthDayWindow(QStringLiteral("M_Birthday"), from, to);
}

QString reminderPart(const QString& kind, const QString& condition) {
    return QStringLiteral("select Member.M_id,M_Name,") + sqlQuote(kind) +
           QStringLiteral(" as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind "
                          "where Member.M_id=M_Remind.M_id and ") +
           condition;
}

} // namespace

QString monthDayWindow(const QString& column, const QString& from, const QString& to) {
    if (from <= to)
        return column + QStringLiteral(">=") + sqlQuote(from) + QStringLiteral(" and ") + column +
               QStringLiteral("<=") + sqlQuote(to);
    return u'(' + column + QStringLiteral(">=") + sqlQuote(from) + QStringLiteral(" or ") + column +
           QStringLiteral("<=") + sqlQuote(to) + u')';
}

QString everydayQuery(const QDate& today, int birthdayDays) {
    QStringList parts;
    if (birthdayDays > 0) {
        const QDate last = today.addDays(birthdayDays);
        parts << birthdayPart(0, QStringLiteral("公历"), mmdd(today), mmdd(last), birthdayDays);
        const QString lunarFrom = calendar::lunarMonthDay(today), lunarTo = calendar::lunarMonthDay(last);
        if (!lunarFrom.isEmpty() && !lunarTo.isEmpty())
            parts << birthdayPart(1, QStringLiteral("农历"), lunarFrom, lunarTo, birthdayDays);
    }
    parts << reminderPart(QStringLiteral("一次性提醒"),
                          QStringLiteral("Remind_Type=0 and left(Remind_DateTime,10)=") +
                              sqlQuote(today.toString(QStringLiteral("yyyy-MM-dd"))));
    parts << reminderPart(QStringLiteral("每日提醒"), QStringLiteral("Remind_Type=1"));
    parts << reminderPart(QStringLiteral("每月提醒"),
                          QStringLiteral("Remind_Type=2 and left(Remind_DateTime,2)=") +
                              sqlQuote(today.toString(QStringLiteral("dd"))));
    parts << reminderPart(QStringLiteral("每年提醒"),
                          QStringLiteral("Remind_Type=3 and left(Remind_DateTime,5)=") +
                              sqlQuote(mmdd(today)));
    return parts.join(QStringLiteral(" union all "));
}

TF_Everyday::TF_Everyday(QWidget* parent)
    : QDialog(parent), CheckBox1(new QCheckBox(QStringLiteral("系统运行时显示每日提醒"), this)),
      grid_(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_Everyday"));
    setWindowTitle(QStringLiteral("每日提醒"));
    resize(860, 480);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setTag(0);
    grid_->setColumns({
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 100, true, Qt::AlignLeft, {}, FooterKind::Count},
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 100},
        {QStringLiteral("M_Tel"), QStringLiteral("联系电话"), 120},
        {QStringLiteral("lx"), QStringLiteral("提醒类型"), 90},
        {QStringLiteral("Remind_bz"), QStringLiteral("提醒时间"), 120},
        {QStringLiteral("Remind_Content"), QStringLiteral("提醒内容"), 260},
    });
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    SetDBGrid(this);
    Select_SQL(everydayQuery(QDate::currentDate(), Birthday), data_);
    grid_->setDataSet(&data_);
    CheckBox1->setChecked(Everyday);
    // Only the operator's own clicks change the setting.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Everyday::everydayToggled);
}

void TF_Everyday::everydayToggled(bool on) {
    if (Exec_SQL(QStringLiteral("update Sys_Setup set Everyday=") + sqlBool(on))) Everyday = on;
}

} // namespace vs::client
