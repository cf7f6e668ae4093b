#include "application.h"

#include "appinfo.h"
#include "messagebox.h"

namespace vs::client {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool isReportedError(const QString& message) {
    // Edits left half-way by a closing grid say this; there is nothing for the operator to do.
    return !message.contains(QLatin1String("Dataset not in edit or insert mode"));
}

void reportUnhandledError(const QString& message) {
    if (!isReportedError(message)) return;
    ui::MessageBox::show(QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle), message,
                         QMessageBox::Critical, QMessageBox::Ok);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportUnhandledError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportUnhandledError(QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace vs::client
