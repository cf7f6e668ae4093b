/*
 * Runs the member payment dialog. The operator picks a member by card number or lookup, where a
 * single match is taken at once and several open an overlay pick list. The operator then enters
 * either a stored-value payment, whose credited amount is proposed from the card type's rate, or a
 * count-card payment, whose uses are proposed from the type's price. takeMember sets member_,
 * storedRule_ and countRule_ together, and the recompute, history and save steps read them. Saving
 * asks for confirmation, sends one packet through guardedCall, then prints a receipt or sends an
 * SMS on request and closes with accept.
 */
#include "recharge.h"

#include "members/paymentrecords.h"
#include "shell/datagrid/datagrid.h"
#include "shell/fields/numberedits.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/hintdialog.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace rechargelogic;

namespace {

// One width for both heights, so showing the history only changes the height.
constexpr int kWidth = 560;

using ui::caption;

// Money fields start at "0", so the proposals computed from them start at zero and not from empty
// text.
MoneyEdit* moneyField(QWidget* parent) {
    auto* edit = new MoneyEdit(parent);
    edit->setText(QStringLiteral("0"));
    return edit;
}

// Only a truly empty text is replaced; whitespace or other text is left for parsePayment to judge.
void setZeroIfEmpty(QLineEdit* edit) {
    edit->setText(numberOrZero(edit->text()));
}

} // namespace

// Every child is created in the initializer list, so the build helpers and connectKeys can place
// and wire them without null checks.
TF_M_Money::TF_M_Money(QWidget* parent)
    : QDialog(parent), Edit_hykh(new QLineEdit(this)), Btn_Lookup(new QToolButton(this)),
      Label_hyxm(new QLabel(this)), Label_knje(new QLabel(this)), Label_sycs(new QLabel(this)),
      RadioButton1(new QRadioButton(QStringLiteral("储值卡交费"), this)),
      RadioButton2(new QRadioButton(QStringLiteral("计次卡交费"), this)), Pages(new QStackedWidget(this)),
      Label_yhfs(new QLabel(this)), Edit_jfje(moneyField(this)), Edit_sjcr(moneyField(this)),
      Edit_bz1(new QLineEdit(this)), Label_jcfs(new QLabel(this)), Edit_jcje(moneyField(this)),
      Edit_kycs(new NumberEdit(kMoneyRule, QStringLiteral("0"), this)), Edit_bz2(new QLineEdit(this)),
      Button_Save(new QPushButton(QStringLiteral("保存"), this)),
      Button_Cancel(new QPushButton(QStringLiteral("取消"), this)),
      CheckBox_History(new QCheckBox(QStringLiteral("显示该会员交费记录"), this)),
      Label_History(new QLabel(QStringLiteral("会员交费记录"), this)), Grid_History(new DataGrid(this)),
      PickPanel(new QFrame(this)), Grid_Pick(new DataGrid(PickPanel)),
      Button_PickOk(new QPushButton(QStringLiteral("确定"), PickPanel)),
      Button_PickCancel(new QPushButton(QStringLiteral("取消"), PickPanel)) {
    setObjectName(QStringLiteral("F_M_Money"));
    setWindowTitle(QStringLiteral("会员交费"));

    auto* layout = new QVBoxLayout(this);
    buildMemberBox(layout);
    buildPages(layout);
    layout->addStretch(); // the spare height stays below the pages, not between their rows

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_History);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);

    // The grid's object name serves as its key when restoreGridLayouts and saveGridLayouts store
    // column layouts under the dialog's name.
    Grid_History->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_History->setColumns({
        {QStringLiteral("Money_DateTime"), QStringLiteral("交费日期"), 140, true, {}, {}, FooterKind::Count},
        {QStringLiteral("M_Money"),
         QStringLiteral("交费金额"),
         90,
         true,
         {},
         QStringLiteral("0.00"),
         FooterKind::Sum},
        {QStringLiteral("Money_State"), QStringLiteral("交费类别"), 90},
        {QStringLiteral("Money_Bz"), QStringLiteral("备注"), 180},
    });
    layout->addWidget(Label_History);
    layout->addWidget(Grid_History, 1);
    // The history stays hidden until the check box is ticked; showHistory then shows it and grows
    // the dialog.
    Label_History->hide();
    Grid_History->hide();

    buildPickPanel();
    connectKeys();
    SetDBGrid(this);
    // This runs after both grids have their columns, under the same key that done() saves to, so
    // saved widths apply to columns that exist.
    restoreGridLayouts(this, objectName());

    // Without the rights these fields are read-only, and their values then come only from
    // recomputeCredit and recomputeUses.
    Edit_sjcr->setReadOnly(!canEditCredited());
    Edit_kycs->setReadOnly(!canEditUses());
    // Pages starts on index 0, so checking the stored-value button keeps the button and the page
    // in agreement before any member is taken.
    RadioButton1->setChecked(true);
    // The height without history; showHistory switches between kHeight and kHeightWithHistory.
    setFixedSize(kWidth, kHeight);
    Edit_hykh->setFocus();
}

