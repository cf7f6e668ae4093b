#pragma once
// The receipt templates of the source tree copied into a test's workstation folder (report/), as
// the build puts them beside the program.

#include <QDir>
#include <QFile>
#include <QString>

namespace vs::test {

inline bool installReceiptTemplates(const QString& stationDir) {
    const QDir source(QStringLiteral(VS_RECEIPT_TEMPLATES_DIR));
    const QDir target(QDir(stationDir).filePath(QStringLiteral("report")));
    if (!QDir().mkpath(target.path())) return false;
    for (const QString& name : source.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile::remove(target.filePath(name));
        if (!QFile::copy(source.filePath(name), target.filePath(name))) return false;
    }
    return true;
}

} // namespace vs::test
