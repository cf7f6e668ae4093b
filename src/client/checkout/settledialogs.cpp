/*
 * Holds the modal settlement dialogs of the sale: cash with received and change, points, the line
 * editor, and combined payment. Each dialog only collects input, shows derived values and decides
 * accept or reject. The arithmetic and every refusal come from the sale logic functions, so the
 * dialogs keep no totals of their own. A caller opens a dialog, checks for Accepted, then reads
 * the values through its accessors, such as received() or parts().
 */
#include "settledialogs.h"

#include "common/pricing.h"
#include "shell/fields/numberedits.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using sale::UnionField;

namespace {

using ui::isEnter;

// The settlement buttons are large enough to hit on a touch screen.
QPushButton* plainButton(const QString& text, QWidget* parent) {
    return ui::plainButton(text, parent, QSize(96, 34));
}

// Always shows two decimals, whatever the amount field's decimal setting is, so 12.5 is shown as
// "￥12.50".
QString yuanSign(Currency amount) {
    return QStringLiteral("￥") + amount.toString(2);
}

// The amount due, large, as every settlement dialog shows it.
QLabel* amountLabel(Currency amount, QWidget* parent) {
    // Every dialog gives its label this same object name, which is the name the sale dialog's own
    // amount label uses.
    auto* label = new QLabel(yuanSign(amount), parent);
    label->setObjectName(QStringLiteral("Label_Amount"));
    label->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold; color: #c0392b;"));
    return label;
}

// The font is scaled from the widget's own size, 1.3 times larger, rather than set to a fixed
// point size.
MoneyEdit* moneyEdit(QWidget* parent) {
    auto* edit = new MoneyEdit(parent);
    edit->setMinimumHeight(32);
    QFont f = edit->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    edit->setFont(f);
    return edit;
}

// Prices and rates of a line cannot be negative.
MoneyEdit* unsignedMoney(Currency value, QWidget* parent) {
    auto* edit = new MoneyEdit(parent);
    edit->setSignAllowed(false);
    edit->setValue(value);
    return edit;
}

// Focus and then select, so the next keystroke replaces the whole value instead of adding to it;
// used on opening and after each refusal.
void focusAll(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

} // namespace

// ---- TF_C_Charge ---------------------------------------------------------------------------

TF_C_Charge::TF_C_Charge(Currency amount, QWidget* parent)
    : QDialog(parent), Label_Amount(amountLabel(amount, this)), Edit_Received(moneyEdit(this)),
      Edit_Change(moneyEdit(this)), Button_OK(plainButton(QStringLiteral("确定"), this)),
      Button_Exit(plainButton(QStringLiteral("退出"), this)), amount_(amount) {
    // The received field starts at the amount due, so pressing Enter at once pays the exact sum
    // with 0 change.
    setObjectName(QStringLiteral("F_C_Charge"));
    setWindowTitle(QStringLiteral("现金消费"));
    Edit_Change->setReadOnly(true);
    Edit_Received->setValue(amount);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("消费金额："), Label_Amount);
    form->addRow(QStringLiteral("收费金额："), Edit_Received);
    form->addRow(QStringLiteral("找零金额："), Edit_Change);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Exit}));
    resize(380, 220);

    // The prefilled value was set before this connection existed and so raised no update; this is
    // why showChange is called by hand below.
    connect(Edit_Received, &QLineEdit::textChanged, this, &TF_C_Charge::showChange);
    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Charge::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Lets Enter in the received field confirm without using the button.
    Edit_Received->installEventFilter(this);
    showChange();
    focusAll(Edit_Received);
}

Currency TF_C_Charge::received() const {
    return Edit_Received->value();
}

// Worked out again on each call from the amount and the field, so it can never disagree with what
// was typed.
Currency TF_C_Charge::change() const {
    return sale::cashChange(amount_, received());
}

void TF_C_Charge::showChange() {
    Edit_Change->setValue(change());
}

// On refusal the dialog stays open and the received value is selected again for a new entry.
void TF_C_Charge::confirm() {
    if (auto refusal = sale::cashRefusal(amount_, received())) {
        ui::MessageBox::notice(this, *refusal);
        focusAll(Edit_Received);
        return;
    }
    accept();
}