void TF_M_Money::buildMemberBox(QVBoxLayout* layout) {
    auto* box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* grid = new QGridLayout(box);
    Btn_Lookup->setText(QStringLiteral("..."));
    Btn_Lookup->setToolTip(QStringLiteral("查找会员"));
    Btn_Lookup->setFocusPolicy(Qt::NoFocus);
    auto* card = new QHBoxLayout;
    card->setSpacing(2);
    card->addWidget(Edit_hykh);
    card->addWidget(Btn_Lookup);
    grid->addWidget(caption(QStringLiteral("会员卡号："), box), 0, 0);
    grid->addLayout(card, 0, 1);
    grid->addWidget(caption(QStringLiteral("会员姓名："), box), 0, 2);
    grid->addWidget(Label_hyxm, 0, 3);
    grid->addWidget(caption(QStringLiteral("卡内余额："), box), 1, 0);
    grid->addWidget(Label_knje, 1, 1);
    grid->addWidget(caption(QStringLiteral("剩余次数："), box), 1, 2);
    grid->addWidget(Label_sycs, 1, 3);
    // Columns 1 and 3 hold the values, so the spare width goes to them and the captions keep their
    // natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(box);
}

void TF_M_Money::buildPages(QVBoxLayout* layout) {
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    kinds->addStretch();
    layout->addLayout(kinds);

    auto* page1 = new QWidget(Pages);
    auto* g1 = new QGridLayout(page1);
    g1->setContentsMargins(0, 0, 0, 0);
    g1->addWidget(caption(QStringLiteral("优惠方式："), page1), 0, 0);
    g1->addWidget(Label_yhfs, 0, 1, 1, 3);
    g1->addWidget(caption(QStringLiteral("交费金额："), page1), 1, 0);
    g1->addWidget(Edit_jfje, 1, 1);
    g1->addWidget(caption(QStringLiteral("实际卡内存入："), page1), 1, 2);
    g1->addWidget(Edit_sjcr, 1, 3);
    g1->addWidget(caption(QStringLiteral("交费备注："), page1), 2, 0);
    g1->addWidget(Edit_bz1, 2, 1, 1, 3);

    auto* page2 = new QWidget(Pages);
    auto* g2 = new QGridLayout(page2);
    g2->setContentsMargins(0, 0, 0, 0);
    g2->addWidget(caption(QStringLiteral("计次方式："), page2), 0, 0);
    g2->addWidget(Label_jcfs, 0, 1, 1, 3);
    g2->addWidget(caption(QStringLiteral("交费金额："), page2), 1, 0);
    g2->addWidget(Edit_jcje, 1, 1);
    g2->addWidget(caption(QStringLiteral("可用次数："), page2), 1, 2);
    g2->addWidget(Edit_kycs, 1, 3);
    g2->addWidget(caption(QStringLiteral("交费备注："), page2), 2, 0);
    g2->addWidget(Edit_bz2, 2, 1, 1, 3);
    Pages->addWidget(page1);
    Pages->addWidget(page2);
    // With a Maximum vertical policy the pages never grow taller than needed, and the stretch
    // added after them takes the rest.
    Pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(Pages);
}

