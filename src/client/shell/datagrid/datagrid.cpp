/*
 * Implements DataGrid, a QTableView over a DataSetModel. It keeps the table and a client DataSet's
 * cursor in step, draws a footer line of per-column texts, sorts the dataset on a title click, and
 * saves and restores the operator's column layout in an ini file. Data flows from the dataset
 * through the model: setDataSet, setColumns and reload reset the model, rearrange the header only
 * when the fields changed, recompute the footers and reselect the dataset's current row. Selection
 * flows back through currentChanged, which moves the dataset's cursor unless following_ marks that
 * the grid itself is selecting. The footer is a child widget placed in a bottom viewport margin by
 * updateGeometries and repainted after every title resize, move or scroll.
 */
#include "shell/datagrid/datagrid.h"

#include "shell/datagrid/datasetmodel.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/datagrid/gridlayout.h"
#include "shell/datagrid/gridtext.h"
#include "shell/workstation.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <stdexcept>

namespace vs::client {

namespace {

// The grids' colours: the pale blue background RGB(231, 245, 251) = #e7f5fb with a slightly
// darker tint on every other row, light titles, a blue current row.
const QColor kLines(188, 214, 226);
const QColor kFooterBackground(240, 246, 250);
const QColor kFooterText(26, 54, 74);

const char* const kGridStyle = R"(
QTableView {
    background-color: #e7f5fb;
    alternate-background-color: #dbedf6;
    gridline-color: #bcd6e2;
    selection-background-color: #2f7fc6;
    selection-color: #ffffff;
    border: 1px solid #9fbfcf;
}
QHeaderView { background-color: #eef4f8; }
QHeaderView::section:horizontal {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfdfe, stop:1 #e2ecf2);
    color: #1d3446;
    border: none;
    border-right: 1px solid #bccfdb;
    border-bottom: 1px solid #a9c2d1;
    padding: 0px 6px;
}
QHeaderView::section:vertical {
    background-color: #eef4f8;
    color: #5a6f7e;
    border: none;
    border-right: 1px solid #a9c2d1;
    border-bottom: 1px solid #d3e1e9;
    padding: 0px 4px;
}
QTableCornerButton::section {
    background-color: #eef4f8;
    border: none;
    border-right: 1px solid #a9c2d1;
    border-bottom: 1px solid #a9c2d1;
}
)";

// At least 22 px. A font 12 px high gives 22, and one 20 px high gives 26.
int compactRowHeight(const QFontMetrics& fm) {
    return std::max(22, fm.height() + 6);
}

// In editable grids Enter finishes the cell and moves on, as Tab does.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by applyStandardSetup for tag 1 only.
    bool enterAsTab = false;

protected:
    // Filters the open editor's keys. Enter commits the value and closes the editor with
    // EditNextItem, so the view opens the next cell. Returning true keeps the editor from handling
    // Enter itself.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (enterAsTab && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

// The footer line under the rows: one cell per column, following widths, moves, hiding and
// horizontal scrolling of the title row; the part under the row indicator stays empty.
class GridFooter : public QWidget {
public:
    // Padding of a footer cell's text: left, right (the cell's rule included).
    static constexpr int kTextLeft = 5, kTextRight = 6;

    // A child of the grid; placeFooter sets its geometry inside the grid's frame.
    explicit GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {}

