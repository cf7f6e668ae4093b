/*
 * Connects the receipt routines to Qt printing. The receipt HTML is laid out by a QTextDocument on
 * any paged device, either in the A4 print preview or directly on a chosen printer.
 * installReceiptPrinting registers these functions through setReceiptOutput.
 */
#include "receiptprinting.h"

#include "messagebox.h"
#include "printpreview.h"
#include "receipts.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace vs::ui {

void renderReceipt(const QString& html, QPagedPaintDevice& device) {
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&device);
}

void previewReceipt(const QString& html) {
    // The receipt is narrow; the preview's A4 page keeps small margins so it sits at the top.
    showPrintPreview(
        nullptr, [html](QPrinter& printer) { renderReceipt(html, printer); }, QPageLayout::Portrait, 5);
}

void printReceipt(const QString& html, const QString& printerName) {
    // A name that is not among the installed printers falls back to the default printer, and
    // having no default either reports kReceiptPrintFailed.
    const bool named = !printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(printerName);
    const QPrinterInfo target =
        named ? QPrinterInfo::printerInfo(printerName) : QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        MessageBox::appMessage(client::kReceiptPrintFailed);
        return;
    }
    QPrinter printer(target, QPrinter::HighResolution);
    renderReceipt(html, printer);
}

void installReceiptPrinting() {
    client::setReceiptOutput(
        {previewReceipt, printReceipt, [](const QString& text) { MessageBox::appMessage(text); }});
}

} // namespace vs::ui