void TF_M_Money::buildPickPanel() {
    PickPanel->setObjectName(QStringLiteral("PickPanel"));
    PickPanel->setFrameShape(QFrame::Box);
    PickPanel->setAutoFillBackground(true);
    Grid_Pick->setObjectName(QStringLiteral("DBGridEh2"));
    Grid_Pick->setColumns({
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 80, true, {}, {}, FooterKind::Count},
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 80},
        {QStringLiteral("C_R_Name"), QStringLiteral("折扣卡"), 80},
        {QStringLiteral("C_B_Name"), QStringLiteral("储值卡"), 100},
        {QStringLiteral("C_D_Name"), QStringLiteral("计次卡"), 105},
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_PickOk);
    buttons->addWidget(Button_PickCancel);
    auto* layout = new QVBoxLayout(PickPanel);
    layout->addWidget(Grid_Pick, 1);
    layout->addLayout(buttons);
    // The panel is a child frame laid over the dialog, not a separate window, so showPickList
    // positions it in dialog coordinates.
    PickPanel->hide();
    // The OK button, a double click and Enter in the grid (through the event filter) all take the
    // grid's current row.
    connect(Button_PickOk, &QPushButton::clicked, this, &TF_M_Money::takePickedRow);
    connect(Button_PickCancel, &QPushButton::clicked, this, &TF_M_Money::hidePickList);
    connect(Grid_Pick, &QAbstractItemView::doubleClicked, this, &TF_M_Money::takePickedRow);
    // Leaving the list hides it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null focus target, for example when the application loses focus, leaves the list open;
        // only focus landing on a widget outside the panel closes it.
        if (PickPanel->isVisible() && now && !PickPanel->isAncestorOf(now)) hidePickList();
    });
    // The grid would otherwise handle Return itself, so eventFilter intercepts it to take the row.
    Grid_Pick->installEventFilter(this);
}

void TF_M_Money::connectKeys() {
    connect(Edit_hykh, &QLineEdit::returnPressed, this, &TF_M_Money::lookupMember);
    connect(Btn_Lookup, &QToolButton::clicked, this, &TF_M_Money::lookupMember);
    // Enter moves along each page: stored value goes amount, credited, remark, then save; count
    // card goes amount or uses, remark, then save.
    connect(Edit_jfje, &QLineEdit::returnPressed, Edit_sjcr, qOverload<>(&QWidget::setFocus));
    connect(Edit_sjcr, &QLineEdit::returnPressed, Edit_bz1, qOverload<>(&QWidget::setFocus));
    connect(Edit_jcje, &QLineEdit::returnPressed, Edit_bz2, qOverload<>(&QWidget::setFocus));
    connect(Edit_kycs, &QLineEdit::returnPressed, Edit_bz2, qOverload<>(&QWidget::setFocus));
    connect(Edit_bz1, &QLineEdit::returnPressed, this, &TF_M_Money::save);
    connect(Edit_bz2, &QLineEdit::returnPressed, this, &TF_M_Money::save);
    // Every change to an amount overwrites the credited or uses field, so a manual value in those
    // must be typed after the amount.
    connect(Edit_jfje, &QLineEdit::textChanged, this, &TF_M_Money::recomputeCredit);
    connect(Edit_jcje, &QLineEdit::textChanged, this, &TF_M_Money::recomputeUses);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { selectKind(PaymentKind::StoredValue); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { selectKind(PaymentKind::Count); });
    connect(Button_Save, &QPushButton::clicked, this, &TF_M_Money::save);
    connect(Button_Cancel, &QPushButton::clicked, this, &TF_M_Money::reject);
    connect(CheckBox_History, &QCheckBox::toggled, this, &TF_M_Money::showHistory);
    ui::noAutoDefault({Button_Save, Button_Cancel, Button_PickOk, Button_PickCancel});
}

// Both buttons are set explicitly because takeMember calls this from code, where no click has
// changed them; page 0 holds stored value and page 1 the count card.
void TF_M_Money::selectKind(PaymentKind kind) {
    const bool stored = kind == PaymentKind::StoredValue;
    RadioButton1->setChecked(stored);
    RadioButton2->setChecked(!stored);
    Pages->setCurrentIndex(stored ? 0 : 1);
}

