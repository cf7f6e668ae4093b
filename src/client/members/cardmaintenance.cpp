#include "cardmaintenance.h"

#include "members/memberpassword.h"
#include "members/memberpicker.h"

#include "common/sqlquote.h"
#include "maintenancelogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/fields/numberedits.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/systemparams.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vs::client {

namespace {

QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false); // Enter belongs to the fields, never to a button
    return b;
}

void warn(QWidget* parent, const QString& text) {
    ui::MessageBox::show(parent, QStringLiteral("系统信息"), text, QMessageBox::Warning, QMessageBox::Ok);
}

QString yuan(Currency money) {
    return money.toString(2) + QStringLiteral("元");
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// The member box "会员信息" of the change dialog.
QGroupBox* memberBox(QWidget* parent, QLabel*& card, QLabel*& name, QLabel*& money, QLabel*& points) {
    auto* box = new QGroupBox(QStringLiteral("会员信息"), parent);
    auto* form = new QFormLayout(box);
    card = new QLabel(box);
    name = new QLabel(box);
    money = new QLabel(yuan(Currency()), box);
    points = new QLabel(QStringLiteral("0分"), box);
    form->addRow(QStringLiteral("会员卡号："), card);
    form->addRow(QStringLiteral("会员姓名："), name);
    form->addRow(QStringLiteral("卡内余额："), money);
    form->addRow(QStringLiteral("会员积分："), points);
    return box;
}

} // namespace

// ---- TF_M_Change ----

TF_M_Change::TF_M_Change(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_M_Change"));
    setWindowTitle(QStringLiteral("会员换卡"));
    auto* info = memberBox(this, Label_Card, Label_Name, Label_Money, Label_Points);
    Edit_Old = new QLineEdit(this);
    Edit_Old->setReadOnly(true);
    Edit_New = new QLineEdit(this);
    Edit_Bz = new QLineEdit(this);
    btnID = plainButton(QStringLiteral("ID"), this);
    btnID->setVisible(Use_ID);
    btnOk = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);

    Panel_ID = new QGroupBox(this);
    Edit_ID = new QLineEdit(Panel_ID);
    btnIDSave = plainButton(QStringLiteral("保存"), Panel_ID);
    btnIDCancel = plainButton(QStringLiteral("取消"), Panel_ID);
    auto* idLayout = new QVBoxLayout(Panel_ID);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(QStringLiteral("输入ID卡号："), Panel_ID));
    idRow->addWidget(Edit_ID, 1);
    idLayout->addLayout(idRow);
    idLayout->addWidget(new QLabel(QStringLiteral("ID卡分为卡面号与卡内号，在“会员卡号”\n"
                                                  "后输入卡面号，“输入ID卡号”后输入卡\n内号。"),
                                   Panel_ID));
    idLayout->addLayout(buttonRow(btnIDSave, btnIDCancel));
    Panel_ID->hide();

    auto* newRow = new QHBoxLayout;
    newRow->addWidget(Edit_New, 1);
    newRow->addWidget(btnID);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原卡号："), Edit_Old);
    form->addRow(QStringLiteral("新卡号："), newRow);
    form->addRow(QStringLiteral("备  注："), Edit_Bz);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(form);
    layout->addWidget(Panel_ID);
    layout->addLayout(buttonRow(btnOk, btnCancel));

    connect(btnID, &QPushButton::clicked, this, [this] {
        Panel_ID->show();
        Edit_ID->setFocus();
    });
    connect(Edit_ID, &QLineEdit::returnPressed, this, &TF_M_Change::hideIdPanel);
    connect(btnIDSave, &QPushButton::clicked, this, &TF_M_Change::hideIdPanel);
    connect(btnIDCancel, &QPushButton::clicked, this, &TF_M_Change::hideIdPanel);
    connect(Edit_New, &QLineEdit::returnPressed, Edit_Bz, [this] { Edit_Bz->setFocus(); });
    connect(Edit_Bz, &QLineEdit::returnPressed, this, &TF_M_Change::confirm);
    connect(btnOk, &QPushButton::clicked, this, &TF_M_Change::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit_New->setFocus();
}

void TF_M_Change::hideIdPanel() {
    Panel_ID->hide();
    Edit_New->setFocus();
}

void TF_M_Change::setMember(const QString& cardNo, const QString& name, Currency balance, int points) {
    Label_Card->setText(cardNo);
    Label_Name->setText(name);
    Label_Money->setText(yuan(balance));
    Label_Points->setText(QString::number(points) + QStringLiteral("分"));
    Edit_Old->setText(cardNo);
}

void TF_M_Change::confirm() {
    if (const QString refusal = changeCardRefusal(Edit_New->text()); !refusal.isEmpty()) {
        warn(this, refusal);
        Edit_New->setFocus();
        return;
    }
    const QString newNo = Edit_New->text().trimmed(), oldNo = Edit_Old->text(), bz = Edit_Bz->text(),
                  inner = Edit_ID->text().trimmed();
    if (!guardedCall([&](TServerMethods1Client& s) { return s.ChangeCardNo(newNo, oldNo, bz, Czy, inner); }))
        return;
    if (iRet < 0) {
        showServerRefusal();
        return;
    }
    accept();
}

