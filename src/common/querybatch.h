#pragma once
// Several queries answered in one remote call (GetSearchDataList), so a screen that needs a
// handful of small results waits for one round trip instead of one each. The statements travel
// as a packet of one text field, a row a statement; the answers as a packet of a row a
// statement: its result code and text as GetSearchData gives them, and its rows as a blob in
// the binary packet form (binarywire.h).

#include "common/dataset.h"

#include <QStringList>
#include <vector>

namespace vs {

struct QueryAnswer {
    int result = 0; // 0: answered; otherwise message says why not
    QString message;
    DataSet rows;
};

// The one field of a statements packet: a row a statement.
inline constexpr QStringView kStatementField = u"SqlStr";

DataSet statementsPacket(const QStringList& statements);
// Throws DataSetError when the packet has no statement field.
QStringList statementsOf(const DataSet& packet);

DataSet answersPacket(const std::vector<QueryAnswer>& answers);
// Throws WireError when a packet of rows is malformed, DataSetError when a field is missing.
std::vector<QueryAnswer> answersOf(const DataSet& packet);

} // namespace vs
