/*
 * Edits the price, rate and quantity of one ordinary sale line. The line's values as it was opened
 * stay on fixed labels for reference, while three unsigned edits take the new values. Any text
 * change in those edits redraws the total from the discounted unit price times the quantity. Enter
 * moves from price to rate to quantity and then confirms. confirm checks the rate range and, when
 * stock checking was asked for, queries the goods' stock before accept() closes the dialog,
 * leaving the entered values for price(), rate() and quantity().
 */
#include "checkout/salelineedit.h"

#include "checkout/settleparts.h"
#include "common/pricing.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace settle;

namespace {

// Prices and rates of a line cannot be negative.
MoneyEdit* unsignedMoney(Currency value, QWidget* parent) {
    // The sign is switched off before the value is set, so the edit never accepts a minus sign.
    auto* edit = new MoneyEdit(parent);
    edit->setSignAllowed(false);
    edit->setValue(value);
    return edit;
}

} // namespace

// The labels show price and rate with two decimals and the quantity with none; goodsId_ is kept
// for the stock query in confirm.
TF_C_Modify::TF_C_Modify(const sale::Line& line, bool checkStock, QWidget* parent)
    : QDialog(parent), Label_Code(new QLabel(line.G_id, this)), Label_Name(new QLabel(line.g_name, this)),
      Label_Unit(new QLabel(line.G_Unit, this)),
      Label_Price(new QLabel(line.Price.toString(2) + u'元', this)),
      Label_Rate(new QLabel(line.Rebate.toString(2) + u'折', this)),
      Label_Quantity(new QLabel(QString::number(line.Amount, 'f', 0), this)),
      Edit_Price(unsignedMoney(line.Price, this)), Edit_Rate(unsignedMoney(line.Rebate, this)),
      Edit_Quantity(new QuantityEdit(this)), Label_Total(new QLabel(QStringLiteral("0.00元"), this)),
      Button_OK(plainButton(QStringLiteral("确定"), this)),
      Button_Cancel(plainButton(QStringLiteral("取消"), this)), goodsId_(line.G_id), checkStock_(checkStock) {
    setObjectName(QStringLiteral("F_C_Modify"));
    setWindowTitle(QStringLiteral("修改消费商品"));
    Edit_Quantity->setSignAllowed(false);
    // The quantity edit is unsigned like the money edits.
    Edit_Quantity->setValue(line.Amount);
    Label_Total->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #c0392b;"));

    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* infoForm = new QGridLayout(info);
    const QList<std::pair<QString, QLabel*>> infoRows = {
        {QStringLiteral("商品编号："), Label_Code}, {QStringLiteral("商品名称："), Label_Name},
        {QStringLiteral("单位："), Label_Unit},     {QStringLiteral("单    价："), Label_Price},
        {QStringLiteral("折 扣 率："), Label_Rate}, {QStringLiteral("数量："), Label_Quantity},
    };
    // Six caption and label pairs are laid out two per row: entry i goes to row i/2, with its
    // caption in column 0 or 2 and its label beside it. For example, i=3 (单价) lands in row 1,
    // columns 2 and 3.
    for (int i = 0; i < infoRows.size(); ++i) {
        infoForm->addWidget(new QLabel(infoRows[i].first, info), i / 2, (i % 2) * 2);
        infoForm->addWidget(infoRows[i].second, i / 2, (i % 2) * 2 + 1);
    }

    auto* edits = new QGroupBox(QStringLiteral("修改内容"), this);
    auto* editForm = new QFormLayout(edits);
    editForm->addRow(QStringLiteral("单    价："), Edit_Price);
    editForm->addRow(QStringLiteral("折 扣 率："), Edit_Rate);
    editForm->addRow(QStringLiteral("数    量："), Edit_Quantity);
    editForm->addRow(QStringLiteral("总 金 额："), Label_Total);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(edits);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Cancel}));
    resize(440, 340);

    // Each edit refreshes the total on every text change and is watched by eventFilter for Enter.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit_Price, Edit_Rate, Edit_Quantity}) {
        connect(e, &QLineEdit::textChanged, this, &TF_C_Modify::showTotal);
        e->installEventFilter(this);
    }
    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Modify::confirm);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called once here because the edits were filled by setValue before these connections existed,
    // so those changes did not reach showTotal.
    showTotal();
    focusAll(Edit_Price);
}

Currency TF_C_Modify::price() const {
    return Edit_Price->value();
}

Currency TF_C_Modify::rate() const {
    return Edit_Rate->value();
}

double TF_C_Modify::quantity() const {
    // The quantity is parsed from the text; text that does not parse gives 0, which makes the
    // total 0.00元.
    return Edit_Quantity->text().toDouble();
}

void TF_C_Modify::showTotal() {
    // This uses the same discounted price rule as the line itself, shown with two decimals.
    Label_Total->setText(pricing::discounted(price(), rate()).times(quantity()).toString(2) + u'元');
}

void TF_C_Modify::refuse(const QString& message, QLineEdit* focus) {
    ui::MessageBox::notice(this, message);
    focusAll(focus);
}

void TF_C_Modify::confirm() {
    // The rate is a fraction from 0 to 1 inclusive, so both 0 and 1 pass.
    if (rate() < Currency() || rate() > Currency::fromYuan(1)) {
        refuse(QStringLiteral("请输入正确的折扣率"), Edit_Rate);
        return;
    }
    if (checkStock_) {
        DataSet stock;
        // When the query fails, confirm returns without accepting and the dialog stays open.
        if (!Select_SQL(sale::stockSql(goodsId_), stock)) return;
        // No goods row lets any quantity through. Only a quantity strictly above S_Amount is
        // refused, so a quantity equal to the stock passes.
        if (!stock.isEmpty() && quantity() > stock.field(u"S_Amount").asFloat()) {
            refuse(QStringLiteral("销售数量大于库存量，不能销售！"), Edit_Quantity);
            return;
        }
    }
    accept();
}

bool TF_C_Modify::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops Enter from going on to the edit or the dialog, so it only moves focus
    // or confirms.
    if (ui::isEnterPress(event)) {
        if (watched == Edit_Price) {
            focusAll(Edit_Rate);
            return true;
        }
        if (watched == Edit_Rate) {
            focusAll(Edit_Quantity);
            return true;
        }
        if (watched == Edit_Quantity) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vs::client