bool TF_C_Charge::eventFilter(QObject* watched, QEvent* event) {
    // The Enter press is consumed so it is not handled a second time by the dialog; every other
    // event goes to the base filter.
    if (watched == Edit_Received && ui::isEnterPress(event)) {
        confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- TF_C_Integral -------------------------------------------------------------------------

TF_C_Integral::TF_C_Integral(Currency amount, int memberPoints, int pointsPerYuan, bool saleMode,
                             QWidget* parent)
    : QDialog(parent), Label_Amount(amountLabel(amount, this)),
      Label_Needed(new QLabel(QString::number(points::pointsNeeded(amount, pointsPerYuan)) + u'分', this)),
      Label_Points(new QLabel(QString::number(memberPoints) + u'分', this)),
      Label_Note(new QLabel(
          QStringLiteral("说明：") + QString::number(pointsPerYuan) + QStringLiteral("积分等价于1元"), this)),
      Button_OK(plainButton(QStringLiteral("确定"), this)),
      Button_Exit(plainButton(QStringLiteral("退出"), this)),
      needed_(points::pointsNeeded(amount, pointsPerYuan)), memberPoints_(memberPoints), saleMode_(saleMode) {
    // The points needed are computed once by pointsNeeded and used for both the label and the
    // check in confirm; the dialog has nothing to edit.
    setObjectName(QStringLiteral("F_C_Integral"));
    setWindowTitle(QStringLiteral("积分消费"));
    Label_Note->setStyleSheet(QStringLiteral("color: #5d6d7e;"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("消费金额："), Label_Amount);
    form->addRow(QStringLiteral("所需积分："), Label_Needed);
    form->addRow(QStringLiteral("卡内积分："), Label_Points);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Label_Note);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Exit}));
    resize(380, 220);

    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Integral::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    Button_OK->setFocus();
}

// In return mode no shortage check applies and confirm always accepts.
void TF_C_Integral::confirm() {
    if (saleMode_ && needed_ > memberPoints_) {
        // Closing with cancel keeps the sale dialog as it was.
        ui::MessageBox::notice(this, QStringLiteral("会员剩余积分不够本次消费，请选择其它结帐方式"));
        reject();
        return;
    }
    accept();
}

// ---- TF_C_Modify ---------------------------------------------------------------------------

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
    // The info group shows the line as it was; the edits start from those values and only the
    // edits are read back by price(), rate() and quantity().
    setObjectName(QStringLiteral("F_C_Modify"));
    setWindowTitle(QStringLiteral("修改消费商品"));
    Edit_Quantity->setSignAllowed(false);
    Edit_Quantity->setValue(line.Amount);
    Label_Total->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #c0392b;"));

    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* infoForm = new QGridLayout(info);
    const QList<std::pair<QString, QLabel*>> infoRows = {
        {QStringLiteral("商品编号："), Label_Code}, {QStringLiteral("商品名称："), Label_Name},
        {QStringLiteral("单位："), Label_Unit},     {QStringLiteral("单    价："), Label_Price},
        {QStringLiteral("折 扣 率："), Label_Rate}, {QStringLiteral("数量："), Label_Quantity},
    };
    // Two label/value pairs per grid row: entry i goes to row i/2 and columns (i%2)*2 and the one
    // after, so 单价 (i=3) lands in row 1, columns 2 and 3.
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

    // All three edits refresh the total as text changes and share one Enter chain: price, then
    // rate, then quantity, then confirm.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit_Price, Edit_Rate, Edit_Quantity}) {
        connect(e, &QLineEdit::textChanged, this, &TF_C_Modify::showTotal);
        e->installEventFilter(this);
    }
    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Modify::confirm);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The edits were filled before these connections, so the first total has to be drawn by hand.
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
    return Edit_Quantity->text().toDouble();
}

void TF_C_Modify::showTotal() {
    // The total uses the same discounted unit price the line will charge, times the quantity,
    // shown with two decimals.
    Label_Total->setText(pricing::discounted(price(), rate()).times(quantity()).toString(2) + u'元');
}