    QFont figureFont() const {
        QFont bold = font();
        bold.setBold(true);
        return bold;
    }
    // The cell width a footer figure needs to be shown whole.
    int cellWidthFor(const QString& text) const {
        // The extra pixel is the cell's right rule, which paintEvent draws on cell.right(). A
        // figure 40 px wide needs 40 + 5 + 6 + 1 = 52 px.
        return QFontMetrics(figureFont()).horizontalAdvance(text) + kTextLeft + kTextRight + 1;
    }

protected:
    // Cells take their x from the title row's sectionViewportPosition, so they follow horizontal
    // scrolling and moved columns. The indicator width is added because the footer also spans the
    // row-number column.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kFooterBackground);
        const int indicator = grid_->verticalHeader()->isHidden() ? 0 : grid_->verticalHeader()->width();
        const QHeaderView* header = grid_->horizontalHeader();
        p.setFont(figureFont());
        p.setPen(kLines);
        p.drawLine(0, 0, width(), 0);
        // The clip keeps cells scrolled off to the left from painting over the empty part under
        // the row indicator.
        p.setClipRect(QRect(indicator, 0, width() - indicator, height()));
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            const QRect cell(indicator + header->sectionViewportPosition(column), 1,
                             header->sectionSize(column), height() - 1);
            // Cells entirely outside the footer are skipped; partly visible ones are still drawn.
            if (cell.right() < indicator || cell.left() > width()) continue;
            p.setPen(kLines);
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            const QString text = grid_->footerValue(column);
            if (text.isEmpty()) continue;
            p.setPen(kFooterText);
            const QRect textRect = cell.adjusted(kTextLeft, 0, -kTextRight, 0);
            // The figure is elided if the operator has made the column narrower since
            // widenForFooters ran.
            p.drawText(textRect, int(grid_->columnAlignment(column)),
                       QFontMetrics(figureFont()).elidedText(text, Qt::ElideRight, textRect.width()));
        }
    }

private:
    DataGrid* grid_;
};

// The model and the footer are children of the grid, so Qt deletes them with it.
DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)), footer_(new GridFooter(this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    QHeaderView* header = horizontalHeader();
    // sortOnTitleClick_ is read at click time, so a later applyStandardSetup with another tag
    // switches sorting without reconnecting.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (sortOnTitleClick_) sortByTitle(column);
    });
    // Hiding a column also emits sectionResized with size 0, which rememberWidth ignores.
    connect(header, &QHeaderView::sectionResized, this, &DataGrid::rememberWidth);
    for (auto signal : {&QHeaderView::sectionMoved, &QHeaderView::sectionResized})
        connect(header, signal, footer_, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    // Footer sums follow each edit written into the dataset.
    connect(model_, &DataSetModel::edited, this, &DataGrid::recomputeFooters);

    // The header's context menu offers the column chooser.
    auto* chooser = new QAction(QStringLiteral("设置显示列"), header);
    connect(chooser, &QAction::triggered, this, [this] { SeTtitle(this); });
    header->addAction(chooser);
    header->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Hidden until applyColumnsToHeader finds a column with a footer.
    footer_->hide();
    // The tag is still 0 here, so a new grid starts read-only and sortable.
    applyStandardSetup();
}

DataGrid::~DataGrid() = default;

QAbstractItemModel* DataGrid::dataModel() const {
    return model_;
}

Qt::Alignment DataGrid::columnAlignment(int column) const {
    return model_->alignment(column);
}

// Called again by SetDBGrid after setTag; every setting here is overwritten each time, so calling
// it twice does no harm.
void DataGrid::applyStandardSetup() {
    setStyleSheet(QString::fromLatin1(kGridStyle));
    setAlternatingRowColors(true);
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true); // every title is a button
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setMinimumSectionSize(20);

    // The title row is 2 px taller than a data row.
    const int row = compactRowHeight(fontMetrics());
    titles->setFixedHeight(row + 2);
    QHeaderView* indicator = verticalHeader(); // the record numbers
    indicator->setVisible(true);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setHighlightSections(false);
    indicator->setSectionsClickable(false);
    indicator->setMinimumWidth(34);
    setRowHeight(row);

    // Tag 0 and tag 2 sort, tag 1 edits; any other tag neither sorts nor edits.
    const bool sorting = tag_ == 0 || tag_ == 2;
    const bool editing = tag_ == 1;
    sortOnTitleClick_ = sorting;
    titles->setSortIndicatorShown(sorting);
    enterAsTab_ = editing;
    // Relies on the delegate being the GridDelegate installed in the constructor.
    static_cast<GridDelegate*>(itemDelegate())->enterAsTab = editing;
    model_->setEditable(editing);
    model_->setHints(tag_ == 2);
    setTabKeyNavigation(editing);
    setSelectionBehavior(editing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                            : QAbstractItemView::NoEditTriggers);
    showSortMarker();
}

// model_->setDataSet resets the model; refreshModel rearranges the header only if this dataset
// brings other fields.
void DataGrid::setDataSet(DataSet* ds) {
    ds_ = ds;
    refreshModel([&] { model_->setDataSet(ds); });
    reload();
}

