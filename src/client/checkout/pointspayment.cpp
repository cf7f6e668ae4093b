/*
 * Shows the points payment dialog: the constructor works out once how many points the amount needs
 * and shows that beside the card's points and the conversion note. It then wires 确定 to confirm and
 * 退出 to reject. confirm refuses only in sale mode, when the points needed exceed the card's
 * points: it tells the operator and closes with cancel. Otherwise it accepts, so the caller reads
 * Accepted as consent to settle with points.
 */
#include "checkout/pointspayment.h"

#include "checkout/settleparts.h"
#include "points/pointsrules.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace settle;

// needed_ comes from the same pointsNeeded call as Label_Needed, so the check in confirm uses
// exactly the figure the operator sees.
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

void TF_C_Integral::confirm() {
    // The comparison is strict, so needing 500 points with 500 on the card is accepted. Outside
    // sale mode the points are not compared at all and confirm accepts.
    if (saleMode_ && needed_ > memberPoints_) {
        // Closing with cancel keeps the sale dialog as it was.
        ui::MessageBox::notice(this, QStringLiteral("会员剩余积分不够本次消费，请选择其它结帐方式"));
        reject();
        return;
    }
    accept();
}

} // namespace vs::client