void TF_C_Modify::refuse(const QString& message, QLineEdit* focus) {
    ui::MessageBox::notice(this, message);
    focusAll(focus);
}

void TF_C_Modify::confirm() {
    // Rates outside 0 to 1 yuan are refused; for example 0.85 passes and 1.2 is refused, with
    // focus returned to the rate.
    if (rate() < Currency() || rate() > Currency::fromYuan(1)) {
        refuse(QStringLiteral("请输入正确的折扣率"), Edit_Rate);
        return;
    }
    // Stock is checked only when the caller asks for it. If the query fails, the dialog stays open
    // without a message of its own. If it finds no row, the quantity is not limited.
    if (checkStock_) {
        DataSet stock;
        if (!Select_SQL(sale::stockSql(goodsId_), stock)) return;
        if (!stock.isEmpty() && quantity() > stock.field(u"S_Amount").asFloat()) {
            refuse(QStringLiteral("销售数量大于库存量，不能销售！"), Edit_Quantity);
            return;
        }
    }
    accept();
}

// Enter is consumed in each of the three edits so it moves focus instead of triggering a button.
bool TF_C_Modify::eventFilter(QObject* watched, QEvent* event) {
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

// ---- TF_C_Union ----------------------------------------------------------------------------

namespace {

// Each entry ties a payment field to its caption and its function key.
struct UnionCaption {
    UnionField field;
    const char* caption;
    Qt::Key key;
};
// The entries must stay in UnionField order, because a field's enum value is its index in fields_
// and moveFrom turns an index back into a UnionField.
constexpr std::array<UnionCaption, 8> kUnionFields{{
    {UnionField::StoredValue, "储值卡结帐(F2)：", Qt::Key_F2},
    {UnionField::Cash, "现金  结帐(F3)：", Qt::Key_F3},
    {UnionField::BankCard, "信用卡结帐(F4)：", Qt::Key_F4},
    {UnionField::Points, "积分  结帐(F5)：", Qt::Key_F5},
    {UnionField::Voucher, "代金券结帐(F6)：", Qt::Key_F6},
    {UnionField::Alipay, "支付宝结帐(F7)：", Qt::Key_F7},
    {UnionField::WeChat, "微信  结帐(F8)：", Qt::Key_F8},
    {UnionField::Other, "其它  结帐(F9)：", Qt::Key_F9},
}};

} // namespace

TF_C_Union::TF_C_Union(const Setup& setup, QWidget* parent)
    : QDialog(parent), Label_Amount(amountLabel(setup.amount, this)), Label_Note(new QLabel(this)),
      Button_OK(plainButton(QStringLiteral("确定(=)"), this)),
      Button_Exit(plainButton(QStringLiteral("退出(Esc)"), this)), setup_(setup) {
    setObjectName(QStringLiteral("F_C_Union"));
    setWindowTitle(QStringLiteral("联合结帐"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("消费  金额："), Label_Amount);
    for (const auto& f : kUnionFields) {
        MoneyEdit* edit = moneyEdit(this);
        edit->setValue(Currency());
        edit->installEventFilter(this);
        // Every field starts at 0, so a field that stays disabled adds 0 to the parts.
        fields_[size_t(f.field)] = edit;
        form->addRow(QString::fromUtf8(f.caption), edit);
    }
    field(UnionField::StoredValue)->setEnabled(setup.storedValueEnabled);
    field(UnionField::Points)->setEnabled(setup.pointsEnabled);
    // Online payment is not taken at this counter yet.
    field(UnionField::Alipay)->setEnabled(false);
    field(UnionField::WeChat)->setEnabled(false);
    Label_Note->setStyleSheet(QStringLiteral("color: #1f618d; font-weight: bold;"));
    Label_Note->setMinimumHeight(24);
    Label_Note->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Label_Note);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Exit}));
    resize(420, 470);

    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Union::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Opens on stored value when the card can pay by it, otherwise on cash.
    focusField(setup.storedValueEnabled ? UnionField::StoredValue : UnionField::Cash);
}

