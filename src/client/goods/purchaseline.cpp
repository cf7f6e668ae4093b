/*
 * A modal dialog that takes the price and quantity of one purchase or return line and shows the
 * goods' earlier stock changes from historyQuery underneath. The caller seeds it with a LineEntry,
 * and confirm() checks the typed numbers before accepting. After an Accepted result the caller
 * reads line(). Enter moves from price to quantity and then confirms, through the event filter.
 * Grid layouts are restored under the object name "Fjhsl" when the dialog is built and saved again
 * in done().
 */
#include "goods/purchaseline.h"

#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace purchase;
using ui::plainButton;

// The stock label always shows three decimals, so a stock of 12.5 reads "12.500". The price field
// starts at the seeded price, and the captions follow the kind.
TFjhsl::TFjhsl(Kind kind, const LineEntry& line, QWidget* parent)
    : QDialog(parent), Label_Code(new QLabel(line.code, this)), Label_Name(new QLabel(line.name, this)),
      Label_Unit(new QLabel(line.unit, this)),
      Label_Stock(new QLabel(QString::number(line.stock, 'f', 3), this)),
      Label_Price(new QLabel(priceCaption(kind), this)),
      Label_Amount(new QLabel(quantityCaption(kind), this)), Edit_Price(new MoneyEdit(line.price, this)),
      Edit_Amount(new QuantityEdit(this)), Box_History(new QGroupBox(historyTitle(line.name), this)),
      Grid_History(new DataGrid(Box_History)), Button_OK(plainButton(QStringLiteral("确定"), this)),
      Button_Cancel(plainButton(QStringLiteral("退出"), this)), line_(line) {
    setObjectName(QStringLiteral("Fjhsl"));
    setWindowTitle(QStringLiteral("输入价格及数量"));
    resize(560, 460);
    // The quantity field starts from the seeded thousandths, so the default 1000 shows as "1.000".
    Edit_Amount->setText(quantityText(line.thousandths));

    auto* form = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> rows = {
        {QStringLiteral("商品编号："), Label_Code},
        {QStringLiteral("商品名称："), Label_Name},
        {QStringLiteral("单位："), Label_Unit},
        {QStringLiteral("库存数量："), Label_Stock},
    };
    // The four label/value pairs fill two grid rows, two pairs per row. For i=3 the pair goes to
    // row 3/2=1, with the label in column 2 and the value in column 3. Price and quantity then
    // take row 2.
    for (int i = 0; i < rows.size(); ++i) {
        form->addWidget(new QLabel(rows[i].first, this), i / 2, (i % 2) * 2);
        form->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    form->addWidget(Label_Price, 2, 0);
    form->addWidget(Edit_Price, 2, 1);
    form->addWidget(Label_Amount, 2, 2);
    form->addWidget(Edit_Amount, 2, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    buildHistory();
    layout->addWidget(Box_History, 1);

    // Both edits are filtered, so that Enter walks from price to quantity and then to confirm()
    // instead of reaching the dialog.
    Edit_Price->installEventFilter(this);
    Edit_Amount->installEventFilter(this);
    connect(Button_OK, &QPushButton::clicked, this, &TFjhsl::confirm);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a history row confirms the typed values. It does not copy the row's price
    // into the line.
    connect(Grid_History, &QAbstractItemView::doubleClicked, this, &TFjhsl::confirm);

    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    Edit_Price->setFocus();
    Edit_Price->selectAll();
}

void TFjhsl::buildHistory() {
    Grid_History->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_History->setColumns({
        {QStringLiteral("Date_Time"), QStringLiteral("进货日期"), 140},
        {QStringLiteral("Price"), QStringLiteral("单价"), 80, true, {}, kMoneyFormat},
        {QStringLiteral("Amount_IN"), QStringLiteral("数量"), 80, true, {}, QStringLiteral("0.000")},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 90, true, {}, kMoneyFormat},
    });
    Grid_History->setTag(0);
    auto* box = new QVBoxLayout(Box_History);
    box->addWidget(Grid_History);
    // When the query fails, the grid gets no data set but is still reloaded.
    if (Select_SQL(historyQuery(line_.code), history_)) Grid_History->setDataSet(&history_);
    Grid_History->reload();
}

// Keeps code, name, unit and stock from the seeded line and replaces only price and quantity.
// Either parse can throw std::invalid_argument, so this should be read only after confirm() has
// accepted the same texts.
LineEntry TFjhsl::line() const {
    LineEntry l = line_;
    l.price = parsePrice(Edit_Price->text());
    l.thousandths = parseQuantity(Edit_Amount->text());
    return l;
}

// The try covers parsing inside line(). A parse error shows its message and leaves the focus where
// it is. A zero quantity shows the refusal and sends the operator back to the quantity field.
void TFjhsl::confirm() {
    try {
        if (auto refusal = lineRefusal(line().thousandths)) {
            ui::MessageBox::notice(this, *refusal);
            Edit_Amount->setFocus();
            Edit_Amount->selectAll();
            return;
        }
    } catch (const std::invalid_argument& e) {
        ui::MessageBox::notice(this, QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

// Returning true consumes the Enter key. Every other key and every other widget goes to the base
// filter.
bool TFjhsl::eventFilter(QObject* watched, QEvent* event) {
    if (ui::isEnterPress(event)) {
        if (watched == Edit_Price) {
            Edit_Amount->setFocus();
            Edit_Amount->selectAll();
            return true;
        }
        if (watched == Edit_Amount) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs for accept, reject and window close alike, so the grid layout is saved whichever way the
// dialog ends.
void TFjhsl::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

} // namespace vs::client
