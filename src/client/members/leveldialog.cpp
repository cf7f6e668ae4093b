/*
 * Edits a level (discount) card type: its name, a discount rate and the band of accumulated
 * spending that the level covers. The constructor lays out four edits and chains Enter from name
 * to rate to the band's two ends, where Enter saves. form() gathers them, with the base dialog's
 * EditID, into the LevelForm that check() and send() read. loadRow fills the edits from a dataset
 * row, and send calls the server's add or update method by its flag and returns that call's
 * result.
 */
#include "members/leveldialog.h"

#include "members/cardtypeparts.h"
#include "proxy/servermethods.h"

#include <QGridLayout>
#include <QLineEdit>

namespace vs::client {

using namespace cardtypes;
using namespace cardtypeform;

TFhyksz_hydj::TFhyksz_hydj(QWidget* parent)
    : CardTypeDialog(CardKind::Level, parent), Edit1(new QLineEdit(this)),
      Edit2(amountEdit(Currency::fromYuan(1), this)), Edit3(amountEdit(Currency::fromYuan(1), this)),
      Edit4(amountEdit(Currency::fromYuan(1), this)) {
    setObjectName(QStringLiteral("Fhyksz_hydj"));
    setWindowTitle(addCaption(kind()));
    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("等级名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(label(QStringLiteral("折 扣 率："), this), 1, 0);
    // The hint beside the rate shows that it is a factor, 0.8 meaning 80% of the price.
    fields->addLayout(row({Edit2, label(QStringLiteral("0.8为八折"), this)}), 1, 1);
    fields->addWidget(label(QStringLiteral("等级区间："), this), 2, 0);
    fields->addLayout(
        row({Edit3, label(QStringLiteral("至"), this), Edit4, label(QStringLiteral("元"), this)}), 2, 1);
    // The note spans both grid columns and says that the band only matters when members are
    // upgraded automatically.
    auto* note = label(
        QStringLiteral("等级区间：是该等级在本累计消费金额\n区间内。在会员自动升级时才起做作用。"), this);
    fields->addWidget(note, 3, 0, 1, 2);
    finishLayout(fields);
    fitToWidth(400);

    orderFields({Edit1, Edit2, Edit3, Edit4});
    enterMovesTo(Edit1, Edit2);
    enterMovesTo(Edit2, Edit3);
    enterMovesTo(Edit3, Edit4);
    enterSaves(Edit4);
}

LevelForm TFhyksz_hydj::form() const {
    return {EditID->text(), Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
}

void TFhyksz_hydj::loadRow(DataSet& row) {
    Edit1->setText(row.field(u"C_R_Name").asString());
    // C_Up goes into the band's first edit and C_Down into its second; send passes them in the
    // same order as from and to.
    Edit2->setText(amountField(row, "C_Rebate"));
    Edit3->setText(amountField(row, "C_Up"));
    Edit4->setText(amountField(row, "C_Down"));
}

std::optional<CheckFailure> TFhyksz_hydj::check() const {
    return checkLevel(form());
}

QLineEdit* TFhyksz_hydj::fieldEdit(Field field) const {
    switch (field) {
    case Field::Rate:
        return Edit2;
    case Field::LowerBound:
        return Edit3;
    case Field::UpperBound:
        return Edit4;
    default:
        // Any other field falls back to the name edit.
        return Edit1;
    }
}

int TFhyksz_hydj::send(TServerMethods1Client& server, bool add) const {
    const LevelValues v = levelValues(form());
    // The rate and both band ends are sent to the server as doubles.
    const double rate = v.rate.toDouble(), from = v.lowerBound.toDouble(), to = v.upperBound.toDouble();
    return add ? server.AddRebate_Card(v.id, v.name, rate, from, to)
               : server.UpdateRebate_CardByID(v.id, v.name, rate, from, to);
}

} // namespace vs::client