bool TF_M_Money::takeMember(const RechargeMember& m) {
    // The refusal comes before any field or member_ is touched, so the previous member and his
    // values stay on screen.
    if (!m.canPay()) {
        ui::MessageBox::notice(this, kNoCardTypeMessage);
        Edit_hykh->setFocus();
        return false;
    }
    member_ = m;
    Edit_hykh->setText(m.cardNo);
    Label_hyxm->setText(m.name);
    Label_knje->setText(m.balance.toString(2) + QStringLiteral("元"));
    Label_sycs->setText(QString::number(m.uses) + QStringLiteral("次"));

    // The rules are cleared first, so a member with no type, or a type whose query fails, does not
    // keep the previous member's rule.
    storedRule_ = {};
    countRule_ = {};
    if (!m.storedValueType.trimmed().isEmpty()) {
        DataSet rows;
        if (Select_SQL(storedValueRuleQuery(m.storedValueType), rows))
            storedRule_ = rechargelogic::storedValueRule(rows);
    }
    if (!m.countType.trimmed().isEmpty()) {
        DataSet rows;
        if (Select_SQL(countRuleQuery(m.countType), rows)) countRule_ = rechargelogic::countRule(rows);
    }
    Label_yhfs->setText(storedRule_.description);
    Label_jcfs->setText(countRule_.description);

    // Kinds the member has no type for are disabled, and the selection moves to the count card
    // when that is his only type.
    const KindChoice choice = chooseKinds(m);
    RadioButton1->setEnabled(choice.storedValueEnabled);
    RadioButton2->setEnabled(choice.countEnabled);
    selectKind(choice.selected);
    // Recomputation runs after the new rules are loaded, so the amounts already typed are
    // re-proposed under this member's rules.
    recomputeCredit();
    recomputeUses();
    if (CheckBox_History->isChecked()) loadHistory();
    return true;
}

void TF_M_Money::lookupMember() {
    // A failed query returns silently and leaves the card field as typed; an empty result only
    // puts the focus back there.
    if (!Select_SQL(memberLookupQuery(Edit_hykh->text()), pick_)) return;
    if (pick_.isEmpty()) {
        Edit_hykh->setFocus();
        return;
    }
    // For example, a text matching one member takes him directly, and a text matching three opens
    // the pick list over pick_.
    if (pick_.rowCount() == 1) {
        pick_.first();
        if (takeMember(memberFromRow(pick_))) focusAmount();
        return;
    }
    showPickList();
}

bool TF_M_Money::pickListShown() const {
    return PickPanel->isVisible();
}

void TF_M_Money::showPickList() {
    Grid_Pick->setDataSet(&pick_);
    Grid_Pick->reload();
    // The panel sits 2 pixels below the card field with 10-pixel margins on each side; its height
    // is max(160, 310 − 100), which is 210.
    PickPanel->setGeometry(10, Edit_hykh->mapTo(this, QPoint(0, Edit_hykh->height())).y() + 2, width() - 20,
                           std::max(160, kHeight - 100));
    PickPanel->raise();
    PickPanel->show();
    Grid_Pick->setFocus();
}

void TF_M_Money::hidePickList() {
    PickPanel->hide();
}

void TF_M_Money::takePickedRow() {
    // A negative recNo means the grid has no current row, so nothing is taken and the list stays
    // open.
    if (pick_.recNo() < 0) return;
    hidePickList();
    if (takeMember(memberFromRow(pick_))) focusAmount();
}

void TF_M_Money::focusAmount() {
    (RadioButton1->isChecked() ? Edit_jfje : Edit_jcje)->setFocus();
}

void TF_M_Money::recomputeCredit() {
    // The rule's rate is applied to the paid text as typed, with unparsable text counted as zero;
    // see creditedAmount.
    Edit_sjcr->setText(proposedCreditText(Edit_jfje->text(), storedRule_.rate));
}

void TF_M_Money::recomputeUses() {
    Edit_kycs->setText(proposedUsesText(Edit_jcje->text(), countRule_));
}

void TF_M_Money::showHistory(bool on) {
    Label_History->setVisible(on);
    Grid_History->setVisible(on);
    // The dialog is resized even with no member, while loadHistory then does nothing until a
    // member is taken.
    setFixedSize(kWidth, on ? kHeightWithHistory : kHeight);
    if (on) loadHistory();
}

void TF_M_Money::loadHistory() {
    if (!hasMember()) return;
    if (!Select_SQL(paymentHistoryQuery(member_.cardNo), history_)) return;
    // Money_State is turned from numbers into kind texts before the grid is bound, so the grid
    // shows the texts.
    showPaymentKinds(history_);
    Grid_History->setDataSet(&history_);
    Grid_History->reload();
}

