#pragma once
// The two file formats behind readWorkbook; each throws std::runtime_error with a readable text.

#include "shell/spreadsheet/spreadsheet.h"

#include <stdexcept>

namespace vs::sheets::detail {

QList<Sheet> readXlsx(const QString& path);
QList<Sheet> readXls(const QString& path);

// Places a value at a zero-based row and column, growing the sheet as needed.
void putCell(Sheet& sheet, int row, int column, const QVariant& value);

[[noreturn]] void fail(const QString& message);

} // namespace vs::sheets::detail
