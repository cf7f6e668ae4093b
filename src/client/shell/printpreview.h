#pragma once
// The print preview every printed list and report opens (A4; printing or PDF from there).

#include <QPageLayout>
#include <functional>

class QPrinter;
class QWidget;

namespace vs::ui {

// Opens the preview (through the dialog seam); paint draws the pages on the printer it gets.
void showPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint,
                      QPageLayout::Orientation orientation = QPageLayout::Portrait, double marginMm = 10);

} // namespace vs::ui
