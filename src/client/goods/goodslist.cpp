/*
 * TFspxx is the goods list screen: a toolbar and a context menu drive a DataGrid bound to goods_,
 * which starts with the grid's columns and no rows and is filled only by query. Adding, editing
 * and price adjustment open their dialogs and, when a save is reported, run afterSave to query
 * again and select the saved or last row. Deleting and enabling or disabling run one statement and
 * change the current row in place. The purchase and cost price columns are hidden from an operator
 * without right kSeeCostRight, and done puts back the visibility recorded at opening before the
 * dialog closes.
 */
#include "goodslist.h"

#include "goods/goodseditor.h"
#include "goods/goodsimport.h"
#include "goods/goodslogic.h"
#include "goods/goodssorts.h"
#include "goods/priceadjustment.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/rightcheck.h"
#include "shell/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace goods;

namespace {

// Right number checked in the goods area before the purchase and cost price columns are shown.
constexpr int kSeeCostRight = 7;

// The order in which these two columns appear in the grid is the index into costColumnsShown_ and
// into setCostColumnsVisible's list.
bool isCostColumn(const QString& field) {
    return field == QLatin1String("P_Price") || field == QLatin1String("Cost_Price");
}

GridColumn column(const char* field, const char* title, int width, const char* format = "",
                  FooterKind footer = FooterKind::None) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = QString::fromLatin1(format);
    c.footer = footer;
    return c;
}

QList<GridColumn> goodsColumns() {
    // The stock quantity has three decimals and a sum footer, and the name column has a count
    // footer.
    return {recordCountCaption(QStringLiteral("G_id"), QStringLiteral("商品编号"), 90),
            column("G_Name", "商品名称", 180, "", FooterKind::Count),
            column("G_Unit", "单位", 50),
            column("G_TM", "商品条码", 120),
            column("G_Sort", "商品类别", 90),
            column("P_Price", "进价", 70, "0.00"),
            column("S_Price", "售价", 70, "0.00"),
            column("S_Rebate", "销售折扣", 70, "0.00"),
            column("S_Amount", "库存数量", 80, "0.000", FooterKind::Sum),
            column("Cost_Price", "成本价", 70, "0.00"),
            column("G_State", "是否可用", 70),
            column("G_Bz", "备注", 160)};
}

QPushButton* toolButton(const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    // In a QDialog, push buttons are auto-default, so Enter could click one; with this off, Enter
    // in the search box only reaches returnPressed and runs the query.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFspxx::TFspxx(QWidget* parent) : QDialog(parent), menu(new QMenu(this)) {
    setObjectName(QStringLiteral("Fspxx"));
    setWindowTitle(QStringLiteral("商品基本信息"));
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setTag(0);
    grid->setColumns(goodsColumns());
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Built before buildToolbar, which takes the print, export and close buttons from it.
    commands_ = new ListCommands(this, grid, ListCommands::gridPrint(grid, QStringLiteral("商品基本信息")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addWidget(grid, 1);
    buildMenu();
    resize(1000, 600);

    fillSortPicker(sortPicker, true);
    sortPicker->setCurrentIndex(0);
    // The empty dataset is set up before the grid is bound to it, so the grid starts with its
    // column fields.
    showEmptyList();
    grid->setDataSet(&goods_);
    commands_->keepGridLayouts();
    // Recorded after keepGridLayouts and before the right check, so the list holds the layout's
    // own visibility rather than the hidden state.
    for (const GridColumn& c : grid->columns())
        if (isCostColumn(c.field)) costColumnsShown_ << c.visible;
    if (!hasRight(RightArea::Goods, kSeeCostRight)) setCostColumnsVisible({false, false});
}

// Purchase and cost price are hidden from an operator without the right to see them; the
// saved layout keeps the station's own choice for the next operator.
void TFspxx::setCostColumnsVisible(const QList<bool>& shown) {
    // A missing entry counts as visible; {false, false} hides both columns.
    int i = 0;
    for (const GridColumn& c : grid->columns())
        if (isCostColumn(c.field)) grid->setColumnVisible(c.field, shown.value(i++, true));
}

QWidget* TFspxx::buildToolbar() {
    auto* bar = new QWidget(this);
    sortPicker = new QComboBox(bar);
    sortPicker->setMinimumWidth(120);
    searchEdit = new QLineEdit(bar);
    searchEdit->setPlaceholderText(QStringLiteral("请输入商品编号、商品名称、条码或简码查询"));
    searchEdit->setMinimumWidth(280);
    showDisabled = new QCheckBox(QStringLiteral("显示禁用商品"), bar);
    queryButton = toolButton("查询", bar);
    addButton = toolButton("增加", bar);
    editButton = toolButton("修改", bar);
    deleteButton = toolButton("删除", bar);
    printButton = commands_->button(ListCommands::Print);
    exportButton = commands_->button(ListCommands::Export);
    importButton = toolButton("导入", bar);
    closeButton = commands_->button(ListCommands::Close);

    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(QStringLiteral("商品类别："), bar));
    line->addWidget(sortPicker);
    line->addWidget(searchEdit, 1);
    line->addWidget(showDisabled);
    for (QPushButton* b : {queryButton, addButton, editButton, deleteButton, printButton, exportButton,
                           importButton, closeButton})
        line->addWidget(b);

    connect(queryButton, &QPushButton::clicked, this, &TFspxx::query);
    connect(searchEdit, &QLineEdit::returnPressed, this, &TFspxx::query);
    // Ticking or unticking the box runs the query at once.
    connect(showDisabled, &QCheckBox::toggled, this, &TFspxx::query);
    connect(addButton, &QPushButton::clicked, this, &TFspxx::addGoods);
    connect(editButton, &QPushButton::clicked, this, &TFspxx::editGoods);
    connect(grid, &DataGrid::doubleClicked, this, &TFspxx::editGoods);
    connect(deleteButton, &QPushButton::clicked, this, &TFspxx::deleteGoods);
    connect(importButton, &QPushButton::clicked, this, [this] { importGoods(this); });
    return bar;
}

void TFspxx::buildMenu() {
    menu->addAction(QStringLiteral("增加"), this, &TFspxx::addGoods);
    menu->addAction(QStringLiteral("修改"), this, &TFspxx::editGoods);
    menu->addAction(QStringLiteral("删除"), this, &TFspxx::deleteGoods);
    menu->addSeparator();
    menu->addAction(QStringLiteral("调价"), this, &TFspxx::adjustPrice);
    QAction* enable = menu->addAction(QStringLiteral("可用"), this, [this] { setGoodsEnabled(true); });
    QAction* disable = menu->addAction(QStringLiteral("禁用"), this, [this] { setGoodsEnabled(false); });
    enable->setCheckable(true);
    disable->setCheckable(true);
    menu->addSeparator();
    menu->addAction(commands_->action(ListCommands::Columns));
    // The ticks are refreshed from the current row's G_State each time the menu opens; with no
    // rows, neither is ticked.
    connect(menu, &QMenu::aboutToShow, this, [this, enable, disable] {
        const bool on = hasRow() && goods_.field(u"G_State").asBoolean();
        enable->setChecked(hasRow() && on);
        disable->setChecked(hasRow() && !on);
    });
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu->exec(grid->viewport()->mapToGlobal(at)); });
}

