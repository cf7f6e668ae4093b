#pragma once
// "软件帮助": the operator manual beside the program. The desktop opens it where it can; a
// workstation without a web browser shows it in the program's own viewer.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QTextBrowser;

namespace vs::client {

// The manual in a window of its own (links inside the manual are followed in it).
class ManualViewer : public QDialog {
    Q_OBJECT
public:
    explicit ManualViewer(const QString& path, QWidget* parent = nullptr);

    QTextBrowser* Browser;
};

// How the desktop opens a document; false when it cannot.
using DesktopOpener = std::function<bool(const QUrl&)>;
bool openWithDesktop(const QUrl& url);

// Opens the manual at path: with the desktop, else in ManualViewer (modal). A missing file is
// said as such.
void showManual(QWidget* parent, const QString& path, const DesktopOpener& open = openWithDesktop);

} // namespace vs::client
