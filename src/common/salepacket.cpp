#include "common/salepacket.h"

namespace vs {

QList<FieldDef> saleLineFields(bool timed) {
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
    if (timed)
        fields << FieldDef{QStringLiteral("kssj"), FieldType::String, 20}
               << FieldDef{QStringLiteral("jssj"), FieldType::String, 20};
    return fields;
}

DataSet emptySaleLines(bool timed) {
    return DataSet(saleLineFields(timed));
}

} // namespace vs
