/*
 * Prints a tabular list onto any paged device and returns the page count. ListPainter computes the
 * column positions from the layout's weights once. paint then draws the title and heading lines,
 * the ruled column titles, each row and the optional closing row. Whenever the next lines would
 * pass the bottom, it starts a new page that repeats the column titles. Positions are in device
 * units, tracked by a running y.
 */
#include "printedlist.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>

namespace vs::client {

namespace {

QFont reportFont(int points, bool bold = false) {
    QFont font;
    // A list of families, so a CJK-capable font can be found among those installed.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// One page after another: heading on the first page, column titles on every page, the closing
// line after the last row.
class ListPainter {
public:
    ListPainter(const PrintedListLayout& layout, QPagedPaintDevice& device)
        : layout_(layout), device_(device), body_(reportFont(9)), bold_(reportFont(9, true)),
          title_(reportFont(16, true)) {
        // Each row is 1.5 body-font heights tall.
        line_ = QFontMetricsF(body_, &device).height() * 1.5;
        double total = 0;
        // Each column's width is its weight's share of the page width. For example, weights 1, 2,
        // 1 on a 4000-unit page give widths 1000, 2000, 1000 at lefts 0, 1000, 3000.
        for (double w : layout.weights)
            total += w;
        double x = 0;
        for (double w : layout.weights) {
            left_ << x;
            width_ << device.width() * w / total;
            x += width_.back();
        }
    }

    int paint(const QString& title, const QStringList& heading, const QList<QStringList>& lines,
              const QStringList& closing) {
        // Throws before anything is drawn when painting cannot begin on the device.
        if (!painter_.begin(&device_)) throw std::runtime_error("打印机无法开始打印");
        paintHeading(title, heading);
        paintColumnTitles();
        for (const QStringList& line : lines) {
            // Room is checked before each row, so a row never straddles two pages.
            ensureRoom(1);
            paintCells(line, body_);
        }
        if (!closing.isEmpty()) {
            // The rule, closing row and optional second rule are kept on one page; each rule takes
            // half a line, so 2 or 3 lines are enough.
            ensureRoom(layout_.ruleBelowClosing ? 3 : 2);
            rule();
            paintCells(closing, bold_, layout_.closingSpan);
            if (layout_.ruleBelowClosing) rule();
        }
        painter_.end();
        return pages_;
    }

private:
    void paintHeading(const QString& title, const QStringList& heading) {
        painter_.setFont(title_);
        // The title band is 1.8 title-font heights.
        const double titleHeight = QFontMetricsF(title_, &device_).height() * 1.8;
        painter_.drawText(QRectF(0, y_, device_.width(), titleHeight), Qt::AlignCenter, title);
        y_ += titleHeight;
        painter_.setFont(body_);
        for (const QString& text : heading) {
            painter_.drawText(QRectF(0, y_, device_.width(), line_), Qt::AlignLeft | Qt::AlignVCenter, text);
            y_ += line_;
        }
    }

    void paintColumnTitles() {
        rule();
        paintCells(layout_.columns, bold_);
        rule();
    }

    void paintCells(const QStringList& cells, const QFont& font, int firstSpan = 1) {
        painter_.setFont(font);
        const QFontMetricsF fm(font, &device_);
        // About one millimetre of inner margin on each side of a cell: dots per inch divided by
        // 25.4.
        const double pad = device_.logicalDpiX() / 25.4;
        // Cells beyond the column count are dropped, and columns without a cell stay blank.
        for (int c = 0; c < cells.size() && c < width_.size(); ++c) {
            double w = width_[c];
            // Only the first cell can span. Its width adds the next firstSpan − 1 columns; for
            // example, closingSpan 3 makes it as wide as columns 0 to 2.
            if (c == 0)
                for (int s = 1; s < firstSpan && s < width_.size(); ++s)
                    w += width_[s];
            const QRectF cell = QRectF(left_[c], y_, w, line_).adjusted(pad, 0, -pad, 0);
            const bool number = c < layout_.numeric.size() && layout_.numeric[c];
            const auto align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // Text too wide for its cell is cut with an ellipsis rather than running into the next
            // column.
            painter_.drawText(cell, int(align), fm.elidedText(cells[c], Qt::ElideRight, cell.width()));
        }
        y_ += line_;
    }

    void rule() {
        // The rule is 1/150 inch thick at the device's resolution. The pen is reset afterwards so
        // that text is drawn with a plain pen.
        painter_.setPen(QPen(Qt::black, device_.logicalDpiX() / 150.0,
                             layout_.dashedRules ? Qt::DashLine : Qt::SolidLine));
        // The line sits a quarter line below y, in the middle of the half line the rule takes.
        const double y = y_ + line_ * 0.25;
        painter_.drawLine(QPointF(0, y), QPointF(device_.width(), y));
        painter_.setPen(Qt::black);
        y_ += line_ * 0.5;
    }

    void ensureRoom(int lines) {
        // The new page repeats the column titles but not the title or heading.
        if (y_ + line_ * lines <= device_.height()) return;
        device_.newPage();
        ++pages_;
        y_ = 0;
        paintColumnTitles();
    }

    const PrintedListLayout& layout_;
    QPagedPaintDevice& device_;
    QPainter painter_;
    QFont body_, bold_, title_;
    double line_ = 0;
    double y_ = 0;
    // Counts from 1, the page opened by painter_.begin.
    int pages_ = 1;
    QList<double> left_, width_;
};

} // namespace

int paintPrintedList(const PrintedListLayout& layout, const QString& title, const QStringList& heading,
                     const QList<QStringList>& lines, const QStringList& closing, QPagedPaintDevice& device) {
    return ListPainter(layout, device).paint(title, heading, lines, closing);
}

} // namespace vs::client
