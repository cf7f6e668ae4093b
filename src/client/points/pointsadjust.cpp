/*
 * One dialog serves both adding and taking member points. direction_ selects the object name, the
 * captions and the pointsadjust arithmetic. setMember fills the member labels and member_. Each
 * edit of Edit_jf recomputes the read-only points-left field. save() validates the change, sends
 * the signed amount through UpdateMemberIntegral and, on success, stores it in changeSaved_ and
 * accepts. adjustMemberPoints creates the Add or Dec subclass, calls setMember before exec and
 * returns the saved change.
 */
#include "points/pointsadjust.h"

#include "points/pointsadd.h"
#include "points/pointstake.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <memory>

namespace vs::client {

using namespace pointsadjust;

using ui::caption;
using ui::valueLabel;

TF_Integral_Adjust::TF_Integral_Adjust(Direction direction, QWidget* parent)
    : QDialog(parent), Label_hykh(valueLabel(this)), Label_hyxm(valueLabel(this)),
      Label_ljxf(valueLabel(this)), Label_dqjf(valueLabel(this)), Edit_jf(new WholeNumberEdit(this)),
      Edit_syjf(new QLineEdit(this)), Edit_bz(new QLineEdit(this)),
      CheckBox_Print(new QCheckBox(QStringLiteral("打印小票"), this)),
      Button_Save(new QPushButton(QStringLiteral("保存(F5)"), this)),
      Button_Exit(new QPushButton(QStringLiteral("退出(Esc)"), this)), direction_(direction) {
    setObjectName(direction == Direction::Add ? QStringLiteral("F_Integral_Add")
                                              : QStringLiteral("F_Integral_Dec"));
    setWindowTitle(dialogCaption(direction));

    auto* box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* member = new QGridLayout(box);
    ui::addCaptionedPairs(member, box,
                          {{QStringLiteral("会员卡号："), Label_hykh},
                           {QStringLiteral("会员姓名："), Label_hyxm},
                           {QStringLiteral("累计消费："), Label_ljxf},
                           {QStringLiteral("当前积分："), Label_dqjf}});

    // Nine digits keep any entry at or below 999999999, which still fits in an int.
    Edit_jf->setMaxDigits(9);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit_jf, Edit_syjf})
        e->setAlignment(Qt::AlignRight);
    // The field shows only computed text; the event filter also moves focus away from it, to
    // Edit_jf.
    Edit_syjf->setReadOnly(true);
    Edit_syjf->installEventFilter(this);

    auto* fields = new QGridLayout;
    fields->addWidget(caption(changeCaption(direction), this), 0, 0);
    fields->addWidget(Edit_jf, 0, 1);
    fields->addWidget(caption(QStringLiteral("剩余积分："), this), 0, 2);
    fields->addWidget(Edit_syjf, 0, 3);
    fields->addWidget(caption(QStringLiteral("积分备注："), this), 1, 0);
    fields->addWidget(Edit_bz, 1, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_Print);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    ui::noAutoDefault({Button_Save, Button_Exit});
    connect(Edit_jf, &QLineEdit::textChanged, this, &TF_Integral_Adjust::recompute);
    // The keyboard path goes from Enter in the change field to the remark, then Enter in the
    // remark saves.
    connect(Edit_jf, &QLineEdit::returnPressed, Edit_bz, qOverload<>(&QWidget::setFocus));
    connect(Edit_bz, &QLineEdit::returnPressed, this, &TF_Integral_Adjust::save);
    connect(Button_Save, &QPushButton::clicked, this, &TF_Integral_Adjust::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_Integral_Adjust::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &TF_Integral_Adjust::save);

    setMinimumWidth(460);
    // This runs before setMember, so member_.points is still 0 and an empty change shows "0". The
    // header states that non-numeric text counts as 0.
    recompute();
    Edit_jf->selectAll();
    Edit_jf->setFocus();
}

void TF_Integral_Adjust::setMember(const PointsMember& member) {
    member_ = member;
    Label_hykh->setText(member.card);
    Label_hyxm->setText(member.name);
    Label_ljxf->setText(member.consumed.toString(2) + QStringLiteral("元"));
    Label_dqjf->setText(QString::number(member.points) + QStringLiteral("分"));
    // This recomputes against the new points. For example, with 120 points and 30 typed, Add shows
    // 150 and Take shows 90.
    recompute();
}

void TF_Integral_Adjust::recompute() {
    Edit_syjf->setText(pointsLeftText(member_.points, Edit_jf->text(), direction_));
}

void TF_Integral_Adjust::save() {
    int change = 0;
    try {
        // If the text cannot be read as a whole number this throws; the message is shown and the
        // dialog stays open with focus back on the change field.
        change = wholeNumberOrZero(Edit_jf->text());
    } catch (const std::exception& ex) {
        ui::MessageBox::notice(this, QString::fromUtf8(ex.what()));
        Edit_jf->setFocus();
        return;
    }
    // Only Take can be refused. With 100 points, taking 120 is refused, while taking 100 is
    // allowed and leaves 0.
    if (const QString refusal = changeRefusal(member_.points, change, direction_); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        Edit_jf->setFocus();
        return;
    }
    // The server receives a negative amount for Take, for example -30 when 30 points are taken.
    const int amount = signedChange(change, direction_);
    // The method has no message text of its own: a refusal shows what the server left in it.
    Result_Str.clear();
    const bool called = guardedCall([&](TServerMethods1Client& s) {
        return s.UpdateMemberIntegral(member_.card, member_.name, Czy, Edit_bz->text(), amount, 0, false);
    });
    // When guardedCall reports that the call did not complete, nothing is stored and the dialog
    // stays open.
    if (!called) return;
    // A negative iRet is the server's refusal; the dialog stays open and changeSaved_ keeps its
    // previous value.
    if (iRet < 0) {
        showServerRefusal();
        return;
    }
    // This is set before accept() so that adjustMemberPoints can read it after exec returns.
    changeSaved_ = amount;
    accept();
}

bool TF_Integral_Adjust::eventFilter(QObject* watched, QEvent* event) {
    // Focus arriving at the read-only field, by Tab or by click, is consumed and sent to Edit_jf.
    if (watched == Edit_syjf && event->type() == QEvent::FocusIn) {
        Edit_jf->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<int> adjustMemberPoints(QWidget* parent, Direction direction, const PointsMember& member) {
    // The unique_ptr deletes the dialog when the function returns; QObject's destructor also
    // removes it from the parent's children.
    std::unique_ptr<TF_Integral_Adjust> dialog;
    if (direction == Direction::Add)
        dialog = std::make_unique<TF_Integral_Add>(parent);
    else
        dialog = std::make_unique<TF_Integral_Dec>(parent);
    // setMember must come before exec so that the labels and the points left show this member.
    dialog->setMember(member);
    if (ui::Modal::exec(*dialog) != QDialog::Accepted) return std::nullopt;
    // This is read after exec and before the unique_ptr destroys the dialog.
    return dialog->changeSaved();
}

} // namespace vs::client
