#pragma once
// Helpers for client tests: link the client to a test server, read the message boxes shown, play
// the operator on the modal dialogs.

#include "serverprocess.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/serverlink.h"
#include "shell/setdatadialog.h"
#include "shell/signin.h"
#include "shell/workstation.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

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

// The demo shop on its own test server and a workstation directory to link the client from.
struct DemoShop {
    QTemporaryDir station;
    ServerProcess server{{QStringLiteral("--demo")}};

    // Links the client to the shop; false when it could not.
    bool link() {
        linkClientTo(server, station.path());
        return client::Server != nullptr;
    }
    // Links the client with "admin" signed in at "总店".
    bool linkAsAdmin() {
        const bool linked = link();
        client::Czy = QStringLiteral("admin");
        client::Chain_Name = QStringLiteral("总店");
        return linked;
    }
};

// Plays the operator in the sign-in dialog.
inline ui::Modal::Handler signInAs(const QString& name, const QString& password = {}) {
    return [=](QDialog& d) {
        auto& dl = static_cast<client::TFdl&>(d);
        dl.ComboBox1->setCurrentText(name);
        dl.Edit1->setText(password);
        dl.btnLogin->click();
        return dl.result();
    };
}

// Plays the operator on a dialog of type D, then leaves the dialog's own result; any other dialog
// stops the test.
template <typename D> ui::Modal::Handler playOn(std::function<void(D&)> play) {
    return [play = std::move(play)](QDialog& d) {
        auto* dialog = dynamic_cast<D*>(&d);
        if (!dialog) qFatal("an unexpected dialog was shown: %s", qPrintable(d.objectName()));
        play(*dialog);
        return dialog->result();
    };
}

} // namespace vs::test
