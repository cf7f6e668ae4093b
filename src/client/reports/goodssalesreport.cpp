/*
 * Builds the goods sales report dialog over two datasets, the summary and the detail lines, and
 * the chart of best sellers. A change of either picker, Enter in the text or the 查询 button builds
 * one GoodsSalesFilter from the dates, the text and the pickers; query runs the summary and the
 * detail SQL with it into the two datasets, reloads each grid that was answered and hands the
 * summary to the chart. Printing takes the active tab's rows under its printed template's columns,
 * adds the period as the heading and, under the summary, the chart drawn as a picture. Cost
 * columns are dropped from both grids when the dialog is built, and are zeroed in the printed
 * sheet.
 */
#include "reports/goodssalesreport.h"

#include "common/datetext.h"
#include "goods/stockmovements.h"
#include "reports/goodssaleschart.h"
#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridprint.h"
#include "shell/datagrid/gridtext.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/printpreview.h"
#include "shell/publicroutines.h"
#include "shell/quickdates.h"
#include "shell/reportquery.h"
#include "shell/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace vs::client {

namespace {

// The printed chart's size in pixels before it is fitted to the page width: small enough for its
// texts to stay readable on paper.
constexpr QSize kPrintedChart(1000, 560);

// Report right 8: costs and profits may be shown.
bool showsCosts() {
    return hasRight(RightArea::Report, 8);
}

bool isCostField(const QString& field) {
    // A field counts as a cost when it matches any entry of kGoodsSalesCostFields ignoring case,
    // so "ZCB" and "zcb" are treated alike.
    return std::any_of(
        std::begin(kGoodsSalesCostFields), std::end(kGoodsSalesCostFields),
        [&](const char* cost) { return field.compare(QLatin1String(cost), Qt::CaseInsensitive) == 0; });
}

GridColumn quantityTotal(const char* field, const char* title) {
    // Quantity columns are 70 wide and total their values in the footer.
    return {QString::fromLatin1(field), QString::fromUtf8(title), 70, true, {}, {}, FooterKind::Sum};
}

// These footers count the rows instead of summing them.
GridColumn countedColumn(const char* field, const char* title, int width) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {}, {}, FooterKind::Count};
}

// The column stays in the list, hidden, so it can still be switched on later.
GridColumn hiddenColumn(const char* field, const char* title) {
    GridColumn c = plainColumn(field, title);
    c.visible = false;
    return c;
}

QList<GridColumn> withoutCosts(QList<GridColumn> columns, bool withCosts) {
    // Without the right the cost columns never reach the grid, so nothing later can show them.
    if (!withCosts) columns.removeIf([](const GridColumn& c) { return isCostField(c.field); });
    return columns;
}

// The branch of a summary row is there for the column chooser: the report lists goods.
QList<GridColumn> summaryColumns() {
    return {
        plainColumn("G_id", "商品编号"),    countedColumn("G_Name", "商品名称", 160),
        quantityTotal("sl", "数量"),        moneyTotal("zje", "销售总额"),
        moneyTotal("zcb", "总成本"),        moneyTotal("lr", "总利润"),
        hiddenColumn("C_Name", "销售分店"),
    };
}

QList<GridColumn> detailColumns() {
    return {
        plainColumn("Date_Time", "消费日期", 140),
        countedColumn("G_id", "商品编号", 90),
        plainColumn("G_Name", "商品名称", 160),
        {QStringLiteral("Price"), QStringLiteral("单价"), 70, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("Rebate"), QStringLiteral("折扣率"), 60, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("Member_Price"), QStringLiteral("会员价"), 70, true, {}, QStringLiteral("0.00")},
        quantityTotal("sl", "数量"),
        moneyTotal("zje", "总金额"),
        moneyTotal("zcb", "总成本"),
        moneyTotal("lr", "利润"),
        hiddenColumn("C_Name", "销售分店"),
    };
}

// The printed templates' columns.
QList<GridColumn> printedSummaryColumns() {
    // Unlike the screen grids these templates have no branch column, and the printed detail
    // carries 折后价 in place of member price, cost and profit.
    return {
        plainColumn("G_id", "商品编号"), countedColumn("G_Name", "商品名称", 160),
        quantityTotal("sl", "总数量"),   moneyTotal("zje", "销售总额"),
        moneyTotal("zcb", "总成本"),     moneyTotal("lr", "总利润"),
    };
}

