/*
 * Builds the three-tab consumption report dialog: each tab has its own period, filters, grid and
 * ListCommands row. Each query builds a filter from its tab's widgets and fetches rows into
 * data_[tab] through selectForReport. The grid is reloaded only when the fetch succeeds. The bills
 * tab also drives the advanced panel and an optional lines panel that follows the current bill.
 * The Tab enum indexes data_, kPrinted and the arrays in periodFrom, periodTo, queryButton and
 * grid, so the tabs must be added in the order Bills, Lines, Ranking.
 */
#include "reports/consumptionreport.h"

#include "common/datetext.h"
#include "common/reports/consumereport.h"
#include "reports/consumeadvancedquery.h"
#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridprint.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/printpreview.h"
#include "shell/publicroutines.h"
#include "shell/quickdates.h"
#include "shell/reportquery.h"
#include "shell/rights.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace vs::client {

namespace {

// The first column's caption shows the record count. The card number column's footer counts rows,
// and the money and whole-number columns sum in the footer.
QList<GridColumn> billColumns() {
    return {
        recordCountCaption(QStringLiteral("Date_Time"), QStringLiteral("消费日期"), 140),
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 90, true, {}, {}, FooterKind::Count},
        plainColumn("M_name", "会员姓名"),
        moneyTotal("Consume_Money", "消费金额"),
        wholeTotal("Consume_Degree", "消费次数(计次卡)", 110),
        wholeTotal("R_Integral", "本次积分"),
        moneyTotal("Cash", "现金结帐"),
        moneyTotal("Reserve", "储值卡结帐"),
        moneyTotal("Credit_Card", "信用卡结账"),
        wholeTotal("Integral", "积分结帐"),
        moneyTotal("FK_Djq", "代金券结账"),
        moneyTotal("FK_Zfb", "支付宝结账"),
        moneyTotal("FK_Wx", "微信结账"),
        moneyTotal("FK_Qt", "其它结账"),
        moneyTotal("Debt", "欠款"),
        plainColumn("U_Name", "操作员", 80),
        plainColumn("C_Name", "所属分店"),
        plainColumn("Consume_BZ", "备注", 160),
    };
}

// Unit prices are shown as "0.00" with no footer, since summing prices across lines means nothing.
GridColumn money(const char* field, const char* title) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), 70, true, {}, QStringLiteral("0.00")};
}

// A quantity column with a footer sum and no display format.
GridColumn quantityTotal(const char* field, const char* title) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), 70, true, {}, {}, FooterKind::Sum};
}

QList<GridColumn> lineColumns(bool withCosts) {
    QList<GridColumn> columns = {
        plainColumn("Date_Time", "消费日期", 140),
        plainColumn("M_id", "会员卡号"),
        plainColumn("M_name", "会员姓名"),
        plainColumn("G_id", "商品编号"),
        plainColumn("G_Name", "商品名称", 140),
        plainColumn("G_TM", "条码", 110),
        money("Price", "单价"),
        plainColumn("Rebate", "折扣率", 60),
        money("Member_Price", "会员价"),
        quantityTotal("sl", "数量"),
        moneyTotal("zje", "总金额"),
        moneyTotal("zcb", "总成本"),
        moneyTotal("lr", "利润"),
        plainColumn("C_Name", "所属分店"),
    };
    // Cost and profit columns are dropped before the grid ever gets them, so the column chooser,
    // print and export cannot show them either.
    if (!withCosts) columns.removeIf([](const GridColumn& c) { return isConsumeCostField(c.field); });
    return columns;
}

QList<GridColumn> rankingColumns() {
    return {
        plainColumn("M_id", "会员卡号"),       plainColumn("M_name", "会员姓名"),
        moneyTotal("zje", "累计消费"),         wholeTotal("xfcs", "消费次数(计次卡)", 110),
        wholeTotal("cs", "累计消费次数", 100),
    };
}

QList<GridColumn> billLineColumns() {
    return {
        plainColumn("G_id", "商品编号"), plainColumn("G_Name", "商品名称", 160),
        money("Price", "单价"),          plainColumn("Rebate", "折扣率", 60),
        money("Member_Price", "会员价"), quantityTotal("sl", "数量"),
        moneyTotal("zje", "总金额"),
    };
}

