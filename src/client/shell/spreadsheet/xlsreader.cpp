// .xls (Excel 97-2003, BIFF8) through FreeXL. FreeXL hands dates and times over as text;
// they are turned back into serial numbers so both formats give the same cells.
//
// FreeXL can overrun its buffers on a damaged file, so the counter never runs it in its own
// process: readXls hands the file to the small program vs_xls_reader beside it (readXlsHere in
// a process of its own, with limits), which writes the sheets back on its standard output. A file
// that makes it crash, run away or hang is reported as a damaged file.

#include "shell/spreadsheet/readers.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <freexl.h>
#include <memory>

namespace vs::sheets::detail {

namespace {

[[noreturn]] void failXls(const QString& path, int code) {
    fail(QStringLiteral("无法读取Excel文件“%1”，文件已损坏或格式不对（FreeXL错误%2）").arg(path).arg(code));
}

struct Handle {
    const void* h = nullptr;
    ~Handle() {
        if (h) freexl_close(h);
    }
};

void check(const QString& path, int code) {
    if (code != FREEXL_OK) failXls(path, code);
}

double serialOfTime(const QString& text) {
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

QVariant dateValue(const FreeXL_CellValue& cell) {
    const QString text = QString::fromUtf8(cell.value.text_value);
    if (cell.type == FREEXL_CELL_TIME) return serialOfTime(text);
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return text;
    const double days = serialFromDate(day);
    return cell.type == FREEXL_CELL_DATETIME ? days + serialOfTime(text.mid(11)) : days;
}

QVariant cellValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return dateValue(cell);
    default:
        return {};
    }
}

Sheet readActiveSheet(const QString& path, const void* h, unsigned short index) {
    const char* utf8Name = nullptr;
    check(path, freexl_get_worksheet_name(h, index, &utf8Name));
    check(path, freexl_select_active_worksheet(h, index));
    unsigned int rows = 0;
    unsigned short columns = 0;
    check(path, freexl_worksheet_dimensions(h, &rows, &columns));
    Sheet sheet{QString::fromUtf8(utf8Name), {}};
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            check(path, freexl_get_cell_value(h, r, c, &cell));
            const QVariant value = cellValue(cell);
            if (value.isValid()) putCell(sheet, int(r), int(c), value);
        }
    }
    return sheet;
}

} // namespace

QList<Sheet> readXlsHere(const QString& path) {
    Handle handle;
    check(path, freexl_open(QFile::encodeName(path).constData(), &handle.h));
    // FreeXL 1.0.6 gives up on some records (an empty shared string) with "OK" and no handle.
    if (!handle.h) failXls(path, FREEXL_NULL_HANDLE);
    unsigned int count = 0;
    check(path, freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count));
    QList<Sheet> sheets;
    for (unsigned int i = 0; i < count; ++i)
        sheets.append(readActiveSheet(path, handle.h, (unsigned short)i));
    return sheets;
}

QString xlsReaderProgram() {
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self).dir().filePath(QStringLiteral("vs_xls_reader"));
}

void writeSheets(QIODevice& out, const QList<Sheet>& sheets) {
    QDataStream stream(&out);
    stream << qint32(sheets.size());
    for (const Sheet& sheet : sheets)
        stream << sheet.name << sheet.rows;
}

QList<Sheet> readSheets(const QByteArray& bytes) {
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    QList<Sheet> sheets;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Sheet sheet;
        stream >> sheet.name >> sheet.rows;
        sheets.append(std::move(sheet));
    }
    if (stream.status() != QDataStream::Ok || !stream.atEnd()) throw std::runtime_error("unreadable sheets");
    return sheets;
}

QList<Sheet> readXls(const QString& path) {
    const QString program = xlsReaderProgram();
    if (!QFileInfo(program).isExecutable())
        fail(QStringLiteral("无法读取Excel文件“%1”：找不到读取程序 %2").arg(path, program));
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({path});
    reader.start(QIODevice::ReadOnly);
    constexpr int kWaitMs = 120000; // a whole workbook of 65536 rows takes a few seconds
    const bool finished = reader.waitForStarted() && reader.waitForFinished(kWaitMs);
    if (!finished) {
        reader.kill();
        reader.waitForFinished();
    }
    const QString message = QString::fromUtf8(reader.readAllStandardError()).trimmed();
    if (finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0) {
        try {
            return readSheets(reader.readAllStandardOutput());
        } catch (const std::runtime_error&) {
        }
    }
    if (finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == kXlsReaderRefused &&
        !message.isEmpty())
        fail(message);
    fail(QStringLiteral("无法读取Excel文件“%1”，文件已损坏或格式不对").arg(path));
}

} // namespace vs::sheets::detail
