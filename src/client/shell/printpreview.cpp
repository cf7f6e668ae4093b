/*
 * Sets up a high-resolution A4 printer with the given orientation and the same margin on all four
 * sides, then shows a preview dialog that calls paint whenever it needs the pages drawn.
 */
#include "printpreview.h"

#include "messagebox.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vs::ui {

void showPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint,
                      QPageLayout::Orientation orientation, double marginMm) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // Capturing paint by reference holds because the dialog is gone before this function returns.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* target) { paint(*target); });
    Modal::exec(preview);
}

} // namespace vs::ui
