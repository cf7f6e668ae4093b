/*
 * Builds the three card setting dialogs on the shared base. The level dialog has a name, a rate
 * and a spending range. The stored-value dialog has a name and a class picked by two radio
 * buttons, which switch between two pages of amounts. The count dialog has a name, a price and a
 * number of uses. Each dialog turns its edits' texts into a form for the cardtypes checks, maps a
 * failed field back to an edit, fills the edits from a loaded row, and sends converted values to
 * the add or update call. The first section holds the base's constructor, layout, focus and save
 * steps.
 */
#include "cardtypedialogs.h"

#include "shell/gateway.h"
#include "shell/messagebox.h"

#include "shell/fields/numberedits.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QStackedWidget>
#include <QVBoxLayout>

namespace vs::client {

using namespace cardtypes;

namespace {

// Every number field gets this width, so the rows of texts and fields look alike in the three
// dialogs.
constexpr int kNumberWidth = 90;

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// Money and rates: the shared number-field filter (sign, digits, at most two decimals).
MoneyEdit* amountEdit(Currency initial, QWidget* parent) {
    // The edit starts at the amount given: one yuan for rates, Currency() for the other amounts.
    auto* edit = new MoneyEdit(initial, parent);
    edit->setFixedWidth(kNumberWidth);
    return edit;
}

// Whole numbers of uses.
WholeNumberEdit* countEdit(QWidget* parent) {
    auto* edit = new WholeNumberEdit(parent);
    // Nine digits keep a count at or below 999,999,999, within int range.
    edit->setMaxDigits(9);
    edit->setFixedWidth(kNumberWidth);
    return edit;
}

// A row of widgets and texts, left-aligned.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets)
        line->addWidget(w);
    // The trailing stretch keeps the widgets packed to the left instead of spreading them over the
    // row.
    line->addStretch();
    return line;
}

// Reads a money column by its Latin-1 name and formats it with amountText, the same text form the
// money edits show.
QString amountField(DataSet& ds, const char* field) {
    return amountText(ds.field(QString::fromLatin1(field)).asCurrency());
}

} // namespace

// ---- shared by the three dialogs ----