QList<GridColumn> printedDetailColumns() {
    return {
        plainColumn("Date_Time", "消费日期", 140),
        countedColumn("G_id", "商品编号", 90),
        plainColumn("G_Name", "商品名称", 160),
        {QStringLiteral("Price"), QStringLiteral("单价"), 70, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("Rebate"), QStringLiteral("折扣率"), 60, true, {}, QStringLiteral("0.00")},
        quantityTotal("sl", "数量"),
        moneyTotal("zje", "总金额"),
        {QStringLiteral("zhj"), QStringLiteral("折后价"), 70, true, {}, QStringLiteral("0.00")},
    };
}

// The rows under the template's columns; without the right to see costs, cost and profit print 0.
GridSheet sheetOf(const DataSet& rows, const QList<GridColumn>& columns, bool withCosts) {
    GridSheet sheet;
    sheet.hasFooter = true;
    QList<int> fields;
    for (const GridColumn& c : columns) {
        // A template field missing from the answer is typed as a string, and its cells get the
        // same default Currency value as a zeroed cost column.
        const int field = rows.fieldIndex(c.field);
        const FieldType type = field >= 0 ? rows.fields().at(field).type : FieldType::String;
        // A zeroed cost column gets a default Currency in its footer and field index -1, so every
        // one of its cells is a default Currency too, whatever the answer holds.
        const bool zeroed = !withCosts && isCostField(c.field);
        sheet.columns.push_back({c.title, c.width, defaultAlignment(type), type, c.format,
                                 zeroed ? Currency().toString(2) : footerText(rows, c)});
        fields.push_back(zeroed ? -1 : field);
    }
    // Each answer row becomes one row of values in the template's column order, so cells line up
    // with the columns built above.
    for (int row = 0; row < rows.rowCount(); ++row) {
        QList<QVariant> values;
        for (int i = 0; i < fields.size(); ++i)
            values.push_back(fields[i] >= 0 ? rows.value(row, fields[i]) : QVariant::fromValue(Currency()));
        sheet.rows.push_back(std::move(values));
    }
    return sheet;
}

QDateEdit* dateEdit(QWidget* parent, const QDate& date) {
    auto* d = new QDateEdit(date, parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

// The period starts one month before today and ends today.
TF_R_GoodsConsume::TF_R_GoodsConsume(QWidget* parent)
    : QDialog(parent), DateEdit1(dateEdit(this, QDate::currentDate().addMonths(-1))),
      DateEdit2(dateEdit(this, QDate::currentDate())), Btn_Dates(new QToolButton(this)),
      Edit1(new QLineEdit(this)), ComboBox1(new QComboBox(this)), ComboBox2(new QComboBox(this)),
      btnQuery(new QPushButton(QStringLiteral("查询"), this)), PageControl1(new QTabWidget(this)),
      GridSummary(new DataGrid(this)), GridDetail(new DataGrid(this)), Chart(new GoodsSalesChart(this)) {
    setObjectName(QStringLiteral("F_R_GoodsConsume"));
    setWindowTitle(QStringLiteral("商品销售统计"));
    resize(1200, 680);
    btnQuery->setAutoDefault(false);
    Load_Splx(ComboBox1);
    // Each picker gets an "all" entry on top of the loaded ones.
    headWithAll(ComboBox1, QStringLiteral("所有类别"));
    Load_Chain(ComboBox2, branchIds_);
    headWithAll(ComboBox2, QStringLiteral("所有分店"));

    setQuickDateMenu(Btn_Dates, DateEdit1, DateEdit2, btnQuery);

    // The right is read once here for the grids; printing reads it again.
    const bool withCosts = showsCosts();
    GridSummary->setObjectName(QStringLiteral("dxDBGrid1"));
    GridSummary->setColumns(withoutCosts(summaryColumns(), withCosts));
    GridDetail->setObjectName(QStringLiteral("dxDBGrid2"));
    GridDetail->setColumns(withoutCosts(detailColumns(), withCosts));
    // The tab order matters: summaryActive treats only index 1 as the detail, so the chart tab
    // counts as the summary.
    PageControl1->addTab(gridPage(GridSummary), QStringLiteral("商品销售汇总"));
    PageControl1->addTab(gridPage(GridDetail), QStringLiteral("商品销售明细"));
    PageControl1->addTab(Chart, QStringLiteral("热销商品"));

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("销售日期："), this));
    dates->addWidget(DateEdit1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DateEdit2);
    dates->addWidget(Btn_Dates);
    dates->addSpacing(12);
    dates->addWidget(new QLabel(QStringLiteral("商品编号或名称："), this));
    dates->addWidget(Edit1, 1);
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    pickers->addWidget(ComboBox1, 1);
    pickers->addWidget(new QLabel(QStringLiteral("所属分店："), this));
    pickers->addWidget(ComboBox2, 1);
    pickers->addWidget(btnQuery);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(pickers);
    layout->addWidget(PageControl1, 1);

    // Picker changes query at once; changed dates or text need 查询 or Enter.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_R_GoodsConsume::query);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TF_R_GoodsConsume::query);
    connect(btnQuery, &QPushButton::clicked, this, &TF_R_GoodsConsume::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_R_GoodsConsume::query);

    // The grids are bound to the member datasets, which query refills in place before each reload.
    GridSummary->setDataSet(&summary_);
    GridDetail->setDataSet(&detail_);
}

