// TF_C_Degree: count-card consumption.

#include "checkout/countconsume.h"
#include "shell/fields/numberedits.h"

#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace vs::client {

using namespace countconsume;

namespace {

// The member's details may be copied off the dialog.
QLabel* valueLabel(QWidget* parent) {
    QLabel* label = ui::valueLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Builds every widget in the initializer list, then lays them out. The uses field starts at 1 and
// ends selected and focused, so the first digit typed replaces the 1.
TF_C_Degree::TF_C_Degree(QWidget* parent)
    : QDialog(parent), Label_hykh(valueLabel(this)), Label_hyxm(valueLabel(this)),
      Label_jclx(valueLabel(this)), Label_sycs(valueLabel(this)), Edit_cs(new WholeNumberEdit(this)),
      Edit_bz(new QLineEdit(this)), Button_Ok(new QPushButton(QStringLiteral("确定"), this)),
      Button_Cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("F_C_Degree"));
    setWindowTitle(QStringLiteral("计次消费"));

    auto* box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* grid = new QGridLayout(box);
    ui::addCaptionedPairs(grid, box,
                          {{QStringLiteral("会员卡号："), Label_hykh},
                           {QStringLiteral("会员姓名："), Label_hyxm},
                           {QStringLiteral("计次类型："), Label_jclx},
                           {QStringLiteral("剩余次数："), Label_sycs}});

    // Six digits caps one entry at 999999 uses.
    Edit_cs->setMaxDigits(6);
    Edit_cs->setValue(1);
    QFont big = Edit_cs->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Edit_cs->setFont(big);
    Edit_cs->setMaximumWidth(120);

    auto* form = new QGridLayout;
    form->addWidget(ui::caption(QStringLiteral("本单消费"), this), 0, 0);
    auto* uses = new QHBoxLayout;
    uses->addWidget(Edit_cs);
    uses->addWidget(new QLabel(QStringLiteral("次"), this));
    uses->addStretch();
    form->addLayout(uses, 0, 1);
    form->addWidget(ui::caption(QStringLiteral("消费备注："), this), 1, 0);
    form->addWidget(Edit_bz, 1, 1);

    QHBoxLayout* buttons = ui::buttonRow({Button_Ok, Button_Cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // With auto-default off, Enter reaches the line edits instead of a button. Enter in the uses
    // field moves to the note, and Enter in the note confirms, so the cashier can finish from the
    // keyboard.
    ui::noAutoDefault({Button_Ok, Button_Cancel});
    connect(Edit_cs, &QLineEdit::returnPressed, Edit_bz, qOverload<>(&QWidget::setFocus));
    connect(Edit_bz, &QLineEdit::returnPressed, this, &TF_C_Degree::confirm);
    connect(Button_Ok, &QPushButton::clicked, this, &TF_C_Degree::confirm);
    connect(Button_Cancel, &QPushButton::clicked, this, &TF_C_Degree::reject);

    setMinimumWidth(460);
    Edit_cs->selectAll();
    Edit_cs->setFocus();
}

// Keeps its own copy of the member. entry() and the receipt read that copy, not the caller's
// object.
void TF_C_Degree::setMember(const CheckoutMember& member) {
    member_ = member;
    Label_hykh->setText(member.M_id);
    Label_hyxm->setText(member.M_Name);
    Label_jclx->setText(member.countCard);
    Label_sycs->setText(QString::number(member.M_Degree) + QStringLiteral("次"));
}

CountConsumption TF_C_Degree::entry() const {
    CountConsumption c;
    c.card = member_.M_id;
    c.name = member_.M_Name;
    c.countType = member_.countCard;
    c.phone = member_.phone;
    c.childCard = member_.childCard;
    c.note = Edit_bz->text();
    // Text that does not read as a whole number counts as 0 uses, which usesRefusal then judges.
    c.uses = wholeNumberOrZero(Edit_cs->text());
    c.remaining = member_.M_Degree;
    return c;
}

// Runs four steps in order: build the entry, check the uses, save, then print and notify. A
// failure before the save keeps the dialog open, with focus back on the uses field.
void TF_C_Degree::confirm() {
    CountConsumption c;
    try {
        c = entry();
    } catch (const std::exception& ex) {
        ui::MessageBox::notice(this, QString::fromUtf8(ex.what()));
        Edit_cs->setFocus();
        return;
    }
    if (const QString refusal = usesRefusal(c.uses, c.remaining); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        Edit_cs->setFocus();
        return;
    }
    // A failed or refused save leaves the dialog open, and usesSaved_ stays unset.
    if (!save(c)) return;
    // Recorded only after the server accepted, so the caller subtracts exactly what was saved.
    usesSaved_ = c.uses;
    // Saved: a receipt or notice that fails is shown and does not undo the consumption.
    try {
        PrintXP_Member_Degree(degreeReceipt(c, Czy, QDateTime::currentDateTime()));
        // The text message is sent only when noticeWanted allows it for this phone.
        if (noticeWanted(hyxf_SMS, c.phone)) announce(c);
    } catch (const std::exception& ex) {
        ui::MessageBox::appMessage(QStringLiteral("本地提示：") + u'\r' + QString::fromUtf8(ex.what()));
    }
    accept();
}

bool TF_C_Degree::save(const CountConsumption& c) {
    // guardedCall gives false when the call itself did not complete. The server's result is then
    // read from iRet, where a negative value is a refusal.
    const bool called = guardedCall([&](TServerMethods1Client& s) {
        return s.SaveCountConsume(c.card, Czy, c.childCard, c.note, c.name, c.countType, Chain_Name,
                                  double(c.uses), double(c.usesLeft()), false);
    });
    if (!called) return false;
    if (iRet < 0) {
        showServerRefusal(QString());
        return false;
    }
    return true;
}

// Re-reads the member after the save so the message can use the new figures. If the query fails or
// returns no row, nothing is sent and no error is shown.
void TF_C_Degree::announce(const CountConsumption& c) {
    DataSet after;
    if (!Select_SQL(memberAfterQuery(c.card), after) || after.isEmpty()) return;
    SMS_Send_ts(countNotice(after, c, hyxf_nr));
}

bool runCountConsumeDialog(QWidget* parent, CheckoutMember& member) {
    TF_C_Degree dialog(parent);
    dialog.setMember(member);
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return false;
    // Updates the caller's member without reloading it. For example, 10 uses left with 3 saved
    // leaves M_Degree at 7. On cancel the function returns false and the member is unchanged.
    member.M_Degree -= dialog.usesSaved();
    return true;
}

} // namespace vs::client