// A printed column: the grid's field under the print's own title.
struct PrintedColumn {
    const char* field;
    const char* title;
};

struct PrintedTab {
    const char* title;
    QList<PrintedColumn> columns;
};

// Indexed by Tab, so the entries must stay in the order Bills, Lines, Ranking. Titles here can
// differ from the grid's: Consume_Degree prints as "消费次数", not "消费次数(计次卡)". A field listed here
// but hidden in the grid is left out of the print.
const PrintedTab kPrinted[] = {
    {"会员消费汇总",
     {{"Date_Time", "消费日期"},
      {"M_id", "会员卡号"},
      {"M_name", "会员姓名"},
      {"Consume_Money", "消费金额"},
      {"Consume_Degree", "消费次数"},
      {"Debt", "欠款"},
      {"U_Name", "操作员"},
      {"Consume_BZ", "备注"}}},
    {"会员消费明细",
     {{"Date_Time", "消费日期"},
      {"M_id", "会员卡号"},
      {"M_name", "会员姓名"},
      {"G_id", "商品编号"},
      {"G_Name", "商品名称"},
      {"Price", "单价"},
      {"Rebate", "折扣率"},
      {"sl", "数量"},
      {"zje", "总金额"}}},
    {"会员消费排行",
     {{"M_id", "会员卡号"},
      {"M_name", "会员姓名"},
      {"zje", "累计消费"},
      {"xfcs", "消费次数(计次卡)"},
      {"cs", "累计消费次数"}}},
};

// RQ1 and RQ2 of the printed reports: the dates in the system's short date format.
QString shortDate(const QDate& date) {
    // Follows the system locale's short format rather than the grids' own date text.
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// A quick date button acting on the active tab.
QToolButton* activeTabQuickDates(TF_R_Consume* report) {
    // The button belongs to the whole report, not a page. quickDate applies the preset to
    // whichever tab is current when it is picked.
    auto* quick = new QToolButton(report);
    setQuickDateMenu(quick, [report](int zt) { report->quickDate(zt); });
    return quick;
}

QHBoxLayout* periodRow(QWidget* page, QDateEdit* from, QDateEdit* to, QToolButton* quick) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("消费日期："), page));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), page));
    row->addWidget(to);
    row->addWidget(quick);
    row->addSpacing(12);
    return row;
}

QLineEdit* memberBox(QWidget* page) {
    auto* box = new QLineEdit(page);
    box->setPlaceholderText(QStringLiteral("可以输入会员卡号、姓名或姓名简拼"));
    return box;
}

