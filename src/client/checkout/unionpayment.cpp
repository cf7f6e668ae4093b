/*
 * Runs the combined-payment dialog: one money field for each of eight means of payment, built from
 * a caption table that also gives each field its function key. The fields are stored in fields_ by
 * their UnionField value, so field() and parts() reach each means by kind. confirm() first lets
 * sale::unionRefusal judge the split. Then, except in a return, it collects the Alipay and WeChat
 * parts through payment-code dialogs when those wallets are online, and it accepts only after
 * that. Enter, Up, Down and = are handled inside the fields by eventFilter, while F2–F9 and = also
 * arrive through keyPressEvent. Each focus change refreshes the note under the form.
 */
#include "checkout/unionpayment.h"

#include "checkout/onlinepaylogic.h"
#include "checkout/paycode.h"
#include "checkout/settleparts.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vs::client {

using namespace settle;
using sale::UnionField;
using ui::isEnter;

namespace {

// One row of the form: which part it fills, its caption, and the function key that keyPressEvent
// maps to it.
struct UnionCaption {
    UnionField field;
    const char* caption;
    Qt::Key key;
};
// Rows appear in the form in this order, but each field's slot in fields_, and so the order
// moveFrom walks, comes from its UnionField value.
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
        // Indexed by UnionField rather than by row, so field(f) and parts() find each means by
        // kind.
        fields_[size_t(f.field)] = edit;
        form->addRow(QString::fromUtf8(f.caption), edit);
    }
    // A disabled field is skipped by moveFrom and ignored by its function key, so the cursor never
    // lands on a means the caller turned off.
    field(UnionField::StoredValue)->setEnabled(setup.storedValueEnabled);
    field(UnionField::Points)->setEnabled(setup.pointsEnabled);
    // A wallet collects money; a negative part has nothing to collect.
    field(UnionField::Alipay)->setSignAllowed(false);
    field(UnionField::WeChat)->setSignAllowed(false);
    // Read once here; whether a wallet part must be collected through a payment-code dialog stays
    // fixed for the dialog's life.
    alipayOnline_ = alipayOnline();
    wechatOnline_ = wechatOnline();
    Label_Note->setStyleSheet(QStringLiteral("color: #1f618d; font-weight: bold;"));
    Label_Note->setMinimumHeight(24);
    // Hidden until a field that has a note takes the focus.
    Label_Note->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Label_Note);
    layout->addLayout(ui::buttonRow({Button_OK, Button_Exit}));
    resize(420, 470);

    connect(Button_OK, &QPushButton::clicked, this, &TF_C_Union::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Input starts on the stored-value card when it is enabled, otherwise on cash; focusField also
    // shows that field's note.
    focusField(setup.storedValueEnabled ? UnionField::StoredValue : UnionField::Cash);
}

// Copies the current value of every field into the parts struct without checking anything;
// confirm() and sale::unionRefusal do the checking.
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

// Focus, text selection and note always change together, whether the move comes from a key, the
// constructor or a refused split.
void TF_C_Union::focusField(UnionField f) {
    focusAll(field(f));
    showNoteFor(field(f));
}

// The split is checked before any money is collected, so a refused split never opens a
// payment-code dialog. A refused split, or an online part that is not paid, returns without
// accepting and leaves the dialog open for another try.
void TF_C_Union::confirm() {
    const auto refusal =
        sale::unionRefusal(setup_.amount, parts(), setup_.balance, setup_.memberPoints, setup_.pointsPerYuan);
    if (refusal) {
        ui::MessageBox::notice(this, refusal->message);
        // The refusal may name no field; the focus then stays where it was.
        if (refusal->focus) focusField(*refusal->focus);
        return;
    }
    if (!setup_.returnMode) {
        // An Alipay part already paid in this dialog is never asked for again: after a failed
        // WeChat part the operator presses 确定 once more, and the customer must not pay twice.
        if (alipayOnline_ && !alipayPaid_ && !field(UnionField::Alipay)->value().isZero()) {
            if (!collectOnline(UnionField::Alipay)) return;
            alipayPaid_ = true;
            field(UnionField::Alipay)->setEnabled(false);
            field(UnionField::Alipay)->setToolTip(QStringLiteral("支付宝已收款"));
        }
        if (wechatOnline_ && !field(UnionField::WeChat)->value().isZero()) {
            if (!collectOnline(UnionField::WeChat)) return;
        }
    }
    accept();
}

// Builds the Alipay or WeChat payment-code dialog for the part's amount and runs it modally; any
// result other than Accepted counts as unpaid. The unique_ptr destroys the dialog when this
// returns.
bool TF_C_Union::collectOnline(UnionField f) {
    const Currency part = field(f)->value();
    const QString amountText = part.toString(2);
    std::unique_ptr<TF_PayFk> dialog;
    if (f == UnionField::Alipay)
        dialog = std::make_unique<TF_ZfbFk>(amountText, part, this);
    else
        dialog = std::make_unique<TF_WxFk>(amountText, part, this);
    return ui::Modal::exec(*dialog) == QDialog::Accepted;
}

// Only three fields have a note. Stored value shows the card balance. Points shows the rate and
// the available points: with 100 points per yuan and 2500 points the text reads
// 说明：100积分等价于1元；可用积分2500分. Cash shows what sale::unionCashNote makes of the current split. For any
// other field the note stays empty and the label is hidden.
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

// Moves by step (+1 down, −1 up) to the next enabled field by index. For example, from index 1
// with index 2 disabled, +1 tries 2, skips it and focuses 3. Running past the last field downwards
// presses 确定; running past the first field upwards does nothing.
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

// Handles events only for the eight money fields; events for any other object go straight to
// QDialog.
bool TF_C_Union::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || std::find(fields_.begin(), fields_.end(), edit) == fields_.end())
        return QDialog::eventFilter(watched, event);
    // The focus events are only observed here and are still passed on, so the edit keeps its own
    // focus handling.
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
    // = confirms from inside a field and is consumed here, so it is never typed into the amount.
    if (key == Qt::Key_Equal) {
        confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Gets the keys that no field consumed. F2–F9 jump to their field only when that field is enabled,
// and are swallowed in either case. = confirms when the focus is outside the money fields.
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
