/*
 * Builds the card change dialog: a read-only member box and old number that setMember fills, a new
 * number, a note, and an ID card panel that stays hidden until asked for. The caller must call
 * setMember before the dialog runs, because the old number comes only from it. Confirm first asks
 * changeCardRefusal about the new number and then calls the server's ChangeCardNo. A local
 * refusal, a failed call or a negative result leaves the dialog open with the typed values. Only a
 * result that is not negative accepts it.
 */
#include "members/cardchange.h"

#include "members/maintenancelogic.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/systemparams.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using ui::plainButton;

namespace {

// Money with two decimals and the yuan sign, used for the initial box and again by setMember.
QString yuan(Currency money) {
    return money.toString(2) + QStringLiteral("元");
}

// The member box "会员信息" of the change dialog.
QGroupBox* memberBox(QWidget* parent, QLabel*& card, QLabel*& name, QLabel*& money, QLabel*& points) {
    // The four value labels go back through the references, so the dialog keeps them as members
    // while the box owns them.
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

TF_M_Change::TF_M_Change(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_M_Change"));
    setWindowTitle(QStringLiteral("会员换卡"));
    auto* info = memberBox(this, Label_Card, Label_Name, Label_Money, Label_Points);
    Edit_Old = new QLineEdit(this);
    Edit_Old->setReadOnly(true);
    Edit_New = new QLineEdit(this);
    Edit_Bz = new QLineEdit(this);
    btnID = plainButton(QStringLiteral("ID"), this);
    // Use_ID is read once here, so the ID button follows that setting as it stands when the dialog
    // is built.
    btnID->setVisible(Use_ID);
    btnOk = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);

    // The panel's text is the inner card number, sent with the change. The panel appears only
    // after the ID button is pressed.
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
    idLayout->addLayout(ui::buttonRow({btnIDSave, btnIDCancel}));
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
    layout->addLayout(ui::buttonRow({btnOk, btnCancel}));

    connect(btnID, &QPushButton::clicked, this, [this] {
        Panel_ID->show();
        Edit_ID->setFocus();
    });
    // Enter, save and cancel in the ID panel all just hide it. Cancel does not clear the typed
    // inner number, so confirm still sends it.
    connect(Edit_ID, &QLineEdit::returnPressed, this, &TF_M_Change::hideIdPanel);
    connect(btnIDSave, &QPushButton::clicked, this, &TF_M_Change::hideIdPanel);
    connect(btnIDCancel, &QPushButton::clicked, this, &TF_M_Change::hideIdPanel);
    // Enter moves from the new number to the note, and Enter in the note confirms, so no default
    // button is involved.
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
    // A non-empty refusal text stops here: the server is not called and the focus goes back to the
    // new number.
    if (const QString refusal = changeCardRefusal(Edit_New->text()); !refusal.isEmpty()) {
        ui::MessageBox::show(this, QStringLiteral("系统信息"), refusal, QMessageBox::Warning,
                             QMessageBox::Ok);
        Edit_New->setFocus();
        return;
    }
    // The new number and the inner ID number are trimmed; the old number and the note are sent
    // exactly as they are shown.
    const QString newNo = Edit_New->text().trimmed(), oldNo = Edit_Old->text(), bz = Edit_Bz->text(),
                  inner = Edit_ID->text().trimmed();
    // When guardedCall reports failure, the dialog simply stays open.
    if (!guardedCall([&](TServerMethods1Client& s) { return s.ChangeCardNo(newNo, oldNo, bz, Czy, inner); }))
        return;
    // A negative iRet after the call counts as a server refusal: it is shown and the dialog is not
    // accepted.
    if (iRet < 0) {
        showServerRefusal();
        return;
    }
    accept();
}

} // namespace vs::client
