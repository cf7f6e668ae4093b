/*
 * Defines the field layouts of the sale packets, which are empty DataSets whose column names,
 * types and sizes the server reads. saleLineFields gives the line layout, optionally with time
 * columns, emptySaleLines wraps it as an empty set, and emptyHeldOrderHeader gives the header that
 * goes with held orders.
 */
#include "common/salepacket.h"

namespace vs {

QList<FieldDef> saleLineFields(bool timed) {
    // Every numeric line field is a Float with size 0. Only the text fields carry a size.
    const auto number = [](const char* name) {
        return FieldDef{QString::fromLatin1(name), FieldType::Float, 0};
    };
    QList<FieldDef> fields{{QStringLiteral("G_id"), FieldType::String, 50},
                           {QStringLiteral("g_name"), FieldType::String, 100},
                           {QStringLiteral("G_Unit"), FieldType::String, 20},
                           number("Price"),
                           number("Amount"),
                           number("Rebate"),
                           number("Member_Price"),
                           number("zje"),
                           number("tsje"),
                           number("tsjf"),
                           number("Profit")};
    // The two time columns are appended last, so the ordinary columns keep the same positions in
    // timed and untimed packets.
    if (timed)
        fields << FieldDef{QStringLiteral("kssj"), FieldType::String, 20}
               << FieldDef{QStringLiteral("jssj"), FieldType::String, 20};
    return fields;
}

DataSet emptySaleLines(bool timed) {
    return DataSet(saleLineFields(timed));
}

DataSet emptyHeldOrderHeader() {
    return DataSet({{QStringLiteral("M_id"), FieldType::String, 20},
                    {QStringLiteral("U_Name"), FieldType::String, 50},
                    {QStringLiteral("Debt"), FieldType::Float, 0},
                    {QStringLiteral("Consume_BZ"), FieldType::String, 100},
                    {QStringLiteral("C_M_ID"), FieldType::String, 20},
                    {QStringLiteral("id"), FieldType::String, 20},
                    {QStringLiteral("C_Name"), FieldType::String, 200}});
}

} // namespace vs
