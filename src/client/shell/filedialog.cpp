/*
 * Wraps the Qt file dialogs with a test queue. In MessageBox's test mode, each ask function takes
 * the next queued path instead of opening a dialog, and an empty queue answers an empty path. The
 * queue is a function-local static shared by both dialogs and the test functions.
 */
#include "filedialog.h"

#include "messagebox.h"

#include <QFileDialog>
#include <QQueue>

namespace vs::ui {

namespace {

QQueue<QString>& queuedNames() {
    static QQueue<QString> names;
    return names;
}

QString nextQueuedName() {
    return queuedNames().isEmpty() ? QString() : queuedNames().dequeue();
}

} // namespace

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& filter) {
    if (MessageBox::testMode()) return nextQueuedName();
    // No start directory is passed, so Qt chooses where the dialog opens.
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

QString askOpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
    if (MessageBox::testMode()) return nextQueuedName();
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void setNextFileName(const QString& path) {
    queuedNames().enqueue(path);
}

int pendingFileNames() {
    return int(queuedNames().size());
}

void clearFileNames() {
    queuedNames().clear();
}

} // namespace vs::ui
