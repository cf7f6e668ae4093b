/*
 * Routes every message box and modal dialog through one process-wide Seam. Outside test mode they
 * are shown as usual. In test mode, message boxes are recorded and answered from a queue, and
 * dialogs are handed to queued handlers. The file also installs, at static initialisation, the
 * gateway's busy cursor and failure messages and the receipt printing, so any program that links
 * it gets both.
 */
#include "messagebox.h"

#include "appinfo.h"
#include "gateway.h"
#include "receiptprinting.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QQueue>
#include <cstdlib>

namespace vs::ui {

namespace {
// State shared by MessageBox, Modal and terminateProgram, created on first use through seam().
struct Seam {
    bool testMode = false;
    QQueue<QMessageBox::StandardButton> answers;
    QList<MessageRecord> records;
    QQueue<Modal::Handler> dialogs;
    TerminateHook terminate;
};
Seam& seam() {
    static Seam s;
    return s;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const QString& caption, const QString& text,
                                             QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton) {
    if (seam().testMode) {
        seam().records.push_back({caption, text, icon, buttons});
        // Queued answers are used first, in order. With none left, the default button is returned,
        // or Ok when none was given; for example, question() with an empty queue gets No and so
        // returns false.
        if (!seam().answers.isEmpty()) return seam().answers.dequeue();
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void MessageBox::notice(QWidget* parent, const QString& text) {
    show(parent, QStringLiteral("系统信息"), text, QMessageBox::Information, QMessageBox::Ok);
}

bool MessageBox::question(QWidget* parent, const QString& text) {
    return show(parent, QStringLiteral("系统提示"), text, QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MessageBox::appMessage(const QString& text) {
    show(QApplication::activeWindow(), QString::fromUtf8(client::kApplicationTitle), text,
         QMessageBox::NoIcon, QMessageBox::Ok);
}

// Switching either way clears the queued answers, records and dialog handlers, so one test's
// leftovers never reach the next.
void MessageBox::setTestMode(bool on) {
    seam().testMode = on;
    seam().answers.clear();
    seam().records.clear();
    seam().dialogs.clear();
}
bool MessageBox::testMode() {
    return seam().testMode;
}
void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    seam().answers.enqueue(answer);
}
QList<MessageRecord> MessageBox::takeRecords() {
    // Hands over the records and leaves the list empty.
    return std::exchange(seam().records, {});
}
MessageRecord MessageBox::lastRecord() {
    return seam().records.isEmpty() ? MessageRecord{} : seam().records.back();
}

} // namespace vs::ui

namespace vs::ui {

int Modal::exec(QDialog& dialog) {
    if (seam().testMode) {
        // With no handler queued, a test-mode dialog counts as cancelled.
        if (seam().dialogs.isEmpty()) return QDialog::Rejected;
        return seam().dialogs.dequeue()(dialog);
    }
    return dialog.exec();
}

void Modal::setNextHandler(Handler handler) {
    seam().dialogs.enqueue(std::move(handler));
}
int Modal::pendingHandlers() {
    return int(seam().dialogs.size());
}

void setTerminateHook(TerminateHook hook) {
    seam().terminate = std::move(hook);
}

void terminateProgram(int exitCode) {
    // The hook runs first; if it returns, std::exit still ends the process.
    if (seam().terminate) seam().terminate(exitCode);
    std::exit(exitCode);
}

} // namespace vs::ui

namespace vs::client {

namespace {

// The hourglass while a server call is in flight (only where there is a screen to show it on).
void showBusy(bool on) {
    // Without a QGuiApplication, for example under a console runner, there is no cursor to change.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// Wherever message boxes are linked in, the gateway shows its calls and failures with them, and the
// receipts print their templates and say their failures.
[[maybe_unused]] const bool gatewayFeedbackSet = [] {
    // Gateway failures appear as the application's standard message box.
    setGatewayFeedback({showBusy, [](const QString& text) { ui::MessageBox::appMessage(text); }});
    ui::installReceiptPrinting();
    return true;
}();

} // namespace

} // namespace vs::client
