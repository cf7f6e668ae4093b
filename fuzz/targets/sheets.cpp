// Workbooks an operator brings: the bytes are written to a file and read as the imports read it
// (the format told by the first bytes: xlsx as a zip, xls through FreeXL).

#include "entry.h"
#include "shell/spreadsheet/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <stdexcept>
#include <unistd.h>

namespace vs::fuzz {

int fuzzSheets(const uint8_t* data, size_t size) {
    static const QString path =
        QDir::temp().filePath(QStringLiteral("vs-fuzz-sheet-%1.bin").arg(QString::number(getpid())));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        for (const sheets::Sheet& sheet : sheets::readWorkbook(path))
            for (const auto& row : sheet.rows)
                for (const QVariant& cell : row)
                    sheets::cellText(cell);
    } catch (const std::runtime_error&) {
    }
    return 0;
}

} // namespace vs::fuzz

VS_FUZZ_ENTRY(vs::fuzz::fuzzSheets)