CardTypeDialog::CardTypeDialog(CardKind kind, QWidget* parent)
    : QDialog(parent), EditID(new QLineEdit(this)), Button1(new QPushButton(QStringLiteral("保存"), this)),
      Button2(new QPushButton(QStringLiteral("退出"), this)), kind_(kind) {
    // The id field is never shown; only its enabled state and text matter.
    EditID->hide();
    // Enter belongs to the fields: no button is pressed by it unless the last field says so.
    for (QPushButton* b : {Button1, Button2}) {
        // Neither button may act as default, so Enter in a field only does what the Enter hooks
        // wire.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &CardTypeDialog::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void CardTypeDialog::finishLayout(QLayout* fields) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

void CardTypeDialog::orderFields(std::initializer_list<QWidget*> fields) {
    QWidget* previous = nullptr;
    for (QWidget* w : fields) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // The buttons come after the last field, so Tab leaves the fields for 保存 and then 退出.
    setTabOrder(previous, Button1);
    setTabOrder(Button1, Button2);
    (*fields.begin())->setFocus();
}

void CardTypeDialog::fitToWidth(int width) {
    // Keeps the given width and takes only the height the laid-out fields ask for.
    resize(width, sizeHint().height());
}

void CardTypeDialog::enterMovesTo(QLineEdit* from, QLineEdit* next) {
    connect(from, &QLineEdit::returnPressed, this, [next] { focusField(next); });
}

void CardTypeDialog::enterSaves(QLineEdit* from) {
    // Enter here clicks 保存, so it runs the same checks as a mouse click.
    connect(from, &QLineEdit::returnPressed, Button1, &QPushButton::click);
}

void CardTypeDialog::focusField(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

void CardTypeDialog::startAdding(const QString& newId) {
    EditID->setText(newId);
    EditID->setEnabled(true);
    setWindowTitle(addCaption(kind_));
}

void CardTypeDialog::startEditing(DataSet& row) {
    EditID->setText(row.field(u"id").asString());
    EditID->setEnabled(false);
    setWindowTitle(editCaption(kind_));
    loadRow(row);
}

bool CardTypeDialog::adding() const {
    return EditID->isEnabled();
}

void CardTypeDialog::save() {
    // On a failed check nothing is sent; the focus and selection go to the failing field's edit.
    if (const auto failed = check()) {
        ui::MessageBox::notice(this, failed->message);
        focusField(fieldEdit(failed->field));
        return;
    }
    const bool add = adding();
    if (!guardedCall([&](TServerMethods1Client& server) { return send(server, add); })) return;
    // A negative server result is shown with its reason, and the dialog stays open with what was
    // typed.
    if (iRet < 0) {
        showServerRefusal(refusalReason(iRet, Result_Str));
        return;
    }
    accept();
}

// ---- levels ----

TFhyksz_hydj::TFhyksz_hydj(QWidget* parent)
    : CardTypeDialog(CardKind::Level, parent), Edit1(new QLineEdit(this)),
      Edit2(amountEdit(Currency::fromYuan(1), this)), Edit3(amountEdit(Currency::fromYuan(1), this)),
      Edit4(amountEdit(Currency::fromYuan(1), this)) {
    // The add caption is the default; startEditing later replaces it with the edit caption.
    setObjectName(QStringLiteral("Fhyksz_hydj"));
    setWindowTitle(addCaption(kind()));
    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("等级名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(label(QStringLiteral("折 扣 率："), this), 1, 0);
    // The rate is a price factor: 0.8 means 20 percent off, as the label says.
    fields->addLayout(row({Edit2, label(QStringLiteral("0.8为八折"), this)}), 1, 1);
    fields->addWidget(label(QStringLiteral("等级区间："), this), 2, 0);
    fields->addLayout(
        row({Edit3, label(QStringLiteral("至"), this), Edit4, label(QStringLiteral("元"), this)}), 2, 1);
    auto* note = label(
        QStringLiteral("等级区间：是该等级在本累计消费金额\n区间内。在会员自动升级时才起做作用。"), this);
    // The explanatory note spans both columns, under the range row.
    fields->addWidget(note, 3, 0, 1, 2);
    finishLayout(fields);
    // Set after finishLayout, so the height fits the four rows and the note.
    fitToWidth(400);

    // Tab and Enter both run name, rate, lower bound, upper bound; Enter in the upper bound saves.
    orderFields({Edit1, Edit2, Edit3, Edit4});
    enterMovesTo(Edit1, Edit2);
    enterMovesTo(Edit2, Edit3);
    enterMovesTo(Edit3, Edit4);
    enterSaves(Edit4);
}

// The form carries raw texts, with the id taken from the hidden field; checkLevel and levelValues
// work from it.
LevelForm TFhyksz_hydj::form() const {
    return {EditID->text(), Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
}

void TFhyksz_hydj::loadRow(DataSet& row) {
    Edit1->setText(row.field(u"C_R_Name").asString());
    // C_Up goes to the lower-bound edit and C_Down to the upper-bound edit, matching fieldEdit's
    // mapping.
    Edit2->setText(amountField(row, "C_Rebate"));
    Edit3->setText(amountField(row, "C_Up"));
    Edit4->setText(amountField(row, "C_Down"));
}

std::optional<CheckFailure> TFhyksz_hydj::check() const {
    return checkLevel(form());
}

// Any failed field other than rate and the two bounds puts the focus on the name.
QLineEdit* TFhyksz_hydj::fieldEdit(Field field) const {
    switch (field) {
    case Field::Rate:
        return Edit2;
    case Field::LowerBound:
        return Edit3;
    case Field::UpperBound:
        return Edit4;
    default:
        return Edit1;
    }
}

int TFhyksz_hydj::send(TServerMethods1Client& server, bool add) const {
    const LevelValues v = levelValues(form());
    // The parsed values go to the server as doubles.
    const double rate = v.rate.toDouble(), from = v.lowerBound.toDouble(), to = v.upperBound.toDouble();
    // The same arguments go to the add call or the update call, as adding() said before the call.
    return add ? server.AddRebate_Card(v.id, v.name, rate, from, to)
               : server.UpdateRebate_CardByID(v.id, v.name, rate, from, to);
}

// ---- stored-value types ----

TFhyksz_yhfs::TFhyksz_yhfs(QWidget* parent)
    : CardTypeDialog(CardKind::StoredValue, parent), Edit1(new QLineEdit(this)),
      RadioButton1(new QRadioButton(QStringLiteral("存款优惠"), this)),
      RadioButton2(new QRadioButton(QStringLiteral("消费金额转现金"), this)),
      PageControl1(new QStackedWidget(this)), Edit2(amountEdit(Currency::fromYuan(1), this)),
      Edit3(amountEdit(Currency(), this)), Edit4(amountEdit(Currency(), this)) {
    setObjectName(QStringLiteral("Fhyksz_yhfs"));
    setWindowTitle(addCaption(kind()));
    // The deposit class is checked before the toggled connection exists, matching page 0, which
    // the stack shows first.
    RadioButton1->setChecked(true);

    auto* page1 = new QWidget(PageControl1);
    auto* page1Layout = new QVBoxLayout(page1);
    page1Layout->addLayout(row({label(QStringLiteral("实际存入卡内金额=交费金额*"), page1), Edit2}));
    page1Layout->addWidget(
        label(QStringLiteral("说明：会员续费的时候可以根据指定比例给于一定的优惠"), page1));
    auto* page2 = new QWidget(PageControl1);
    auto* page2Layout = new QVBoxLayout(page2);
    page2Layout->addLayout(
        row({label(QStringLiteral("单次消费满"), page2), Edit3, label(QStringLiteral("元,向卡内存入"), page2),
             Edit4, label(QStringLiteral("元"), page2)}));
    page2Layout->addWidget(
        label(QStringLiteral("说明：会员消费时根据单次消费向会员卡内返还一定金额"), page2));
    // Page order matters: showClassPage shows index 0 for the deposit bonus and index 1 for
    // spend-back.
    PageControl1->addWidget(page1);
    PageControl1->addWidget(page2);

    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("储值卡名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(label(QStringLiteral("优惠卡种类："), this), 1, 0);
    fields->addLayout(row({RadioButton1, RadioButton2}), 1, 1);
    fields->addWidget(PageControl1, 2, 0, 1, 2);
    finishLayout(fields);
    fitToWidth(460);

    // Fields on the hidden page are skipped by Tab, because Qt passes over hidden widgets.
    orderFields({Edit1, RadioButton1, RadioButton2, Edit2, Edit3, Edit4});
    // toggled fires both when RadioButton1 is checked and when it is cleared, so this one
    // connection covers a switch either way.
    connect(RadioButton1, &QRadioButton::toggled, this, &TFhyksz_yhfs::showClassPage);
    // Enter in the name goes to the first amount of whichever page the class shows.
    connect(Edit1, &QLineEdit::returnPressed, this, &TFhyksz_yhfs::nameEntered);
    // Rate is the deposit page's only field, so Enter there saves; on the spend-back page Enter
    // runs threshold, credit, then save.
    enterSaves(Edit2);
    enterMovesTo(Edit3, Edit4);
    enterSaves(Edit4);
}

int TFhyksz_yhfs::cardClass() const {
    // Anything but RadioButton2 checked counts as the deposit bonus, so a class is always given.
    return RadioButton2->isChecked() ? kSpendBack : kDepositBonus;
}

void TFhyksz_yhfs::showClassPage() {
    PageControl1->setCurrentIndex(cardClass() == kSpendBack ? 1 : 0);
}

void TFhyksz_yhfs::nameEntered() {
    focusField(cardClass() == kSpendBack ? Edit3 : Edit2);
}

StoredValueForm TFhyksz_yhfs::form() const {
    // All three amounts are passed whichever class is chosen.
    return {EditID->text(), Edit1->text(), cardClass(), Edit2->text(), Edit3->text(), Edit4->text()};
}

void TFhyksz_yhfs::loadRow(DataSet& row) {
    Edit1->setText(row.field(u"C_B_Name").asString());
    // The stored class goes through storedValueClassOrDefault; any result but kSpendBack checks
    // the deposit radio.
    const int cls = storedValueClassOrDefault(row.field(u"C_Class").asInteger());
    (cls == kSpendBack ? RadioButton2 : RadioButton1)->setChecked(true);
    // Called directly because checking an already checked radio emits no toggled, which would
    // leave the page unchanged.
    showClassPage();
    // Rate, threshold and credit are filled from C_Percent, C_Add and C_Encouragement whatever the
    // class is.
    Edit2->setText(amountField(row, "C_Percent"));
    Edit3->setText(amountField(row, "C_Add"));
    Edit4->setText(amountField(row, "C_Encouragement"));
}

std::optional<CheckFailure> TFhyksz_yhfs::check() const {
    return checkStoredValue(form());
}

// Any failed field other than rate, threshold or credit puts the focus on the name.
QLineEdit* TFhyksz_yhfs::fieldEdit(Field field) const {
    switch (field) {
    case Field::Rate:
        return Edit2;
    case Field::Threshold:
        return Edit3;
    case Field::Credit:
        return Edit4;
    default:
        return Edit1;
    }
}

int TFhyksz_yhfs::send(TServerMethods1Client& server, bool add) const {
    const StoredValueValues v = storedValueValues(form());
    // The three amounts are converted to doubles; class and description come from
    // storedValueValues unchanged.
    const double rate = v.rate.toDouble(), threshold = v.threshold.toDouble(), credit = v.credit.toDouble();
    // Add or update gets the same seven arguments, chosen by the adding flag given to send.
    return add ? server.AddBank_Card(v.id, v.name, v.cardClass, rate, threshold, credit, v.description)
               : server.UpdateBank_CardByID(v.id, v.name, v.cardClass, rate, threshold, credit,
                                            v.description);
}

// ---- count types ----

TFhyksz_jck::TFhyksz_jck(QWidget* parent)
    : CardTypeDialog(CardKind::Count, parent), Edit1(new QLineEdit(this)),
      Edit2(amountEdit(Currency(), this)), Edit3(countEdit(this)) {
    // The add caption is the default until startEditing.
    setObjectName(QStringLiteral("Fhyksz_jck"));
    setWindowTitle(addCaption(kind()));
    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("计次卡名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    // Price and count share one sentence-like row that spans both columns.
    fields->addLayout(
        row({label(QStringLiteral("交费"), this), Edit2, label(QStringLiteral("元，可使用"), this), Edit3,
             label(QStringLiteral("次"), this)}),
        1, 0, 1, 2);
    finishLayout(fields);
    fitToWidth(420);

    // Tab and Enter follow name, price, count; Enter in the count saves.
    orderFields({Edit1, Edit2, Edit3});
    enterMovesTo(Edit1, Edit2);
    enterMovesTo(Edit2, Edit3);
    enterSaves(Edit3);
}

CountForm TFhyksz_jck::form() const {
    return {EditID->text(), Edit1->text(), Edit2->text(), Edit3->text()};
}

void TFhyksz_jck::loadRow(DataSet& row) {
    Edit1->setText(row.field(u"C_D_Name").asString());
    Edit2->setText(amountField(row, "C_Expenditure"));
    // The count is shown as a plain integer, not in money format.
    Edit3->setText(QString::number(row.field(u"C_Degree").asInteger()));
}

std::optional<CheckFailure> TFhyksz_jck::check() const {
    return checkCount(form());
}

// Any failed field other than price or count puts the focus on the name.
QLineEdit* TFhyksz_jck::fieldEdit(Field field) const {
    switch (field) {
    case Field::Price:
        return Edit2;
    case Field::Count:
        return Edit3;
    default:
        return Edit1;
    }
}

int TFhyksz_jck::send(TServerMethods1Client& server, bool add) const {
    const CountValues v = countValues(form());
    // Only the price becomes a double; the count goes to the server as countValues gives it.
    const double price = v.price.toDouble();
    return add ? server.AddDegree_Card(v.id, v.name, price, v.count, v.description)
               : server.UpdateDeGree_Card(v.id, v.name, price, v.count, v.description);
}

} // namespace vs::client
