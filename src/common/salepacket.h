#pragma once
// The sale packets: the lines the sale dialog sends with SaveConsume, SaveReturn and Save_Gd
// (ordinary goods, and timed goods with their start and end) and the held-order header, as the
// server reads them.

#include "common/dataset.h"

namespace vs {

// G_id, g_name, G_Unit, Price, Amount, Rebate, Member_Price, zje, tsje, tsjf, Profit; timed
// lines add kssj and jssj.
QList<FieldDef> saleLineFields(bool timed);

// An empty packet of these fields.
DataSet emptySaleLines(bool timed);

// The held-order header that Save_Gd takes with the lines: M_id, U_Name, Debt, Consume_BZ,
// C_M_ID, id (the held order held again; empty for a first hold), C_Name. Empty, no row.
DataSet emptyHeldOrderHeader();

} // namespace vs
