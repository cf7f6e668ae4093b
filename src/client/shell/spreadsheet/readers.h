#pragma once
// The two file formats behind readWorkbook; each throws std::runtime_error with a readable text.

#include "shell/spreadsheet/spreadsheet.h"

#include <QIODevice>
#include <stdexcept>

namespace vs::sheets::detail {

QList<Sheet> readXlsx(const QString& path);
// Through the program vs_xls_reader beside this one (the program must be there).
QList<Sheet> readXls(const QString& path);

// The reader program's side: FreeXL in this process; the sheets go over a pipe in this form.
QList<Sheet> readXlsHere(const QString& path);
void writeSheets(QIODevice& out, const QList<Sheet>& sheets);
QList<Sheet> readSheets(const QByteArray& bytes); // throws std::runtime_error when malformed
// The reader's exit code for a file FreeXL refused; its message is on standard error.
inline constexpr int kXlsReaderRefused = 2;

// Places a value at a zero-based row and column, growing the sheet as needed.
void putCell(Sheet& sheet, int row, int column, const QVariant& value);

[[noreturn]] void fail(const QString& message);

} // namespace vs::sheets::detail
