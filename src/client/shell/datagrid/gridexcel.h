#pragma once
// The spreadsheet export of a grid. Earlier versions wrote Excel 97 .xls files; we write .xlsx,
// which Excel, WPS and LibreOffice all open.

#include "shell/datagrid/gridsheet.h"

#include <QString>

namespace vs::client {

// One worksheet (named "Sheet1" unless told): the titles as a bold first row, then every row (numbers as
// numbers, money with the format 0.00, everything else as text), then the footer line in bold when the grid
// has one; column widths like the grid's. Throws std::runtime_error with the reason when the file cannot be
// written.
void writeXlsx(const GridSheet& sheet, const QString& path,
               const QString& sheetName = QStringLiteral("Sheet1"));

// The .xlsx file name for a name the operator typed: ".xlsx" is appended unless it ends so.
QString xlsxFileName(const QString& chosen);

} // namespace vs::client
