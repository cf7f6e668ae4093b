/*
 * Builds the points-changes report window: a date range, a member text field and a change-type
 * picker above a grid. A query reads every change of the period that matches the member text into
 * read_, then showChosenType narrows those rows by the picker's index into shown_, which is the
 * data set the grid displays. A change of type runs the whole query again, so the period is read
 * from the server again before it is narrowed. Printing goes through the shared grid print with
 * the window title and the two dates.
 */
#include "reports/pointschangesreport.h"

#include "common/reports/pointschanges.h"
#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/quickdates.h"
#include "shell/reportquery.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vs::client {

namespace {

// The date column carries the record count caption, the card column counts rows in its footer, and
// the point increase and decrease columns total theirs.
QList<GridColumn> changeColumns() {
    return {
        recordCountCaption(QStringLiteral("Date_Time"), QStringLiteral("日期"), 140),
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 90, true, {}, {}, FooterKind::Count},
        plainColumn("m_name", "会员姓名"),
        plainColumn("lx", "变动类型"),
        wholeTotal("jfzj", "积分增加"),
        wholeTotal("jfjs", "积分减少"),
        plainColumn("czy", "操作员", 80),
        plainColumn("bz", "备注", 200),
    };
}

} // namespace

TF_R_ExchangeGoods::TF_R_ExchangeGoods(QWidget* parent)
    : QDialog(parent), DateEdit1(new QDateEdit(this)), DateEdit2(new QDateEdit(this)),
      Edit1(new QLineEdit(this)), ComboBox1(new QComboBox(this)),
      btnQuery(new QPushButton(QStringLiteral("查询"), this)), Grid(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_R_ExchangeGoods"));
    setWindowTitle(QStringLiteral("积分变动统计"));
    resize(1100, 600);
    startMonthAgo(DateEdit1, DateEdit2);
    Edit1->setPlaceholderText(QStringLiteral("可以输入会员卡号、姓名或姓名简拼"));
    // showChosenType casts the picker's index straight to PointsChangeType, so these items must
    // stay in the order of that enum's values.
    ComboBox1->addItems(reports::pointsChangeTypeItems());
    // Without auto-default, Return in the dialog does not also press the button, so Return in
    // Edit1 runs query once, through returnPressed.
    btnQuery->setAutoDefault(false);

    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    Grid->setColumns(changeColumns());
    auto* commands =
        new ListCommands(this, Grid, ListCommands::gridPrint(Grid, windowTitle(), DateEdit1, DateEdit2));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期："), this));
    top->addWidget(DateEdit1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(DateEdit2);
    top->addWidget(quickDateButton(this, DateEdit1, DateEdit2, btnQuery));
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("会员卡号："), this));
    top->addWidget(Edit1, 1);
    top->addWidget(new QLabel(QStringLiteral("变动类型："), this));
    top->addWidget(ComboBox1);
    top->addWidget(btnQuery);
    commands->addButtons(top, {ListCommands::Print, ListCommands::Export, ListCommands::Close});
    commands->fillGridMenu();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TF_R_ExchangeGoods::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_R_ExchangeGoods::query);
    // A type change re-reads the period rather than narrowing the rows already held in read_.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_R_ExchangeGoods::query);

    commands->keepGridLayouts();
    // The grid is bound to shown_, not read_, so rows appear only after showChosenType fills
    // shown_ and reloads.
    Grid->setDataSet(&shown_);
}

void TF_R_ExchangeGoods::query() {
    const reports::PointsChangesFilter filter{DateEdit1->date(), DateEdit2->date(), Edit1->text()};
    // Only a successful read goes on to the narrowing and the reload; otherwise the grid is left
    // unreloaded.
    if (selectForReport(this, reports::pointsChangesSql(filter), read_)) showChosenType();
}

// The type is chosen among the rows read, as the list of every type came from the server.
void TF_R_ExchangeGoods::showChosenType() {
    // std::max turns index -1, when no item is current, into 0, the "every type" item.
    shown_ = reports::pointsChangesOfType(read_,
                                          reports::PointsChangeType(std::max(0, ComboBox1->currentIndex())));
    Grid->reload();
}

void openPointsChangesReport(QWidget* parent) {
    // The window lives on the stack for the length of the modal run.
    TF_R_ExchangeGoods report(parent);
    ui::Modal::exec(report);
}

} // namespace vs::client
