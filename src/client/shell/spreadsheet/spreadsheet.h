#pragma once
// Reads the workbooks operators bring from their office programs, without any office program:
// .xlsx straight from the zip's sheet XML, .xls through FreeXL. The goods, member and
// phone-number imports all read their sheets here.
//
// A cell holds a QString (text), a double (number; dates and times stay serial numbers, days
// since 1899-12-30, as the sheet keeps them), a bool (a boolean the file marks as one), or
// nothing (an empty cell).

#include "common/currency.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace vs::sheets {

struct Sheet {
    QString name;
    QList<QList<QVariant>> rows; // rows[0] is row 1; a row ends at its last filled cell

    // The cell at zero-based row and column; an empty QVariant outside the filled part.
    QVariant cell(int row, int column) const;
};

// Every sheet of the workbook, in the order of its tabs. The format is told by the file's first
// bytes, not by its name. Throws std::runtime_error with a readable Chinese message.
QList<Sheet> readWorkbook(const QString& path);

// A cell as the operator sees it typed: whole numbers without decimals ("10003"), other
// numbers in their shortest form, booleans "TRUE"/"FALSE", empty cells "".
QString cellText(const QVariant& cell);

// Serial day number of a date (1 = 1900-01-01 in the 1900 date system) and back.
double serialFromDate(const QDate& date);
QDate dateFromSerial(double serial);

// The system's own import templates: the first sheet carries the template's name, row 1 holds the
// headings, and the rows run from row 2 to the first whose key cell is empty, at most row 65535.
inline constexpr int kTemplateLastRow = 65535;
inline constexpr const char* kNotTemplateFile = "打开失败，该文件不是本系统的Excel文件";

// Empty when the first sheet is named sheetName; kNotTemplateFile otherwise.
QString templateProblem(const QList<Sheet>& sheets, QStringView sheetName);
// The rows to import, each as the sheet holds it.
QList<QList<QVariant>> templateRows(const Sheet& sheet, int keyColumn);
// A cell of such a row (zero-based column); empty past the row's last filled cell.
QVariant cellIn(const QList<QVariant>& row, int column);
// An amount cell: a number cell as it is, a text parsed as money; 0 when empty; nothing when the
// text is not a number.
std::optional<Currency> amountIn(const QList<QVariant>& row, int column);

} // namespace vs::sheets
