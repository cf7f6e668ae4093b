// VarnelSoft_Member_Client: the counter client.

#include "application.h"
#include "common/linkdefaults.h"
#include "datamodule.h"
#include "mainwindow.h"
#include "messagebox.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLockFile>
#include <QScreen>
#include <QTranslator>

int main(int argc, char** argv) {
    vs::client::Application app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(vs::kClientProgramName));
    // Standard buttons and dialogs of Qt in Chinese (确定, 是, 否 ...).
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    // One copy per user session: a second start finds the lock held and ends.
    QLockFile instanceLock(QDir(QDir::tempPath()).filePath(QStringLiteral("VARNELSoft_Member_Client.lock")));
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        vs::ui::MessageBox::show(nullptr, QStringLiteral("提示信息"), QStringLiteral("程序已经运行！"),
                                 QMessageBox::Information, QMessageBox::Ok);
        return 0;
    }

    vs::client::TDM dataModule;
    vs::client::DM = &dataModule;
    vs::client::TForm1 mainWindow;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mainWindow.setGeometry(screen->availableGeometry()); // also without a window manager
    mainWindow.showMaximized();
    return app.exec();
}