QPushButton* plainButton(const QString& caption, QWidget* page) {
    auto* b = new QPushButton(caption, page);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TF_R_Consume::TF_R_Consume(QWidget* parent, bool showCosts)
    : QDialog(parent), PageControl1(new QTabWidget(this)) {
    setObjectName(QStringLiteral("F_R_Consume"));
    setWindowTitle(QStringLiteral("会员消费统计"));
    resize(1200, 640);
    PageControl1->addTab(billsTab(), QStringLiteral("消费汇总"));
    PageControl1->addTab(linesTab(showCosts), QStringLiteral("消费明细"));
    PageControl1->addTab(rankingTab(), QStringLiteral("消费排行"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // Every grid of the window keeps its layout.
    billCommands_->keepGridLayouts();
    // The DataSets are members of the dialog, so the grids' pointers stay valid for its whole
    // life. The grids only show new rows when a query reloads them.
    for (int tab = Bills; tab <= Ranking; ++tab)
        grid(Tab(tab))->setDataSet(&data_[tab]);
    GridLines->setDataSet(&lines_);
}

QWidget* TF_R_Consume::billsTab() {
    auto* page = new QWidget(this);
    DateEdit1 = new QDateEdit(page);
    DateEdit2 = new QDateEdit(page);
    startMonthAgo(DateEdit1, DateEdit2);
    Edit1 = memberBox(page);
    btnQuery = plainButton(QStringLiteral("查询"), page);
    btnAdvanced = plainButton(QStringLiteral("高级查询"), page);
    Grid = new DataGrid(page);
    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    Grid->setColumns(billColumns());

    PanelLines = new QWidget(page);
    GridLines = new DataGrid(PanelLines);
    GridLines->setObjectName(QStringLiteral("dxDBGrid4"));
    GridLines->setColumns(billLineColumns());
    auto* linesLayout = new QVBoxLayout(PanelLines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->addWidget(new QLabel(QStringLiteral("消费商品明细"), PanelLines));
    linesLayout->addWidget(GridLines);
    // The lines panel stays hidden until actBillLines is ticked.
    PanelLines->hide();
    actBillLines = new QAction(QStringLiteral("查看详细消费"), this);
    actBillLines->setCheckable(true);

    auto* top = periodRow(page, DateEdit1, DateEdit2, activeTabQuickDates(this));
    top->addWidget(new QLabel(QStringLiteral("会员："), page));
    top->addWidget(Edit1, 1);
    top->addWidget(btnQuery);
    top->addWidget(btnAdvanced);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(Grid);
    split->addWidget(PanelLines);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    // Only the bills tab's commands are kept, and actBillLines goes into that grid's menu.
    billCommands_ = addCommands(Bills, top, {actBillLines});

    // The panel is parented to the page but is not in its layout, so it floats over the page
    // wherever open moves it.
    Advanced = new ConsumeAdvancedQuery(page);
    connect(btnQuery, &QPushButton::clicked, this, &TF_R_Consume::queryBills);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_R_Consume::queryBills);
    connect(btnAdvanced, &QPushButton::clicked, Advanced, &ConsumeAdvancedQuery::open);
    connect(Advanced, &ConsumeAdvancedQuery::runRequested, this, &TF_R_Consume::queryAdvanced);
    connect(actBillLines, &QAction::toggled, this, &TF_R_Consume::showBillLines);
    // The lines follow the current bill only while the lines panel is ticked.
    connect(Grid, &DataGrid::currentRecordChanged, this, [this] {
        if (actBillLines->isChecked()) loadBillLines();
    });
    return page;
}

QWidget* TF_R_Consume::linesTab(bool showCosts) {
    auto* page = new QWidget(this);
    DateEdit3 = new QDateEdit(page);
    DateEdit4 = new QDateEdit(page);
    startMonthAgo(DateEdit3, DateEdit4);
    Edit2 = memberBox(page);
    Edit3 = new QLineEdit(page);
    Edit3->setPlaceholderText(QStringLiteral("可以输入商品编号、名称或名称简拼"));
    ComboBox1 = new QComboBox(page);
    // The ranking tab copies this picker's items, so this tab must be built before rankingTab.
    Load_Chain(ComboBox1, branchIds_);
    headWithAll(ComboBox1, QStringLiteral("所有分店"));
    btnQuery2 = plainButton(QStringLiteral("查询"), page);
    Grid2 = new DataGrid(page);
    Grid2->setObjectName(QStringLiteral("dxDBGrid2"));
    Grid2->setColumns(lineColumns(showCosts));

    auto* top = periodRow(page, DateEdit3, DateEdit4, activeTabQuickDates(this));
    top->addWidget(new QLabel(QStringLiteral("会员："), page));
    top->addWidget(Edit2, 1);
    top->addWidget(new QLabel(QStringLiteral("商品："), page));
    top->addWidget(Edit3, 1);
    top->addWidget(new QLabel(QStringLiteral("所属分店："), page));
    top->addWidget(ComboBox1);
    top->addWidget(btnQuery2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(Grid2, 1);
    addCommands(Lines, top);

    connect(btnQuery2, &QPushButton::clicked, this, &TF_R_Consume::queryLines);
    // Enter in the member box moves on to the goods box, and Enter there runs the query.
    connect(Edit2, &QLineEdit::returnPressed, Edit3, qOverload<>(&QWidget::setFocus));
    connect(Edit3, &QLineEdit::returnPressed, this, &TF_R_Consume::queryLines);
    // Choosing another branch runs the query at once. The connection is made after headWithAll, so
    // filling the picker does not trigger a query.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_R_Consume::queryLines);
    return page;
}

QWidget* TF_R_Consume::rankingTab() {
    auto* page = new QWidget(this);
    DateEdit5 = new QDateEdit(page);
    DateEdit6 = new QDateEdit(page);
    startMonthAgo(DateEdit5, DateEdit6);
    Edit4 = memberBox(page);
    ComboBox2 = new QComboBox(page);
    // Starts at 1 to skip ComboBox1's first item, its all-branches head. ComboBox2 then gets each
    // branch once plus its own head. Only the texts are copied.
    for (int i = 1; i < ComboBox1->count(); ++i)
        ComboBox2->addItem(ComboBox1->itemText(i));
    headWithAll(ComboBox2, QStringLiteral("所有分店"));
    btnQuery3 = plainButton(QStringLiteral("查询"), page);
    Grid3 = new DataGrid(page);
    Grid3->setObjectName(QStringLiteral("dxDBGrid3"));
    Grid3->setColumns(rankingColumns());

    auto* top = periodRow(page, DateEdit5, DateEdit6, activeTabQuickDates(this));
    top->addWidget(new QLabel(QStringLiteral("会员："), page));
    top->addWidget(Edit4, 1);
    top->addWidget(new QLabel(QStringLiteral("所属分店："), page));
    top->addWidget(ComboBox2);
    top->addWidget(btnQuery3);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(Grid3, 1);
    addCommands(Ranking, top);

    connect(btnQuery3, &QPushButton::clicked, this, &TF_R_Consume::queryRanking);
    connect(Edit4, &QLineEdit::returnPressed, this, &TF_R_Consume::queryRanking);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TF_R_Consume::queryRanking);
    return page;
}

ListCommands* TF_R_Consume::addCommands(Tab tab, QBoxLayout* row, const QList<QAction*>& own) {
    // The print callback is bound to this tab, whatever tab is active when it fires.
    auto* commands = new ListCommands(this, grid(tab), [this, tab] { print(tab); });
    commands->addButtons(row, {ListCommands::Print, ListCommands::Export, ListCommands::Close});
    commands->fillGridMenu(own, {ListCommands::Columns, ListCommands::Print, ListCommands::Export});
    return commands;
}

// Tab values index these arrays directly, so the enum and the tab order must stay in step.
QDateEdit* TF_R_Consume::periodFrom(Tab tab) const {
    QDateEdit* const from[] = {DateEdit1, DateEdit3, DateEdit5};
    return from[tab];
}

QDateEdit* TF_R_Consume::periodTo(Tab tab) const {
    QDateEdit* const to[] = {DateEdit2, DateEdit4, DateEdit6};
    return to[tab];
}

QPushButton* TF_R_Consume::queryButton(Tab tab) const {
    QPushButton* const buttons[] = {btnQuery, btnQuery2, btnQuery3};
    return buttons[tab];
}

DataGrid* TF_R_Consume::grid(Tab tab) const {
    DataGrid* const grids[] = {Grid, Grid2, Grid3};
    return grids[tab];
}

void TF_R_Consume::quickDate(int zt) {
    // The current page index is cast to Tab, which holds only because the tabs are added in enum
    // order.
    const Tab tab = Tab(PageControl1->currentIndex());
    Set_Select_Date(periodFrom(tab), periodTo(tab), queryButton(tab), zt);
}

void TF_R_Consume::queryBills() {
    // Only the period and member text are set; the other filter fields keep their defaults. The
    // advanced query uses its own period instead of these dates.
    const ConsumeBillsFilter filter{dateText(DateEdit1->date()), dateText(DateEdit2->date()), Edit1->text()};
    if (!selectForReport(this, consumeBillsSql(filter), data_[Bills])) return;
    billsLoaded();
}

void TF_R_Consume::queryAdvanced() {
    // The advanced panel's result is ignored unless the bills tab is still the active one.
    if (PageControl1->currentIndex() != Bills) return;
    if (!selectForReport(this, consumeBillsSql(Advanced->filter()), data_[Bills])) return;
    billsLoaded();
}

void TF_R_Consume::billsLoaded() {
    Grid->reload();
    // An open lines panel follows the new list. An empty list unticks the action, and toggled then
    // hides the panel through showBillLines(false).
    if (!actBillLines->isChecked()) return;
    if (data_[Bills].isEmpty())
        actBillLines->setChecked(false); // an empty list closes the lines
    else
        loadBillLines();
}

void TF_R_Consume::queryLines() {
    const ConsumeLinesFilter filter{dateText(DateEdit3->date()), dateText(DateEdit4->date()), Edit2->text(),
                                    Edit3->text(), pickedValue(ComboBox1)};
    if (selectForReport(this, consumeLinesSql(filter), data_[Lines])) Grid2->reload();
}

void TF_R_Consume::queryRanking() {
    const ConsumeRankingFilter filter{dateText(DateEdit5->date()), dateText(DateEdit6->date()), Edit4->text(),
                                      pickedValue(ComboBox2)};
    DataSet& ranking = data_[Ranking];
    if (!selectForReport(this, consumeRankingSql(filter), ranking)) return;
    // The sort on zje puts the highest spender first, as the tab promises. An empty result is left
    // unsorted.
    if (!ranking.isEmpty()) ranking.setIndex(QStringLiteral("zje"), true);
    Grid3->reload();
}

void TF_R_Consume::showBillLines(bool shown) {
    // A direct call with a state different from the action's ticks or unticks it. toggled then
    // calls back with matching state, and that second pass does the work. Without this the panel
    // could show while the action stays unticked.
    if (actBillLines->isChecked() != shown) {
        actBillLines->setChecked(shown); // comes back here through toggled
        return;
    }
    PanelLines->setVisible(shown);
    if (shown) loadBillLines();
}

void TF_R_Consume::loadBillLines() {
    DataSet& bills = data_[Bills];
    // With no rows or no current record the lines grid is emptied rather than left showing an
    // older bill.
    if (bills.isEmpty() || bills.recNo() < 0) {
        lines_.clearRows();
        GridLines->reload();
        return;
    }
    // A negative amount marks a return bill: Consume_Money of -35.00 compares below Currency()
    // (zero), so returnBill is true and is passed to billLinesSql.
    const bool returnBill = bills.field(u"Consume_Money").asCurrency() < Currency();
    if (selectForReport(this, billLinesSql(bills.field(u"Consume_id").asString(), returnBill), lines_))
        GridLines->reload();
}

GridSheet TF_R_Consume::printedSheet(Tab tab) const {
    // Relies on the sheet's columns standing in the same order as visibleColumns, so index c means
    // the same column in both.
    const GridSheet shown = gridSheet(*grid(tab));
    const QList<GridColumn> visible = grid(tab)->visibleColumns();
    GridSheet printed;
    printed.hasFooter = shown.hasFooter;
    printed.heading = {printedPeriod(shortDate(periodFrom(tab)->date()), shortDate(periodTo(tab)->date()))};
    // Each row is pre-sized, then gets one cell appended per matched printed column.
    printed.rows.resize(shown.rows.size());
    // The print's column order follows kPrinted, not the grid. If the operator dragged M_name
    // before Date_Time, the bills print still starts with Date_Time.
    for (const PrintedColumn& p : kPrinted[tab].columns) {
        for (int c = 0; c < visible.size(); ++c) {
            if (visible[c].field.compare(QLatin1String(p.field), Qt::CaseInsensitive) != 0) continue;
            SheetColumn column = shown.columns[c];
            column.title = QString::fromUtf8(p.title);
            printed.columns.append(column);
            for (qsizetype r = 0; r < shown.rows.size(); ++r)
                printed.rows[r].append(shown.rows[r][c]);
        }
    }
    return printed;
}

void TF_R_Consume::print(Tab tab) {
    // An empty list opens no preview at all.
    if (data_[tab].isEmpty()) return;
    const GridSheet sheet = printedSheet(tab);
    const QString title = QString::fromUtf8(kPrinted[tab].title);
    // The time is taken once, so every page of the preview shows the moment printing was asked
    // for.
    const QDateTime printedAt = QDateTime::currentDateTime();
    ui::showPrintPreview(this, [&](QPrinter& target) { printGridPages(sheet, title, target, printedAt); });
}

namespace {

void openWithCosts(QWidget* parent, bool showCosts) {
    // The dialog lives on the stack and is destroyed as soon as the modal run returns.
    TF_R_Consume report(parent, showCosts);
    ui::Modal::exec(report);
}

} // namespace

void openConsumptionReport(QWidget* parent) {
    // Costs show only when the operator holds the report cost right.
    openWithCosts(parent, hasRight(RightArea::Report, kConsumeCostRight));
}

void openMemberConsumptionReport(QWidget* parent) {
    // The same report opened from the members side checks the member area's cost right instead.
    openWithCosts(parent, hasRight(RightArea::Member, kMemberConsumeCostRight));
}

} // namespace vs::client
