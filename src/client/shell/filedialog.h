#pragma once
// Every file dialog of the client goes through here. In the message boxes' test mode nothing is
// shown: each dialog answers the next name queued by the test (none, or an empty one: cancelled).

#include <QString>

class QWidget;

namespace vs::ui {

// The chosen path, empty when the operator cancelled. filter as QFileDialog takes it,
// e.g. "Excel 工作簿 (*.xlsx)".
QString askSaveFileName(QWidget* parent, const QString& caption, const QString& filter);
QString askOpenFileName(QWidget* parent, const QString& caption, const QString& filter);

// Test seam: the answer of the next file dialog.
void setNextFileName(const QString& path);
int pendingFileNames();
void clearFileNames();

} // namespace vs::ui
