#pragma once
// The workstation's own settings files beside the executable, and their keys.

#include "common/inifile.h"

#include <QString>

namespace vs::client {

// The folder of the executable (tests point it elsewhere).
QString workstationDir();
void setWorkstationDir(const QString& dir);

IniFile sysSetupIni();  // SysSetup.ini: server link, SMS, payment, statistics phone
IniFile sysSetupIni2(); // Sys_Setup.ini: card reader, receipt printer, display, editor defaults
IniFile gridIni();      // Grid.ini: grid layouts

namespace keys {
// SysSetup.ini, section user: the link to the member server.
inline const QString userSection = QStringLiteral("user");
inline const QString serverName = QStringLiteral("server_name");
inline const QString serverPort = QStringLiteral("server_port");
inline const QString softVer = QStringLiteral("SoftVer");
inline const QString serverPassword = QStringLiteral("server_password");
// TLS to the member server: on (1) or off (0), the certificates to trust (a PEM file, relative to
// the workstation folder), the pinned SHA-256 fingerprint of the server's certificate.
inline const QString serverTls = QStringLiteral("server_tls");
inline const QString serverCaFile = QStringLiteral("server_ca_file");
inline const QString serverFingerprint = QStringLiteral("server_fingerprint");
} // namespace keys

} // namespace vs::client