// Reads all eight fields, disabled ones included; those are still 0 from the constructor.
sale::UnionParts TF_C_Union::parts() const {
    sale::UnionParts p;
    p.storedValue = field(UnionField::StoredValue)->value();
    p.cash = field(UnionField::Cash)->value();
    p.bankCard = field(UnionField::BankCard)->value();
    p.points = field(UnionField::Points)->value();
    p.voucher = field(UnionField::Voucher)->value();
    p.alipay = field(UnionField::Alipay)->value();
    p.wechat = field(UnionField::WeChat)->value();
    p.other = field(UnionField::Other)->value();
    return p;
}

void TF_C_Union::focusField(UnionField f) {
    focusAll(field(f));
    showNoteFor(field(f));
}

// unionRefusal runs its checks in order and reports the first that fails; when it names a field,
// that field is selected and its note shown.
void TF_C_Union::confirm() {
    const auto refusal =
        sale::unionRefusal(setup_.amount, parts(), setup_.balance, setup_.memberPoints, setup_.pointsPerYuan);
    if (refusal) {
        ui::MessageBox::notice(this, refusal->message);
        if (refusal->focus) focusField(*refusal->focus);
        return;
    }
    accept();
}

// Only the stored value, points and cash fields have a note; any other field hides the label. The
// cash note is worked out from the parts at the moment the field gains focus and does not change
// while cash is typed.
void TF_C_Union::showNoteFor(QLineEdit* edit) {
    QString note;
    if (edit == field(UnionField::StoredValue))
        note = QStringLiteral("说明：卡内余额") + setup_.balance.toString(2) + u'元';
    else if (edit == field(UnionField::Points))
        note = QStringLiteral("说明：") + QString::number(setup_.pointsPerYuan) +
               QStringLiteral("积分等价于1元；可用积分") + QString::number(setup_.memberPoints) + u'分';
    else if (edit == field(UnionField::Cash))
        note = sale::unionCashNote(setup_.amount, parts());
    Label_Note->setText(note);
    Label_Note->setVisible(!note.isEmpty());
}

// Walks from the edit's index in the given direction and skips disabled fields. From Voucher (4)
// going down, the disabled Alipay (5) and WeChat (6) are skipped and Other (7) gets focus. Running
// past the end going down confirms; running past the start going up does nothing.
void TF_C_Union::moveFrom(QLineEdit* edit, int step) {
    const auto at = std::find(fields_.begin(), fields_.end(), edit);
    for (auto i = at - fields_.begin() + step; i >= 0 && i < qsizetype(fields_.size()); i += step) {
        if (fields_[size_t(i)]->isEnabled()) {
            focusField(UnionField(i));
            return;
        }
    }
    if (step > 0) confirm();
}

// Only the eight payment fields are handled here; focus-in shows a field's note and focus-out
// hides it.
bool TF_C_Union::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || std::find(fields_.begin(), fields_.end(), edit) == fields_.end())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) showNoteFor(edit);
    if (event->type() == QEvent::FocusOut) Label_Note->setVisible(false);
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (isEnter(key) || key == Qt::Key_Down) {
        // Enter from the last field presses 确定(=); Down stops there.
        if (key == Qt::Key_Down && edit == field(UnionField::Other)) return true;
        moveFrom(edit, 1);
        return true;
    }
    if (key == Qt::Key_Up) {
        moveFrom(edit, -1);
        return true;
    }
    // Consumed so "=" confirms and is never typed into the field.
    if (key == Qt::Key_Equal) {
        confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles keys that reach the dialog itself. F2 to F9 jump to their field; the key of a disabled
// field is swallowed without moving. "=" confirms. Other keys, Esc among them, go to QDialog.
void TF_C_Union::keyPressEvent(QKeyEvent* event) {
    for (const auto& f : kUnionFields) {
        if (event->key() == f.key) {
            if (field(f.field)->isEnabled()) focusField(f.field);
            return;
        }
    }
    if (event->key() == Qt::Key_Equal) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vs::client