// Explicit columns always reset the header to their declared order, widths and visibility,
// dropping the operator's arrangement.
void DataGrid::setColumns(QList<GridColumn> columns) {
    model_->setColumns(std::move(columns));
    applyColumnsToHeader();
    reload();
}

// For each column in turn, its section is moved to the visual place equal to its index. This puts
// the header back into declaration order.
void DataGrid::applyColumnsToHeader() {
    const QList<GridColumn>& columns = model_->columns();
    widths_.clear();
    for (int i = 0; i < columns.size(); ++i) {
        widths_.push_back(columns[i].width);
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(i), i);
        // The column is shown, sized and then hidden as declared, so a hidden column has its
        // declared width when it is shown again.
        setColumnHidden(i, false);
        setColumnWidth(i, columns[i].width);
        setColumnHidden(i, !columns[i].visible);
    }
    footer_->setVisible(hasFooter());
    updateGeometries();
}

// A size of 0 comes from hiding, so widths_ keeps the last real width of a hidden column.
void DataGrid::rememberWidth(int column, int, int newSize) {
    if (newSize > 0 && column >= 0 && column < widths_.size()) widths_[column] = newSize;
}

QStringList DataGrid::columnFields() const {
    QStringList out;
    for (const GridColumn& c : model_->columns())
        out << c.field;
    return out;
}

// Compares the field lists before and after the refresh.
void DataGrid::refreshModel(const std::function<void()>& refresh) {
    const QStringList before = columnFields();
    refresh();
    // Columns made from the dataset's fields change when another query was loaded; otherwise
    // the operator's arrangement stays.
    if (columnFields() != before) applyColumnsToHeader();
}

void DataGrid::reload() {
    refreshModel([this] { model_->refresh(); });
    // Reapplies the current height with a fixed resize mode to the rows the reset created.
    setRowHeight(rowHeight()); // new rows take the grid's row height
    recomputeFooters();
    showSortMarker();
    selectCurrentRecord();
}

// following_ stays true until return, so the setCurrentIndex below does not move the dataset in
// currentChanged. A recNo below 0 or an empty model clears the selection.
void DataGrid::selectCurrentRecord() {
    const QScopedValueRollback guard(following_, true);
    if (!ds_ || ds_->recNo() < 0 || model_->rowCount() == 0) {
        selectionModel()->clear();
        return;
    }
    // Keeps the column the operator was in; otherwise uses the leftmost visible one. If every
    // column is hidden, nothing is selected.
    int column = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
    if (column < 0 || isColumnHidden(column)) column = firstVisibleColumn();
    if (column < 0) return;
    const QModelIndex index = model_->index(ds_->recNo(), column);
    setCurrentIndex(index);
    scrollTo(index);
}

// Only a change of row moves the dataset, not a move between cells of one row. The signal is
// emitted even when the dataset was already on that row.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !ds_ || !current.isValid() || current.row() == previous.row()) return;
    if (current.row() != ds_->recNo()) ds_->moveTo(current.row());
    Q_EMIT currentRecordChanged(current.row());
}

// Scans in visual order, so this is the leftmost visible column, not the lowest index. Gives -1
// when every column is hidden.
int DataGrid::firstVisibleColumn() const {
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(column)) return column;
    }
    return -1;
}

// widths_ supplies the width, so a hidden column reports its last visible width rather than 0.
QList<GridColumn> DataGrid::columns() const {
    QList<GridColumn> out;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        GridColumn c = model_->column(column);
        if (c.title.isEmpty()) c.title = c.field;
        c.width = widths_.value(column, c.width);
        c.visible = !isColumnHidden(column);
        c.align = model_->alignment(column);
        out.push_back(c);
    }
    return out;
}

QList<GridColumn> DataGrid::visibleColumns() const {
    QList<GridColumn> out = columns();
    out.removeIf([](const GridColumn& c) { return !c.visible; });
    return out;
}

// The first model column whose field matches, ignoring case.
int DataGrid::columnOfField(const QString& field) const {
    const QList<GridColumn>& columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    const int column = columnOfField(field);
    // The message names the missing field.
    if (column < 0) throw std::invalid_argument("表格没有这一列：" + field.toStdString());
    setColumnHidden(column, !visible);
    footer_->update();
}

bool DataGrid::hasFooter() const {
    for (const GridColumn& c : model_->columns())
        if (c.footer != FooterKind::None) return true;
    return false;
}

