/*
 * Fills sort pickers from Goods_Sort, sends hand-typed units to the server and runs the sort list
 * panel. The panel loads Goods_Sort into its own DataSet shown in a one-column grid; adding,
 * editing and deleting change only that local set, although a delete first asks the server how
 * many goods use the sort. OK writes any cell still being edited, sends the whole non-blank list
 * with Update_Good_Sort and emits sortsSaved. The panel hides itself when the focus moves
 * elsewhere in its window.
 */
#include "goodssorts.h"

#include "goods/goodslogic.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QStringList firstColumn(DataSet& ds) {
    QStringList out;
    for (int row = 0; row < ds.rowCount(); ++row)
        out << ds.value(row, 0).toString();
    return out;
}

// Walks up the parent chain; a widget counts as inside itself.
bool isInside(const QWidget* widget, const QWidget* container) {
    for (; widget; widget = widget->parentWidget())
        if (widget == container) return true;
    return false;
}

} // namespace

void fillSortPicker(QComboBox* picker, const QStringList& sorts, bool withAllSorts) {
    // Read before clear(), which drops the current text.
    const QString chosen = picker->currentText();
    picker->clear();
    if (withAllSorts) picker->addItem(QString::fromUtf8(goods::kAllSorts));
    picker->addItems(sorts);
    const int keep = picker->findText(chosen);
    // When the old sort is gone, index 0 is "所有类别" if it was added, else the first sort.
    picker->setCurrentIndex(keep >= 0 ? keep : 0);
}

void fillSortPicker(QComboBox* picker, bool withAllSorts) {
    DataSet ds;
    Select_SQL(QStringLiteral("select G_Sort from Goods_Sort"), ds);
    fillSortPicker(picker, firstColumn(ds), withAllSorts);
}

void addGoodsUnit(const QString& unit) {
    guardedCall([&](TServerMethods1Client& s) { return s.AddGood_Unit(unit); });
}

SortListPanel::SortListPanel(QWidget* parent)
    : QFrame(parent), grid(new DataGrid(this)), addButton(new QPushButton(QStringLiteral("添加"), this)),
      editButton(new QPushButton(QStringLiteral("修改"), this)),
      deleteButton(new QPushButton(QStringLiteral("删除"), this)),
      okButton(new QPushButton(QStringLiteral("确定"), this)) {
    setObjectName(QStringLiteral("Panel_Splx"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    grid->setObjectName(QStringLiteral("DBGridEh_Splx"));
    grid->setTag(1);
    GridColumn sort;
    sort.field = QStringLiteral("G_Sort");
    sort.title = QStringLiteral("商品类别");
    sort.width = 180;
    grid->setColumns({sort});
    grid->applyStandardSetup();

    auto* buttons = new QHBoxLayout;
    // autoDefault is off so that pressing Enter while a cell is being edited does not click one of
    // these buttons when the panel sits in a dialog.
    for (QPushButton* b : {addButton, editButton, deleteButton, okButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(300, 260);
    // Starts hidden; open() shows it.
    hide();

    connect(addButton, &QPushButton::clicked, this, &SortListPanel::addSort);
    connect(editButton, &QPushButton::clicked, this, &SortListPanel::editSort);
    connect(deleteButton, &QPushButton::clicked, this, &SortListPanel::deleteSort);
    connect(okButton, &QPushButton::clicked, this, &SortListPanel::saveSorts);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

void SortListPanel::open() {
    Select_SQL(QString::fromLatin1(goods::kSortsSql), data_);
    grid->setDataSet(&data_);
    grid->reload();
    // Centred horizontally, 40 pixels from the top of the parent; without a parent it sits at x 0.
    move(parentWidget() ? (parentWidget()->width() - width()) / 2 : 0, 40);
    raise();
    show();
    grid->setFocus();
}

// Blank and whitespace-only rows, such as an added row left empty, are dropped; duplicates are
// kept.
QStringList SortListPanel::sorts() const {
    QStringList out;
    for (int row = 0; row < data_.rowCount(); ++row) {
        const QString sort = data_.value(row, u"G_Sort").toString().trimmed();
        if (!sort.isEmpty()) out << sort;
    }
    return out;
}

// The panel stays while the focus is inside it (or nowhere, as while a message is shown).
void SortListPanel::followFocus(QWidget* now) {
    // Focus moving to another window, such as a message box, or to nothing keeps the panel open;
    // only focus elsewhere in the same window hides it.
    if (isVisible() && now && now->window() == window() && !isInside(now, this)) hide();
}

void SortListPanel::addSort() {
    // Appends an empty row and opens its cell editor; if it stays blank, sorts() drops it on save.
    data_.append();
    grid->reload();
    grid->selectCurrentRecord();
    grid->setFocus();
    grid->edit(grid->currentIndex());
}

void SortListPanel::editSort() {
    if (data_.isEmpty()) return;
    grid->setFocus();
    grid->edit(grid->currentIndex());
}

void SortListPanel::deleteSort() {
    if (data_.isEmpty()) return;
    DataSet used;
    // Counts goods using the current row's sort; if the query fails, nothing is deleted.
    if (!Select_SQL(goods::sortUseCountSql(data_.field(u"G_Sort").asString()), used)) return;
    if (!used.isEmpty() && used.value(0, 0).toInt() > 0) {
        ui::MessageBox::notice(this, QStringLiteral("该商品类别已经有商品在使用，不能被删除！"));
        emit closeRequested();
        return;
    }
    // Removes the row locally only; the server sees the deletion when OK sends the list.
    data_.deleteCurrent();
    grid->reload();
}

void SortListPanel::commitPendingEdit() {
    QWidget* editor = QApplication::focusWidget();
    // Writes a cell still open in the grid's editor into data_, so that sorts() below reads what
    // was typed.
    if (editor && isInside(editor, grid->viewport()))
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
}

void SortListPanel::saveSorts() {
    commitPendingEdit();
    DataSet packet({{QStringLiteral("G_Sort"), FieldType::String, 50}});
    const QStringList list = sorts();
    for (const QString& sort : list) {
        packet.append();
        packet.field(u"G_Sort").setValue(sort);
    }
    const RemoteVariant variant(packet);
    // If the call itself fails, the panel stays open; iRet non-zero is the server's refusal, which
    // also keeps it open.
    if (!guardedCall([&](TServerMethods1Client& s) { return s.Update_Good_Sort(Result_Str, variant); }))
        return;
    if (iRet != 0) {
        showServerRefusal();
        return;
    }
    hide();
    emit sortsSaved(list);
}

} // namespace vs::client
