#pragma once
// Helpers for client tests: link the client to a test server, read the message boxes shown.

#include "serverprocess.h"
#include "shell/messagebox.h"
#include "shell/serverlink.h"
#include "shell/workstation.h"

#include <QStringList>

namespace vs::test {

// Points the workstation at stationDir, writes its link to the server and links (messages in test mode).
inline void linkClientTo(const ServerProcess& server, const QString& stationDir) {
    client::setWorkstationDir(stationDir);
    IniFile ini = client::sysSetupIni();
    ini.writeString(client::keys::userSection, client::keys::serverName, QStringLiteral("127.0.0.1"));
    ini.writeString(client::keys::userSection, client::keys::serverPort, server.portText());
    ui::MessageBox::setTestMode(true);
    client::LinkData();
}

// The texts of the message boxes shown since the last call.
inline QStringList shownTexts() {
    QStringList out;
    for (const auto& r : ui::MessageBox::takeRecords())
        out << r.text;
    return out;
}

} // namespace vs::test
