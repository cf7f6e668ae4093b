#pragma once
// Every message box of the client goes through here, so that tests can answer them and read
// their texts. In test mode nothing is shown: each box is recorded and answered from a queue.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;

class QWidget;

namespace vs::ui {

struct MessageRecord {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

class MessageBox {
public:
    // The general form: returns the button pressed.
    static QMessageBox::StandardButton
    show(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon,
         QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A notice: caption "系统信息", information icon, OK.
    static void notice(QWidget* parent, const QString& text);
    // A question: caption "系统提示", question icon, Yes/No with No the default. True for Yes.
    static bool question(QWidget* parent, const QString& text);
    // The application's standard message box: the application title as caption, OK.
    static void appMessage(const QString& text);

    // Test seam.
    static void setTestMode(bool on);
    static bool testMode();
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QList<MessageRecord> takeRecords();
    static MessageRecord lastRecord();
};

// Modal dialogs are run through here too: in test mode a handler plays the operator's part.
class Modal {
public:
    using Handler = std::function<int(QDialog&)>;
    static int exec(QDialog& dialog);
    // Handlers are used in turn, one per dialog shown (test mode only).
    static void setNextHandler(Handler handler);
    static int pendingHandlers();
};

// Ends the program at once (exit code as given). Tests replace it to observe the ending.
[[noreturn]] void terminateProgram(int exitCode);
using TerminateHook = std::function<void(int)>; // must not return (throw to unwind in tests)
void setTerminateHook(TerminateHook hook);

} // namespace vs::ui
