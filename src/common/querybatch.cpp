/*
 * Packs a batch of SQL statements, and the answers to them, into DataSets. statementsPacket and
 * statementsOf carry the statements in one memo column. answersPacket and answersOf carry one row
 * per answer, holding its result code, its message and its rows encoded as a binary packet. In
 * each pair, the row order of the packet is the order of the list.
 */
#include "common/querybatch.h"

#include "common/binarywire.h"

namespace vs {

namespace {
constexpr auto kResult = u"Result";
constexpr auto kMessage = u"Result_Str";
constexpr auto kRows = u"Packet";
} // namespace

DataSet statementsPacket(const QStringList& statements) {
    DataSet ds({{kStatementField.toString(), FieldType::Memo, 0}});
    ds.reserveRows(int(statements.size()));
    for (const QString& s : statements)
        ds.appendRowValues({s});
    ds.first();
    return ds;
}

QStringList statementsOf(const DataSet& packet) {
    // The column is found by name, so its position in the packet does not matter.
    const int column = packet.fieldIndexOrThrow(kStatementField);
    QStringList out;
    out.reserve(packet.rowCount());
    for (int r = 0; r < packet.rowCount(); ++r)
        out << packet.value(r, column).toString();
    return out;
}

DataSet answersPacket(const std::vector<QueryAnswer>& answers) {
    DataSet ds({{QString::fromUtf16(kResult), FieldType::Integer, 0},
                {QString::fromUtf16(kMessage), FieldType::Memo, 0},
                {QString::fromUtf16(kRows), FieldType::Blob, 0}});
    ds.reserveRows(int(answers.size()));
    for (const QueryAnswer& a : answers)
        ds.appendRowValues({a.result, a.message, encodeBinaryPacket(a.rows)});
    ds.first();
    return ds;
}

std::vector<QueryAnswer> answersOf(const DataSet& packet) {
    // These names are the ones answersPacket writes, so a packet from it reads back field for
    // field.
    const int result = packet.fieldIndexOrThrow(kResult), message = packet.fieldIndexOrThrow(kMessage),
              rows = packet.fieldIndexOrThrow(kRows);
    std::vector<QueryAnswer> out;
    out.reserve(size_t(packet.rowCount()));
    for (int r = 0; r < packet.rowCount(); ++r)
        out.push_back({packet.value(r, result).toInt(), packet.value(r, message).toString(),
                       decodeBinaryPacket(packet.value(r, rows).toByteArray())});
    return out;
}

} // namespace vs
