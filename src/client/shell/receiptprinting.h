#pragma once
// Receipts on an ordinary printer: a filled receipt template laid out by QTextDocument, shown in the
// print preview or printed at once. installReceiptPrinting hands these to the receipt routines.

#include <QString>

class QPagedPaintDevice;

namespace vs::ui {

// Lays the receipt's HTML out on the device's pages (a printer, a PDF writer).
void renderReceipt(const QString& html, QPagedPaintDevice& device);

// The consumption receipt: the print preview, from where the operator prints it.
void previewReceipt(const QString& html);

// Prints at once on the named printer when there is one by that name, else on the default one;
// no printer at all is a failed print.
void printReceipt(const QString& html, const QString& printerName);

// Sets the receipt routines' output to the above and the failure messages to message boxes.
void installReceiptPrinting();

} // namespace vs::ui
