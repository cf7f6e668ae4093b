#pragma once
// Member import ("导入会员信息") without widgets: the rows of the template's sheet "Member", the
// member packet of each row, the merged outcome of the local reading and the server's judgement
// (ImportMembers), the log, and the template itself.

#include "common/dataset.h"
#include "shell/spreadsheet/spreadsheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vs::client::memberimport {

inline constexpr const char* kSheetName = "Member";
inline constexpr const char* kNotOurFile = sheets::kNotTemplateFile;
inline constexpr const char* kOpenFailed = "打开EXCEL失败,错误信息:";
inline constexpr const char* kOpened = "打开成功，请点“下一步”开始导入会员";
inline constexpr const char* kNoCardType = "折扣、储值卡、计次卡至少要选择一种！";
inline constexpr const char* kTemplateFile = "会员导入模板.xlsx";

// The template's columns, zero-based; column 7 (OpeningDate) is not read.
enum Column {
    CardNo,
    Name,
    Sex,
    Birthday,
    Points,
    Balance,
    OpeningDate,
    Uses,
    Tel,
    Address,
    Credentials,
    Remark,
    ColumnCount
};

// The headings of row 1 of the template.
QStringList columnHeadings();

// The message that refuses a workbook, empty when its first sheet is the member sheet.
QString workbookProblem(const QList<sheets::Sheet>& sheets);

// Rows to import: from row 2 while the trimmed card number is not empty, at most up to row 65535.
QList<QList<QVariant>> importRows(const sheets::Sheet& sheet);

// A row's cell as text (as the operator sees it typed).
QString cellTextOf(const QList<QVariant>& row, int column);

// The birthday cell as "mm-dd": a date typed "yyyy-mm-dd" (time allowed after it) or a date cell;
// empty when the cell is empty or holds no date.
QString birthdayOf(const QVariant& cell);

// What the operator chose on the first page; empty for "不使用".
struct CardTypeChoice {
    QString level, storedValue, count;
    bool anyChosen() const { return !level.isEmpty() || !storedValue.isEmpty() || !count.isEmpty(); }
};

// Who imports: the signed-in operator and his branch.
struct Importer {
    QString operatorName, branch;
};

// Puts a row into the packet as one new member (the packet has memberImportFields()).
// Throws std::invalid_argument naming the column when points, balance or uses is no number.
void appendMember(DataSet& packet, const QList<QVariant>& row, const CardTypeChoice& types,
                  const Importer& who);

// The member packet's fields up to C_M_ID (no WeChat fields).
QList<FieldDef> memberImportFields();

// What became (or would become) of one sheet row.
struct RowOutcome {
    bool ok = true;
    QString reason;
};

// The rows read into a packet: the ones that could be read, and the outcome of those that
// could not (a number column with text) or that repeat an earlier card number of the file.
struct PreparedImport {
    DataSet packet;                 // the rows that go to the server
    QList<int> sheetRowOfPacketRow; // index into the rows for each packet row
    QList<RowOutcome> outcomes;     // one per row; refused already, or ok until the server says
};

PreparedImport prepareImport(const QList<QList<QVariant>>& rows, const CardTypeChoice& types,
                             const Importer& who);

// Puts the server's answer (Row from 1 within the packet sent, Result, Result_Str) into the
// outcomes. firstPacketRow: the packet row the answer's row 1 stands for (for a part sent alone).
void applyServerResults(PreparedImport& prepared, const DataSet& results, int firstPacketRow = 0);

// The rows [from, from+count) of the packet, as a packet of their own.
DataSet packetPart(const DataSet& packet, int from, int count);

// The log of the import: "开始导入数据", a line per row, the closing count line.
struct ImportLog {
    QStringList lines;
    int succeeded = 0, failed = 0;
};
ImportLog importLog(const QList<QList<QVariant>>& rows, const QList<RowOutcome>& outcomes);

// Calls ImportMembers: Result_Str is the reason when the call fails as a whole (thrown as
// std::runtime_error); the Results packet otherwise.
using ImportCall = std::function<DataSet(const DataSet& members, bool checkOnly)>;
DataSet importThroughServer(const DataSet& members, bool checkOnly);

} // namespace vs::client::memberimport
