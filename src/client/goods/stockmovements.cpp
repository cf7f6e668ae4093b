/*
 * Stock movement query screen TFspChange with its window-free helpers in namespace movements. The
 * date range, sort and goods text become a MovementFilter. run() adds the chosen movement states,
 * passes the filter to movementsQuery and fills data_ for the grid. The kinds panel turns ticked
 * list items into states through tickedKinds. Printing builds a PrintedList from data_ with the
 * kPrintedColumns table and paints it in a print preview. That table's order drives the headings,
 * cells, totals and widths alike.
 */
#include "stockmovements.h"
#include "shell/printpreview.h"

#include "shell/printedlist.h"

#include "common/datetext.h"
#include "goods/purchaselogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/quickdates.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace vs::client {

namespace movements {

// A name's position in this list is its state number, and kindName and tickedKinds both rely on
// that.
const QStringList kKindNames{QStringLiteral("商品进货"), QStringLiteral("商品退货"),
                             QStringLiteral("商品销售"), QStringLiteral("销售退货")};

QStringList kindChoices() {
    // "所有类型" is prepended, so each kind's list position is its state plus one.
    return QStringList{QStringLiteral("所有类型")} + kKindNames;
}

QString kindName(int state) {
    // A state outside 0..3 yields an empty name instead of failing.
    return state >= 0 && state < kKindNames.size() ? kKindNames[state] : QString();
}

QList<int> tickedKinds(const QList<bool>& ticked) {
    // Ticking "所有类型" returns an empty list regardless of the other ticks. Ticking nothing also
    // ends up empty.
    if (!ticked.isEmpty() && ticked[0]) return {};
    QList<int> states;
    // Position p maps to state p-1. For example, ticks [false,true,false,true,false] give {0,2}.
    // Entries beyond the known kinds are ignored.
    for (int p = 1; p < ticked.size() && p <= kKindNames.size(); ++p)
        if (ticked[p]) states << p - 1;
    return states;
}

QString reportVariable(const QString& text) {
    // Wraps the text in single quotes, so abc becomes 'abc'.
    return u'\'' + text + u'\'';
}

namespace {

enum class Cell { Text, Money, Quantity, Rate };

struct PrintedColumn {
    const char16_t* title;
    const char16_t* field;
    Cell cell;
    bool total;
    // The weights are relative, and the painter receives them as given. These ten sum to 9.4.
    double weight; // share of the page width
};

// The printed columns in order. Only 入库数量, 出库数量 and 总金额 carry totals.
const PrintedColumn kPrintedColumns[] = {
    {u"日期", u"Date_Time", Cell::Text, false, 1.6},
    {u"变动说明", u"StateBz", Cell::Text, false, 1.0},
    {u"商品编号", u"G_id", Cell::Text, false, 0.9},
    {u"商品名称", u"G_Name", Cell::Text, false, 1.5},
    {u"单位", u"G_Unit", Cell::Text, false, 0.5},
    {u"单价", u"Member_Price", Cell::Money, false, 0.8},
    {u"入库数量", u"Amount_IN", Cell::Quantity, true, 0.8},
    {u"出库数量", u"Amount_OUT", Cell::Quantity, true, 0.8},
    {u"折扣率", u"Rebate", Cell::Rate, false, 0.6},
    {u"总金额", u"zje", Cell::Money, true, 0.9},
};

QString cellText(const QVariant& v, Cell cell) {
    // A null value prints as an empty cell whatever its kind.
    if (v.isNull()) return {};
    switch (cell) {
    case Cell::Money:
        // Money goes through Currency so that it prints with exactly two decimals. Quantities get
        // three decimals and rates two, so 2.5 prints as "2.500" for a quantity and "2.50" for a
        // rate.
        return DataSet::coerce(v, FieldType::Currency).value<Currency>().toString(2);
    case Cell::Quantity:
        return QString::number(v.toDouble(), 'f', 3);
    case Cell::Rate:
        return QString::number(v.toDouble(), 'f', 2);
    case Cell::Text:
        break;
    }
    return v.toString();
}

QString totalText(const DataSet& rows, const PrintedColumn& c) {
    if (!c.total) return {};
    // Money totals use sumCurrency. Other totalled columns are summed as floats and printed with
    // three decimals.
    if (c.cell == Cell::Money) return rows.sumCurrency(c.field).toString(2);
    return QString::number(rows.sumFloat(c.field), 'f', 3);
}

} // namespace

PrintedList printedList(const DataSet& rows, const QString& rq1, const QString& rq2, const QString& lb,
                        const QDateTime& printedAt) {
    PrintedList list;
    list.title = QStringLiteral("商品变动情况");
    list.heading = {printedPeriod(rq1, rq2), QStringLiteral("商品类别：") + lb,
                    QStringLiteral("打印时间：") + dateTimeText(printedAt)};
    // Headings and totals are built in the same pass over the table, so totals[i] always belongs
    // to columns[i].
    for (const PrintedColumn& c : kPrintedColumns) {
        list.columns << QString::fromUtf16(c.title);
        list.totals << totalText(rows, c);
    }
    // The date column never has a total, so its empty footer slot is reused for the record count.
    list.totals[0] = QStringLiteral("记录数：") + QString::number(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList line;
        for (const PrintedColumn& c : kPrintedColumns)
            line << cellText(rows.value(row, c.field), c.cell);
        list.lines << line;
    }
    return list;
}

int printPrintedList(const PrintedList& list, QPagedPaintDevice& device) {
    PrintedListLayout layout;
    layout.columns = list.columns;
    for (const PrintedColumn& c : kPrintedColumns) {
        layout.weights << c.weight;
        // Every non-Text column is flagged numeric for the painter.
        layout.numeric << (c.cell != Cell::Text);
    }
    return paintPrintedList(layout, list.title, list.heading, list.lines, list.totals, device);
}

} // namespace movements

