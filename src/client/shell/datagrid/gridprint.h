#pragma once
// The printout of a grid: fitted to the page width, the title centred above the first page with
// the sheet's heading lines under it, the titles row on every page, the grid's footer line after the last
// row, a picture under it when one is given (a chart of the rows, fitted to the page width; on a page
// of its own when the last page has no room for it), and at the bottom of every page
// "第1页/共3页     打印时间：2026-12-14 09:30:00 " in 宋体 9 pt.

#include "shell/datagrid/gridsheet.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QPaintDevice;
class QPagedPaintDevice;

namespace vs::client {

QString printFooterText(int page, int pages, const QDateTime& printedAt);

// Rows [firstRow, endRow) of one page; the grid's footer line goes on the last page.
struct PrintPage {
    int firstRow = 0;
    int endRow = 0;
    bool footerLine = false;
    friend bool operator==(const PrintPage&, const PrintPage&) = default;
};

// Splits rows over pages that hold firstCapacity rows (the first page, below the title) and
// capacity rows (the others); the footer line takes one row's room. At least one page, even
// without rows. Throws std::invalid_argument when a page holds no row at all.
QList<PrintPage> planPages(int rows, int firstCapacity, int capacity, bool footerLine);

// Paints every page on the device; newPage is called between two pages. Returns the page count.
int paintGridPages(const GridSheet& sheet, const QString& title, QPaintDevice& device,
                   const std::function<void()>& newPage, const QDateTime& printedAt,
                   const QImage& picture = {});

// On a printer or PDF writer (its page size and margins as set). Returns the page count.
int printGridPages(const GridSheet& sheet, const QString& title, QPagedPaintDevice& device,
                   const QDateTime& printedAt = QDateTime::currentDateTime(), const QImage& picture = {});

} // namespace vs::client
