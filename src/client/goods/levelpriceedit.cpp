/*
 * Edits one member level's line for one goods: a discount rate or a fixed price, chosen by radio
 * button. OK checks the entry and replaces the held line through discountLine or priceLine; the
 * caller reads it with line() after an accepted exec. Cancel leaves the line as it came in.
 */
#include "goods/levelpriceedit.h"

#include "goods/goodsformparts.h"
#include "shell/messagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace vs::client {

using namespace goods;
using namespace goodsform;

TFsptj_dj::TFsptj_dj(const LevelLine& line, QWidget* parent) : QDialog(parent), line_(line) {
    setObjectName(QStringLiteral("Fsptj_dj"));
    setWindowTitle(QStringLiteral("单项折扣或单价"));
    discountRadio = new QRadioButton(QStringLiteral("使用单项折扣"), this);
    priceRadio = new QRadioButton(QStringLiteral("使用单项售价"), this);
    discountEdit = numberEdit(this, QStringLiteral("1.00"));
    priceEdit = numberEdit(this, QStringLiteral("1.00"));
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    const QString none = QString::fromUtf8(kNone);
    // The discount is chosen by default; a line that already has a price switches to the price
    // radio. A field whose value is "无" keeps "1.00".
    discountRadio->setChecked(true);
    if (line.discount != none) discountEdit->setText(line.discount);
    if (line.price != none) {
        priceEdit->setText(line.price);
        priceRadio->setChecked(true);
    }
    auto* g = new QGridLayout(this);
    g->addWidget(discountRadio, 0, 0);
    g->addWidget(label(QStringLiteral("折扣率："), this), 0, 1);
    g->addWidget(discountEdit, 0, 2);
    g->addWidget(priceRadio, 1, 0);
    g->addWidget(label(QStringLiteral("销售价格："), this), 1, 1);
    g->addWidget(priceEdit, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    g->addLayout(buttons, 2, 0, 1, 3);
    connect(okButton, &QPushButton::clicked, this, &TFsptj_dj::accept_);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns false and leaves the dialog open on a rate outside 0..1 or unreadable text; an empty or
// "-" field reads as 0, so an empty price gives a final price of 0.00.
bool TFsptj_dj::accept_() {
    try {
        if (discountRadio->isChecked()) {
            const Currency rate = fieldMoney(discountEdit->text());
            if (!rateAccepted(rate)) {
                ui::MessageBox::notice(this, QString::fromUtf8(kBadRateMessage));
                discountEdit->setFocus();
                return false;
            }
            line_ = discountLine(line_.level, line_.listPrice, rate);
        } else {
            line_ = priceLine(line_.level, line_.listPrice, fieldMoney(priceEdit->text()));
        }
    } catch (const std::invalid_argument& e) {
        showLocalError(e);
        return false;
    }
    accept();
    return true;
}

} // namespace vs::client
