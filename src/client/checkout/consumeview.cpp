#include "consumeview.h"

#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/systemparams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(34);
    b->setAutoDefault(false);
    // The counter's screens land with the checkout work; until then each button says so.
    QObject::connect(b, &QPushButton::clicked, parent, [parent, caption] {
        ui::MessageBox::notice(parent, QStringLiteral("「%1」").arg(QString::fromUtf8(caption)) +
                                           QString::fromUtf8(kNotYetAvailable));
    });
    return b;
}

} // namespace

TF_Consume::TF_Consume(QWidget* parent)
    : QWidget(parent), Label1(new QLabel(this)), Edit1(new QLineEdit(this)),
      Button1(makeButton(this, "Button1", "查询")), Button2(makeButton(this, "Button2", "添加会员(F8)")),
      Button3(makeButton(this, "Button3", "修改会员(F9)")),
      Button4(makeButton(this, "Button4", "清除信息(F10)")),
      Button5(makeButton(this, "Button5", "添加消费(F4)")), Button7(makeButton(this, "Button7", "取单(F6)")),
      Button8(makeButton(this, "Button8", "计次消费(F5)")),
      Button15(makeButton(this, "Button15", "会员退货(F3)")),
      Button16(makeButton(this, "Button16", "无卡消费(F2)")) {
    setObjectName(QStringLiteral("F_Consume1"));
    setAutoFillBackground(true);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(260);
    Edit1->setMinimumHeight(34);
    QFont big = Edit1->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Edit1->setFont(big);
    connect(Edit1, &QLineEdit::returnPressed, Button1, &QPushButton::click);

    auto* lookup = new QHBoxLayout;
    lookup->addWidget(Label1);
    lookup->addWidget(Edit1, 1);
    lookup->addWidget(Button1);
    lookup->addStretch();

    auto* actions = new QGridLayout;
    actions->setSpacing(8);
    QPushButton* order[] = {Button5, Button8, Button15, Button7, Button16, Button2, Button3, Button4};
    for (int i = 0; i < 8; ++i)
        actions->addWidget(order[i], i / 4, i % 4);

    auto* console = new QLabel(QStringLiteral("会员信息、消费记录与结算功能将在后续版本中完成。"), this);
    console->setAlignment(Qt::AlignCenter);
    console->setStyleSheet(QStringLiteral("color: #8a98aa;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(lookup);
    layout->addLayout(actions);
    layout->addWidget(console, 1);
    refreshPrompt();
}

void TF_Consume::refreshPrompt() {
    Label1->setText(MemberPrompt.isEmpty() ? memberPromptText(Use_ID, BlurQuery, Only_Brush) : MemberPrompt);
}

void TF_Consume::ClearMember() {
    Edit1->clear();
}

void TF_Consume::openCashDrawer() {
    ui::MessageBox::notice(this, QStringLiteral("「打开钱箱」") + QString::fromUtf8(kNotYetAvailable));
}

} // namespace vs::client
