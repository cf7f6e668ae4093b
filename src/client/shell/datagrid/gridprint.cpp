/*
 * Lays out and paints a GridSheet as printed pages. planPages splits the rows over pages from row
 * capacities alone. PagePainter measures its fonts on the target device to get row, head and
 * footer heights and the column positions, turns them into capacities for planPages, and paints
 * each page. paintGridPages plans first, then decides whether the optional picture fits under the
 * last rows or needs a page of its own, so the total is known before any page footer is painted;
 * it then paints page by page, calling newPage between pages.
 */
#include "shell/datagrid/gridprint.h"

#include "common/datetext.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>

namespace vs::client {

QString printFooterText(int page, int pages, const QDateTime& printedAt) {
    return QStringLiteral("第%1页/共%2页     打印时间：%3 ")
        .arg(page)
        .arg(pages)
        .arg(dateTimeText(printedAt));
}

QList<PrintPage> planPages(int rows, int firstCapacity, int capacity, bool footerLine) {
    // Checked first, as a capacity below 1 would never move past a row.
    if (firstCapacity < 1 || capacity < 1) throw std::invalid_argument("纸张太小，一页打印不下一行");
    QList<PrintPage> pages;
    int row = 0;
    int room = firstCapacity;
    // A do-while so that zero rows still give one page {0,0}, carrying the titles row. Example: 50
    // rows with capacities 20 and 25 give [0,20), [20,45), [45,50).
    do {
        const int end = std::min(rows, row + room);
        pages.push_back({row, end, false});
        row = end;
        room = capacity;
    } while (row < rows);
    if (footerLine) {
        PrintPage& last = pages.back();
        // The footer line needs one free row on the last page; if that page is full, a page {rows,
        // rows} holds only the footer. Example: 45 rows with capacities 20 and 25 fill the second
        // page, so a third page is added.
        const int lastRoom = pages.size() == 1 ? firstCapacity : capacity;
        if (last.endRow - last.firstRow < lastRoom)
            last.footerLine = true;
        else
            pages.push_back({rows, rows, true});
    }
    return pages;
}

namespace {

QFont printFont(const QStringList& families, int points, bool bold = false) {
    QFont font;
    // setFamilies tries the families in order, so the first one installed is used.
    font.setFamilies(families);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// 宋体 where it is installed, else a CJK font of this machine.
QFont songTi(int points) {
    return printFont({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")},
                     points);
}

QFont tableFont(int points, bool bold = false) {
    return printFont({QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")},
                     points, bold);
}

class PagePainter {
public:
    PagePainter(const GridSheet& sheet, const QString& title, QPaintDevice& device,
                const QDateTime& printedAt, const QImage& picture)
        : sheet_(sheet), title_(title), device_(device), printedAt_(printedAt), picture_(picture),
          cellFont_(tableFont(9)), boldFont_(tableFont(9, true)), titleFont_(tableFont(14, true)),
          pageFooterFont_(songTi(9)) {
        // Heights come from the device's metrics, so they are in the same device units as
        // device_.width() and height().
        const double rowText = QFontMetricsF(cellFont_, &device).height();
        // Example: text 20 units high gives rows 32 high.
        rowHeight_ = rowText * 1.6;
        titleHeight_ = title.isEmpty() ? 0 : QFontMetricsF(titleFont_, &device).height() * 2;
        headingLineHeight_ = rowText * 1.4;
        footerHeight_ = QFontMetricsF(pageFooterFont_, &device).height() * 2.5;
        fitColumns();
    }

    QList<PrintPage> plan() const {
        // Every page reserves the page footer and one titles row; the first page also loses the
        // head. Example: a 1000-unit page with an 80 footer and 32 rows leaves 888; with a 96 head
        // the first page holds 24 rows and the others 27.
        const double body = device_.height() - footerHeight_ - rowHeight_; // less the titles row
        return planPages(int(sheet_.rows.size()), int((body - headHeight()) / rowHeight_),
                         int(body / rowHeight_), sheet_.hasFooter);
    }

    void paint(QPainter& p, const PrintPage& page, int number, int pages) const {
        double y = 0;
        // Only the first page paints the head; on later pages the titles row starts at the top.
        if (number == 1) y = paintHead(p);
        paintLine(
            p, y, boldFont_, QColor(232, 238, 243), [&](int c) { return sheet_.columns[c].title; },
            Qt::AlignCenter);
        y += rowHeight_;
        for (int row = page.firstRow; row < page.endRow; ++row, y += rowHeight_)
            paintLine(p, y, cellFont_, Qt::white, [&](int c) { return sheet_.text(row, c); });
        // The footer line sits right under the last row, in the row's room that planPages kept
        // free.
        if (page.footerLine)
            paintLine(p, y, boldFont_, QColor(245, 245, 245),
                      [&](int c) { return sheet_.columns[c].footer; });
        paintPageFooter(p, number, pages);
    }

    // The room the picture takes under the rows, the gap above it included; none without one.
    double pictureRoom() const {
        if (picture_.isNull()) return 0;
        const QSizeF fitted =
            QSizeF(picture_.size())
                .scaled(device_.width(), device_.height() - footerHeight_ - rowHeight_, Qt::KeepAspectRatio);
        // The picture is fitted to the page width and the height left under one titles row and the
        // footer, keeping its aspect ratio; one row is added as the gap. Example: a 400×200 image
        // on an 800-unit page with room to spare scales to 800×400, giving 432 with 32-unit rows.
        return fitted.height() + rowHeight_;
    }
    bool pictureFitsBelow(double top) const {
        // The picture, gap included, must end above the page footer.
        return top + pictureRoom() <= device_.height() - footerHeight_;
    }

    void paintPicture(QPainter& p, double top) const {
        const double height = pictureRoom() - rowHeight_;
        // Width is taken from the height to keep the aspect ratio; the image is centred and starts
        // one row below top.
        const double width = height * picture_.width() / picture_.height();
        p.drawImage(QRectF((device_.width() - width) / 2, top + rowHeight_, width, height), picture_);
    }

    void paintPageFooter(QPainter& p, int number, int pages) const {
        p.setFont(pageFooterFont_);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, device_.height() - footerHeight_, device_.width(), footerHeight_),
                   Qt::AlignCenter, printFooterText(number, pages, printedAt_));
    }

    // Where the rows of a page end: below the head on the first page, the titles row, the rows and
    // the footer line.
    double rowsEnd(const PrintPage& page, bool firstPage) const {
        const int lines = page.endRow - page.firstRow + (page.footerLine ? 1 : 0);
        // Example: a first page of 24 rows plus the footer line, with a 96 head and 32 rows, ends
        // at 96 + 32 × 26 = 928.
        return (firstPage ? headHeight() : 0) + rowHeight_ * (1 + lines);
    }

private:
    // The title and the heading lines under it, above the first page's rows.
    double headHeight() const { return titleHeight_ + headingLineHeight_ * sheet_.heading.size(); }

    // Paints the title and the heading lines; returns where the rows start.
    double paintHead(QPainter& p) const {
        p.setPen(Qt::black);
        double y = 0;
        if (titleHeight_ > 0) {
            p.setFont(titleFont_);
            p.drawText(QRectF(0, 0, device_.width(), titleHeight_), Qt::AlignCenter, title_);
            y = titleHeight_;
        }
        p.setFont(cellFont_);
        for (const QString& line : sheet_.heading) {
            p.drawText(QRectF(0, y, device_.width(), headingLineHeight_), Qt::AlignCenter, line);
            y += headingLineHeight_;
        }
        return y;
    }

    // The grid is stretched or shrunk to the page width, keeping the columns' proportions.
    void fitColumns() {
        double total = 0;
        for (const SheetColumn& c : sheet_.columns)
            total += std::max(1, c.width);
        double x = 0;
        for (const SheetColumn& c : sheet_.columns) {
            const double width = device_.width() * std::max(1, c.width) / total;
            columnLeft_.push_back(x);
            columnWidth_.push_back(width);
            x += width;
        }
    }

    // Converts with the device's logical DPI: at 600 dpi, 1 mm is about 23.6 units.
    double mm(double millimetres) const { return millimetres * device_.logicalDpiX() / 25.4; }

    void paintLine(QPainter& p, double y, const QFont& font, const QColor& background,
                   const std::function<QString(int)>& textOf, Qt::Alignment align = {}) const {
        p.setFont(font);
        const QFontMetricsF fm(font, &device_);
        const double padding = mm(1);
        for (int c = 0; c < sheet_.columns.size(); ++c) {
            const QRectF cell(columnLeft_[c], y, columnWidth_[c], rowHeight_);
            // Each cell is filled, then outlined with a 0.15 mm grey pen.
            p.fillRect(cell, background);
            p.setPen(QPen(QColor(90, 90, 90), mm(0.15)));
            p.drawRect(cell);
            const QRectF inner = cell.adjusted(padding, 0, -padding, 0);
            // Text wider than the cell less its padding is cut with an ellipsis instead of running
            // into the next column.
            const QString text = fm.elidedText(textOf(c), Qt::ElideRight, inner.width());
            p.setPen(Qt::black);
            // An explicit align, as the titles row passes, overrides the column's own.
            p.drawText(inner, int(align ? align : sheet_.columns[c].align | Qt::AlignVCenter), text);
        }
    }

    const GridSheet& sheet_;
    QString title_;
    QPaintDevice& device_;
    QDateTime printedAt_;
    const QImage& picture_;
    QFont cellFont_, boldFont_, titleFont_, pageFooterFont_;
    double rowHeight_ = 0, titleHeight_ = 0, headingLineHeight_ = 0, footerHeight_ = 0;
    QList<double> columnLeft_, columnWidth_;
};

} // namespace

int paintGridPages(const GridSheet& sheet, const QString& title, QPaintDevice& device,
                   const std::function<void()>& newPage, const QDateTime& printedAt, const QImage& picture) {
    const PagePainter pagePainter(sheet, title, device, printedAt, picture);
    const QList<PrintPage> pages = pagePainter.plan();
    // The picture goes under the last rows, or on a page of its own when they leave no room.
    const bool withPicture = !picture.isNull();
    // The head counts only when the last page is also the first.
    double pictureTop = pagePainter.rowsEnd(pages.back(), pages.size() == 1);
    const bool pictureAlone = withPicture && !pagePainter.pictureFitsBelow(pictureTop);
    // The picture's page is counted before painting, so every page footer shows the final total.
    const int count = int(pages.size()) + (pictureAlone ? 1 : 0);
    QPainter painter;
    // Nothing has been painted yet when this throws.
    if (!painter.begin(&device)) throw std::runtime_error("打印机无法开始打印");
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) newPage();
        pagePainter.paint(painter, pages[i], i + 1, count);
    }
    if (pictureAlone) {
        newPage();
        // The picture's own page gets only the page footer, and the picture goes at its top.
        pagePainter.paintPageFooter(painter, count, count);
        pictureTop = 0;
    }
    // Painted on the current page: the last page of rows, or the page added for it.
    if (withPicture) pagePainter.paintPicture(painter, pictureTop);
    painter.end();
    return count;
}

int printGridPages(const GridSheet& sheet, const QString& title, QPagedPaintDevice& device,
                   const QDateTime& printedAt, const QImage& picture) {
    // Binds newPage to the device's own newPage(), so paintGridPages can also serve devices
    // without pages through another callback.
    return paintGridPages(
        sheet, title, device, [&device] { device.newPage(); }, printedAt, picture);
}

} // namespace vs::client
