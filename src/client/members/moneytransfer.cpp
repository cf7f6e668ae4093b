/*
 * Moves stored value from one member card to another. The caller fills in the sender with
 * setSender before showing the dialog. The operator then searches for the receiver: searchReceiver
 * loads matching rows into receivers_, takes the row directly when exactly one matches, and shows
 * the pick panel when several match. confirm checks the receiver, amount and balance through
 * transferRefusal, asks for confirmation, calls the server's Transfer inside guardedCall, and
 * accepts only when iRet is not negative.
 */
#include "members/moneytransfer.h"

#include "members/maintenancelogic.h"
#include "members/memberpicker.h"
#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using ui::plainButton;

TF_M_Transfer::TF_M_Transfer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_M_Transfer"));
    setWindowTitle(QStringLiteral("会员转帐"));
    auto* from = new QGroupBox(QStringLiteral("转出的会员信息"), this);
    Label_FromCard = new QLabel(from);
    Label_FromName = new QLabel(from);
    Label_FromType = new QLabel(from);
    Label_FromMoney = new QLabel(from);
    Label_Balance = new QLabel(from);
    Edit_Amount = new MoneyEdit(from);
    // With the sign disallowed, no negative amount can be entered.
    Edit_Amount->setSignAllowed(false);
    Edit_Bz = new QLineEdit(from);
    auto* fromForm = new QFormLayout(from);
    fromForm->addRow(QStringLiteral("会员卡号："), Label_FromCard);
    fromForm->addRow(QStringLiteral("会员姓名："), Label_FromName);
    fromForm->addRow(QStringLiteral("储值类型："), Label_FromType);
    fromForm->addRow(QStringLiteral("卡内余额："), Label_FromMoney);
    fromForm->addRow(QStringLiteral("转出会员的卡内金额："), Label_Balance);
    fromForm->addRow(QStringLiteral("输入转出金额："), Edit_Amount);
    fromForm->addRow(QStringLiteral("转帐备注："), Edit_Bz);

    auto* to = new QGroupBox(QStringLiteral("转入的会员信息"), this);
    Edit_Search = new QLineEdit(to);
    btnSearch = plainButton(QStringLiteral("查找"), to);
    Label_ToName = new QLabel(to);
    Label_ToType = new QLabel(to);
    Label_ToMoney = new QLabel(to);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(Edit_Search, 1);
    searchRow->addWidget(btnSearch);
    auto* toForm = new QFormLayout(to);
    toForm->addRow(QStringLiteral("会员卡号："), searchRow);
    toForm->addRow(QStringLiteral("会员姓名："), Label_ToName);
    toForm->addRow(QStringLiteral("储值类型："), Label_ToType);
    toForm->addRow(QStringLiteral("卡内余额："), Label_ToMoney);

    Panel_Pick = new QGroupBox(this);
    Grid_Pick = new DataGrid(Panel_Pick);
    Grid_Pick->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_Pick->setColumns({
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 100, true, {}, {}, FooterKind::Count},
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 100},
        {QStringLiteral("C_B_Name"), QStringLiteral("储值卡"), 100},
        {QStringLiteral("M_Money"), QStringLiteral("卡内余额"), 90, true, {}, QStringLiteral("0.00")},
    });
    btnPickOk = plainButton(QStringLiteral("确定"), Panel_Pick);
    btnPickCancel = plainButton(QStringLiteral("取消"), Panel_Pick);
    auto* pickLayout = new QVBoxLayout(Panel_Pick);
    pickLayout->addWidget(Grid_Pick);
    pickLayout->addLayout(ui::buttonRow({btnPickOk, btnPickCancel}));
    // The pick panel stays hidden until a search returns more than one member.
    Panel_Pick->hide();

    btnOk = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(from);
    boxes->addWidget(to);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(Panel_Pick);
    layout->addLayout(ui::buttonRow({btnOk, btnCancel}));

    // Saved grid layouts are restored here; done() saves them again when the dialog closes.
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    Grid_Pick->setDataSet(&receivers_);
    // The filter lets Enter take the current row and Escape close the panel from inside the grid.
    Grid_Pick->installEventFilter(this);

    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_M_Transfer::searchReceiver);
    connect(btnSearch, &QPushButton::clicked, this, &TF_M_Transfer::searchReceiver);
    connect(Grid_Pick, &QAbstractItemView::doubleClicked, this, &TF_M_Transfer::takeReceiver);
    connect(btnPickOk, &QPushButton::clicked, this, &TF_M_Transfer::takeReceiver);
    connect(btnPickCancel, &QPushButton::clicked, Panel_Pick, &QWidget::hide);
    // Hides the pick panel as soon as focus moves to a widget outside it. A null target, such as
    // focus leaving the application, leaves the panel open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (Panel_Pick->isVisible() && now && !Panel_Pick->isAncestorOf(now)) Panel_Pick->hide();
    });
    // Enter in the amount moves focus to the remark, and Enter in the remark confirms, giving a
    // keyboard-only path.
    Edit_Amount->installEventFilter(this);
    connect(Edit_Bz, &QLineEdit::returnPressed, this, &TF_M_Transfer::confirm);
    connect(btnOk, &QPushButton::clicked, this, &TF_M_Transfer::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_M_Transfer::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

// Each key handled here returns true, so the grid and the amount edit never receive that Enter or
// Escape themselves.
bool TF_M_Transfer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == Edit_Amount && enter) {
            Edit_Bz->setFocus();
            return true;
        }
        if (watched == Grid_Pick && enter) {
            takeReceiver();
            return true;
        }
        if (watched == Grid_Pick && key == Qt::Key_Escape) {
            Panel_Pick->hide();
            Edit_Search->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The balance is kept in balance_ for the refusal check, and the amount starts at the whole
// balance, so by default the transfer moves everything. senderId_ is also passed to the receiver
// search.
void TF_M_Transfer::setSender(const QString& cardNo, const QString& name, const QString& storedType,
                              Currency balance) {
    senderId_ = cardNo;
    balance_ = balance;
    Label_FromCard->setText(cardNo);
    Label_FromName->setText(name);
    Label_FromType->setText(storedType);
    Label_FromMoney->setText(balance.toString(2));
    Label_Balance->setText(balance.toString(2));
    Edit_Amount->setValue(balance);
}

// When Select_SQL fails the labels are left untouched. An empty result returns focus to the search
// field, and any receiver chosen earlier stays in receiverId_.
void TF_M_Transfer::searchReceiver() {
    if (!Select_SQL(transferReceiverSql(Edit_Search->text(), senderId_), receivers_)) return;
    Grid_Pick->reload();
    if (receivers_.isEmpty()) {
        Edit_Search->setFocus();
        return;
    }
    // A single match is taken without opening the panel; unlike takeReceiver, focus is not moved
    // on to the amount.
    if (receivers_.rowCount() == 1) {
        takeRow();
        return;
    }
    Panel_Pick->show();
    Grid_Pick->setFocus();
    Grid_Pick->selectCurrentRecord();
}

// Returns early when the list is empty, so an Enter or double-click there changes nothing.
void TF_M_Transfer::takeReceiver() {
    if (receivers_.isEmpty()) return;
    takeRow();
    Panel_Pick->hide();
    Edit_Amount->setFocus();
}

// Reads the dataset's current record and replaces the search text with that member's card number.
void TF_M_Transfer::takeRow() {
    receiverId_ = receivers_.field(u"M_id").asString();
    Edit_Search->setText(receiverId_);
    Label_ToName->setText(receivers_.field(u"M_Name").asString());
    Label_ToType->setText(receivers_.field(u"C_B_Name").asString());
    Label_ToMoney->setText(receivers_.field(u"M_Money").asCurrency().toString(2));
}

void TF_M_Transfer::confirm() {
    const Currency amount = Edit_Amount->value();
    // A non-empty refusal text means the transfer is refused, and its focus value decides which
    // field the operator is sent back to.
    const TransferRefusal refusal = transferRefusal(!receiverId_.isEmpty(), amount, balance_);
    if (!refusal.text.isEmpty()) {
        ui::MessageBox::show(this, QStringLiteral("系统信息"), refusal.text, QMessageBox::Warning,
                             QMessageBox::Ok);
        if (refusal.focus == TransferFocus::Receiver)
            Edit_Search->setFocus();
        else
            Edit_Amount->setFocus();
        return;
    }
    if (!ui::MessageBox::question(this, transferQuestion(senderId_, receiverId_, amount.toString(2)))) return;
    const QString bz = Edit_Bz->text();
    // guardedCall returns false when the call itself fails; after it succeeds, iRet carries the
    // server's result, and a negative value means the server refused.
    if (!guardedCall([&](TServerMethods1Client& s) {
            return s.Transfer(senderId_, receiverId_, Czy, bz, Chain_Name, amount.toDouble());
        }))
        return;
    if (iRet < 0) {
        showServerRefusal();
        return;
    }
    accept();
}

} // namespace vs::client
