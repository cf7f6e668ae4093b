/*
 * Lists the member levels in a grid and lets the operator set one level's spending per point. The
 * constructor fills levels_ through Select_SQL(levelsQuery()) and binds the grid to it only when
 * the query succeeds, so a failed query leaves an empty grid. setLevelRate is reached by the
 * button or a double-click. It opens TFdjjf_set on the current record, writes the accepted rate
 * into that record's jfje field and reloads the grid. The grid's column layout is restored on open
 * and saved in done() under the dialog's object name.
 */
#include "points/levelrates.h"

#include "points/levelrateedit.h"
#include "points/pointssettingslogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace pointssettings;

TFdjjf::TFdjjf(QWidget* parent)
    : QDialog(parent), Grid_Levels(new DataGrid(this)),
      Button_Set(new QPushButton(QStringLiteral("设置积分"), this)),
      Button_Exit(new QPushButton(QStringLiteral("退出"), this)) {
    // restoreGridLayouts and saveGridLayouts key on objectName(), so it must be set before the
    // restore below.
    setObjectName(QStringLiteral("Fdjjf"));
    setWindowTitle(QStringLiteral("按会员等级设置积分"));
    Grid_Levels->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_Levels->setColumns({
        {QStringLiteral("C_R_Name"), QStringLiteral("折扣卡等级"), 140},
        {QStringLiteral("C_Rebate"), QStringLiteral("折扣率"), 80, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("jfje"), QStringLiteral("多少元积一分"), 110, true, {}, QStringLiteral("0.00")},
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Set);
    buttons->addWidget(Button_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Levels, 1);
    layout->addLayout(buttons);
    // With autoDefault off neither button becomes the dialog's default, so Enter does not press
    // "设置积分" or "退出".
    for (QPushButton* b : {Button_Set, Button_Exit})
        b->setAutoDefault(false);
    connect(Button_Set, &QPushButton::clicked, this, &TFdjjf::setLevelRate);
    connect(Grid_Levels, &QAbstractItemView::doubleClicked, this, &TFdjjf::setLevelRate);
    connect(Button_Exit, &QPushButton::clicked, this, &TFdjjf::reject);

    SetDBGrid(this);
    if (Select_SQL(levelsQuery(), levels_)) {
        Grid_Levels->setDataSet(&levels_);
        Grid_Levels->reload();
    }
    restoreGridLayouts(this, objectName());
    resize(420, 320);
}

void TFdjjf::setLevelRate() {
    // recNo() below 0 means there is no current record, for example when the query failed or
    // returned no levels.
    if (levels_.recNo() < 0) return;
    TFdjjf_set dialog(levels_.field(u"C_R_Name").asString(), levels_.field(u"jfje").asCurrency(), this);
    // A cancelled edit leaves jfje as it was.
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return;
    levels_.field(u"jfje").setValue(QVariant::fromValue(dialog.rate()));
    // The grid shows the new jfje only after this reload.
    Grid_Levels->reload();
}

// Every close path (accept, reject, Esc) passes through done(), so the grid layout is saved once
// per close.
void TFdjjf::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

} // namespace vs::client
