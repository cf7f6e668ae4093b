/*
 * Shared entry screen for purchases and returns. Typing or choosing a sort reruns goodsQuery into
 * goods_, shown in the upper grid. Picking a goods opens TFjhsl, and an accepted line is appended
 * to lines_, which the lower grid shows. Change and delete work on the current line of lines_.
 * Save sends the whole lines_ packet in one server call chosen by the kind and closes once the
 * server answers with iRet 0. The kind also sets the captions, the object name, the stock column
 * and the new-goods button.
 */
#include "goods/stockentry.h"

#include "goods/goodseditor.h"
#include "goods/purchaseline.h"
#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/rightcheck.h"
#include "shell/rights.h"
#include "shell/systemparams.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace purchase;
using ui::isEnter;
using ui::plainButton;

// lines_ starts as the empty packet from emptyLines(), and buildLinesBox binds Grid_Lines to it.
// kind_ is set here before the body, because buildGoodsBox reads it.
TStockEntry::TStockEntry(Kind kind, QWidget* parent)
    : QDialog(parent), ComboBox_Sort(new QComboBox(this)), Edit_Search(new QLineEdit(this)),
      Grid_Goods(new DataGrid(this)),
      Button_Add(plainButton(kind == Kind::Purchase ? QStringLiteral("添加进货") : QStringLiteral("添加退货"),
                             this)),
      Grid_Lines(new DataGrid(this)), Button_Change(plainButton(QStringLiteral("修改"), this)),
      Button_Delete(plainButton(QStringLiteral("删除"), this)),
      Button_Save(plainButton(QStringLiteral("保存"), this)),
      Button_Close(plainButton(QStringLiteral("退出"), this)), kind_(kind), lines_(emptyLines()) {
    const bool purchase = kind == Kind::Purchase;
    // Purchase and return keep separate saved grid layouts, because the object name is the key
    // passed to restoreGridLayouts and saveGridLayouts.
    setObjectName(purchase ? QStringLiteral("Fjh") : QStringLiteral("Fth"));
    setWindowTitle(purchase ? QStringLiteral("商品进货") : QStringLiteral("商品退货"));
    resize(1000, 680);
    // Only the purchase screen gets Button_NewGoods. On a return it stays nullptr, which is why
    // its layout and connect are guarded.
    if (purchase) Button_NewGoods = plainButton(QStringLiteral("新商品"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildGoodsBox(), 1);
    layout->addWidget(buildLinesBox(), 1);

    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    // The first search runs with empty text and the first sort item, so it lists every goods that
    // goodsQuery allows.
    searchGoods();
    Edit_Search->setFocus();
}

QGroupBox* TStockEntry::buildGoodsBox() {
    auto* box = new QGroupBox(QStringLiteral("商品基本信息"), this);
    // kAllSorts is item 0 and selected, so goodsQuery adds no sort condition until another sort is
    // chosen.
    ComboBox_Sort->addItem(kAllSorts);
    Load_Splx(ComboBox_Sort);
    ComboBox_Sort->setCurrentIndex(0);
    if (kind_ == Kind::Return)
        Edit_Search->setPlaceholderText(QStringLiteral("可以输入商品编号、名称或简码查询"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择商品类别："), box));
    row->addWidget(ComboBox_Sort);
    row->addWidget(new QLabel(QStringLiteral("输入商品编号："), box));
    row->addWidget(Edit_Search, 1);
    row->addWidget(Button_Add);
    if (Button_NewGoods) row->addWidget(Button_NewGoods);

    Grid_Goods->setObjectName(QStringLiteral("DBGridEh1"));
    QList<GridColumn> columns = {
        recordCountCaption(QStringLiteral("G_id"), QStringLiteral("商品编号"), 100),
        {QStringLiteral("G_Name"), QStringLiteral("商品名称"), 200, true, {}, {}, FooterKind::Count},
        {QStringLiteral("G_Unit"), QStringLiteral("单位"), 60},
        {QStringLiteral("P_Price"), QStringLiteral("进价"), 80, true, {}, kMoneyFormat},
    };
    // Only the return screen shows stock, with a sum footer. It sits before the 备注 column, which
    // always comes last.
    if (kind_ == Kind::Return)
        columns << GridColumn{QStringLiteral("S_Amount"),
                              QStringLiteral("库存数量"),
                              90,
                              true,
                              {},
                              QStringLiteral("0.000"),
                              FooterKind::Sum};
    columns << GridColumn{QStringLiteral("G_Bz"), QStringLiteral("备注"), 200};
    Grid_Goods->setColumns(columns);
    Grid_Goods->setTag(0);

    auto* v = new QVBoxLayout(box);
    v->addLayout(row);
    v->addWidget(Grid_Goods, 1);

    // Every change of the search text reruns the query.
    connect(Edit_Search, &QLineEdit::textChanged, this, &TStockEntry::searchGoods);
    connect(ComboBox_Sort, &QComboBox::currentIndexChanged, this, [this] {
        searchGoods();
        Edit_Search->setFocus();
    });
    connect(Button_Add, &QPushButton::clicked, this, &TStockEntry::addCurrentGoods);
    connect(Grid_Goods, &QAbstractItemView::doubleClicked, this, &TStockEntry::addCurrentGoods);
    if (Button_NewGoods) connect(Button_NewGoods, &QPushButton::clicked, this, &TStockEntry::newGoods);
    // The filters give Up/Down/Enter handling in the search box, Enter-to-add in the goods grid,
    // and Enter-to-search-box in the sort combo.
    Edit_Search->installEventFilter(this);
    Grid_Goods->installEventFilter(this);
    ComboBox_Sort->installEventFilter(this);
    return box;
}

QGroupBox* TStockEntry::buildLinesBox() {
    auto* box = new QGroupBox(QStringLiteral("已经选择的商品"), this);
    Grid_Lines->setObjectName(QStringLiteral("DBGridEh2"));
    Grid_Lines->setColumns({
        recordCountCaption(QStringLiteral("G_id"), QStringLiteral("商品编号"), 100),
        {QStringLiteral("G_name"), QStringLiteral("商品名称"), 200, true, {}, {}, FooterKind::Count},
        {QStringLiteral("Price"), QStringLiteral("进价"), 80, true, {}, kMoneyFormat},
        {QStringLiteral("Amount"),
         QStringLiteral("数量"),
         90,
         true,
         {},
         QStringLiteral("0.000"),
         FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 100, true, {}, kMoneyFormat, FooterKind::Sum},
    });
    Grid_Lines->setTag(0);
    Grid_Lines->setDataSet(&lines_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button_Change, Button_Delete, Button_Save, Button_Close})
        buttons->addWidget(b);

    auto* v = new QVBoxLayout(box);
    v->addWidget(Grid_Lines, 1);
    v->addLayout(buttons);

    connect(Button_Change, &QPushButton::clicked, this, &TStockEntry::changeCurrentLine);
    connect(Grid_Lines, &QAbstractItemView::doubleClicked, this, &TStockEntry::changeCurrentLine);
    connect(Button_Delete, &QPushButton::clicked, this, &TStockEntry::deleteCurrentLine);
    connect(Button_Save, &QPushButton::clicked, this, &TStockEntry::save);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

void TStockEntry::searchGoods() {
    // When Select_SQL fails, the grid is neither rebound nor reloaded.
    if (!Select_SQL(goodsQuery(ComboBox_Sort->currentText(), Edit_Search->text()), goods_)) return;
    Grid_Goods->setDataSet(&goods_);
    Grid_Goods->reload();
}

// The line is updated only on Accepted. dialog.line() parses the same texts that confirm() had
// already parsed before accepting.
bool TStockEntry::runLineDialog(LineEntry& line) {
    TFjhsl dialog(kind_, line, this);
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return false;
    line = dialog.line();
    return true;
}

// An empty list or no current row does nothing. The quantity always starts at 1 (1000
// thousandths).
void TStockEntry::addCurrentGoods() {
    const int row = goods_.recNo();
    if (goods_.isEmpty() || row < 0) return;
    LineEntry line;
    line.code = goods_.value(row, u"G_id").toString();
    line.name = goods_.value(row, u"G_Name").toString();
    line.unit = goods_.value(row, u"G_Unit").toString();
    line.stock = goods_.value(row, u"S_Amount").toDouble();
    // P_Price is coerced to Currency so that the dialog starts from an exact money value.
    line.price = DataSet::coerce(goods_.value(row, u"P_Price"), FieldType::Currency).value<Currency>();
    line.thousandths = 1000;
    if (!runLineDialog(line)) return;
    // No duplicate check is made, so adding the same goods twice gives two lines. Czy is passed as
    // the operator name and Chain_Name as the branch.
    appendLine(lines_, line, Czy, Chain_Name);
    Grid_Lines->reload();
}

void TStockEntry::changeCurrentLine() {
    if (lines_.isEmpty()) return;
    // The isEmpty guard keeps currentLine from throwing in the usual case. currentLine still
    // throws std::logic_error when no row is current.
    LineEntry line = currentLine(lines_);
    if (!runLineDialog(line)) return;
    changeLine(lines_, line.price, line.thousandths);
    Grid_Lines->reload();
}

void TStockEntry::deleteCurrentLine() {
    if (lines_.isEmpty()) return;
    if (!ui::MessageBox::question(this, QStringLiteral("是否要删除该记录?"))) return;
    lines_.deleteCurrent();
    Grid_Lines->reload();
}

// MinusStock is copied before the call so that the lambda captures a fixed value. Only the return
// method receives it. Both methods get Result_Str and the whole lines packet.
bool TStockEntry::sendLines() {
    const RemoteVariant packet(lines_);
    const bool purchase = kind_ == Kind::Purchase;
    const bool minusStock = MinusStock;
    return guardedCall([&](TServerMethods1Client& s) {
        return purchase ? s.Update_Good_Cgjh(Result_Str, packet)
                        : s.Update_Good_Cgth(Result_Str, packet, minusStock);
    });
}

void TStockEntry::save() {
    // An empty packet is refused before any server call, and focus goes back to the search box.
    if (auto refusal = saveRefusal(lines_)) {
        ui::MessageBox::notice(this, *refusal);
        Edit_Search->setFocus();
        return;
    }
    if (!sendLines()) return;
    // The server answered but did not accept. showServerRefusal reports it, and the screen stays
    // open with the lines intact so that they can be saved again.
    if (iRet != 0) {
        showServerRefusal();
        return;
    }
    ui::MessageBox::notice(this, QStringLiteral("保存成功"));
    // accept() runs done(), which saves the grid layouts.
    accept();
}

void TStockEntry::newGoods() {
    // Without the right, nothing opens.
    if (!checkRight(RightArea::Goods, 1, this)) return;
    // The goods list is not reloaded: typing in the search box finds the new goods.
    TFsp editor(this);
    editor.startAdding();
    ui::Modal::exec(editor);
}

// Up/Down move the goods cursor while the focus stays in the search box. They are consumed even
// when the list is empty.
bool TStockEntry::searchBoxKey(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (goods_.isEmpty()) return true;
        key == Qt::Key_Up ? goods_.prior() : goods_.next();
        // Stepping past either end leaves eof or bof set, so the cursor is pulled back to the last
        // or first row.
        if (goods_.eof()) goods_.last();
        if (goods_.bof()) goods_.first();
        Grid_Goods->selectCurrentRecord();
        return true;
    }
    if (!isEnter(key)) return false;
    // Enter adds directly when exactly one goods matches and moves to the grid when several match.
    // With no match the key is still consumed.
    if (goods_.rowCount() == 1)
        addCurrentGoods();
    else if (!goods_.isEmpty())
        Grid_Goods->setFocus();
    return true;
}

bool TStockEntry::eventFilter(QObject* watched, QEvent* event) {
    // Non-key events are never handled here.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == Edit_Search) return searchBoxKey(key) || QDialog::eventFilter(watched, event);
    if (watched == Grid_Goods && isEnter(key)) {
        addCurrentGoods();
        return true;
    }
    if (watched == ComboBox_Sort && isEnter(key)) {
        Edit_Search->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Saves the layouts on every way the screen closes.
void TStockEntry::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

} // namespace vs::client
