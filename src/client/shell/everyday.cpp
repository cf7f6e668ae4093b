/*
 * Builds the daily reminder dialog: a grid of the members due a birthday greeting or a reminder
 * today, a checkbox for the start-up setting, and a close button. The constructor lays out the
 * widgets, styles the grid with SetDBGrid, and fills data_ with the query from everydayQuery. Only
 * then does it bind the grid to data_. The checkbox writes the setting back through
 * everydaySettingSql.
 */
#include "everyday.h"

#include "datagrid/datagrid.h"
#include "gateway.h"
#include "systemparams.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

TF_Everyday::TF_Everyday(QWidget* parent)
    : QDialog(parent), CheckBox1(new QCheckBox(QStringLiteral("系统运行时显示每日提醒"), this)),
      grid_(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_Everyday"));
    setWindowTitle(QStringLiteral("每日提醒"));
    resize(860, 480);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setTag(0);
    // Only the card-number column has a footer, and it counts the rows.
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
    // Birthday is passed as the look-ahead in days; 0 leaves the birthday parts out of the query.
    Select_SQL(everydayQuery(QDate::currentDate(), Birthday), data_);
    grid_->setDataSet(&data_);
    // The box starts from the global Everyday setting before the clicked handler is connected.
    CheckBox1->setChecked(Everyday);
    // Only the operator's own clicks change the setting.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Everyday::everydayToggled);
}

void TF_Everyday::everydayToggled(bool on) {
    // Everyday follows the box only when Exec_SQL reports success.
    if (Exec_SQL(everydaySettingSql(on))) Everyday = on;
}

} // namespace vs::client