// Only the fields of the checked kind are read; values typed on the other page are ignored.
PaymentEntry TF_M_Money::entry() const {
    PaymentEntry e;
    if (RadioButton1->isChecked()) {
        e.kind = PaymentKind::StoredValue;
        e.paidText = Edit_jfje->text();
        e.creditedText = Edit_sjcr->text();
        e.remark = Edit_bz1->text();
    } else {
        e.kind = PaymentKind::Count;
        e.paidText = Edit_jcje->text();
        e.usesText = Edit_kycs->text();
        e.remark = Edit_bz2->text();
    }
    return e;
}

void TF_M_Money::save() {
    if (!hasMember()) {
        ui::MessageBox::notice(this, QStringLiteral("请选择会员"));
        Edit_hykh->setFocus();
        return;
    }
    // All four fields are zero-filled, including those of the unused page, before entry() reads
    // them.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{Edit_jfje, Edit_sjcr, Edit_jcje, Edit_kycs})
        setZeroIfEmpty(edit);
    const PaymentEntry e = entry();

    TFhint hint(this);
    hint.setQuestion(paymentQuestion(paidForQuestion(e)));
    // Cancelling the confirmation returns before anything is sent, leaving the dialog open with
    // its values.
    if (ui::Modal::exec(hint) != QDialog::Accepted) return;
    const bool printReceipt = hint.printReceipt();

    Payment payment;
    // parsePayment runs inside the call, so a text it cannot parse throws before
    // Update_Member_Money_PC is invoked.
    const bool called = guardedCall([&](TServerMethods1Client& s) {
        payment = parsePayment(e);
        return s.Update_Member_Money_PC(
            Result_Str, RemoteVariant(paymentPacket(member_.cardNo, payment, Czy, Chain_Name)));
    });
    // On a failed call or a refusal the dialog stays open and nothing is printed or sent.
    if (!called) return;
    if (iRet != 0) {
        showServerRefusal();
        return;
    }
    afterSave(payment, printReceipt);
    accept();
}

void TF_M_Money::afterSave(const Payment& p, bool printReceipt) {
    // The payment is saved: a receipt or notice that fails is shown and does not undo it.
    try {
        if (printReceipt) PrintXP_Member_Money(paymentReceipt(member_, p));
        if (hyjf_SMS) sendNotice(p);
    } catch (const std::exception& ex) {
        ui::MessageBox::appMessage(QStringLiteral("本地提示：") + u'\r' + QString::fromUtf8(ex.what()));
    }
}

void TF_M_Money::sendNotice(const Payment& p) {
    DataSet after;
    // The member is read again after saving, so the notice carries the server's new balance;
    // nothing is sent if the read fails or finds no row.
    if (!Select_SQL(memberAfterQuery(member_.cardNo), after) || after.isEmpty()) return;
    SMS_Send_ts(paymentNotice(after, p, hyjf_nr));
}

bool TF_M_Money::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid_Pick && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter are accepted, and returning true keeps the
        // grid from also handling the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takePickedRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Cancel and Esc both arrive here; with the list open only the list closes and the dialog stays.
void TF_M_Money::reject() {
    // Esc hides the pick list first.
    if (pickListShown()) {
        hidePickList();
        Edit_hykh->setFocus();
        return;
    }
    QDialog::reject();
}

void TF_M_Money::done(int result) {
    // Runs on every close, whether accept, reject or the window's close, so column layouts are
    // saved each time.
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

// With an id, the member is loaded before the dialog opens, and false is returned without opening
// when the query fails, finds nobody or takeMember refuses. An empty id opens the dialog with no
// member.
bool recharge(QWidget* parent, const QString& memberId) {
    TF_M_Money screen(parent);
    if (!memberId.trimmed().isEmpty()) {
        DataSet row;
        if (!Select_SQL(rechargelogic::memberByCardQuery(memberId), row)) return false;
        if (row.isEmpty()) {
            ui::MessageBox::notice(parent, QStringLiteral("请选择会员"));
            return false;
        }
        if (!screen.takeMember(rechargelogic::memberFromRow(row))) return false;
        screen.focusAmount();
    }
    return ui::Modal::exec(screen) == QDialog::Accepted;
}

void registerRechargeScreens() {
    memberActions().recharge = &recharge;
    memberActions().paymentRecords = &openPaymentRecords;
}

} // namespace vs::client
