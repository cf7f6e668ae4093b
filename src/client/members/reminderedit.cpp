/*
 * Runs the dialog that adds or changes one reminder of a member. The constructor builds a member
 * box, a type combo whose index switches a stacked set of time pages (one page per type, in the
 * combo's order), a content field and 确定/取消. For an edit, the caller fills the fields through
 * setReminder before showing the dialog. confirm reads the selected page through texts() and
 * writes an insert (id < 0) or an update through Exec_SQL, then accepts. The combo index is cast
 * straight to RemindType, so the item order, the page order and the enum's values 0..3 have to
 * agree.
 */
#include "members/reminderedit.h"

#include "members/reminderparts.h"
#include "shell/formparts.h"
#include "shell/gateway.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vs::client {

using namespace remindform;
using ui::plainButton;

namespace {

// The member box "会员信息" shared by the add and edit modes.
QGroupBox* memberBox(const RemindMember& m, QWidget* parent, QLabel*& card, QLabel*& name, QLabel*& points,
                     QLabel*& money) {
    // The labels go back through the reference parameters so the dialog's public Label_* fields
    // point at them; the box is their parent, so they are deleted with it.
    auto* box = new QGroupBox(QStringLiteral("会员信息"), parent);
    card = new QLabel(m.cardNo, box);
    name = new QLabel(m.name, box);
    // Points carry the unit 分, and the balance is shown with two decimals and 元.
    points = new QLabel(QString::number(m.points) + QStringLiteral("分"), box);
    money = new QLabel(m.balance.toString(2) + QStringLiteral("元"), box);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("会员卡号："), card);
    form->addRow(QStringLiteral("会员姓名："), name);
    form->addRow(QStringLiteral("会员积分："), points);
    form->addRow(QStringLiteral("卡内余额："), money);
    return box;
}

} // namespace

TF_M_RemindSet::TF_M_RemindSet(const RemindMember& member, int id, QWidget* parent)
    : QDialog(parent), id_(id), memberId_(member.cardNo) {
    setObjectName(QStringLiteral("F_M_RemindSet"));
    // A negative id means add mode, which also picks the window title.
    setWindowTitle(id < 0 ? QStringLiteral("提醒设置") : QStringLiteral("修改提醒"));
    auto* info = memberBox(member, this, Label_Card, Label_Name, Label_Points, Label_Money);
    Combo_Type = new QComboBox(this);
    // Indices 0..3 of these items are what type() casts to RemindType and what setReminder uses to
    // index its arrays.
    Combo_Type->addItems(
        {QStringLiteral("一次性"), QStringLiteral("每天"), QStringLiteral("每月"), QStringLiteral("每年")});
    // A new reminder starts at today's date and the current time on every page.
    const QDate today = QDate::currentDate();
    const QTime now = QTime::currentTime();
    Date_Once = dateEdit(today, this);
    Time_Once = timeEdit(now, this);
    Time_Daily = timeEdit(now, this);
    // The day lists hold 01..31 and the month list 01..12, each preset to today's day or month.
    Combo_Day_Monthly = numberList(31, dayText(today), this);
    Time_Monthly = timeEdit(now, this);
    Combo_Month_Yearly = numberList(12, monthText(today), this);
    Combo_Day_Yearly = numberList(31, dayText(today), this);
    Time_Yearly = timeEdit(now, this);
    // The pages are added in the same order as the combo items; the connection below keeps the
    // shown page equal to the combo index.
    Pages = new QStackedWidget(this);
    Pages->addWidget(page({Date_Once, Time_Once}, Pages));
    Pages->addWidget(page({Time_Daily}, Pages));
    Pages->addWidget(page({Combo_Day_Monthly, label("号", this), Time_Monthly}, Pages));
    Pages->addWidget(page(
        {Combo_Month_Yearly, label("月", this), Combo_Day_Yearly, label("日", this), Time_Yearly}, Pages));
    connect(Combo_Type, &QComboBox::currentIndexChanged, Pages, &QStackedWidget::setCurrentIndex);
    Memo_Content = new QPlainTextEdit(this);
    btnOk = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);
    connect(btnOk, &QPushButton::clicked, this, &TF_M_RemindSet::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("提醒类型："), Combo_Type);
    form->addRow(QStringLiteral("提醒时间："), Pages);
    form->addRow(QStringLiteral("提醒内容："), Memo_Content);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(form);
    layout->addLayout(row({btnOk, btnCancel}, false));
    // The last item of the layout is the button row just added; row was called without stretch, so
    // aligning that row right puts the buttons on the right edge.
    layout->itemAt(layout->count() - 1)->layout()->setAlignment(Qt::AlignRight);
    resize(460, 420);
}

void TF_M_RemindSet::setReminder(RemindType type, const QString& dateTime, const QString& content) {
    Memo_Content->setPlainText(content);
    // Setting the index also switches Pages through the connection made in the constructor.
    Combo_Type->setCurrentIndex(int(type));
    // The split gives optional parts; only the parts it found are set, and the rest keep the
    // constructor's defaults.
    const RemindParts parts = splitRemindDateTime(type, dateTime);
    QTimeEdit* const times[] = {Time_Once, Time_Daily, Time_Monthly, Time_Yearly};
    // Each type has its own time field, picked by the type's value used as an index.
    if (parts.time) times[int(type)]->setTime(*parts.time);
    if (parts.date) Date_Once->setDate(*parts.date);
    // The one-time and daily types have no day list, hence the null entries.
    QComboBox* const days[] = {nullptr, nullptr, Combo_Day_Monthly, Combo_Day_Yearly};
    if (days[int(type)] && !parts.day.isEmpty()) days[int(type)]->setCurrentText(parts.day);
    if (type == RemindType::Yearly && !parts.month.isEmpty()) Combo_Month_Yearly->setCurrentText(parts.month);
}

RemindType TF_M_RemindSet::type() const {
    return RemindType(Combo_Type->currentIndex());
}

// Each case passes only the fields its type uses and empty values for the rest; day and month
// texts are padded before they go into the texts.
RemindTexts TF_M_RemindSet::texts() const {
    switch (type()) {
    case RemindType::Once:
        return remindTexts(type(), Date_Once->date(), Time_Once->time(), {}, {});
    case RemindType::Daily:
        return remindTexts(type(), {}, Time_Daily->time(), {}, {});
    case RemindType::Monthly:
        return remindTexts(type(), {}, Time_Monthly->time(), {},
                           padDayMonth(Combo_Day_Monthly->currentText()));
    case RemindType::Yearly:
        return remindTexts(type(), {}, Time_Yearly->time(), padDayMonth(Combo_Month_Yearly->currentText()),
                           padDayMonth(Combo_Day_Yearly->currentText()));
    }
    // Reached only for a combo index outside 0..3, for example -1 when the combo has no current
    // item.
    throw std::logic_error("不能识别的提醒类型");
}

void TF_M_RemindSet::confirm() {
    // All three lists are filled, whatever the type; texts() reads only those of the selected
    // type.
    for (QComboBox* c : {Combo_Day_Monthly, Combo_Month_Yearly, Combo_Day_Yearly})
        if (c->currentText().trimmed().isEmpty()) c->setCurrentText(QStringLiteral("01"));
    const QString content = Memo_Content->toPlainText();
    // A failed write has been shown by the gateway; the dialog closes all the same.
    Exec_SQL(id_ < 0 ? remindInsertSql(memberId_, type(), texts(), content)
                     : remindUpdateSql(id_, type(), texts(), content));
    accept();
}

} // namespace vs::client
