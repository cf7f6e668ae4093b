#pragma once
// A printed list: title, heading lines, column titles repeated on every page, the rows, and a
// closing line of counts and totals. Drawn on any paged device (printer, PDF, preview).

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace vs::client {

struct PrintedListLayout {
    QStringList columns;   // titles
    QList<double> weights; // share of the page width of each column
    QList<bool> numeric;   // right-aligned columns
    int closingSpan = 1;   // columns the first closing cell may run over (a count beside empty cells)
    bool dashedRules = false;
    bool ruleBelowClosing = false;
};

// Paints title, heading, rows and closing cells (empty closing: none). Returns the pages used;
// throws std::runtime_error when the device cannot be painted on.
int paintPrintedList(const PrintedListLayout& layout, const QString& title, const QStringList& heading,
                     const QList<QStringList>& lines, const QStringList& closing, QPagedPaintDevice& device);

} // namespace vs::client
