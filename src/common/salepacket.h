#pragma once
// The sale lines packet: what the sale dialog sends with SaveConsume, SaveReturn and Save_Gd
// (ordinary goods, and timed goods with their start and end), as the server reads it.

#include "common/dataset.h"

namespace vs {

// G_id, g_name, G_Unit, Price, Amount, Rebate, Member_Price, zje, tsje, tsjf, Profit; timed
// lines add kssj and jssj.
QList<FieldDef> saleLineFields(bool timed);

// An empty packet of these fields.
DataSet emptySaleLines(bool timed);

} // namespace vs