using namespace movements;

namespace {
QPushButton* plainButton(const QString& text, QWidget* parent) {
    // With autoDefault off, the button does not become the dialog's default when it takes focus,
    // as Qt otherwise does inside a QDialog.
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Panel_Kinds is a Qt::Popup frame, so it is a separate window that Qt closes when the operator
// clicks outside it. Print is handed printList as its callback.
TFspChange::TFspChange(QWidget* parent)
    : QDialog(parent), DateEdit1(new QDateEdit(this)), DateEdit2(new QDateEdit(this)),
      Btn_Dates(new QToolButton(this)), ComboBox_Sort(new QComboBox(this)), Edit_Goods(new QLineEdit(this)),
      Button_Query(plainButton(QStringLiteral("查询"), this)),
      Link_Kinds(new QLabel(QStringLiteral("<a href=\"kinds\">高级查询</a>"), this)),
      Panel_Kinds(new QFrame(this, Qt::Popup)), List_Kinds(new QListWidget(Panel_Kinds)),
      Button_KindsOK(plainButton(QStringLiteral("确定"), Panel_Kinds)),
      Button_KindsCancel(plainButton(QStringLiteral("取消"), Panel_Kinds)), Grid(new DataGrid(this)),
      commands_(new ListCommands(this, Grid, [this] { printList(); })),
      Button_Print(commands_->button(ListCommands::Print)),
      Button_Export(commands_->button(ListCommands::Export)),
      Button_Columns(commands_->button(ListCommands::Columns)),
      Button_Close(commands_->button(ListCommands::Close)) {
    setObjectName(QStringLiteral("FspChange"));
    setWindowTitle(QStringLiteral("商品变动查询"));
    resize(1200, 640);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    commands_->addButtons(toolbar);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    buildFilters(layout);
    buildKindPanel();
    buildGrid(layout);

    // These run after buildGrid, because both work on the grid.
    commands_->fillGridMenu();
    commands_->keepGridLayouts();
}

void TFspChange::buildFilters(QVBoxLayout* layout) {
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // The range starts on the first day of the current month and ends today.
    DateEdit1->setDate(QDate(today.year(), today.month(), 1));
    DateEdit2->setDate(today);

    setQuickDateMenu(Btn_Dates, DateEdit1, DateEdit2, Button_Query);

    ComboBox_Sort->addItem(purchase::kAllSorts);
    Load_Splx(ComboBox_Sort);
    ComboBox_Sort->setCurrentIndex(0);
    Edit_Goods->setPlaceholderText(QStringLiteral("请输入商品编号、商品名称或简码查询"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(DateEdit1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(DateEdit2);
    row->addWidget(Btn_Dates);
    row->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    row->addWidget(ComboBox_Sort);
    row->addWidget(new QLabel(QStringLiteral("商品："), this));
    row->addWidget(Edit_Goods, 1);
    row->addWidget(Button_Query);
    row->addWidget(Link_Kinds);
    layout->addLayout(row);

    connect(Button_Query, &QPushButton::clicked, this, &TFspChange::query);
    connect(Edit_Goods, &QLineEdit::returnPressed, this, &TFspChange::query);
    // Changing the sort, Enter in the goods field and 查询 all go through query(), which passes no
    // states. A kind choice therefore applies only to the run started from the panel's 确定.
    connect(ComboBox_Sort, &QComboBox::currentIndexChanged, this, &TFspChange::query);
    connect(Link_Kinds, &QLabel::linkActivated, this, &TFspChange::showKindPanel);
}

void TFspChange::buildKindPanel() {
    Panel_Kinds->setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(Panel_Kinds);
    v->addWidget(new QLabel(QStringLiteral("请选择查询类型"), Panel_Kinds));
    // Items start unchecked once, when the panel is built. Ticks then persist between openings,
    // because showing the panel does not reset them.
    for (const QString& text : kindChoices()) {
        auto* item = new QListWidgetItem(text, List_Kinds);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The list height fits all five rows plus one spare row, using the first row's height.
    List_Kinds->setFixedHeight(List_Kinds->sizeHintForRow(0) * (List_Kinds->count() + 1));
    v->addWidget(List_Kinds);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_KindsOK);
    buttons->addWidget(Button_KindsCancel);
    v->addLayout(buttons);
    connect(Button_KindsOK, &QPushButton::clicked, this, &TFspChange::confirmKindPanel);
    connect(Button_KindsCancel, &QPushButton::clicked, Panel_Kinds, &QWidget::hide);
}

void TFspChange::buildGrid(QVBoxLayout* layout) {
    Grid->setObjectName(QStringLiteral("DBGridEh1"));
    const QString money = QStringLiteral("0.00");
    const QString quantity = QStringLiteral("0.000");
    Grid->setColumns({
        recordCountCaption(QStringLiteral("Date_Time"), QStringLiteral("日期"), 140),
        {QStringLiteral("StateBz"), QStringLiteral("变动说明"), 90, true, {}, {}, FooterKind::Count},
        {QStringLiteral("G_id"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("G_Name"), QStringLiteral("商品名称"), 160},
        {QStringLiteral("G_Sort"), QStringLiteral("所属类别"), 90},
        {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
        {QStringLiteral("Member_Price"), QStringLiteral("单价"), 80, true, {}, money},
        {QStringLiteral("Amount_IN"), QStringLiteral("入库数量"), 80, true, {}, quantity, FooterKind::Sum},
        {QStringLiteral("Amount_OUT"), QStringLiteral("出库数量"), 80, true, {}, quantity, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 90, true, {}, money, FooterKind::Sum},
        {QStringLiteral("U_Name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("Bz"), QStringLiteral("备注"), 140},
    });
    Grid->setTag(0);
    layout->addWidget(Grid, 1);
}

MovementFilter TFspChange::filter() const {
    MovementFilter f;
    f.from = DateEdit1->date();
    f.to = DateEdit2->date();
    f.text = Edit_Goods->text();
    f.sort = ComboBox_Sort->currentText();
    return f;
}

void TFspChange::run(const QList<int>& states) {
    MovementFilter f = filter();
    f.states = states;
    // When Select_SQL fails, the grid keeps its previous data.
    if (!Select_SQL(movementsQuery(f), data_)) return;
    Grid->setDataSet(&data_);
    Grid->reload();
}

void TFspChange::query() {
    run({});
}

void TFspChange::queryByKinds(const QList<bool>& ticked) {
    run(tickedKinds(ticked));
}

void TFspChange::showKindPanel() {
    Panel_Kinds->adjustSize();
    // Right-aligned under the link, and kept on the screen.
    QPoint at =
        Link_Kinds->mapToGlobal(QPoint(Link_Kinds->width() - Panel_Kinds->width(), Link_Kinds->height()));
    if (const QScreen* screen = Link_Kinds->screen()) {
        const QRect room = screen->availableGeometry();
        // std::max keeps the upper bound at or above room.left() when the panel is wider than the
        // screen, which std::clamp requires. For example, with a screen of 0..1919 and a panel 300
        // wide, x=1700 clamps to 1619.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - Panel_Kinds->width())));
    }
    Panel_Kinds->move(at);
    Panel_Kinds->show();
}

void TFspChange::confirmKindPanel() {
    QList<bool> ticked;
    // Ticks are read in list order, so index 0 is "所有类型", as tickedKinds expects.
    for (int i = 0; i < List_Kinds->count(); ++i)
        ticked << (List_Kinds->item(i)->checkState() == Qt::Checked);
    queryByKinds(ticked);
    Panel_Kinds->hide();
}

PrintedList TFspChange::currentPrintedList() const {
    // The shop's short date form is "yyyy-mm-dd".
    return printedList(data_, reportVariable(dateText(DateEdit1->date())),
                       reportVariable(dateText(DateEdit2->date())),
                       reportVariable(ComboBox_Sort->currentText()), QDateTime::currentDateTime());
}

void TFspChange::printList() {
    // An empty result opens no preview.
    if (data_.isEmpty()) return;
    const PrintedList list = currentPrintedList();
    ui::showPrintPreview(
        this, [&list](QPrinter& target) { printPrintedList(list, target); }, QPageLayout::Landscape, 12);
}

void openStockMovements(QWidget* parent) {
    TFspChange screen(parent);
    ui::Modal::exec(screen);
}

} // namespace vs::client
