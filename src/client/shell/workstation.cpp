/*
 * Resolves the workstation folder and opens its three settings files there. Setting an empty
 * folder restores the executable's folder.
 */
#include "workstation.h"

#include <QCoreApplication>
#include <QDir>

namespace vs::client {

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

QString workstationDir() {
    return overrideDir().isEmpty() ? QCoreApplication::applicationDirPath() : overrideDir();
}

void setWorkstationDir(const QString& dir) {
    overrideDir() = dir;
}

IniFile sysSetupIni() {
    // Each call builds a new IniFile from the folder as it is at that moment.
    return IniFile(QDir(workstationDir()).filePath(QStringLiteral("SysSetup.ini")));
}
IniFile sysSetupIni2() {
    return IniFile(QDir(workstationDir()).filePath(QStringLiteral("Sys_Setup.ini")));
}
IniFile gridIni() {
    return IniFile(QDir(workstationDir()).filePath(QStringLiteral("Grid.ini")));
}

} // namespace vs::client
