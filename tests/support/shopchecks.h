#pragma once
// What a whole shop must satisfy, read straight from its database: balances that add up, and a
// fingerprint of every table to compare two moments of a shop.

#include "common/currency.h"
#include "server/schema/schema.h"
#include "server/storage/connection.h"

#include <QCryptographicHash>
#include <QString>
#include <map>

namespace vs::test {

// Members whose stored value is not what their money rows and bills make it: every
// stored-value payment with its bonus (Money_State 1) in, the stored value of every bill not
// deleted out. Maps the card number to balance minus the sum; empty for a consistent shop.
inline std::map<QString, Currency> balanceGaps(db::Connection& c) {
    std::map<QString, Currency> sum;
    DataSet in = c.query("select M_id,M_Money,Preferential_Money from M_Money where Money_State=1");
    for (in.first(); !in.eof(); in.next())
        sum[in.field(u"M_id").asString()] +=
            in.field(u"M_Money").asCurrency() + in.field(u"Preferential_Money").asCurrency();
    DataSet out = c.query("select M_id,Reserve from M_Consume where del_zt=0");
    for (out.first(); !out.eof(); out.next())
        sum[out.field(u"M_id").asString()] -= out.field(u"Reserve").asCurrency();
    std::map<QString, Currency> gaps;
    DataSet members = c.query("select M_id,M_Money from Member");
    for (members.first(); !members.eof(); members.next()) {
        const QString id = members.field(u"M_id").asString();
        const Currency gap = members.field(u"M_Money").asCurrency() - sum[id];
        if (gap != Currency()) gaps[id] = gap;
    }
    return gaps;
}

// Every table of the schema: its row count and a hash of its rows in a fixed order.
inline QString shopFingerprint(db::Connection& c) {
    QString out;
    for (const auto& table : schema::tables()) {
        std::string order;
        for (size_t i = 1; i <= table.columns.size(); ++i) {
            if (i > 1) order += ',';
            order += std::to_string(i);
        }
        const DataSet rows = c.query("select * from " + table.name + " order by " + order);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int f = 0; f < rows.fieldCount(); ++f)
                hash.addData(rows.value(r, f).toString().toUtf8() + '\x1f');
        out += QStringLiteral("%1 %2 %3\n")
                   .arg(QString::fromStdString(table.name))
                   .arg(rows.rowCount())
                   .arg(QString::fromLatin1(hash.result().toHex()));
    }
    return out;
}

} // namespace vs::test