// An empty text for a column without a footer or beyond the list.
QString DataGrid::footerValue(int column) const {
    return footerValues_.value(column);
}

// Every column gets an entry, empty when there is no dataset or it has no fields yet.
// footerValues_ therefore lines up with the model columns.
void DataGrid::recomputeFooters() {
    footerValues_.clear();
    for (const GridColumn& c : model_->columns())
        footerValues_ << (ds_ && ds_->fieldCount() > 0 ? footerText(*ds_, c) : QString());
    widenForFooters();
    footer_->update();
}

// A total is never cut off: a column narrower than its footer figure grows to show it whole.
void DataGrid::widenForFooters() {
    QHeaderView* titles = horizontalHeader();
    for (int column = 0; column < footerValues_.size() && column < titles->count(); ++column) {
        const QString& text = footerValues_[column];
        if (text.isEmpty() || titles->isSectionHidden(column)) continue;
        if (const int needed = footer_->cellWidthFor(text); titles->sectionSize(column) < needed)
            titles->resizeSection(column, needed);
    }
}

// The column is the logical one from sectionClicked. Columns without a field and Blob columns do
// not sort. Clicking field A while sorted on B gives setIndex(A, false): ascending. A second
// click, now sorted ascending on A, gives setIndex(A, true): descending. A third click, sorted
// descending, gives false again.
void DataGrid::sortByTitle(int column) {
    const int field = model_->fieldIndex(column);
    if (!ds_ || field < 0 || model_->fieldType(column) == FieldType::Blob) return;
    const QString name = ds_->fields().at(field).name;
    const bool sortedAscending =
        ds_->indexFieldName().compare(name, Qt::CaseInsensitive) == 0 && !ds_->indexDescending();
    ds_->setIndex(name, sortedAscending); // index "px": the next click turns the order round
    reload();
}