// Nothing is queried on opening: the grid shows its columns over no rows.
void TFspxx::showEmptyList() {
    QList<FieldDef> fields;
    for (const GridColumn& c : goodsColumns())
        fields << FieldDef{c.field, FieldType::String, 50};
    goods_.setFields(fields);
}

bool TFspxx::query() {
    // The grid reloads even when Select_SQL fails, and that result becomes query's return value.
    const bool loaded =
        Select_SQL(listSql(searchEdit->text(), sortPicker->currentText(), showDisabled->isChecked()), goods_);
    grid->reload();
    return loaded;
}

void TFspxx::refillSorts(const QStringList& sorts) {
    fillSortPicker(sortPicker, sorts, true);
}

void TFspxx::afterSave(const QString& code, bool locate) {
    // Nothing is selected when the query fails or finds no rows; an edit finds its code again,
    // while an add goes to the last row because no saved code is asked for.
    if (!query() || goods_.isEmpty()) return;
    if (locate)
        goods_.locate(u"G_ID", code);
    else
        goods_.last();
    grid->selectCurrentRecord();
}

void TFspxx::addGoods() {
    if (!checkRight(RightArea::Goods, 1, this)) return;
    // The callback refills the sort picker when the sort list is saved from inside the editor.
    if (openGoodsEditor(this, nullptr, nullptr, [this](const QStringList& s) { refillSorts(s); }))
        afterSave({}, false);
}

void TFspxx::editGoods() {
    if (!hasRow() || !checkRight(RightArea::Goods, 2, this)) return;
    // The code is read before the editor opens, because afterSave's query replaces the rows.
    const QString code = goods_.field(u"G_id").asString();
    if (openGoodsEditor(this, &goods_, nullptr, [this](const QStringList& s) { refillSorts(s); }))
        afterSave(code, true);
}

void TFspxx::deleteGoods() {
    if (!hasRow() || !checkRight(RightArea::Goods, 3, this)) return;
    if (!ui::MessageBox::question(this, QStringLiteral("是否要删除该商品信息?"))) return;
    // The gateway reports a failed statement; the row leaves the grid regardless.
    Exec_SQL(deleteSql(goods_.field(u"G_id").asString()));
    goods_.deleteCurrent();
    grid->reload();
}

void TFspxx::adjustPrice() {
    if (!hasRow()) return;
    const QString code = goods_.field(u"G_id").asString();
    // The adjustment works on the current row of goods_; a save selects that code again after the
    // new query.
    if (openPriceAdjustment(this, goods_)) afterSave(code, true);
}

// The gateway reports a failed statement; the row shows the new state regardless.
void TFspxx::setGoodsEnabled(bool enabled) {
    if (!hasRow()) return;
    Exec_SQL(setStateSql(goods_.field(u"G_id").asString(), enabled));
    goods_.field(u"G_State").setValue(enabled);
    grid->reload();
}

void TFspxx::done(int result) {
    // Only an operator without the right had the columns changed, so only then is the recorded
    // visibility put back, before QDialog::done closes the dialog.
    if (!hasRight(RightArea::Goods, kSeeCostRight)) setCostColumnsVisible(costColumnsShown_);
    QDialog::done(result);
}

void openGoodsList(QWidget* parent) {
    TFspxx screen(parent);
    ui::Modal::exec(screen);
}

} // namespace vs::client
