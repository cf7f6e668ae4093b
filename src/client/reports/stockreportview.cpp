/*
 * Stock report window: a category picker headed by 所有类别, a goods text field and a show-disabled
 * check box feed a StockReportFilter. query builds SQL from it, reads into data_ and reloads the
 * grid bound to data_. The columns are chosen once, at construction, from report right 8: without
 * it every column whose field is named in kStockCostFields is dropped. Printing goes through
 * PrintGrid with the category as its heading line.
 */
#include "reports/stockreportview.h"

#include "common/reports/stockreport.h"
#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/reportquery.h"
#include "shell/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace vs::client {

namespace {

// Report right 8: costs and profits may be shown.
bool showsCosts() {
    return hasRight(RightArea::Report, 8);
}

bool isCostField(const QString& field) {
    // A field counts as a cost only when it equals one of the names exactly, case included.
    return std::any_of(std::begin(kStockCostFields), std::end(kStockCostFields),
                       [&](const char* cost) { return field == QLatin1String(cost); });
}

// The three prices show two decimals with no footer; the stock quantity sums in its footer with no
// set format.
QList<GridColumn> stockColumns(bool withCosts) {
    QList<GridColumn> columns = {
        plainColumn("G_id", "商品编号"),
        plainColumn("G_Name", "商品名称", 160),
        plainColumn("G_Unit", "单位", 50),
        plainColumn("G_Sort", "商品类别"),
        {QStringLiteral("P_Price"), QStringLiteral("进价"), 70, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("S_Price"), QStringLiteral("售价"), 70, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("Cost_Price"), QStringLiteral("成本价"), 70, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("S_Amount"), QStringLiteral("库存数量"), 80, true, {}, {}, FooterKind::Sum},
        moneyTotal("cb", "成本总价"),
        moneyTotal("xs", "销售总价"),
        plainColumn("G_State", "是否可用", 70),
        plainColumn("G_Bz", "备注", 160),
    };
    // Columns go by field name alone, so which columns disappear depends only on kStockCostFields;
    // the rest keep their order.
    if (!withCosts) columns.removeIf([](const GridColumn& c) { return isCostField(c.field); });
    return columns;
}

} // namespace

TF_R_Stock::TF_R_Stock(QWidget* parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), Edit1(new QLineEdit(this)),
      CheckBox1(new QCheckBox(QStringLiteral("显示禁用商品"), this)),
      btnQuery(new QPushButton(QStringLiteral("查询"), this)), Grid(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_R_Stock"));
    setWindowTitle(QStringLiteral("库存统计"));
    resize(1100, 600);
    // Without auto-default, Return in the dialog does not also press the button, so Return in
    // Edit1 runs query once, through returnPressed.
    btnQuery->setAutoDefault(false);
    // The categories are loaded first, so the head added next lands at index 0 above them; this
    // order is what makes pickedValue return empty for all categories.
    Load_Splx(ComboBox1);
    headWithAll(ComboBox1, QStringLiteral("所有类别"));
    Edit1->setPlaceholderText(QStringLiteral("请输入商品编号、商品名称或简码查询"));

    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    // The right is checked once; the columns do not follow a change of rights while the window is
    // open.
    Grid->setColumns(stockColumns(showsCosts()));
    auto* commands = new ListCommands(this, Grid, [this] { print(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    top->addWidget(ComboBox1);
    top->addWidget(new QLabel(QStringLiteral("商品："), this));
    top->addWidget(Edit1, 1);
    top->addWidget(CheckBox1);
    top->addWidget(btnQuery);
    commands->addButtons(top, {ListCommands::Print, ListCommands::Export, ListCommands::Close});
    commands->fillGridMenu();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    // The connections come after the picker is filled and its head selected, so building the
    // window runs no query; a category change or a toggle of the box runs one at once, while the
    // text runs one only on Return or the button.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_R_Stock::query);
    connect(CheckBox1, &QCheckBox::toggled, this, &TF_R_Stock::query);
    connect(btnQuery, &QPushButton::clicked, this, &TF_R_Stock::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_R_Stock::query);

    commands->keepGridLayouts();
    Grid->setDataSet(&data_);
}

void TF_R_Stock::query() {
    // With 所有类别 selected pickedValue gives an empty category.
    const StockReportFilter filter{Edit1->text(), pickedValue(ComboBox1), CheckBox1->isChecked()};
    // The grid is reloaded only when the read succeeds.
    if (selectForReport(this, stockReportSql(filter), data_)) Grid->reload();
}

void TF_R_Stock::print() {
    // The heading uses the picker's text, so with all categories selected it prints 商品类别：'所有类别'.
    PrintGrid(Grid, windowTitle(), {QStringLiteral("商品类别：'") + ComboBox1->currentText() + u'\''});
}

void openStockReport(QWidget* parent) {
    // The window lives on the stack for the length of the modal run.
    TF_R_Stock report(parent);
    ui::Modal::exec(report);
}

} // namespace vs::client