// The indicator is cleared (-1) when the dataset has no index, the index field has no column, or
// the tag does not sort.
void DataGrid::showSortMarker() {
    QHeaderView* titles = horizontalHeader();
    const int column = ds_ && !ds_->indexFieldName().isEmpty() ? columnOfField(ds_->indexFieldName()) : -1;
    if (column < 0 || !sortOnTitleClick_) {
        titles->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    titles->setSortIndicator(column, ds_->indexDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int DataGrid::rowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

// The requested height is kept between 12 and 200 px. The footer is 2 px taller than a row.
void DataGrid::setRowHeight(int pixels) {
    QHeaderView* rows = verticalHeader();
    const int height = std::clamp(pixels, 12, 200);
    rows->setMinimumSectionSize(std::min(height, 12));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(height);
    footer_->setFixedHeight(height + 2);
    updateGeometries();
}

// The bottom margin equals the footer's height, or 0 while the footer is hidden. It is set only
// when it differs, because setViewportMargins itself triggers another geometry update.
void DataGrid::updateGeometries() {
    // The footer line takes its room below the rows, above the horizontal scroll bar.
    QTableView::updateGeometries();
    const int bottom = footer_->isHidden() ? 0 : footer_->height();
    const QMargins margins = viewportMargins();
    if (margins.bottom() != bottom)
        setViewportMargins(margins.left(), margins.top(), margins.right(), bottom);
    placeFooter();
}

// The footer starts one pixel below the viewport. It reaches left by the indicator's width, so it
// also sits under the row numbers.
void DataGrid::placeFooter() {
    if (footer_->isHidden()) return;
    const QRect area = viewport()->geometry();
    const int indicator = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    footer_->setGeometry(area.left() - indicator, area.bottom() + 1, area.width() + indicator,
                         footer_->height());
    footer_->raise();
    footer_->update();
}

// Enter outside an open editor acts as Tab and moves to the next cell. Inside an editor,
// GridDelegate's filter handles Enter.
void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (enterAsTab_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableView::keyPressEvent(&tab);
        return;
    }
    QTableView::keyPressEvent(event);
}

QStringList DataGrid::fieldsInDisplayOrder() const {
    QStringList out;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual)
        out << model_->column(horizontalHeader()->logicalIndex(visual)).field;
    return out;
}

// Fields the grid lacks are skipped, and each found field's section is moved to its position in
// the list.
void DataGrid::moveColumnsTo(const QStringList& order) {
    QHeaderView* titles = horizontalHeader();
    for (int visual = 0; visual < order.size(); ++visual) {
        const int column = columnOfField(order[visual]);
        if (column >= 0) titles->moveSection(titles->visualIndex(column), visual);
    }
}

// The object name is the key prefix in the ini file, so a grid without one cannot be saved or
// restored.
QString DataGrid::layoutName() const {
    if (objectName().isEmpty()) throw std::logic_error("表格没有名字，无法保存或恢复它的布局");
    return objectName();
}

// One entry per column in display order, hidden columns included, with their kept widths.
void DataGrid::saveLayout(IniFile& ini, const QString& section) const {
    const QString name = layoutName();
    QList<ColumnLayout> layout;
    for (const GridColumn& c : columns())
        layout.push_back({c.field, c.width, c.visible});
    ini.writeString(section, columnsKey(name), formatColumnLayouts(layout));
    ini.writeInteger(section, rowHeightKey(name), rowHeight());
}

// Saved widths and visibility are applied to the columns still present. restoredColumnOrder then
// merges the current order with the saved one, and columns absent from the file stay where they
// are. A missing row height keeps the current one.
void DataGrid::restoreLayout(const IniFile& ini, const QString& section) {
    const QString name = layoutName();
    const QList<ColumnLayout> saved = parseColumnLayouts(ini.readString(section, columnsKey(name)));
    for (const ColumnLayout& c : saved) {
        const int column = columnOfField(c.field);
        if (column < 0) continue; // a column this version of the screen no longer has
        widths_[column] = c.width;
        setColumnHidden(column, false);
        setColumnWidth(column, c.width);
        setColumnHidden(column, !c.visible);
    }
    moveColumnsTo(restoredColumnOrder(fieldsInDisplayOrder(), saved));
    setRowHeight(ini.readInteger(section, rowHeightKey(name), rowHeight()));
    footer_->update();
}

namespace {

// The owner itself comes first if it is a grid, then every DataGrid below it at any depth.
QList<DataGrid*> gridsOf(QWidget* owner) {
    QList<DataGrid*> grids = owner->findChildren<DataGrid*>();
    if (auto* self = qobject_cast<DataGrid*>(owner)) grids.prepend(self);
    return grids;
}

} // namespace

void SetDBGrid(QWidget* owner) {
    for (DataGrid* grid : gridsOf(owner))
        grid->applyStandardSetup();
}

// Grids without an object name keep no layout.
void saveGridLayouts(QWidget* window, const QString& section) {
    // Each named grid writes its keys into the same IniFile object.
    IniFile ini = gridIni();
    for (DataGrid* grid : gridsOf(window))
        if (!grid->objectName().isEmpty()) grid->saveLayout(ini, section);
}

void restoreGridLayouts(QWidget* window, const QString& section) {
    const IniFile ini = gridIni();
    for (DataGrid* grid : gridsOf(window))
        if (!grid->objectName().isEmpty()) grid->restoreLayout(ini, section);
}

// Visible columns in display order. Each value is read by its dataset field index, so the
// operator's column moves need no remapping. A column without a field gets String type and null
// values. When the dataset has no fields yet, the sheet has no rows.
GridSheet gridSheet(const DataGrid& grid) {
    GridSheet sheet;
    const DataSet* ds = grid.dataSet();
    QList<int> fields;
    for (const GridColumn& c : grid.visibleColumns()) {
        const int column = grid.columnOfField(c.field);
        const int field = ds ? ds->fieldIndex(c.field) : -1;
        const FieldType type = field >= 0 ? ds->fields().at(field).type : FieldType::String;
        sheet.columns.push_back({c.title, c.width, c.align, type, c.format, grid.footerValue(column)});
        fields.push_back(field);
    }
    sheet.hasFooter = grid.hasFooter();
    const int rowCount = ds && ds->fieldCount() > 0 ? ds->rowCount() : 0;
    for (int row = 0; row < rowCount; ++row) {
        QList<QVariant> values;
        for (int field : fields)
            values.push_back(field >= 0 ? ds->value(row, field) : QVariant());
        sheet.rows.push_back(std::move(values));
    }
    return sheet;
}

} // namespace vs::client