// A tab of one grid with its commands under it. The window's grid layouts are kept once, by the
// summary's commands, which set up both grids.
QWidget* TF_R_GoodsConsume::gridPage(DataGrid* grid) {
    auto* page = new QWidget(this);
    grid->setParent(page);
    auto* commands = new ListCommands(this, grid, [this] { this->print(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    commands->addButtons(buttons);
    commands->fillGridMenu();
    if (grid == GridSummary) commands->keepGridLayouts();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return page;
}

GoodsSalesFilter TF_R_GoodsConsume::filter() const {
    return {dateText(DateEdit1->date()), dateText(DateEdit2->date()), Edit1->text(), pickedValue(ComboBox1),
            pickedValue(ComboBox2)};
}

void TF_R_GoodsConsume::query() {
    const GoodsSalesFilter f = filter();
    // If the summary fails, its grid and the chart keep their old contents, but the detail query
    // still runs on its own.
    if (selectForReport(this, goodsSalesSummarySql(f), summary_)) {
        GridSummary->reload();
        Chart->setSummary(summary_);
    }
    if (selectForReport(this, goodsSalesDetailSql(f), detail_)) GridDetail->reload();
}

bool TF_R_GoodsConsume::summaryActive() const {
    // Index 0 and the chart tab at index 2 both print the summary, with its chart.
    return PageControl1->currentIndex() != 1;
}

QString TF_R_GoodsConsume::printedTitle() const {
    return summaryActive() ? QStringLiteral("商品销售汇总") : QStringLiteral("会员消费明细");
}

GridSheet TF_R_GoodsConsume::printedSheet() const {
    const bool withCosts = showsCosts();
    // The template is chosen by the active tab, not by the grid's current columns, so the column
    // chooser does not change the printout.
    GridSheet sheet = summaryActive() ? sheetOf(summary_, printedSummaryColumns(), withCosts)
                                      : sheetOf(detail_, printedDetailColumns(), withCosts);
    // The heading is the period built from the two dates as report variables.
    sheet.heading = {printedPeriod(movements::reportVariable(dateText(DateEdit1->date())),
                                   movements::reportVariable(dateText(DateEdit2->date())))};
    return sheet;
}

QImage TF_R_GoodsConsume::printedChart() const {
    // The detail tab gets a null image.
    return summaryActive() ? Chart->picture(kPrintedChart) : QImage();
}

void TF_R_GoodsConsume::print() {
    const GridSheet sheet = printedSheet();
    // With no rows the preview is not opened at all.
    if (sheet.rows.isEmpty()) return;
    const QString title = printedTitle();
    const QImage chart = printedChart();
    // The print time is taken once here, so the printing callback uses the same time however often
    // it runs.
    const QDateTime printedAt = QDateTime::currentDateTime();
    ui::showPrintPreview(this,
                         [&](QPrinter& target) { printGridPages(sheet, title, target, printedAt, chart); });
}

void openGoodsSalesReport(QWidget* parent) {
    // The dialog lives on the stack and runs modally; it is destroyed when the modal run returns.
    TF_R_GoodsConsume report(parent);
    ui::Modal::exec(report);
}

} // namespace vs::client
