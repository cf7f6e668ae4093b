/*
 * Builds the stored-value card type editor: a name, a choice between the deposit-bonus class and
 * the spend-back class, and a stacked page holding that class's amounts. The two radio buttons
 * decide cardClass(), which in turn picks the visible page, where Enter on the name goes, and the
 * class that is stored. loadRow fills the fields from a row and resyncs the page. form() gathers
 * the fields for checkStoredValue and for send, which calls AddBank_Card or UpdateBank_CardByID
 * with the amounts as doubles.
 */
#include "members/storedvaluetypedialog.h"

#include "members/cardtypeparts.h"
#include "proxy/servermethods.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vs::client {

using namespace cardtypes;
using namespace cardtypeform;

// ---- stored-value types ----

TFhyksz_yhfs::TFhyksz_yhfs(QWidget* parent)
    : CardTypeDialog(CardKind::StoredValue, parent), Edit1(new QLineEdit(this)),
      RadioButton1(new QRadioButton(QStringLiteral("存款优惠"), this)),
      RadioButton2(new QRadioButton(QStringLiteral("消费金额转现金"), this)),
      PageControl1(new QStackedWidget(this)), Edit2(amountEdit(Currency::fromYuan(1), this)),
      Edit3(amountEdit(Currency(), this)), Edit4(amountEdit(Currency(), this)) {
    setObjectName(QStringLiteral("Fhyksz_yhfs"));
    setWindowTitle(addCaption(kind()));
    // Starting on the deposit-bonus button keeps cardClass() and page index 0 in step before any
    // row is loaded.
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
    // The page order matters: index 0 is the rate page and index 1 the threshold/credit page, as
    // showClassPage maps them.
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

    orderFields({Edit1, RadioButton1, RadioButton2, Edit2, Edit3, Edit4});
    // Only RadioButton1 is connected. The two buttons share a parent and are auto-exclusive, so a
    // click on either one toggles RadioButton1 and the page follows.
    connect(RadioButton1, &QRadioButton::toggled, this, &TFhyksz_yhfs::showClassPage);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFhyksz_yhfs::nameEntered);
    enterSaves(Edit2);
    enterMovesTo(Edit3, Edit4);
    enterSaves(Edit4);
}

int TFhyksz_yhfs::cardClass() const {
    // Anything but a checked RadioButton2 counts as deposit bonus, so the class is never
    // undefined.
    return RadioButton2->isChecked() ? kSpendBack : kDepositBonus;
}

void TFhyksz_yhfs::showClassPage() {
    PageControl1->setCurrentIndex(cardClass() == kSpendBack ? 1 : 0);
}

void TFhyksz_yhfs::nameEntered() {
    focusField(cardClass() == kSpendBack ? Edit3 : Edit2);
}

StoredValueForm TFhyksz_yhfs::form() const {
    return {EditID->text(), Edit1->text(), cardClass(), Edit2->text(), Edit3->text(), Edit4->text()};
}

void TFhyksz_yhfs::loadRow(DataSet& row) {
    Edit1->setText(row.field(u"C_B_Name").asString());
    // Any normalised class other than kSpendBack selects the deposit-bonus button.
    const int cls = storedValueClassOrDefault(row.field(u"C_Class").asInteger());
    (cls == kSpendBack ? RadioButton2 : RadioButton1)->setChecked(true);
    // setChecked on an already checked button emits no toggled signal, so the page is synced here
    // explicitly.
    showClassPage();
    Edit2->setText(amountField(row, "C_Percent"));
    Edit3->setText(amountField(row, "C_Add"));
    Edit4->setText(amountField(row, "C_Encouragement"));
}

std::optional<CheckFailure> TFhyksz_yhfs::check() const {
    return checkStoredValue(form());
}

QLineEdit* TFhyksz_yhfs::fieldEdit(Field field) const {
    switch (field) {
    case Field::Rate:
        return Edit2;
    case Field::Threshold:
        return Edit3;
    case Field::Credit:
        return Edit4;
    // Any other field, the name included, sends focus to Edit1.
    default:
        return Edit1;
    }
}

int TFhyksz_yhfs::send(TServerMethods1Client& server, bool add) const {
    const StoredValueValues v = storedValueValues(form());
    const double rate = v.rate.toDouble(), threshold = v.threshold.toDouble(), credit = v.credit.toDouble();
    return add ? server.AddBank_Card(v.id, v.name, v.cardClass, rate, threshold, credit, v.description)
               : server.UpdateBank_CardByID(v.id, v.name, v.cardClass, rate, threshold, credit,
                                            v.description);
}

} // namespace vs::client
