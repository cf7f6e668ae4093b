/*
 * Picks a reader for a workbook from the file's leading bytes and hands off to the .xlsx or .xls
 * reader. It also turns cells into the text an operator would type, and converts dates to and from
 * serial day numbers. The template helpers build on Sheet::cell and cellText: templateProblem
 * checks the first sheet's name, templateRows cuts the data rows at the first empty key cell, and
 * amountIn reads money from one of those rows.
 */
#include "shell/spreadsheet/spreadsheet.h"

#include "shell/spreadsheet/readers.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace vs::sheets {

namespace {

enum class Format { Xlsx, Xls, Unknown };

// Only the first eight bytes are compared against two fixed prefixes. A file shorter than a
// prefix, or matching neither, is Unknown.
Format formatOf(const QByteArray& head) {
    if (head.startsWith(QByteArray("PK\x03\x04", 4))) return Format::Xlsx;
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return Format::Xls;
    return Format::Unknown;
}

QByteArray firstBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        detail::fail(QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString()));
    return file.read(8);
}

// Serial day numbers count from this day. Example: 1900-03-01 is 61 days after it.
const QDate kSerialZero(1899, 12, 30);

} // namespace

namespace detail {

void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Negative coordinates are ignored. Missing rows and the cells before the column are padded with
// empty QVariants, so a row only reaches its last stored cell.
void putCell(Sheet& sheet, int row, int column, const QVariant& value) {
    if (row < 0 || column < 0) return;
    while (sheet.rows.size() <= row)
        sheet.rows.append(QList<QVariant>());
    auto& cells = sheet.rows[row];
    while (cells.size() <= column)
        cells.append(QVariant());
    cells[column] = value;
}

} // namespace detail

QVariant Sheet::cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return {};
    return rows[row][column];
}

QList<Sheet> readWorkbook(const QString& path) {
    if (!QFileInfo(path).isFile()) detail::fail(QStringLiteral("文件“%1”不存在").arg(path));
    switch (formatOf(firstBytes(path))) {
    case Format::Xlsx:
        return detail::readXlsx(path);
    case Format::Xls:
        return detail::readXls(path);
    case Format::Unknown:
        break;
    }
    // fail throws, so the function never falls off its end.
    detail::fail(QStringLiteral("文件“%1”不是Excel文件").arg(path));
}

QString cellText(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Double: {
        const double v = cell.toDouble();
        // The 1e15 bound keeps the qint64 cast in range. 10003.0 gives "10003", while 0.1 and 1e15
        // go through 'g' with 15 digits.
        if (std::floor(v) == v && std::fabs(v) < 1e15) return QString::number(qint64(v));
        return QString::number(v, 'g', 15);
    }
    default:
        return cell.toString();
    }
}

double serialFromDate(const QDate& date) {
    return double(kSerialZero.daysTo(date));
}

QDate dateFromSerial(double serial) {
    // The time of day is floored away. 61.75 gives 1900-03-01, and -0.5 gives 1899-12-29.
    return kSerialZero.addDays(qint64(std::floor(serial)));
}

QString templateProblem(const QList<Sheet>& sheets, QStringView sheetName) {
    if (sheets.isEmpty() || sheets.first().name != sheetName) return QString::fromUtf8(kNotTemplateFile);
    return QString();
}

QList<QList<QVariant>> templateRows(const Sheet& sheet, int keyColumn) {
    QList<QList<QVariant>> rows;
    // Index 1 is sheet row 2, since row 1 holds the headings. The key cell is checked first, so
    // sheet.rows[row] exists whenever it is read.
    for (int row = 1; row < kTemplateLastRow; ++row) { // sheet rows 2..65535
        if (cellText(sheet.cell(row, keyColumn)).trimmed().isEmpty()) break;
        rows.append(sheet.rows[row]);
    }
    return rows;
}

QVariant cellIn(const QList<QVariant>& row, int column) {
    return column < row.size() ? row[column] : QVariant();
}

std::optional<Currency> amountIn(const QList<QVariant>& row, int column) {
    const QVariant cell = cellIn(row, column);
    if (cell.typeId() == QMetaType::Double) return Currency::fromDouble(cell.toDouble());
    const QString text = cellText(cell).trimmed();
    // A blank or whitespace-only cell counts as an amount of zero, not as a failure. A bool cell
    // reaches parse as "TRUE" or "FALSE".
    if (text.isEmpty()) return Currency();
    return Currency::parse(text);
}

} // namespace vs::sheets
