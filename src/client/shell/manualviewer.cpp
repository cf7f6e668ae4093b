/*
 * Opens the operator manual. showManual first checks that the file exists, then hands it to the
 * given opener (the desktop by default). Only when that opener returns false does it run
 * ManualViewer modally through ui::Modal, so tests can play the operator's part. The viewer is a
 * resizable dialog whose text browser loads the manual from its absolute path.
 */
#include "manualviewer.h"

#include "shell/messagebox.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vs::client {

ManualViewer::ManualViewer(const QString& path, QWidget* parent)
    : QDialog(parent), Browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("F_Manual"));
    setWindowTitle(QStringLiteral("软件帮助"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 680);
    // Links are followed inside the browser itself rather than handed to the desktop, so the
    // manual can be navigated in the viewer alone.
    Browser->setOpenExternalLinks(false);
    Browser->setOpenLinks(true);
    Browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addWidget(buttons);
}

bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void showManual(QWidget* parent, const QString& path, const DesktopOpener& open) {
    if (!QFileInfo::exists(path)) {
        ui::MessageBox::notice(parent, QStringLiteral("找不到操作说明文件：") + path);
        return;
    }
    // A true return ends here; the viewer is only the fallback.
    if (open(QUrl::fromLocalFile(path))) return;
    ManualViewer viewer(path, parent);
    ui::Modal::exec(viewer);
}

} // namespace vs::client
