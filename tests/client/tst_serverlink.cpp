// The server-settings dialog and the start-up link, with a real member server.

#include "clientlink.h"
#include "common/linkdefaults.h"
#include "shell/messagebox.h"
#include "shell/serverlink.h"
#include "shell/setdatadialog.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vs::client;
using vs::IniFile;
using vs::ui::MessageBox;
using vs::ui::Modal;

namespace {
// Program ends are turned into this exception so the test can see them.
struct ProgramEnded {
    int code;
};
} // namespace

class ServerLinkTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir station;
    vs::test::ServerProcess server;

    QStringList texts() { return vs::test::shownTexts(); }

private Q_SLOTS:
    void init() {
        QFile::remove(station.filePath(QStringLiteral("SysSetup.ini")));
        setWorkstationDir(station.path());
        MessageBox::setTestMode(true);
        vs::ui::setTerminateHook([](int code) { throw ProgramEnded{code}; });
        Server.reset();
        Con1.close();
    }

    void saveStaysDisabledUntilATestSucceeds() {
        TF_Set_Data d;
        QVERIFY(!d.Button2->isEnabled());
        d.Edit1->setText(QStringLiteral("127.0.0.1"));
        d.Edit2->setText(QStringLiteral("1")); // nothing listens there
        d.Button1->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("连接服务器失败！")});
        QVERIFY(!d.Button2->isEnabled());
        d.Button2->click(); // disabled: nothing saved
        QVERIFY(!QFile::exists(station.filePath(QStringLiteral("SysSetup.ini"))));

        d.Edit2->setText(QStringLiteral(" %1 ").arg(server.port()));
        QTest::keyClick(d.Edit2, Qt::Key_Return); // Enter in the port presses 测试
        QCOMPARE(texts(), QStringList{QStringLiteral("连接服务器成功！")});
        QVERIFY(d.Button2->isEnabled());
        QVERIFY(Server);
        d.Button2->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        IniFile ini = sysSetupIni();
        QCOMPARE(ini.readString(keys::userSection, keys::serverPort), server.portText());
        QCOMPARE(ini.readString(keys::userSection, keys::serverName), QStringLiteral("127.0.0.1"));
    }

    // The address and port are right, but TLS is on with nothing to check the certificate
    // against: the dialog says why the test failed.
    void aTlsRefusalIsExplained() {
        IniFile ini = sysSetupIni();
        ini.writeBool(keys::userSection, keys::serverTls, true);
        TF_Set_Data d;
        d.Edit1->setText(QStringLiteral("127.0.0.1"));
        d.Edit2->setText(server.portText());
        d.Button1->click();
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("连接服务器失败！\n")), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(QStringLiteral("server_fingerprint")), qPrintable(shown[0]));
        QVERIFY(!d.Button2->isEnabled());

        ini.writeBool(keys::userSection, keys::serverTls, false);
        d.Button1->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("连接服务器成功！")});
    }

    void emptyFieldsAreRefusedOnSave() {
        TF_Set_Data d;
        d.Button2->setEnabled(true);
        d.Button2->click();
        d.Edit1->setText(QStringLiteral("127.0.0.1"));
        d.Button2->click();
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("服务器地址不能为空！"));
        QCOMPARE(shown[1].text, QStringLiteral("端口号不能为空！"));
        for (const auto& r : shown) {
            QCOMPARE(r.caption, QStringLiteral("系统信息"));
            QCOMPARE(r.icon, QMessageBox::Information);
        }
        QCOMPARE(QApplication::focusWidget() == d.Edit2 || !d.isVisible(), true);
    }

    void closingWithoutSavingEndsTheProgram() {
        TF_Set_Data d;
        bool ended = false;
        try {
            QTest::keyClick(&d, Qt::Key_Escape);
        } catch (const ProgramEnded& e) {
            ended = e.code == 0;
        }
        QVERIFY(ended);
        QVERIFY(!QFile::exists(station.filePath(QStringLiteral("SysSetup.ini"))));
    }

    void firstRunOpensTheDialogAndAWrongAddressAsksAgain() {
        // No server_name yet: the dialog comes at once and its test links.
        Modal::setNextHandler([&](QDialog& dlg) {
            auto& d = static_cast<TF_Set_Data&>(dlg);
            d.Edit1->setText(QStringLiteral("127.0.0.1"));
            d.Edit2->setText(server.portText());
            d.Button1->click();
            d.Button2->click();
            return d.result();
        });
        LinkData();
        QVERIFY(Server);
        QVERIFY(sGUID.startsWith(QStringLiteral("Varnel-")));
        QCOMPARE(sGUID.size(), 7 + 32);
        texts();

        // A saved address that does not answer: the dialog shows it and the corrected one links.
        IniFile ini = sysSetupIni();
        ini.writeString(keys::userSection, keys::serverPort, QStringLiteral("1"));
        QString shownPort;
        Modal::setNextHandler([&](QDialog& dlg) {
            auto& d = static_cast<TF_Set_Data&>(dlg);
            shownPort = d.Edit2->text();
            d.Edit2->setText(server.portText());
            d.Button1->click();
            d.Button2->click();
            return d.result();
        });
        Server.reset();
        LinkData();
        QCOMPARE(shownPort, QStringLiteral("1"));
        QVERIFY(Server);
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void aWrongLinkPasswordDoesNotLink() {
        IniFile ini = sysSetupIni();
        ini.writeString(keys::userSection, keys::serverPassword, QStringLiteral("nottheone"));
        QVERIFY(!Load_Server(QStringLiteral("127.0.0.1"), server.portText()));
        ini.deleteKey(keys::userSection, keys::serverPassword);
        QVERIFY(Load_Server(QStringLiteral("127.0.0.1"), server.portText()));
    }

    void theLocalServerIsStartedOnlyWhenSoftVerSaysSo() {
        for (const auto& [softVer, starts] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}})
            QCOMPARE(startsLocalServer(softVer), starts);
        // The running test server is found by its program name, ignoring case.
        QVERIFY(FindProcess(QStringLiteral("varnelsoft_member_server")));
        QVERIFY(FindProcess(QStringLiteral("VarnelSoft_Member_Server.exe")));
    }

    // A second installation on this machine: the running server program is another's and does not
    // answer at this workstation's address, so start-up starts our own as for a missing one.
    void aServerOfAnotherInstallationIsNotOurs() {
        QVERIFY(serverAnswersAt(QStringLiteral("127.0.0.1"), server.portText()));
        QVERIFY(!serverAnswersAt(QStringLiteral("127.0.0.1"), QStringLiteral("1")));
        QVERIFY(!serverAnswersAt(QString(), QString()));
        QVERIFY(localServerMissing(false, [] { return true; }));
        QVERIFY(localServerMissing(true, [] { return false; }));
        QVERIFY(!localServerMissing(true, [] { return true; }));

        // Our program beside the client only leaves a mark that it was started.
        const QString started = station.filePath(QStringLiteral("started"));
        QFile program(station.filePath(QString::fromLatin1(vs::kServerProgramName)));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\ntouch started\n");
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        QVERIFY(FindProcess(QString::fromLatin1(vs::kServerProgramName))); // the test server's

        IniFile ini = sysSetupIni();
        ini.writeInteger(keys::userSection, keys::softVer, 1);
        ini.writeString(keys::userSection, keys::serverName, QStringLiteral("127.0.0.1"));
        ini.writeString(keys::userSection, keys::serverPort, QStringLiteral("1")); // nothing answers
        Open_Server();
        QTRY_VERIFY(QFile::exists(started));

        QFile::remove(started);
        ini.writeString(keys::userSection, keys::serverPort, server.portText()); // ours answers
        Open_Server();
        QTest::qWait(500);
        QVERIFY(!QFile::exists(started));
        program.remove();
    }
};

QTEST_MAIN(ServerLinkTest)
#include "tst_serverlink.moc"
