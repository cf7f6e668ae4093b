/*
 * Builds the member information report: four pickers for the discount level, the stored-value card
 * type, the count card type and the branch, each headed by 所有, a search text and a grid of
 * members. A picker change or Enter in the text builds a MemberReportFilter and reruns
 * memberReportSql into data_; the 查询 button instead opens the member query screen over
 * memberReportBaseSql, which fills data_ itself. Print and export come from ListCommands, which
 * prints the grid under the window's title.
 */
#include "reports/memberinforeport.h"

#include "common/reports/memberreport.h"
#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/reportquery.h"
#include "shell/screenopeners.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QList<GridColumn> memberColumns() {
    // The shared member list columns, given the join date and birthday as the first extra group
    // and the handling employee as the second.
    return memberListColumns({plainColumn("Add_Data", "加入日期"), plainColumn("M_Birthday", "出生日期")},
                             {plainColumn("ygmc", "经办员工")});
}

} // namespace

TF_R_Member::TF_R_Member(QWidget* parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), ComboBox2(new QComboBox(this)),
      ComboBox3(new QComboBox(this)), ComboBox4(new QComboBox(this)), Edit1(new QLineEdit(this)),
      btnQuery(new QPushButton(QStringLiteral("查询"), this)), Grid(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_R_Member"));
    setWindowTitle(QStringLiteral("会员信息统计"));
    resize(1200, 640);
    btnQuery->setAutoDefault(false);
    // The same caption heads all four pickers.
    const QString all = QStringLiteral("所有");
    Load_C_R_Name(ComboBox1);
    Load_C_B_Name(ComboBox2);
    Load_C_D_Name(ComboBox3);
    Load_Chain(ComboBox4, branchIds_);
    for (QComboBox* picker : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        headWithAll(picker, all);

    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    Grid->setColumns(memberColumns());
    // The print command prints the grid under the window's title.
    auto* commands = new ListCommands(this, Grid, ListCommands::gridPrint(Grid, windowTitle()));

    auto* pickers = new QHBoxLayout;
    // Captions are paired with their pickers in the order they are laid out.
    const std::pair<const char*, QComboBox*> labelled[] = {
        {"折扣卡：", ComboBox1}, {"储值卡：", ComboBox2}, {"计次卡：", ComboBox3}, {"所属分店：", ComboBox4}};
    for (const auto& [caption, picker] : labelled) {
        pickers->addWidget(new QLabel(QString::fromUtf8(caption), this));
        pickers->addWidget(picker, 1);
    }
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), this));
    search->addWidget(Edit1, 1);
    search->addWidget(btnQuery);
    // Only print, export and close are offered, at the end of the search row.
    commands->addButtons(search, {ListCommands::Print, ListCommands::Export, ListCommands::Close});
    commands->fillGridMenu();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pickers);
    layout->addLayout(search);
    layout->addWidget(Grid, 1);

    for (QComboBox* picker : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        connect(picker, &QComboBox::currentIndexChanged, this, &TF_R_Member::query);
    // The 查询 button does not run query(); it opens the member query screen.
    connect(btnQuery, &QPushButton::clicked, this, &TF_R_Member::openMemberQuery);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_R_Member::query);

    // The grid layouts are kept once the columns and the grid menu are in place.
    commands->keepGridLayouts();
    Grid->setDataSet(&data_);
}

void TF_R_Member::query() {
    const MemberReportFilter filter{Edit1->text(), pickedValue(ComboBox1), pickedValue(ComboBox2),
                                    pickedValue(ComboBox3), pickedValue(ComboBox4)};
    // A failed select leaves the grid showing the rows it had.
    if (selectForReport(this, memberReportSql(filter), data_)) Grid->reload();
}

void TF_R_Member::openMemberQuery() {
    // The grid is reloaded only when the screen reports that it filled data_.
    if (openScreen(memberActions().queryMembersInto, this, QStringLiteral("高级查询"), data_,
                   memberReportBaseSql()))
        Grid->reload();
}

void openMemberReport(QWidget* parent) {
    TF_R_Member report(parent);
    ui::Modal::exec(report);
}

} // namespace vs::client
