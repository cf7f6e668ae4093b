/*
 * Edits a count-card type: its name, the price paid for one package and the number of uses that
 * package buys. The constructor lays out the three edits and chains Enter from name to price to
 * count, where Enter saves. form() gathers them, with the base dialog's EditID, into the CountForm
 * that check() and send() both read. loadRow fills the edits from a dataset row, and send picks
 * the server's add or update call by its flag and returns that call's result.
 */
#include "members/counttypedialog.h"

#include "members/cardtypeparts.h"
#include "proxy/servermethods.h"

#include <QGridLayout>
#include <QLineEdit>

namespace vs::client {

using namespace cardtypes;
using namespace cardtypeform;

TFhyksz_jck::TFhyksz_jck(QWidget* parent)
    : CardTypeDialog(CardKind::Count, parent), Edit1(new QLineEdit(this)),
      Edit2(amountEdit(Currency(), this)), Edit3(countEdit(this)) {
    setObjectName(QStringLiteral("Fhyksz_jck"));
    setWindowTitle(addCaption(kind()));
    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("计次卡名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addLayout(
        row({label(QStringLiteral("交费"), this), Edit2, label(QStringLiteral("元，可使用"), this), Edit3,
             label(QStringLiteral("次"), this)}),
        1, 0, 1, 2);
    finishLayout(fields);
    fitToWidth(420);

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
    // The stored count is an integer field, so it is turned into plain digits for the edit.
    Edit3->setText(QString::number(row.field(u"C_Degree").asInteger()));
}

std::optional<CheckFailure> TFhyksz_jck::check() const {
    return checkCount(form());
}

QLineEdit* TFhyksz_jck::fieldEdit(Field field) const {
    switch (field) {
    case Field::Price:
        return Edit2;
    case Field::Count:
        return Edit3;
    // Any other field falls back to the name edit.
    default:
        return Edit1;
    }
}

int TFhyksz_jck::send(TServerMethods1Client& server, bool add) const {
    const CountValues v = countValues(form());
    // The price travels to the server as a double, while the id, name, count and description go as
    // countValues gives them.
    const double price = v.price.toDouble();
    return add ? server.AddDegree_Card(v.id, v.name, price, v.count, v.description)
               : server.UpdateDeGree_Card(v.id, v.name, price, v.count, v.description);
}

} // namespace vs::client