// ---- TF_M_Transfer ----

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
    pickLayout->addLayout(buttonRow(btnPickOk, btnPickCancel));
    Panel_Pick->hide();

    btnOk = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(from);
    boxes->addWidget(to);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(Panel_Pick);
    layout->addLayout(buttonRow(btnOk, btnCancel));

    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    Grid_Pick->setDataSet(&receivers_);
    Grid_Pick->installEventFilter(this);

    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_M_Transfer::searchReceiver);
    connect(btnSearch, &QPushButton::clicked, this, &TF_M_Transfer::searchReceiver);
    connect(Grid_Pick, &QAbstractItemView::doubleClicked, this, &TF_M_Transfer::takeReceiver);
    connect(btnPickOk, &QPushButton::clicked, this, &TF_M_Transfer::takeReceiver);
    connect(btnPickCancel, &QPushButton::clicked, Panel_Pick, &QWidget::hide);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (Panel_Pick->isVisible() && now && !Panel_Pick->isAncestorOf(now)) Panel_Pick->hide();
    });
    Edit_Amount->installEventFilter(this);
    connect(Edit_Bz, &QLineEdit::returnPressed, this, &TF_M_Transfer::confirm);
    connect(btnOk, &QPushButton::clicked, this, &TF_M_Transfer::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_M_Transfer::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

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

void TF_M_Transfer::searchReceiver() {
    if (!Select_SQL(transferReceiverSql(Edit_Search->text(), senderId_), receivers_)) return;
    Grid_Pick->reload();
    if (receivers_.isEmpty()) {
        Edit_Search->setFocus();
        return;
    }
    if (receivers_.rowCount() == 1) {
        takeRow();
        return;
    }
    Panel_Pick->show();
    Grid_Pick->setFocus();
    Grid_Pick->selectCurrentRecord();
}

void TF_M_Transfer::takeReceiver() {
    if (receivers_.isEmpty()) return;
    takeRow();
    Panel_Pick->hide();
    Edit_Amount->setFocus();
}

void TF_M_Transfer::takeRow() {
    receiverId_ = receivers_.field(u"M_id").asString();
    Edit_Search->setText(receiverId_);
    Label_ToName->setText(receivers_.field(u"M_Name").asString());
    Label_ToType->setText(receivers_.field(u"C_B_Name").asString());
    Label_ToMoney->setText(receivers_.field(u"M_Money").asCurrency().toString(2));
}

void TF_M_Transfer::confirm() {
    const Currency amount = Edit_Amount->value();
    const TransferRefusal refusal = transferRefusal(!receiverId_.isEmpty(), amount, balance_);
    if (!refusal.text.isEmpty()) {
        warn(this, refusal.text);
        if (refusal.focus == TransferFocus::Receiver)
            Edit_Search->setFocus();
        else
            Edit_Amount->setFocus();
        return;
    }
    if (!ui::MessageBox::question(this, transferQuestion(senderId_, receiverId_, amount.toString(2)))) return;
    const QString bz = Edit_Bz->text();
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

// ---- Hooks ----

DataSet loadMemberRow(const QString& memberId) {
    DataSet ds;
    Select_SQL(
        QStringLiteral("select M_id,M_Name,C_B_Name,M_Money,M_Integral,M_Pass from Member where M_id=") +
            sqlQuote(memberId),
        ds);
    return ds;
}

bool changeMemberCard(QWidget* parent, const QString& memberId) {
    DataSet row = loadMemberRow(memberId);
    if (row.isEmpty()) return false;
    TF_M_Change dialog(parent);
    dialog.setMember(memberId, row.field(u"M_Name").asString(), row.field(u"M_Money").asCurrency(),
                     row.field(u"M_Integral").asInteger());
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

bool transferMemberMoney(QWidget* parent, const QString& memberId) {
    DataSet row = loadMemberRow(memberId);
    if (row.isEmpty()) return false;
    TF_M_Transfer dialog(parent);
    dialog.setSender(memberId, row.field(u"M_Name").asString(), row.field(u"C_B_Name").asString(),
                     row.field(u"M_Money").asCurrency());
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

bool askMemberPassword(QWidget* parent, const QString& memberId) {
    DataSet row = loadMemberRow(memberId);
    // The row shows only whether a password is set, never the password.
    if (row.isEmpty() || row.field(u"M_Pass").asString().isEmpty()) return true;
    TF_M_Pass dialog(memberId, parent);
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

QString pickMember(QWidget* parent, const QString& text) {
    DataSet members;
    TF_OpenMember dialog(members, parent);
    dialog.Edit1->setText(text);
    if (text.isEmpty()) dialog.requery();
    if (ui::Modal::exec(dialog) != QDialog::Accepted || members.isEmpty()) return {};
    return members.field(u"M_id").asString();
}

} // namespace vs::client
