/*
 * Shows one gift's number and name, takes a quantity, and shows the points that quantity costs in
 * two places as it changes. recompute gets the points from linePoints with the gift's points per
 * unit, the same function used when the exchange dialog stores the line, so the figure shown is
 * the figure charged. save only checks the quantity and accepts; the caller reads quantity() and
 * note() after the dialog closes.
 */
#include "points/giftquantity.h"

#include "shell/fields/numberedits.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace giftexchange;

using ui::caption;
using ui::noAutoDefault;
using ui::valueLabel;

TF_E_Goods::TF_E_Goods(const GiftGoods& goods, QWidget* parent)
    : QDialog(parent), Label_spbh(valueLabel(this)), Label_spmc(valueLabel(this)),
      Edit_sl(new QuantityEdit(this)), Edit_jf(new QLineEdit(this)),
      Label_jf(new QLabel(QStringLiteral("0分"), this)), Edit_bz(new QLineEdit(this)),
      Button_Save(new QPushButton(QStringLiteral("保存"), this)),
      Button_Exit(new QPushButton(QStringLiteral("退出"), this)), goods_(goods) {
    setObjectName(QStringLiteral("F_E_Goods"));
    setWindowTitle(QStringLiteral("输入兑换数量"));
    Label_spbh->setText(goods.id);
    Label_spmc->setText(goods.name);

    // No sign: a gift is never given back through this dialog.
    Edit_sl->setSignAllowed(false);
    // The quantity starts at 1 and is selected, so typing replaces it; with 3 points per unit the
    // dialog first shows 3分.
    Edit_sl->setText(QStringLiteral("1"));
    Edit_jf->setReadOnly(true);
    // With no focus policy, the points field is skipped by Tab and by clicks.
    Edit_jf->setFocusPolicy(Qt::NoFocus);
    Edit_jf->setAlignment(Qt::AlignRight);
    QFont big = Label_jf->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label_jf->setFont(big);
    Label_jf->setStyleSheet(QStringLiteral("color:#c0392b"));

    auto* grid = new QGridLayout;
    grid->addWidget(caption(QStringLiteral("商品编号："), this), 0, 0);
    grid->addWidget(Label_spbh, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("商品名称："), this), 1, 0);
    grid->addWidget(Label_spmc, 1, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("兑换数量："), this), 2, 0);
    grid->addWidget(Edit_sl, 2, 1);
    grid->addWidget(caption(QStringLiteral("所需积分："), this), 3, 0);
    grid->addWidget(Edit_jf, 3, 1);
    grid->addWidget(Label_jf, 3, 2);
    grid->addWidget(caption(QStringLiteral("备    注："), this), 4, 0);
    grid->addWidget(Edit_bz, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    QHBoxLayout* buttons = ui::buttonRow({Button_Save, Button_Exit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    noAutoDefault({Button_Save, Button_Exit});
    connect(Edit_sl, &QLineEdit::textChanged, this, &TF_E_Goods::recompute);
    // Enter on the quantity moves to the note, and Enter on the note saves.
    connect(Edit_sl, &QLineEdit::returnPressed, Edit_bz, qOverload<>(&QWidget::setFocus));
    connect(Edit_bz, &QLineEdit::returnPressed, this, &TF_E_Goods::save);
    connect(Button_Save, &QPushButton::clicked, this, &TF_E_Goods::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_E_Goods::reject);
    // setText ran before the textChanged connection, so the points are computed once here.
    recompute();
    setMinimumWidth(380);
    Edit_sl->selectAll();
    Edit_sl->setFocus();
}

double TF_E_Goods::quantity() const {
    return Edit_sl->value();
}

int TF_E_Goods::points() const {
    return linePoints(quantity(), goods_.pointsPerUnit);
}

QString TF_E_Goods::note() const {
    return Edit_bz->text();
}

void TF_E_Goods::recompute() {
    Edit_jf->setText(QString::number(points()));
    Label_jf->setText(QString::number(points()) + QStringLiteral("分"));
}

void TF_E_Goods::save() {
    // For example, 0.5 has a whole part of 0, so the notice is shown and focus returns to the
    // quantity.
    if (!quantityAccepted(quantity())) {
        ui::MessageBox::notice(this, kNoQuantity);
        Edit_sl->setFocus();
        return;
    }
    accept();
}

} // namespace vs::client
