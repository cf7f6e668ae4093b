/*
 * Draws all of the client's pictures with QPainter instead of loading image files: badge icons for
 * each Icon value, panel button tiles, panel corner scenes and twelve holiday greeting cards. Each
 * picture has its own fixed grid (64 × 64 for badges, 220 × 160 for corner scenes, 487 × 365 for
 * cards), which paintScaled or a painter transform stretches to the requested size. Pictograms
 * punch holes with DestinationOut, so drawPictogramLayer paints each one on a separate transparent
 * image and then lays that image over the badge or scene. Cards take their scattered details from
 * a generator seeded with the card number. The public functions throw std::invalid_argument for an
 * unknown icon or a size of zero or less. For an empty size, an unknown panel or a card number
 * outside 1 to 12 they return a null image.
 */
#include "artwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vs::client::art {
namespace {

// ---------------------------------------------------------------------------------------------
// Palette and fonts shared by every picture.

const QColor kBlue(0x1d, 0x4e, 0x89);
const QColor kBlueLight(0x2f, 0x6d, 0xb3);
const QColor kInk(0x1b, 0x33, 0x55);
const QColor kGold(0xf5, 0xb8, 0x41);

// The colour is taken by value, so the caller's own colour keeps its alpha. Alpha runs from 0
// (clear) to 255 (opaque).
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The first family names the font, and setFamilies adds the whole list as ordered fallbacks. The
// size is rounded to whole pixels and never falls below 1, because setPixelSize ignores sizes of
// zero or less. An empty families list is not allowed, since first() needs an element.
QFont fontOf(const QStringList& families, qreal pixelSize, QFont::Weight weight) {
    QFont f(families.first());
    f.setFamilies(families);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The static list is built once, on the first call. Each later family serves only where the ones
// before it are not installed.
QFont sansFont(qreal pixelSize, QFont::Weight weight = QFont::Normal) {
    static const QStringList families{QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("WenQuanYi Micro Hei"),
                                      QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑")};
    return fontOf(families, pixelSize, weight);
}

// Bold by default. When no serif CJK family is installed it falls back to the same sans families
// as sansFont.
QFont serifFont(qreal pixelSize, QFont::Weight weight = QFont::Bold) {
    static const QStringList families{
        QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
        QStringLiteral("Noto Sans CJK SC"),  QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Microsoft YaHei"),   QStringLiteral("微软雅黑")};
    return fontOf(families, pixelSize, weight);
}

// Shrinks the font until the text fits the width.
QFont fitted(QFont f, const QString& text, qreal maxWidth) {
    // Drops one pixel at a time until the measured advance fits, but stops at 6 pixels even if the
    // text still overflows. For example, a 76-pixel card title that measures 300 wide in a
    // 240-wide box shrinks step by step until it measures 240 or less.
    while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > maxWidth)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

void drawText(QPainter& p, const QRectF& box, int flags, const QFont& font, const QColor& color,
              const QString& text) {
    // Only the width is fitted. A text taller than the box is not shrunk here.
    p.setFont(fitted(font, text, box.width()));
    p.setPen(color);
    p.drawText(box, flags, text);
}

// ---------------------------------------------------------------------------------------------
// Shape helpers. Pictograms are drawn on a 64 × 64 grid.

// Colours of one pictogram: `main` for the body, `accent` for the warm detail. Holes, gaps
// between overlapping parts and small marks are punched out, so whatever lies under the
// pictogram shows through them; each pictogram is therefore drawn on a layer of its own.
struct Ink {
    QColor main;
    QColor accent;
};

// Paths built from several overlapping parts use the winding rule, so the parts join up.
QPainterPath windingPath() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    return path;
}

// The same radius on both axes, in grid units. The winding rule lets later addPath calls merge
// with it.
QPainterPath roundRect(const QRectF& r, qreal radius) {
    QPainterPath path = windingPath();
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath circle(QPointF c, qreal r) {
    QPainterPath path = windingPath();
    path.addEllipse(c, r, r);
    return path;
}

// closeSubpath joins the last point back to the first, so three points give a closed triangle.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path = windingPath();
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// Keeps the default odd-even fill. Each use in this file fills or cuts it on its own.
QPainterPath rect(const QRectF& r) {
    QPainterPath path;
    path.addRect(r);
    return path;
}

// An open two-point path with no area, so it shows only through outline, strokePath or cutStroke.
QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// Turns a path into the area a pen of this width would cover, so strokes can be filled or cut like
// shapes. Joins are always round, and caps are round unless stated otherwise.
QPainterPath outline(const QPainterPath& path, qreal width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// Punches the shape out of what the layer holds so far.
void cut(QPainter& p, const QPainterPath& path) {
    p.save();
    // DestinationOut keeps the layer only where the source is transparent, so filling with opaque
    // black clears those pixels. save and restore then bring back the normal composition mode for
    // the next fill.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(path, Qt::black);
    p.restore();
}

// Clears a band of the given width along the path, as used for the box's face edges and the
// clock's hands.
void cutStroke(QPainter& p, const QPainterPath& path, qreal width, Qt::PenCapStyle cap = Qt::RoundCap) {
    cut(p, outline(path, width, cap));
}

// Fills the shape after clearing a thin gap around it, so overlapping shapes stay apart.
void fillSeparated(QPainter& p, const QPainterPath& path, const QColor& fill, qreal gapWidth = 3) {
    // The band is twice gapWidth because a stroke spreads half its width to each side. The clear
    // margin outside the shape is therefore exactly gapWidth, 3 grid units by default. The band
    // also cuts into whatever was drawn before, which is how overlapping parts get their gap.
    cutStroke(p, path, 2 * gapWidth);
    p.fillPath(path, fill);
}

// A filled round-capped outline rather than a pen stroke, so the colour matches the other fills
// exactly.
void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width) {
    p.fillPath(outline(line(a, b), width), c);
}

// A shaft with a triangular head placed beyond its end.
QPainterPath arrowPath(const QPainterPath& shaft, qreal width) {
    // The flat cap makes the shaft end exactly at its end point, where the head begins.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath result = stroker.createStroke(shaft);
    // The head is built pointing along +x with its base on the origin, 2.4 widths long and 3
    // widths across. At width 6 it is 14.4 long and 18 across.
    const QPainterPath head = polygon({{2.4 * width, 0}, {0, -1.5 * width}, {0, 1.5 * width}});
    QTransform t;
    // The head is moved to the shaft's end and turned to match the direction there. angleAtPercent
    // counts degrees anticlockwise, while rotate turns clockwise on the y-down grid, so the angle
    // is negated.
    t.translate(shaft.pointAtPercent(1).x(), shaft.pointAtPercent(1).y());
    t.rotate(-shaft.angleAtPercent(1));
    return result.united(t.map(head));
}

// A head circle of radius 7·s and, 9·s below its centre, the upper half of a disc 26·s across as
// the shoulders. For s = 1 at (30, 17), the shoulders span y 26 to 39 with their flat base at 39,
// leaving a gap of 2 below the head.
QPainterPath personPath(QPointF head, qreal s) {
    QPainterPath path = circle(head, 7 * s);
    const QRectF shoulders(head.x() - 13 * s, head.y() + 9 * s, 26 * s, 26 * s);
    QPainterPath body;
    body.moveTo(shoulders.left(), shoulders.center().y());
    body.arcTo(shoulders, 180, -180);
    body.closeSubpath();
    path.addPath(body);
    return path;
}

// Each tooth is a trapezoid that runs from just inside the body (inner − 1, so it overlaps and
// unites without a seam) out to the outer radius. It is 0.52 of a tooth step wide at the root and
// 0.30 at the tip. Eight teeth give a 45° step, so each tooth spans about 23° at its root. The
// centre hole is subtracted last.
QPainterPath gearPath(QPointF c, qreal outer, qreal inner, int teeth, qreal hole) {
    const qreal step = 2 * M_PI / teeth;
    auto at = [&](qreal angle, qreal r) { return c + QPointF(r * qCos(angle), r * qSin(angle)); };
    QPainterPath path = circle(c, inner);
    for (int i = 0; i < teeth; ++i) {
        const qreal a = step * i;
        path = path.united(polygon({at(a - step * 0.26, inner - 1), at(a - step * 0.15, outer),
                                    at(a + step * 0.15, outer), at(a + step * 0.26, inner - 1)}));
    }
    return path.subtracted(circle(c, hole));
}

// Alternates between the outer and inner radius every 180/points degrees, giving 2·points corners
// in all. The default −90° puts the first point straight up on the y-down grid.
QPainterPath starPath(QPointF c, qreal outer, qreal inner, int points = 5, qreal rotation = -90) {
    QPolygonF poly;
    for (int i = 0; i < 2 * points; ++i) {
        const qreal a = qDegreesToRadians(rotation + 180.0 * i / points);
        const qreal r = i % 2 == 0 ? outer : inner;
        poly << c + QPointF(r * qCos(a), r * qSin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// Built as a unit heart around the origin, x from −0.5 to 0.5 with its tip at y 0.42, then scaled
// by size and moved to c.
QPainterPath heartPath(QPointF c, qreal size) {
    QPainterPath path({0, 0.42});
    path.cubicTo(-0.12, 0.3, -0.5, 0.12, -0.5, -0.14);
    path.cubicTo(-0.5, -0.42, -0.16, -0.52, 0, -0.26);
    path.cubicTo(0.16, -0.52, 0.5, -0.42, 0.5, -0.14);
    path.cubicTo(0.5, 0.12, 0.12, 0.3, 0, 0.42);
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(size, size);
    return t.map(path);
}

// ---------------------------------------------------------------------------------------------
// Pictograms.

void drawPeople(QPainter& p, const Ink& k) {
    p.fillPath(personPath({43, 17}, 0.95), k.accent);
    fillSeparated(p, personPath({25, 23}, 1.15), k.main);
}

void drawPerson(QPainter& p, const Ink& k) {
    p.fillPath(personPath({30, 17}, 1.35), k.main);
}

void drawCashRegister(QPainter& p, const Ink& k) {
    p.fillRect(QRectF(38, 18, 4, 8), k.main);
    p.fillPath(roundRect({28, 7, 24, 13}, 2.5), k.accent);
    p.fillPath(polygon({{14, 25}, {50, 25}, {54, 42}, {10, 42}}), k.main);
    // Eight keys in two rows of four. The lower row is shifted 1 unit left.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            cut(p, roundRect({17.0 + col * 8.0 - row, 29.0 + row * 6.5, 6, 3.6}, 1));
    p.fillPath(roundRect({6, 45, 52, 12}, 2.5), k.main);
    cut(p, roundRect({25, 49.5, 14, 3}, 1.5));
}

void drawBox(QPainter& p, const Ink& k) {
    const QPainterPath top = polygon({{32, 8}, {54, 19}, {32, 30}, {10, 19}});
    const QPainterPath left = polygon({{10, 19}, {32, 30}, {32, 56}, {10, 45}});
    const QPainterPath right = polygon({{32, 30}, {54, 19}, {54, 45}, {32, 56}});
    // All three faces share the main colour, so the cut edges below are what tell them apart.
    p.fillPath(top, k.main);
    p.fillPath(left, k.main);
    p.fillPath(right, k.main);
    // Edges between the faces.
    cutStroke(p, line({32, 30}, {32, 56}), 2);
    cutStroke(p, line({10, 19}, {32, 30}), 2);
    cutStroke(p, line({32, 30}, {54, 19}), 2);
    // Packing tape over the lid and down the front.
    QPainterPath tape({43, 13.5});
    tape.lineTo(21, 24.5);
    tape.lineTo(21, 50.5);
    p.save();
    // Clipped to the box, so the 5-wide tape with its flat ends never sticks out past the faces.
    p.setClipPath(top.united(left).united(right));
    p.strokePath(tape, QPen(k.accent, 5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.restore();
}

void drawBars(QPainter& p, const Ink& k) {
    p.fillPath(roundRect({11, 32, 11, 20}, 2), k.main);
    p.fillPath(roundRect({26.5, 20, 11, 32}, 2), k.main);
    // The tallest bar is in the accent colour. All three stand on the base strip at y 52 to 54.
    p.fillPath(roundRect({42, 9, 11, 43}, 2), k.accent);
    p.fillPath(roundRect({6, 54, 52, 4}, 2), k.main);
}

void drawGear(QPainter& p, const Ink& k) {
    // Eight teeth between radii 19.5 and 26 around a hole of radius 9. The accent dot of 4.5
    // inside the hole leaves a ring of empty layer around it.
    p.fillPath(gearPath({32, 32}, 26, 19.5, 8, 9), k.main);
    p.fillPath(circle({32, 32}, 4.5), k.accent);
}

void drawBell(QPainter& p, const Ink& k) {
    // The clapper is drawn first. The bell body and rim then clear a 1.5 gap around themselves,
    // cutting into the clapper so it reads as a separate part.
    p.fillPath(circle({32, 49}, 6), k.accent);
    QPainterPath bell = windingPath();
    bell.moveTo(14, 44);
    bell.cubicTo(19, 40, 19, 34, 19, 29);
    bell.cubicTo(19, 19, 25, 14, 32, 14);
    bell.cubicTo(39, 14, 45, 19, 45, 29);
    bell.cubicTo(45, 34, 45, 40, 50, 44);
    bell.closeSubpath();
    bell.addPath(roundRect({11, 42, 42, 6}, 3));
    fillSeparated(p, bell, k.main, 1.5);
    p.fillPath(circle({32, 11}, 3.5), k.main);
}

void drawSwap(QPainter& p, const Ink& k) {
    // Two arrows pointing opposite ways, one in each ink, 20 units apart vertically.
    p.fillPath(arrowPath(line({8, 22}, {41, 22}), 6), k.main);
    p.fillPath(arrowPath(line({56, 42}, {23, 42}), 6), k.accent);
}

void drawMessages(QPainter& p, const Ink& k) {
    QPainterPath back = roundRect({22, 21, 35, 25}, 6);
    back.addPath(polygon({{42, 44}, {52, 55}, {50, 44}}));
    // simplified merges each bubble with its tail into one outline, so the gap cut for the front
    // bubble follows the whole shape rather than each part.
    p.fillPath(back.simplified(), k.accent);
    QPainterPath front = roundRect({6, 9, 38, 27}, 6);
    front.addPath(polygon({{12, 34}, {11, 46}, {24, 34}}));
    fillSeparated(p, front.simplified(), k.main);
    // Three dots of radius 2.8, 9 apart, punched through the front bubble.
    for (int i = 0; i < 3; ++i)
        cut(p, circle({16.0 + i * 9.0, 22.5}, 2.8));
}

void drawGlobe(QPainter& p, const Ink& k) {
    const QPainterPath disc = circle({32, 32}, 25);
    p.fillPath(disc, k.main);
    QPainterPath grid;
    grid.addEllipse(QPointF(32, 32), 11, 25);
    for (qreal y : {19.0, 32.0, 45.0})
        grid.addPath(line({5, y}, {59, y}));
    grid.addPath(line({32, 5}, {32, 59}));
    // The outlined grid lines are limited to the disc before they are cut, so they only notch the
    // globe itself.
    cut(p, outline(grid, 2.6).intersected(disc));
    // The ring at radius 23 with width 4 covers radii 21 to 25, which reaches the disc's edge.
    p.fillPath(outline(circle({32, 32}, 23), 4), k.accent);
}

void drawExit(QPainter& p, const Ink& k) {
    // The door frame, the door swung open towards us, and the way out.
    QPainterPath frame({30, 20});
    frame.lineTo(30, 8);
    frame.lineTo(10, 8);
    frame.lineTo(10, 56);
    frame.lineTo(30, 56);
    frame.lineTo(30, 44);
    p.fillPath(outline(frame, 4.5, Qt::FlatCap), k.main);
    // The open door leaf runs from the frame's left edge out to x 24 and hangs 5 units lower on
    // the right, so it looks swung towards the viewer.
    p.fillPath(polygon({{10, 8}, {24, 13}, {24, 61}, {10, 56}}), k.main);
    // The doorknob is punched out of the leaf.
    cut(p, circle({20, 35}, 2));
    // The arrow clears a gap of 2 where it crosses the frame.
    fillSeparated(p, arrowPath(line({26, 32}, {45, 32}), 6.5), k.accent, 2);
}

void drawIdCard(QPainter& p, const Ink& k) {
    // The portrait is cut from the card at 0.62 scale. Two text lines are cut beside it, and a
    // third is filled in accent.
    p.fillPath(roundRect({5, 12, 54, 40}, 5), k.main);
    cut(p, personPath({20, 26}, 0.62));
    p.fillRect(QRectF(10, 43, 21, 5), k.main);
    cut(p, roundRect({33, 23, 20, 4}, 2));
    cut(p, roundRect({33, 31, 15, 4}, 2));
    p.fillPath(roundRect({33, 39, 20, 4}, 2), k.accent);
}

void cutYen(QPainter& p, QPointF c, qreal s) {
    // Strokes on a frame about 11 by 16 times s around c. The arms meet at c.y − s, the stem runs
    // down to c.y + 8s, and two bars cross it. All of it is cut out of the coin, not painted.
    QPainterPath yen({c.x() - 5.5 * s, c.y() - 8 * s});
    yen.lineTo(c.x(), c.y() - 1 * s);
    yen.lineTo(c.x() + 5.5 * s, c.y() - 8 * s);
    yen.moveTo(c.x(), c.y() - 1 * s);
    yen.lineTo(c.x(), c.y() + 8 * s);
    yen.moveTo(c.x() - 5 * s, c.y() + 0.5 * s);
    yen.lineTo(c.x() + 5 * s, c.y() + 0.5 * s);
    yen.moveTo(c.x() - 5 * s, c.y() + 4.5 * s);
    yen.lineTo(c.x() + 5 * s, c.y() + 4.5 * s);
    cutStroke(p, yen, 2.6 * s, Qt::FlatCap);
}

void drawCoin(QPainter& p, const Ink& k, QPointF c, qreal r) {
    // The coin clears a gap of 3 wherever it overlaps the card. The ring cut at r − 3.5 leaves a
    // rim, and the sign's scale r/15 gives s = 1 for this file's coin of radius 15.
    fillSeparated(p, circle(c, r), k.accent);
    cutStroke(p, circle(c, r - 3.5), 1.6);
    cutYen(p, c, r / 15);
}

void drawCardAndCoin(QPainter& p, const Ink& k) {
    p.fillPath(roundRect({5, 10, 44, 30}, 4), k.main);
    // A plain rectangle cut straight across the card as its stripe.
    cut(p, rect({5, 17, 44, 6}));
    drawCoin(p, k, {42, 42}, 15);
}

void drawCalendar(QPainter& p, const Ink& k) {
    p.fillPath(roundRect({8, 13, 48, 43}, 4), k.main);
    // The same rounded body is filled again in accent but clipped to y < 25, so only its top strip
    // changes colour and the rounded corners are kept.
    p.save();
    p.setClipRect(QRectF(0, 0, 64, 25));
    p.fillPath(roundRect({8, 13, 48, 43}, 4), k.accent);
    p.restore();
    for (qreal x : {19.0, 40.0})
        fillSeparated(p, roundRect({x, 7, 5, 11}, 2.5), k.main, 1.5);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const QPainterPath day = roundRect({14.0 + col * 10.0, 30.0 + row * 8.0, 6, 4.5}, 1);
            // In the 3 × 4 day grid, the cell in the second row and third column is filled in
            // accent as the marked date. All the other cells are punched out.
            if (row == 1 && col == 2)
                p.fillPath(day, k.accent);
            else
                cut(p, day);
        }
}

void drawCart(QPainter& p, const Ink& k) {
    QPainterPath handle({4, 12});
    handle.lineTo(12, 12);
    handle.lineTo(19, 44);
    handle.lineTo(49, 44);
    // The handle and frame are stroked with a pen of their own. The basket polygon then covers the
    // frame where they meet.
    p.strokePath(handle, QPen(k.main, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(polygon({{14, 19}, {57, 19}, {51, 38}, {18, 38}}), k.main);
    for (qreal x : {27.0, 38.0})
        cutStroke(p, line({x, 21}, {x, 36}), 2.2);
    p.fillPath(circle({23, 52}, 5), k.accent);
    p.fillPath(circle({45, 52}, 5), k.accent);
}

void drawTruck(QPainter& p, const Ink& k) {
    p.fillPath(roundRect({3, 14, 36, 28}, 2.5), k.main);
    p.fillPath(polygon({{41, 22}, {51, 22}, {60, 33}, {60, 45}, {41, 45}}), k.accent);
    // The cab's window is punched out of the accent cab.
    cut(p, polygon({{44, 25}, {50, 25}, {55.5, 32}, {44, 32}}));
    p.fillRect(QRectF(3, 42, 38, 3), k.main);
    for (qreal x : {14.0, 49.0}) {
        // Each wheel clears a 2.5 gap so it stands apart from the body and cab, and then gets a
        // hub hole of 2.3.
        fillSeparated(p, circle({x, 49}, 6.5), k.main, 2.5);
        cut(p, circle({x, 49}, 2.3));
    }
}

// Translates first and then scales, so (dx, dy) are in outer units and the drawing's own grid is
// scaled from that point. drawReturn, for example, puts the box's 64 grid at (20, 1) at 0.68,
// about 43.5 units wide. Only the painter state saved here is restored.
void drawScaled(QPainter& p, qreal dx, qreal dy, qreal s, const std::function<void()>& draw) {
    p.save();
    p.translate(dx, dy);
    p.scale(s, s);
    draw();
    p.restore();
}

void drawReturn(QPainter& p, const Ink& k) {
    drawScaled(p, 20, 1, 0.68, [&] { drawBox(p, k); });
    QPainterPath shaft({54, 40});
    // The shaft curves down from under the box and runs left. The head lands at its left end, so
    // the arrow points back.
    shaft.cubicTo(54, 54, 44, 55, 22, 55);
    fillSeparated(p, arrowPath(shaft, 6), k.accent, 2.5);
}

QPainterPath documentPath() {
    // A page whose top right corner is cut along the diagonal from (39, 5) to (51, 17).
    return polygon({{11, 5}, {39, 5}, {51, 17}, {51, 59}, {11, 59}});
}

void drawDocument(QPainter& p, const Ink& k) {
    p.fillPath(documentPath(), k.main);
    // Punches the fold as a triangle just inside the cut corner.
    cut(p, polygon({{39, 5}, {39, 17}, {51, 17}}));
    // Four text lines, alternating 27 and 20 units long.
    for (int i = 0; i < 4; ++i)
        cut(p, roundRect({17, 22.0 + i * 7.5, i % 2 ? 20.0 : 27.0, 3.6}, 1.8));
}

// A round warm badge in the lower right corner with a small sign punched into it.
void drawCornerBadge(QPainter& p, const Ink& k, void (*sign)(QPainter&, QPointF)) {
    // The badge sits at (46, 46) with radius 14, so it reaches 60, inside the grid. Its gap of 3
    // cuts into the pictogram below.
    fillSeparated(p, circle({46, 46}, 14), k.accent, 3);
    sign(p, {46, 46});
}

void signBars(QPainter& p, QPointF c) {
    // Three bars 7, 13 and 10 tall, all ending at c.y + 6 so they share a baseline.
    cut(p, rect({c.x() - 7.5, c.y() - 1, 4, 7}));
    cut(p, rect({c.x() - 2, c.y() - 7, 4, 13}));
    cut(p, rect({c.x() + 3.5, c.y() - 4, 4, 10}));
}

void signUpDown(QPainter& p, QPointF c) {
    // An up arrow on the left and a down arrow on the right. Each shaft is 8 long before its head.
    cut(p, arrowPath(line(c + QPointF(-4, 7), c + QPointF(-4, -1)), 3));
    cut(p, arrowPath(line(c + QPointF(4, -7), c + QPointF(4, 1)), 3));
}

void signGear(QPainter& p, QPointF c) {
    // A six-tooth gear cut whole out of the badge, including its hole of 2.8.
    cut(p, gearPath(c, 9, 6.5, 6, 2.8));
}

void signClock(QPainter& p, QPointF c) {
    // A ring cut at radius 8. The hands point straight up and down to the right.
    cutStroke(p, circle(c, 8), 2.4);
    QPainterPath hands(c + QPointF(0, -5));
    hands.lineTo(c);
    hands.lineTo(c + QPointF(4, 2.5));
    cutStroke(p, hands, 2.4);
}

void drawStockMovements(QPainter& p, const Ink& k) {
    drawDocument(p, k);
    drawCornerBadge(p, k, signUpDown);
}

void drawWorkLog(QPainter& p, const Ink& k) {
    drawDocument(p, k);
    drawCornerBadge(p, k, signClock);
}

void drawOperator(QPainter& p, const Ink& k) {
    drawPerson(p, k);
    drawCornerBadge(p, k, signGear);
}

void drawTag(QPainter& p, const Ink& k) {
    // The eyelet is subtracted from the tag before filling. The string is then stroked from its
    // centre.
    const QPainterPath tag = polygon({{33, 6}, {57, 6}, {57, 30}, {29, 58}, {5, 34}});
    p.fillPath(tag.subtracted(circle({46, 17}, 4.5)), k.main);
    QPainterPath string({46, 17});
    string.cubicTo(50, 9, 56, 4, 61, 4);
    p.strokePath(string, QPen(k.accent, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The price lines are drawn in a frame turned −45° around (29, 33), so they lie along the
    // tag's diagonal. restore undoes the turn.
    p.save();
    p.translate(29, 33);
    p.rotate(-45);
    p.fillPath(roundRect({-11, -6, 22, 4}, 2), k.accent);
    cut(p, roundRect({-7, 2, 14, 4}, 2));
    p.restore();
}

void drawGift(QPainter& p, const Ink& k) {
    // The bow loops are stroked ellipses, so the brush is cleared and a pen set for them. The pen
    // goes back to none before the fills.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.accent, 4.5));
    p.drawEllipse(QRectF(16, 8, 15, 13));
    p.drawEllipse(QRectF(33, 8, 15, 13));
    p.setPen(Qt::NoPen);
    p.fillPath(roundRect({7, 21, 50, 11}, 2), k.main);
    p.fillPath(roundRect({11, 34, 42, 23}, 2), k.main);
    // The ribbon runs down through both the lid and the box.
    p.fillRect(QRectF(28.5, 21, 7, 36), k.accent);
}

void drawStackedBoxes(QPainter& p, const Ink& k) {
    // Two boxes below and one on top. Each gets an accent tape strip 6 wide down from its top
    // centre and a cut label at its lower left.
    for (const QRectF& r : {QRectF(6, 34, 24, 22), QRectF(34, 34, 24, 22), QRectF(20, 9, 24, 22)}) {
        p.fillPath(roundRect(r, 2), k.main);
        p.fillRect(QRectF(r.center().x() - 3, r.top(), 6, 8), k.accent);
        cut(p, rect({r.left() + 4, r.bottom() - 6, 8, 2.5}));
    }
}

void drawTarget(QPainter& p, const Ink& k) {
    // An outer ring from radius 17 to 24 around a bull of 11, with an accent centre of 5.
    p.fillPath(circle({30, 34}, 24), k.main);
    cut(p, circle({30, 34}, 17));
    p.fillPath(circle({30, 34}, 11), k.main);
    p.fillPath(circle({30, 34}, 5), k.accent);
    // The arrow points from the top right down to (38, 26) and clears a 1.5 gap through the rings
    // it crosses.
    fillSeparated(p, arrowPath(line({58, 6}, {38, 26}), 3.5), k.accent, 1.5);
}

void drawPie(QPainter& p, const Ink& k) {
    const QRectF box(8, 12, 46, 46);
    QPainterPath rest(box.center());
    // The main part sweeps 250° anticlockwise from 12 o'clock. The slice covers the remaining 110°
    // (from −20° to 90°) and is pulled 5 up and 5 right, out of the pie.
    rest.arcTo(box, 90, 250);
    rest.closeSubpath();
    p.fillPath(rest, k.main);
    QPainterPath slice(box.center());
    slice.arcTo(box, -20, 110);
    slice.closeSubpath();
    p.fillPath(slice.translated(5, -5), k.accent);
}

void drawCards(QPainter& p, const Ink& k) {
    p.fillPath(roundRect({16, 8, 44, 30}, 4), k.accent);
    fillSeparated(p, roundRect({4, 24, 44, 30}, 4), k.main);
    p.fillPath(roundRect({10, 32, 10, 8}, 1.5), k.accent);
    cut(p, roundRect({10, 45, 26, 3.5}, 1.75));
}

void drawSliders(QPainter& p, const Ink& k) {
    // Three tracks at y 14, 32 and 50, with their knobs at x 22, 42 and 30.
    const qreal knobs[3] = {22, 42, 30};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 14 + i * 18.0;
        strokeLine(p, {8, y}, {56, y}, k.main, 4.5);
        fillSeparated(p, circle({knobs[i], y}, 6), k.accent, 2);
    }
}

void drawShop(QPainter& p, const Ink& k) {
    p.fillPath(roundRect({11, 28, 42, 29}, 2), k.main);
    // The door and two windows are punched out of the wall.
    cut(p, roundRect({27, 40, 10, 17}, 1.5));
    cut(p, roundRect({15, 40, 8, 7}, 1));
    cut(p, roundRect({41, 40, 8, 7}, 1));
    // The awning: stripes with scalloped edges, kept apart from the wall by a thin gap.
    QPainterPath awning = windingPath();
    QList<QPainterPath> stripes;
    for (int i = 0; i < 4; ++i) {
        // Each stripe is a 12-wide rectangle with a circle of radius 6 on its bottom centre,
        // giving the scalloped edge.
        QPainterPath stripe = roundRect({8.0 + i * 12.0, 10, 12, 16}, 0.5);
        stripe.addEllipse(QPointF(14.0 + i * 12.0, 26), 6, 6);
        stripes << stripe.simplified();
        awning.addPath(stripes.last());
    }
    // One band 4 wide, 2 on each side, is cleared along the whole awning outline before the
    // stripes are filled. This frees the awning from the wall while neighbouring stripes stay
    // joined.
    cutStroke(p, awning.simplified(), 4);
    for (int i = 0; i < 4; ++i)
        p.fillPath(stripes[i], i % 2 ? k.accent : k.main);
    p.fillPath(roundRect({6, 6, 52, 5}, 2.5), k.main);
}

void drawKey(QPainter& p, const Ink& k) {
    p.save();
    // Drawn in a frame turned −45° about the grid's centre, so the key lies diagonally.
    p.translate(32, 32);
    p.rotate(-45);
    QPainterPath key = circle({-14, 0}, 12);
    key.addRect(QRectF(-4, -3.5, 29, 7));
    key.addRect(QRectF(17, 3, 5, 8));
    key.addRect(QRectF(9, 3, 4.5, 6));
    // simplified merges the bow, shaft and two teeth. The hole at x −18 is off the bow's centre,
    // nearer its outer edge.
    p.fillPath(key.simplified().subtracted(circle({-18, 0}, 4.5)), k.accent);
    p.restore();
}

void drawMedal(QPainter& p, const Ink& k) {
    // The two ribbon tails are drawn first. The medal then clears a 2.5 gap over their tops.
    p.fillPath(polygon({{18, 38}, {28, 38}, {24, 60}, {19, 54}, {13, 57}}), k.accent);
    p.fillPath(polygon({{36, 38}, {46, 38}, {51, 57}, {45, 54}, {40, 60}}), k.accent);
    fillSeparated(p, circle({32, 27}, 21), k.main, 2.5);
    // A five-point star with radii 14 and 6.
    p.fillPath(starPath({32, 28}, 14, 6), k.accent);
}

void drawReceipt(QPainter& p, const Ink& k) {
    QPolygonF paper{{13, 5}, {51, 5}, {51, 56}};
    // The bottom edge zigzags in six teeth across the 38-wide paper, from right to left starting
    // at x 51. Each tooth reaches y 60 and each notch sits at y 56. The first point is at about x
    // 47.8 and the last notch at x 13.
    for (int i = 0; i < 6; ++i) {
        const qreal x = 51 - (i + 0.5) * (38.0 / 6);
        paper << QPointF(x, 60) << QPointF(x - 38.0 / 12, 56);
    }
    paper << QPointF(13, 56);
    QPainterPath path;
    path.addPolygon(paper);
    path.closeSubpath();
    p.fillPath(path, k.main);
    cut(p, roundRect({19, 13, 26, 3.6}, 1.8));
    cut(p, roundRect({19, 21, 18, 3.6}, 1.8));
    cut(p, roundRect({19, 29, 26, 3.6}, 1.8));
    p.fillPath(roundRect({19, 41, 26, 5}, 2.5), k.accent);
}

// Statistics: the subject's pictogram made smaller, with a chart badge.
void drawReport(QPainter& p, const Ink& k, void (*subject)(QPainter&, const Ink&)) {
    // Scaled to 0.8 from the top left, the subject fills 0 to 51.2. The corner badge at 32 to 60
    // overlaps it, and its gap cuts into the subject.
    drawScaled(p, 0, 0, 0.8, [&] { subject(p, k); });
    drawCornerBadge(p, k, signBars);
}

void drawPictogram(QPainter& p, Icon which, const Ink& k) {
    // Every pictogram is drawn with fills and strokes that assume no pen is set. An Icon value
    // that matches no case falls through to the throw.
    p.setPen(Qt::NoPen);
    switch (which) {
    case Icon::Checkout:
        return drawCashRegister(p, k);
    case Icon::Members:
        return drawPeople(p, k);
    case Icon::Goods:
        return drawBox(p, k);
    case Icon::Reports:
        return drawBars(p, k);
    case Icon::Settings:
        return drawGear(p, k);
    case Icon::DailyReminders:
        return drawBell(p, k);
    case Icon::ShiftHandover:
        return drawSwap(p, k);
    case Icon::SmsGroup:
        return drawMessages(p, k);
    case Icon::Website:
        return drawGlobe(p, k);
    case Icon::Exit:
        return drawExit(p, k);
    case Icon::MemberInfo:
        return drawIdCard(p, k);
    case Icon::MemberPayment:
        return drawCardAndCoin(p, k);
    case Icon::Reminders:
        return drawCalendar(p, k);
    case Icon::MemberConsumptionStats:
    case Icon::ReportConsumption:
        return drawReport(p, k, drawCart);
    case Icon::GoodsInfo:
        return drawTag(p, k);
    case Icon::Purchase:
        return drawTruck(p, k);
    case Icon::ReturnToSupplier:
        return drawReturn(p, k);
    case Icon::StockMovements:
        return drawStockMovements(p, k);
    case Icon::ReportMembers:
        return drawReport(p, k, drawPeople);
    case Icon::ReportExchange:
        return drawReport(p, k, drawGift);
    case Icon::ReportStock:
        return drawReport(p, k, drawStackedBoxes);
    case Icon::ReportPayments:
        return drawReport(p, k, drawCardAndCoin);
    case Icon::ReportTracking:
        return drawReport(p, k, drawTarget);
    case Icon::ReportGoodsSales:
        return drawReport(p, k, drawTag);
    case Icon::ReportOverall:
        return drawPie(p, k);
    case Icon::CardTypes:
        return drawCards(p, k);
    case Icon::Operators:
        return drawOperator(p, k);
    case Icon::WorkLog:
        return drawWorkLog(p, k);
    case Icon::OtherSettings:
        return drawSliders(p, k);
    case Icon::Branches:
        return drawShop(p, k);
    case Icon::ChangePassword:
        return drawKey(p, k);
    case Icon::PointsSettings:
        return drawMedal(p, k);
    case Icon::ReceiptSettings:
        return drawReceipt(p, k);
    }
    throw std::invalid_argument("art: unknown icon " + std::to_string(static_cast<int>(which)));
}

// The badge colours: deep blue for everything, warm red for leaving the program.
QLinearGradient badgeGradient(Icon which) {
    // The gradient runs from the top to the bottom of the 64 grid.
    QLinearGradient g(0, 0, 0, 64);
    const bool warm = which == Icon::Exit;
    g.setColorAt(0, warm ? QColor(0xe8, 0x6a, 0x55) : kBlueLight);
    g.setColorAt(1, warm ? QColor(0xb8, 0x3a, 0x2b) : kBlue);
    return g;
}

// Draws the pictogram into `target` (on the 64 grid of `target`'s own size) through a layer of
// its own, snapped to whole device pixels so small sizes stay crisp.
void drawPictogramLayer(QPainter& p, Icon which, const Ink& k, const QRectF& target) {
    // The target is mapped through the painter's current transform and the device pixel ratio into
    // device pixels, then widened to whole pixels. In a 32-pixel icon, the 47.36-unit pictogram at
    // scale 0.5 spans x 4.16 to 27.84 and becomes pixels 4 to 28, 24 wide.
    const qreal dpr = p.device()->devicePixelRatioF();
    const QRect device = (p.transform() * QTransform::fromScale(dpr, dpr)).mapRect(target).toAlignedRect();
    // An empty area draws nothing, because a zero-size image cannot be painted on.
    if (device.isEmpty()) return;
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    // The layer starts fully transparent, so cut clears only the pictogram's own pixels and never
    // what the outer painter has already drawn.
    layer.fill(Qt::transparent);
    {
        // The layer's painter has to end before its image is used, hence the inner block.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        // Stretches the 64 grid to the whole-pixel size, so the drawing grows by under a pixel to
        // reach the aligned edges.
        lp.scale(device.width() / 64.0, device.height() / 64.0);
        drawPictogram(lp, which, k);
    }
    // With the ratio set on the image and the transform reset, drawing at topLeft / dpr puts each
    // layer pixel on exactly one device pixel, so the pictogram is not resampled.
    layer.setDevicePixelRatio(dpr);
    p.save();
    p.resetTransform();
    p.drawImage(QPointF(device.topLeft()) / dpr, layer);
    p.restore();
}

// The badge with its pictogram on the 64 × 64 grid.
void drawBadge(QPainter& p, Icon which) {
    p.setPen(Qt::NoPen);
    // The badge body is inset 1 unit from the grid's edge, with corners of radius 14.
    p.fillPath(roundRect({1, 1, 62, 62}, 14), badgeGradient(which));
    // A soft light along the top edge.
    QLinearGradient shine(0, 0, 0, 32);
    shine.setColorAt(0, QColor(255, 255, 255, 46));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(roundRect({1, 1, 62, 62}, 14), shine);
    // The pictogram takes 74% of the badge, 47.36 units, centred. Its body is white and its
    // accents gold.
    const qreal side = 64 * 0.74;
    drawPictogramLayer(p, which, {Qt::white, kGold}, {32 - side / 2, 32 - side / 2, side, side});
}

// ---------------------------------------------------------------------------------------------
// Panel corner pictures, drawn on a 220 × 160 grid.

// Everything fades out inside the picture, so no hard edge shows where it meets the panel.
void drawCornerScene(QPainter& p, const QList<Icon>& icons) {
    const QPointF centre(138, 84);
    p.setPen(Qt::NoPen);
    // The halo has radius 74 around the centre and fades to alpha 0 at its edge.
    QRadialGradient halo(centre, 74);
    halo.setColorAt(0, QColor(0xdc, 0xe7, 0xf5, 230));
    halo.setColorAt(0.7, QColor(0xe6, 0xee, 0xf8, 150));
    halo.setColorAt(1, QColor(0xe6, 0xee, 0xf8, 0));
    p.fillRect(QRectF(0, 0, 220, 160), halo);
    p.fillPath(outline(circle(centre, 68), 2), QColor(0xf5, 0xb8, 0x41, 120));
    p.fillPath(outline(circle(centre, 54), 1.5), withAlpha(kBlue, 40));
    // Six dots in a short zigzag at the lower left, each more opaque than the last (alpha 50 to
    // 100).
    for (int i = 0; i < 6; ++i)
        p.fillPath(circle({14.0 + i * 12.0, 146.0 - (i % 3) * 5.0}, 2.2), withAlpha(kBlue, 50 + i * 10));
    const Ink big{QColor(0x7d, 0x9e, 0xc7), QColor(0xf2, 0xbf, 0x5e)};
    // icons.at(0) is the large pictogram centred on the halo. The other two are smaller and paler.
    // at() needs three entries, which cornerIcons gives for each panel it knows.
    drawPictogramLayer(p, icons.at(0), big, {centre.x() - 46, centre.y() - 46, 92, 92});
    const Ink small{QColor(0xa3, 0xbb, 0xda), QColor(0xf4, 0xcd, 0x85)};
    drawPictogramLayer(p, icons.at(1), small, {28, 72, 46, 46});
    drawPictogramLayer(p, icons.at(2), small, {50, 14, 36, 36});
}

QList<Icon> cornerIcons(int panel) {
    // Panels 1 to 4 each list the main picture first and two smaller ones after it. Any other
    // number gives an empty list, which panelCornerPicture turns into a null image.
    switch (panel) {
    case 1:
        return {Icon::Members, Icon::MemberInfo, Icon::PointsSettings};
    case 2:
        return {Icon::Goods, Icon::GoodsInfo, Icon::Purchase};
    case 3:
        return {Icon::Reports, Icon::ReportOverall, Icon::Reminders};
    case 4:
        return {Icon::Settings, Icon::OtherSettings, Icon::ChangePassword};
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Greeting cards, drawn on a 487 × 365 grid: the holiday's name and wish on the left, its
// motif on the right, the shop's line at the bottom.

struct Theme {
    // The background gradient runs from top to bottom.
    QColor top;
    QColor bottom;
    // The holiday's name. text colours the date, the wish and the bottom line.
    QColor title;
    QColor text;
    // The inner border and the short bar under the name.
    QColor frame;
};

struct Holiday {
    QString name;
    QString date;
    QString wish;
    Theme theme;
    // Draws the picture on the card's right half. It receives the card's seeded generator, which
    // some motifs do not use.
    void (*motif)(QPainter&, QRandomGenerator&);
};

QPainterPath cloudPath(QPointF base, qreal w) {
    // A flat base bar half the cloud's height (h = 0.32 w) topped by three bumps. At w = 150, h is
    // 48, the bar is 24 tall, and the bumps have radii 25.5, 33 and 19.5. simplified merges them
    // into one outline.
    const qreal h = w * 0.32;
    QPainterPath path = roundRect({base.x(), base.y() - h * 0.5, w, h * 0.5}, h * 0.25);
    path.addEllipse(QPointF(base.x() + w * 0.28, base.y() - h * 0.5), w * 0.17, w * 0.17);
    path.addEllipse(QPointF(base.x() + w * 0.55, base.y() - h * 0.62), w * 0.22, w * 0.22);
    path.addEllipse(QPointF(base.x() + w * 0.8, base.y() - h * 0.42), w * 0.13, w * 0.13);
    return path.simplified();
}

// An auspicious cloud: a soft body with a curl line inside.
void drawCloud(QPainter& p, QPointF base, qreal w, const QColor& fill, const QColor& curl) {
    p.fillPath(cloudPath(base, w), fill);
    QPainterPath c({base.x() + w * 0.12, base.y() - w * 0.05});
    c.cubicTo(base.x() + w * 0.35, base.y() - w * 0.05, base.x() + w * 0.42, base.y() - w * 0.22,
              base.x() + w * 0.55, base.y() - w * 0.2);
    c.cubicTo(base.x() + w * 0.66, base.y() - w * 0.18, base.x() + w * 0.64, base.y() - w * 0.08,
              base.x() + w * 0.56, base.y() - w * 0.1);
    // The curl is 2% of the cloud's width but never thinner than 1.5.
    p.strokePath(c, QPen(curl, qMax(1.5, w * 0.02), Qt::SolidLine, Qt::RoundCap));
}

void drawSparkles(QPainter& p, QRandomGenerator& rng, const QRectF& area, int count, const QColor& c) {
    // Positions, sizes and alphas come from rng, so the card's seed decides the scatter. Radius
    // runs from 1 to under 3.2, and alpha from 90 to 229.
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + rng.bounded(area.width()), area.top() + rng.bounded(area.height()));
        const qreal r = 1 + rng.bounded(2.2);
        p.fillPath(circle(at, r), withAlpha(c, 90 + rng.bounded(140)));
    }
}

void drawStars(QPainter& p, QRandomGenerator& rng, const QRectF& area, int count, const QColor& c) {
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + rng.bounded(area.width()), area.top() + rng.bounded(area.height()));
        // Radius runs from 4 to under 11, the inner radius is 0.42 of it, and each star is turned
        // by up to 72°, one point's spacing. Alpha runs from 110 to 229.
        const qreal r = 4 + rng.bounded(7.0);
        p.fillPath(starPath(at, r, r * 0.42, 5, -90 + rng.bounded(72.0)),
                   withAlpha(c, 110 + rng.bounded(120)));
    }
}

void drawFirework(QPainter& p, QPointF c, qreal r, const QColor& color, int rays = 18) {
    // Rays alternate between full length and 78%. Each ray starts a quarter radius out and fades
    // in from transparent along its own gradient, and a dot sits just beyond its tip. Line width
    // and dot radius never go below 1.5.
    for (int i = 0; i < rays; ++i) {
        const qreal a = 2 * M_PI * i / rays;
        const QPointF dir(qCos(a), qSin(a));
        const qreal len = i % 2 ? r * 0.78 : r;
        QLinearGradient g(c + dir * r * 0.25, c + dir * len);
        g.setColorAt(0, withAlpha(color, 0));
        g.setColorAt(1, color);
        p.setPen(QPen(QBrush(g), qMax(1.5, r * 0.045), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + dir * r * 0.25, c + dir * len);
        p.setPen(Qt::NoPen);
        p.fillPath(circle(c + dir * (len + r * 0.08), qMax(1.5, r * 0.035)), color);
    }
}

void drawLantern(QPainter& p, QPointF top, qreal w, const QColor& body) {
    // The cord runs from the card's top edge (y 0) down to top. The body is 0.9 w tall and starts
    // below a cap 0.16 w high.
    const qreal h = w * 0.9;
    const QRectF shell(top.x() - w / 2, top.y() + w * 0.12, w, h);
    p.setPen(QPen(QColor(0xc9, 0x9a, 0x3a), 1.5));
    p.drawLine(QPointF(top.x(), 0), top);
    p.setPen(Qt::NoPen);
    QRadialGradient g(shell.center() - QPointF(w * 0.15, h * 0.15), w * 0.7);
    g.setColorAt(0, body.lighter(135));
    g.setColorAt(1, body.darker(115));
    p.setBrush(g);
    p.drawEllipse(shell);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xf3, 0xc1, 0x4b, 170), 1.4));
    // Two gold ribs, 25% and 55% of the width, give the body its segments.
    for (qreal f : {0.25, 0.55})
        p.drawEllipse(QRectF(shell.center().x() - w * f / 2, shell.top(), w * f, h));
    p.setPen(Qt::NoPen);
    const QColor gold(0xf3, 0xc1, 0x4b);
    p.fillPath(roundRect({top.x() - w * 0.22, top.y(), w * 0.44, w * 0.16}, 2), gold);
    p.fillPath(roundRect({top.x() - w * 0.22, shell.bottom() - w * 0.04, w * 0.44, w * 0.16}, 2), gold);
    const qreal tasselTop = shell.bottom() + w * 0.12;
    // Five tassel strands that fan out as they fall.
    for (int i = -2; i <= 2; ++i)
        strokeLine(p, {top.x() + i * w * 0.04, tasselTop}, {top.x() + i * w * 0.06, tasselTop + w * 0.45},
                   gold, 1.4);
}

void drawFlower(QPainter& p, QPointF c, qreal r, int petals, const QColor& petal, const QColor& heart) {
    // Each petal is a circle of 0.45 r set 0.55 r from the centre, turned evenly around it. The
    // heart covers their inner ends.
    for (int i = 0; i < petals; ++i) {
        p.save();
        p.translate(c);
        p.rotate(360.0 * i / petals);
        p.fillPath(circle({0, -r * 0.55}, r * 0.45), petal);
        p.restore();
    }
    p.fillPath(circle(c, r * 0.3), heart);
}

QPainterPath leafPath(QPointF from, qreal length, qreal width, qreal angle) {
    // Points along +x from the origin, then turns by angle degrees (clockwise on the y-down card)
    // and moves to from. width is how far the control points sit off the midline; the leaf itself
    // reaches about three quarters of it.
    QPainterPath leaf({0, 0});
    leaf.cubicTo(length * 0.3, -width, length * 0.7, -width, length, 0);
    leaf.cubicTo(length * 0.7, width, length * 0.3, width, 0, 0);
    QTransform t;
    t.translate(from.x(), from.y());
    t.rotate(angle);
    return t.map(leaf);
}

void drawLeaf(QPainter& p, QPointF from, qreal length, qreal width, qreal angle, const QColor& c) {
    p.fillPath(leafPath(from, length, width, angle), c);
    QTransform t;
    t.translate(from.x(), from.y());
    t.rotate(angle);
    // The darker midrib is drawn in the same turned frame, from 5% to 90% of the length.
    p.setPen(QPen(c.darker(125), 1.2));
    p.drawLine(t.map(QLineF(length * 0.05, 0, length * 0.9, 0)));
    p.setPen(Qt::NoPen);
}

// A dragon boat with its rowers, bow to the right.
void drawDragonBoat(QPainter& p) {
    const QColor hull(0xd8, 0x43, 0x15);
    const QColor gold(0xff, 0xd5, 0x6a);
    const QColor crew(0x3e, 0x27, 0x23);
    // Five rowers 26 apart. Their paddles are drawn before the hull, so the hull covers the
    // paddles' lower ends.
    for (int i = 0; i < 5; ++i) {
        const qreal x = 318 + i * 26;
        strokeLine(p, {x + 4, 284}, {x - 12, 312}, crew, 2.5);
        p.fillPath(circle({x, 276}, 5), crew);
        p.fillPath(roundRect({x - 4, 280, 8, 10}, 3), crew);
    }
    QPainterPath boat({282, 266});
    boat.quadTo(290, 288, 300, 290);
    boat.lineTo(448, 290);
    boat.quadTo(458, 280, 462, 262);
    boat.lineTo(476, 258);
    boat.lineTo(470, 270);
    boat.quadTo(466, 296, 440, 306);
    boat.quadTo(370, 316, 306, 306);
    boat.quadTo(284, 298, 282, 266);
    p.fillPath(boat, hull);
    p.fillPath(outline(line({300, 297}, {446, 297}), 3), gold);
    p.fillPath(circle({466, 263}, 2), gold);
}

// 1 端午节: zongzi wrapped in bamboo leaves, and a dragon boat on the water.
void motifDragonBoat(QPainter& p, QRandomGenerator&) {
    drawLeaf(p, {300, 300}, 190, 26, -38, QColor(0x4c, 0xa6, 0x5a));
    drawLeaf(p, {330, 320}, 170, 22, -62, QColor(0x3b, 0x8f, 0x4c));
    drawLeaf(p, {360, 330}, 150, 20, -88, QColor(0x5d, 0xb3, 0x68));
    // Each zongzi is drawn in its own frame, about 104 wide and 92 tall before scaling by s, and
    // tilted by tilt degrees. save and restore keep the frame from leaking into later drawing.
    auto zongzi = [&](QPointF c, qreal s, qreal tilt) {
        p.save();
        p.translate(c);
        p.rotate(tilt);
        p.scale(s, s);
        QPainterPath body({0, -52});
        body.quadTo(8, -52, 14, -40);
        body.lineTo(48, 28);
        body.quadTo(52, 40, 40, 40);
        body.lineTo(-40, 40);
        body.quadTo(-52, 40, -48, 28);
        body.lineTo(-14, -40);
        body.quadTo(-8, -52, 0, -52);
        QLinearGradient g(-40, -40, 40, 40);
        g.setColorAt(0, QColor(0x9c, 0xcc, 0x65));
        g.setColorAt(1, QColor(0x55, 0x8b, 0x2f));
        p.fillPath(body, g);
        p.setPen(QPen(QColor(0x38, 0x6a, 0x24), 1.6));
        p.drawLine(QPointF(0, -50), QPointF(-22, 40));
        p.drawLine(QPointF(0, -50), QPointF(20, 40));
        p.setPen(QPen(QColor(0xe8, 0xc9, 0x8a), 4, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(-30, 2), QPointF(30, 2));
        p.drawLine(QPointF(-38, 18), QPointF(38, 18));
        p.setPen(Qt::NoPen);
        p.restore();
    };
    zongzi({350, 170}, 0.95, -8);
    zongzi({425, 205}, 0.72, 12);
    drawDragonBoat(p);
    // Water under a dragon boat's wake.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave({270.0, 318.0 + i * 9});
        for (int j = 0; j < 6; ++j)
            wave.quadTo(282.0 + j * 34, 308.0 + i * 9, 299.0 + j * 34, 318.0 + i * 9);
        p.strokePath(wave, QPen(QColor(255, 255, 255, 90 - i * 25), 2));
    }
}

// 2 妇女节: a bouquet of tulips.
void motifWomensDay(QPainter& p, QRandomGenerator&) {
    const QColor stem(0x5a, 0x9e, 0x4b);
    struct Bloom {
        QPointF head;
        QColor color;
    };
    const Bloom blooms[] = {{{338, 122}, QColor(0xe9, 0x4f, 0x7c)},
                            {{385, 92}, QColor(0xf0, 0x7a, 0x9b)},
                            {{432, 120}, QColor(0xc2, 0x3b, 0x6c)},
                            {{360, 160}, QColor(0xf6, 0xa5, 0xc0)},
                            {{410, 158}, QColor(0xe0, 0x60, 0x8a)}};
    const QPointF knot(385, 262);
    // A pale fan behind the bouquet.
    p.fillPath(polygon({{316, 176}, {385, 146}, {454, 176}, {398, 330}, {372, 330}}),
               QColor(255, 255, 255, 140));
    // Stems are drawn first, so the blooms cover their ends. Each stem bends through a point
    // midway across and 60 below its bloom.
    for (const Bloom& b : blooms) {
        QPainterPath s(knot);
        s.quadTo(QPointF((knot.x() + b.head.x()) / 2, b.head.y() + 60), b.head);
        p.strokePath(s, QPen(stem, 3.5, Qt::SolidLine, Qt::RoundCap));
    }
    drawLeaf(p, {378, 240}, 80, 13, -120, stem.lighter(110));
    drawLeaf(p, {392, 240}, 80, 13, -58, stem);
    // Each tulip cup is built on a unit frame scaled by 30, with three pointed petals along its
    // top.
    for (const Bloom& b : blooms) {
        p.save();
        p.translate(b.head);
        p.scale(30, 30);
        QPainterPath cup({-0.55, -0.7});
        cup.lineTo(-0.25, -0.3);
        cup.lineTo(0, -0.78);
        cup.lineTo(0.25, -0.3);
        cup.lineTo(0.55, -0.7);
        cup.cubicTo(0.62, 0.1, 0.35, 0.45, 0, 0.45);
        cup.cubicTo(-0.35, 0.45, -0.62, 0.1, -0.55, -0.7);
        QLinearGradient g(0, -0.7, 0, 0.45);
        g.setColorAt(0, b.color.lighter(118));
        g.setColorAt(1, b.color.darker(112));
        p.fillPath(cup, g);
        p.restore();
    }
    // The paper wrap and its ribbon.
    p.fillPath(polygon({{324, 204}, {446, 204}, {398, 330}, {372, 330}}), QColor(255, 255, 255, 235));
    p.fillPath(polygon({{324, 204}, {385, 204}, {385, 330}, {372, 330}}), QColor(0xfb, 0xe3, 0xec));
    const QColor ribbon(0xd8, 0x3f, 0x6f);
    for (qreal side : {-1.0, 1.0}) {
        QPainterPath tail(knot);
        tail.cubicTo(knot + QPointF(side * 14, 18), knot + QPointF(side * 4, 34),
                     knot + QPointF(side * 22, 52));
        p.strokePath(tail, QPen(ribbon, 3.5, Qt::SolidLine, Qt::RoundCap));
    }
    // The ribbon knot is a heart of size 32 on the point where the stems meet.
    p.fillPath(heartPath(knot, 32), ribbon);
}

// 3 国庆节: gold fireworks and stars over festive red.
void motifNationalDay(QPainter& p, QRandomGenerator& rng) {
    const QColor gold(0xff, 0xd5, 0x6a);
    drawStars(p, rng, QRectF(260, 30, 210, 280), 16, gold);
    drawFirework(p, {375, 120}, 78, gold, 22);
    drawFirework(p, {445, 230}, 42, QColor(0xff, 0xec, 0xb3));
    drawFirework(p, {292, 64}, 34, QColor(0xff, 0xc1, 0x07));
    // A sweeping gold ribbon.
    QPainterPath ribbon({250, 330});
    ribbon.cubicTo(320, 270, 400, 340, 487, 250);
    ribbon.lineTo(487, 268);
    ribbon.cubicTo(400, 355, 320, 290, 250, 345);
    ribbon.closeSubpath();
    QLinearGradient g(250, 0, 487, 0);
    g.setColorAt(0, withAlpha(gold, 40));
    g.setColorAt(1, withAlpha(gold, 200));
    p.fillPath(ribbon, g);
}

// 4 劳动节: a rising sun over ripe wheat, with a gear for the workshop.
void motifLabourDay(QPainter& p, QRandomGenerator&) {
    const QColor sun(0xff, 0xc8, 0x57);
    // Sixteen rays every 22.5°, each reaching from radius 70 to 96 around the sun at (375, 165).
    // The sun disc of 60 is drawn over them.
    for (int i = 0; i < 16; ++i) {
        p.save();
        p.translate(375, 165);
        p.rotate(i * 22.5);
        p.fillPath(polygon({{-8, -70}, {8, -70}, {0, -96}}), sun);
        p.restore();
    }
    QRadialGradient g(375, 165, 62);
    g.setColorAt(0, QColor(0xff, 0xe0, 0x82));
    g.setColorAt(1, QColor(0xff, 0xa7, 0x26));
    p.fillPath(circle({375, 165}, 60), g);
    p.fillPath(gearPath({300, 272}, 40, 31, 10, 13), withAlpha(QColor(0xe3, 0xee, 0xfa), 200));
    // Each stalk is 150 tall. Seven pairs of grains, 11 apart, run up from y −84, with one more
    // grain at the tip, and the whole ear is turned by angle.
    auto wheat = [&](QPointF base, qreal angle) {
        p.save();
        p.translate(base);
        p.rotate(angle);
        strokeLine(p, {0, 0}, {0, -150}, QColor(0xd9, 0xa4, 0x3b), 3);
        for (int i = 0; i < 7; ++i) {
            const qreal y = -84 - i * 11;
            p.fillPath(leafPath({0, y}, 24, 7, -62), QColor(0xf6, 0xc4, 0x5a));
            p.fillPath(leafPath({0, y}, 24, 7, -118), QColor(0xe9, 0xb0, 0x3e));
        }
        p.fillPath(leafPath({0, -160}, 20, 6, -90), QColor(0xf6, 0xc4, 0x5a));
        p.restore();
    };
    wheat({410, 352}, -10);
    wheat({428, 352}, 2);
    wheat({444, 352}, 14);
}

// 5 情人节: two hearts and a drift of small ones.
void motifValentine(QPainter& p, QRandomGenerator& rng) {
    // Fourteen faint hearts scattered behind the big ones.
    for (int i = 0; i < 14; ++i) {
        const QPointF at(250 + rng.bounded(220.0), 30 + rng.bounded(290.0));
        p.fillPath(heartPath(at, 10 + rng.bounded(16.0)), QColor(255, 255, 255, 60 + rng.bounded(90)));
    }
    auto bigHeart = [&](QPointF c, qreal size, qreal tilt, QColor from, QColor to) {
        p.save();
        p.translate(c);
        p.rotate(tilt);
        QLinearGradient g(0, -size * 0.5, 0, size * 0.45);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillPath(heartPath({0, 0}, size), g);
        p.fillPath(circle({-size * 0.24, -size * 0.2}, size * 0.07), QColor(255, 255, 255, 150));
        p.restore();
    };
    // The smaller heart is drawn first, so the larger one overlaps it. Each gets a small highlight
    // dot near its upper left.
    bigHeart({420, 215}, 120, 14, QColor(0xff, 0x8a, 0xa8), QColor(0xe0, 0x2d, 0x5c));
    bigHeart({345, 150}, 150, -10, QColor(0xff, 0x5a, 0x7e), QColor(0xc2, 0x10, 0x40));
}

// 6 春节: lanterns and the 福 diamond.
void motifSpringFestival(QPainter& p, QRandomGenerator& rng) {
    drawSparkles(p, rng, QRectF(250, 20, 230, 320), 40, QColor(0xff, 0xd5, 0x6a));
    drawLantern(p, {300, 40}, 70, QColor(0xe5, 0x39, 0x35));
    drawLantern(p, {450, 26}, 56, QColor(0xe5, 0x39, 0x35));
    // The diamond is a rounded square turned 45°, with a red inner border.
    p.save();
    p.translate(385, 215);
    p.rotate(45);
    p.fillPath(roundRect({-62, -62, 124, 124}, 6), QColor(0xf7, 0xc9, 0x48));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xb7, 0x1c, 0x1c), 3));
    p.drawRoundedRect(QRectF(-54, -54, 108, 108), 4, 4);
    p.restore();
    // The character is drawn after restore, upright, in a 140-square box centred on the diamond.
    p.setFont(serifFont(92, QFont::Black));
    p.setPen(QColor(0xb7, 0x1c, 0x1c));
    p.drawText(QRectF(385 - 70, 215 - 70, 140, 140), Qt::AlignCenter, QStringLiteral("福"));
}

// 7 愚人节: a winking face among confetti and question marks.
void motifAprilFools(QPainter& p, QRandomGenerator& rng) {
    const QColor confetti[] = {QColor(0xff, 0xd5, 0x4f), QColor(0xff, 0x70, 0x43), QColor(0xff, 0xff, 0xff),
                               QColor(0x81, 0xd4, 0xfa), QColor(0xf4, 0x8f, 0xb1)};
    // Thirty-four confetti pieces, each turned at random, cycling through the five colours.
    for (int i = 0; i < 34; ++i) {
        p.save();
        p.translate(250 + rng.bounded(230.0), 20 + rng.bounded(320.0));
        p.rotate(rng.bounded(180.0));
        p.fillRect(QRectF(-5, -2.5, 10, 5), withAlpha(confetti[i % 5], 210));
        p.restore();
    }
    QFont mark = serifFont(48, QFont::Black);
    p.setPen(QColor(255, 255, 255, 170));
    // Three question marks, each turned by its own angle.
    for (const auto& [at, angle] : {std::pair{QPointF(300, 90), -18.0}, std::pair{QPointF(450, 290), 20.0},
                                    std::pair{QPointF(455, 80), 12.0}}) {
        p.save();
        p.translate(at);
        p.rotate(angle);
        p.setFont(mark);
        p.drawText(QRectF(-30, -35, 60, 70), Qt::AlignCenter, QStringLiteral("?"));
        p.restore();
    }
    const QPointF c(375, 190);
    QRadialGradient face(c - QPointF(20, 25), 95);
    face.setColorAt(0, QColor(0xff, 0xee, 0x80));
    face.setColorAt(1, QColor(0xff, 0xb3, 0x00));
    p.fillPath(circle(c, 78), face);
    const QColor ink(0x5d, 0x40, 0x37);
    p.fillPath(circle(c + QPointF(-26, -18), 9), ink);
    QPainterPath wink(c + QPointF(14, -16));
    wink.quadTo(c + QPointF(27, -30), c + QPointF(40, -16));
    p.strokePath(wink, QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath smile(c + QPointF(-40, 16));
    smile.cubicTo(c + QPointF(-20, 52), c + QPointF(20, 52), c + QPointF(40, 16));
    smile.closeSubpath();
    p.fillPath(smile, ink);
    // The tongue is a circle clipped to the mouth, so it never shows outside it.
    p.fillPath(circle(c + QPointF(10, 40), 11).intersected(smile), QColor(0xef, 0x53, 0x50));
}

// 8 元旦: colourful fireworks over a night sky.
void motifNewYear(QPainter& p, QRandomGenerator& rng) {
    drawSparkles(p, rng, QRectF(240, 15, 240, 330), 60, QColor(0xff, 0xf3, 0xc4));
    drawFirework(p, {380, 115}, 80, QColor(0xff, 0xd5, 0x4f), 24);
    drawFirework(p, {300, 230}, 48, QColor(0xf4, 0x8f, 0xb1), 18);
    drawFirework(p, {450, 245}, 44, QColor(0x80, 0xde, 0xea), 18);
    drawFirework(p, {455, 55}, 28, QColor(0xce, 0x93, 0xd8), 14);
    // City lights along the bottom.
    QPainterPath skyline({260, 365});
    // Ten blocks 23 wide starting at x 260, with these roof heights, filled as one dark shape.
    const qreal heights[] = {28, 44, 34, 58, 40, 66, 36, 50, 30, 46};
    for (int i = 0; i < 10; ++i) {
        skyline.lineTo(260 + i * 23, 365 - heights[i]);
        skyline.lineTo(283 + i * 23, 365 - heights[i]);
    }
    skyline.lineTo(487, 365);
    skyline.closeSubpath();
    p.fillPath(skyline, QColor(0x0a, 0x1a, 0x3c, 200));
}

// 9 元宵节: a row of lanterns under the first full moon, and a bowl of tangyuan.
void motifLanternFestival(QPainter& p, QRandomGenerator& rng) {
    drawSparkles(p, rng, QRectF(250, 15, 230, 200), 30, QColor(0xff, 0xec, 0xb3));
    QRadialGradient glow(420, 80, 70);
    glow.setColorAt(0, QColor(0xff, 0xe8, 0xa0, 140));
    glow.setColorAt(1, QColor(0xff, 0xe8, 0xa0, 0));
    p.fillRect(QRectF(330, 0, 157, 170), glow);
    p.fillPath(circle({420, 80}, 38), QColor(0xff, 0xf1, 0xc1));
    drawLantern(p, {290, 46}, 52, QColor(0xef, 0x53, 0x50));
    drawLantern(p, {350, 96}, 62, QColor(0xff, 0x70, 0x43));
    drawLantern(p, {455, 150}, 48, QColor(0xef, 0x53, 0x50));
    // Bowl of tangyuan.
    const QPointF bowl(375, 285);
    // The balls are drawn before the bowl, so the bowl covers their lower halves.
    for (const QPointF& d :
         {QPointF(-24, -6), QPointF(0, -14), QPointF(24, -6), QPointF(-10, -2), QPointF(12, 0)})
        p.fillPath(circle(bowl + d, 14), QColor(0xff, 0xfd, 0xf6));
    QPainterPath cup(bowl + QPointF(-62, 0));
    cup.cubicTo(bowl + QPointF(-58, 52), bowl + QPointF(58, 52), bowl + QPointF(62, 0));
    cup.closeSubpath();
    QLinearGradient g(bowl.x(), bowl.y(), bowl.x(), bowl.y() + 40);
    g.setColorAt(0, QColor(0xe3, 0xee, 0xfa));
    g.setColorAt(1, QColor(0x9f, 0xbc, 0xdf));
    p.fillPath(cup, g);
    p.setPen(QPen(QColor(0x1d, 0x4e, 0x89), 3));
    p.drawLine(bowl + QPointF(-44, 16), bowl + QPointF(44, 16));
    p.setPen(Qt::NoPen);
}

// 10 植树节: a young tree on a green hill under a spring sun.
void motifArborDay(QPainter& p, QRandomGenerator& rng) {
    p.fillPath(circle({445, 62}, 30), QColor(0xff, 0xe0, 0x82));
    QPainterPath hill({230, 365});
    hill.cubicTo(300, 270, 420, 260, 487, 300);
    hill.lineTo(487, 365);
    hill.closeSubpath();
    p.fillPath(hill, QColor(0x66, 0xbb, 0x6a));
    // The trunk is drawn before the crowns, so its top is hidden.
    p.fillRect(QRectF(366, 182, 16, 110), QColor(0x8d, 0x6e, 0x63));
    p.setPen(QPen(QColor(0x8d, 0x6e, 0x63), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(374, 230), QPointF(350, 202));
    p.drawLine(QPointF(374, 215), QPointF(398, 190));
    p.setPen(Qt::NoPen);
    const QColor greens[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x43, 0xa0, 0x47), QColor(0x66, 0xbb, 0x6a)};
    const QPointF crowns[] = {{335, 170}, {414, 166}, {374, 128}, {350, 120}, {400, 118}, {374, 88}};
    // Six crowns shrinking from radius 40 to 27.5, cycling through the three greens.
    for (int i = 0; i < 6; ++i)
        p.fillPath(circle(crowns[i], 40 - i * 2.5), greens[i % 3]);
    // A sapling and falling leaves.
    p.fillRect(QRectF(284, 285, 4, 30), QColor(0x8d, 0x6e, 0x63));
    drawLeaf(p, {286, 292}, 28, 8, -40, QColor(0x7c, 0xb3, 0x42));
    drawLeaf(p, {286, 300}, 26, 8, -140, QColor(0x9c, 0xcc, 0x65));
    // Six falling leaves placed and turned at random.
    for (int i = 0; i < 6; ++i)
        drawLeaf(p, {260 + rng.bounded(200.0), 40 + rng.bounded(110.0)}, 16, 5, rng.bounded(360.0),
                 QColor(0x81, 0xc7, 0x84));
}

// 11 中秋节: the full moon among clouds.
void motifMidAutumn(QPainter& p, QRandomGenerator& rng) {
    drawSparkles(p, rng, QRectF(240, 15, 240, 300), 45, QColor(0xff, 0xf8, 0xe1));
    QRadialGradient glow(370, 140, 150);
    glow.setColorAt(0, QColor(0xff, 0xe0, 0x8a, 120));
    glow.setColorAt(1, QColor(0xff, 0xe0, 0x8a, 0));
    p.fillRect(QRectF(220, 0, 267, 300), glow);
    QRadialGradient moon(350, 115, 110);
    moon.setColorAt(0, QColor(0xff, 0xf7, 0xd6));
    moon.setColorAt(1, QColor(0xf6, 0xc4, 0x5a));
    p.fillPath(circle({370, 140}, 86), moon);
    // Three faint craters on the moon.
    p.fillPath(circle({340, 110}, 14), QColor(0xe8, 0xb8, 0x4e, 70));
    p.fillPath(circle({398, 170}, 20), QColor(0xe8, 0xb8, 0x4e, 60));
    p.fillPath(circle({405, 100}, 8), QColor(0xe8, 0xb8, 0x4e, 70));
    const QColor cloud(0xfd, 0xf3, 0xdc, 235);
    const QColor curl(0xd9, 0xa4, 0x3b);
    drawCloud(p, {262, 238}, 150, cloud, curl);
    drawCloud(p, {380, 262}, 100, cloud, curl);
    // A sprig of osmanthus reaching in from the corner.
    QPainterPath branch({492, 338});
    branch.quadTo(450, 312, 398, 318);
    p.strokePath(branch, QPen(QColor(0x6d, 0x4c, 0x41), 3.5, Qt::SolidLine, Qt::RoundCap));
    const QColor leaf(0x55, 0x8b, 0x2f);
    drawLeaf(p, {468, 324}, 38, 10, -150, leaf);
    drawLeaf(p, {440, 316}, 34, 9, 160, leaf.lighter(115));
    drawLeaf(p, {420, 316}, 30, 8, -130, leaf);
    // Six four-petal osmanthus flowers along the sprig.
    for (const QPointF& f : {QPointF(452, 330), QPointF(430, 304), QPointF(410, 326), QPointF(398, 310),
                             QPointF(462, 310), QPointF(440, 334)})
        drawFlower(p, f, 6.5, 4, QColor(0xff, 0xb3, 0x00), QColor(0xff, 0x8f, 0x00));
}

// 12 重阳节: chrysanthemums before distant mountains, wild geese going south.
void motifDoubleNinth(QPainter& p, QRandomGenerator&) {
    // Each range is filled from the bottom at x 300 along its ridge to the bottom right corner.
    // The far range is drawn first and paler.
    auto mountains = [&](std::initializer_list<QPointF> ridge, const QColor& c) {
        QPainterPath m({300, 365});
        for (const QPointF& pt : ridge)
            m.lineTo(pt);
        m.lineTo(487, 365);
        m.closeSubpath();
        p.fillPath(m, c);
    };
    mountains({{300, 365}, {318, 300}, {362, 226}, {412, 270}, {452, 228}, {487, 250}},
              QColor(0xff, 0xe0, 0xb2, 90));
    mountains({{310, 365}, {348, 292}, {392, 318}, {440, 282}, {487, 306}}, QColor(0x8d, 0x4a, 0x1c, 150));
    p.setPen(QPen(QColor(0x4e, 0x24, 0x0a, 200), 2, Qt::SolidLine, Qt::RoundCap));
    // Four geese, each two short strokes forming a V.
    for (const QPointF& g : {QPointF(300, 60), QPointF(325, 78), QPointF(350, 66), QPointF(272, 82)}) {
        p.drawLine(g, g + QPointF(-9, -5));
        p.drawLine(g, g + QPointF(9, -5));
    }
    p.setPen(Qt::NoPen);
    // Three rings of 22, 18 and 14 petals, each ring 25% shorter than the one before and turned 9°
    // further. A darker centre covers the petals' roots.
    auto chrysanthemum = [&](QPointF c, qreal r, const QColor& outer, const QColor& inner) {
        for (int ring = 0; ring < 3; ++ring) {
            const int petals = 22 - ring * 4;
            const qreal len = r * (1.0 - ring * 0.25);
            const QColor col = ring == 0 ? outer : ring == 1 ? outer.lighter(110) : inner;
            for (int i = 0; i < petals; ++i) {
                p.save();
                p.translate(c);
                p.rotate(360.0 * i / petals + ring * 9);
                p.fillPath(roundRect({-len * 0.08, -len, len * 0.16, len * 0.9}, len * 0.08), col);
                p.restore();
            }
        }
        p.fillPath(circle(c, r * 0.18), inner.darker(120));
    };
    const QColor stem(0x4e, 0x7d, 0x2a);
    QPainterPath stems({390, 170});
    stems.quadTo(400, 280, 380, 365);
    stems.moveTo(295, 245);
    stems.quadTo(320, 300, 360, 330);
    p.strokePath(stems, QPen(stem, 4, Qt::SolidLine, Qt::RoundCap));
    drawLeaf(p, {396, 262}, 58, 17, 30, QColor(0x55, 0x8b, 0x2f));
    drawLeaf(p, {396, 280}, 52, 15, 160, QColor(0x68, 0x9f, 0x38));
    drawLeaf(p, {330, 300}, 40, 12, -150, QColor(0x68, 0x9f, 0x38));
    chrysanthemum({390, 170}, 78, QColor(0xff, 0xc1, 0x07), QColor(0xff, 0x8f, 0x00));
    chrysanthemum({295, 245}, 46, QColor(0xff, 0xe0, 0x82), QColor(0xff, 0xb3, 0x00));
}

// n has to be 1 to 12, in the order of the numbered motif comments; greetingPicture checks this
// before calling. The static table is built once, on the first call.
const Holiday& holiday(int n) {
    static const Holiday holidays[] = {
        {QStringLiteral("端午节"),
         QStringLiteral("农历五月初五"),
         QStringLiteral("端午安康 · 粽香情浓"),
         {QColor(0x0f, 0x5c, 0x3d), QColor(0x2e, 0x8b, 0x57), QColor(0xff, 0xf8, 0xe1),
          QColor(0xff, 0xe0, 0x82), QColor(0xff, 0xf8, 0xe1)},
         motifDragonBoat},
        {QStringLiteral("妇女节"),
         QStringLiteral("三月八日"),
         QStringLiteral("节日快乐 · 美丽如花"),
         {QColor(0xfd, 0xe4, 0xec), QColor(0xf8, 0xbb, 0xd0), QColor(0xad, 0x14, 0x57),
          QColor(0x88, 0x0e, 0x4f), QColor(0xd8, 0x1b, 0x60)},
         motifWomensDay},
        {QStringLiteral("国庆节"),
         QStringLiteral("十月一日"),
         QStringLiteral("举国同庆 · 国泰民安"),
         {QColor(0xd3, 0x2f, 0x2f), QColor(0x8e, 0x0d, 0x0d), QColor(0xff, 0xd5, 0x6a),
          QColor(0xff, 0xec, 0xb3), QColor(0xff, 0xd5, 0x6a)},
         motifNationalDay},
        {QStringLiteral("劳动节"),
         QStringLiteral("五月一日"),
         QStringLiteral("劳动光荣 · 五一快乐"),
         {QColor(0x1d, 0x4e, 0x89), QColor(0x3b, 0x7b, 0xc8), QColor(0xff, 0xff, 0xff),
          QColor(0xff, 0xd5, 0x6a), QColor(0xff, 0xd5, 0x6a)},
         motifLabourDay},
        {QStringLiteral("情人节"),
         QStringLiteral("二月十四日"),
         QStringLiteral("情人节快乐 · 甜蜜美满"),
         {QColor(0xc2, 0x18, 0x5b), QColor(0xf0, 0x62, 0x92), QColor(0xff, 0xff, 0xff),
          QColor(0xff, 0xe4, 0xec), QColor(0xff, 0xe4, 0xec)},
         motifValentine},
        {QStringLiteral("春节"),
         QStringLiteral("农历正月初一"),
         QStringLiteral("新春快乐 · 万事如意"),
         {QColor(0xc6, 0x28, 0x28), QColor(0x7f, 0x0a, 0x0a), QColor(0xff, 0xd5, 0x6a),
          QColor(0xff, 0xec, 0xb3), QColor(0xff, 0xd5, 0x6a)},
         motifSpringFestival},
        {QStringLiteral("愚人节"),
         QStringLiteral("四月一日"),
         QStringLiteral("愚人节快乐 · 笑口常开"),
         {QColor(0x00, 0x79, 0x6b), QColor(0x26, 0xa6, 0x9a), QColor(0xff, 0xff, 0xff),
          QColor(0xff, 0xf5, 0x9d), QColor(0xff, 0xf5, 0x9d)},
         motifAprilFools},
        {QStringLiteral("元旦"),
         QStringLiteral("一月一日"),
         QStringLiteral("辞旧迎新 · 万象更新"),
         {QColor(0x0b, 0x2a, 0x4a), QColor(0x1d, 0x4e, 0x89), QColor(0xff, 0xff, 0xff),
          QColor(0xff, 0xd5, 0x6a), QColor(0xff, 0xd5, 0x6a)},
         motifNewYear},
        {QStringLiteral("元宵节"),
         QStringLiteral("农历正月十五"),
         QStringLiteral("元宵喜乐 · 阖家团圆"),
         {QColor(0x2a, 0x1b, 0x4d), QColor(0x7b, 0x1f, 0x3a), QColor(0xff, 0xd5, 0x6a),
          QColor(0xff, 0xec, 0xb3), QColor(0xff, 0xd5, 0x6a)},
         motifLanternFestival},
        {QStringLiteral("植树节"),
         QStringLiteral("三月十二日"),
         QStringLiteral("绿满家园 · 春意盎然"),
         {QColor(0xf1, 0xf8, 0xe9), QColor(0xc5, 0xe1, 0xa5), QColor(0x1b, 0x5e, 0x20),
          QColor(0x33, 0x69, 0x1e), QColor(0x43, 0xa0, 0x47)},
         motifArborDay},
        {QStringLiteral("中秋节"),
         QStringLiteral("农历八月十五"),
         QStringLiteral("中秋快乐 · 花好月圆"),
         {QColor(0x0b, 0x1f, 0x3f), QColor(0x1d, 0x4e, 0x89), QColor(0xff, 0xe0, 0x8a),
          QColor(0xff, 0xf3, 0xd6), QColor(0xff, 0xe0, 0x8a)},
         motifMidAutumn},
        {QStringLiteral("重阳节"),
         QStringLiteral("农历九月初九"),
         QStringLiteral("九九重阳 · 福寿安康"),
         {QColor(0xb3, 0x5a, 0x14), QColor(0xe6, 0x9a, 0x3a), QColor(0xff, 0xf8, 0xe1),
          QColor(0xff, 0xec, 0xb3), QColor(0xff, 0xf8, 0xe1)},
         motifDoubleNinth},
    };
    return holidays[n - 1];
}

void drawGreeting(QPainter& p, int n) {
    const Holiday& h = holiday(n);
    const QRectF card(0, 0, 487, 365);
    // The gradient runs from the top left corner towards (200, 365), so colours change mostly down
    // the card.
    QLinearGradient bg(0, 0, 200, 365);
    bg.setColorAt(0, h.theme.top);
    bg.setColorAt(1, h.theme.bottom);
    p.fillRect(card, bg);
    // Seeded from the card number, so each card has its own scatter and draws the same one every
    // time.
    QRandomGenerator rng(static_cast<quint32>(n * 7919));
    // The motif goes down before the frame and text, so the text lies over the picture.
    h.motif(p, rng);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(h.theme.frame, 150), 1.5));
    p.drawRoundedRect(card.adjusted(12, 12, -12, -12), 10, 10);
    p.setPen(Qt::NoPen);

    const qreal left = 40;
    drawText(p, QRectF(left, 62, 220, 26), Qt::AlignLeft | Qt::AlignVCenter, sansFont(17),
             withAlpha(h.theme.text, 220), h.date);
    // The name is fitted into a 240-wide box starting at 76 pixels. A longer name shrinks until it
    // fits.
    drawText(p, QRectF(left - 3, 92, 240, 96), Qt::AlignLeft | Qt::AlignVCenter, serifFont(76, QFont::Black),
             h.theme.title, h.name);
    p.fillRect(QRectF(left, 198, 56, 3), h.theme.frame);
    drawText(p, QRectF(left, 214, 240, 34), Qt::AlignLeft | Qt::AlignVCenter, serifFont(23, QFont::Bold),
             h.theme.text, h.wish);
    drawText(p, QRectF(left, 308, 260, 24), Qt::AlignLeft | Qt::AlignVCenter, sansFont(14),
             withAlpha(h.theme.text, 210), QStringLiteral("澄嵘会员管理系统 祝您节日快乐"));
}

// Tile colours of the panel buttons.
struct TileLook {
    QColor top;
    QColor bottom;
    QColor border;
    // Both the caption text and the badge sit on the tile gradient.
    QColor caption;
};

TileLook tileLook(bool highlighted) {
    // A highlighted tile is warm, with a thicker border. A plain tile runs from white to pale
    // blue, with a caption in kInk.
    if (highlighted)
        return {QColor(0xff, 0xf8, 0xe8), QColor(0xff, 0xe8, 0xb8), QColor(0xe0, 0xa4, 0x3a),
                QColor(0x7a, 0x4a, 0x0c)};
    return {QColor(0xff, 0xff, 0xff), QColor(0xe9, 0xf0, 0xf9), QColor(0xc6, 0xd5, 0xe8), kInk};
}

void paintScaled(QPainter& p, QSize target, QSizeF grid) {
    // The width and height scale separately, so a size of another aspect stretches the grid. A 220
    // × 160 grid drawn into 440 × 240 scales by 2 across and 1.5 down.
    p.scale(target.width() / grid.width(), target.height() / grid.height());
}

} // namespace

QList<Icon> allIcons() {
    // Every int from 0 to ReceiptSettings, cast to Icon, in order.
    QList<Icon> icons;
    for (int i = 0; i <= static_cast<int>(Icon::ReceiptSettings); ++i)
        icons << static_cast<Icon>(i);
    return icons;
}

QString iconName(Icon which) {
    static const char* const names[] = {"Checkout",
                                        "Members",
                                        "Goods",
                                        "Reports",
                                        "Settings",
                                        "DailyReminders",
                                        "ShiftHandover",
                                        "SmsGroup",
                                        "Website",
                                        "Exit",
                                        "MemberInfo",
                                        "MemberPayment",
                                        "Reminders",
                                        "MemberConsumptionStats",
                                        "GoodsInfo",
                                        "Purchase",
                                        "ReturnToSupplier",
                                        "StockMovements",
                                        "ReportMembers",
                                        "ReportConsumption",
                                        "ReportExchange",
                                        "ReportStock",
                                        "ReportPayments",
                                        "ReportTracking",
                                        "ReportGoodsSales",
                                        "ReportOverall",
                                        "CardTypes",
                                        "Operators",
                                        "WorkLog",
                                        "OtherSettings",
                                        "Branches",
                                        "ChangePassword",
                                        "PointsSettings",
                                        "ReceiptSettings"};
    // Catches a table whose length differs from the enumerators up to ReceiptSettings. A
    // reordering would still compile, so the names have to follow the enum's order.
    static_assert(std::size(names) == static_cast<int>(Icon::ReceiptSettings) + 1);
    const int index = static_cast<int>(which);
    // A value outside the table throws instead of reading past it.
    if (index < 0 || index >= static_cast<int>(std::size(names)))
        throw std::invalid_argument("art: unknown icon " + std::to_string(index));
    return QString::fromLatin1(names[index]);
}

// The pixmap starts transparent, so the badge's rounded corners show what lies under the icon. At
// side 32 the grid is scaled by 0.5.
QPixmap iconPixmap(Icon which, int side) {
    if (side <= 0)
        throw std::invalid_argument("art: icon size must be positive, got " + std::to_string(side));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintScaled(p, {side, side}, {64, 64});
    drawBadge(p, which);
    return pixmap;
}

QIcon icon(Icon which) {
    QIcon result;
    // Seven sizes, each drawn for its own size, so QIcon can pick the closest instead of scaling
    // one picture.
    for (int side : {16, 24, 32, 48, 64, 96, 128})
        result.addPixmap(iconPixmap(which, side));
    return result;
}

QPixmap panelButtonPicture(Icon which, const QString& caption, QSize size, bool highlighted) {
    if (size.isEmpty()) return {};
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TileLook look = tileLook(highlighted);
    // The tile is inset 3 at the sides, 2 at the top and 4 at the bottom, which leaves room for
    // the shadow.
    const QRectF tile = QRectF(QPointF(0, 0), size).adjusted(3, 2, -3, -4);
    const qreal radius = qMin(tile.width(), tile.height()) * 0.12;
    // A soft shadow under the tile.
    for (int i = 1; i <= 3; ++i)
        p.fillPath(roundRect(tile.translated(0, i), radius), QColor(0x1d, 0x4e, 0x89, 14));
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, look.top);
    g.setColorAt(1, look.bottom);
    p.fillPath(roundRect(tile, radius), g);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.border, highlighted ? 2 : 1));
    // A half-pixel inset makes a 1-pixel border land on whole pixels.
    p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    // The badge side is the smaller of half the tile's height and 60% of its width, and the badge
    // sits 10% of the height below the tile's top. For a 126 × 106 picture the tile is 120 × 100,
    // so the badge is 50 square and spans y 12 to 62. The caption box then runs from 66 to 98, 32
    // tall, with a 20-pixel font.
    const qreal side = qMin(tile.height() * 0.5, tile.width() * 0.6);
    const QRectF badge(tile.center().x() - side / 2, tile.top() + tile.height() * 0.1, side, side);
    p.save();
    p.translate(badge.topLeft());
    p.scale(side / 64, side / 64);
    drawBadge(p, which);
    p.restore();
    const QRectF captionBox(tile.left() + 6, badge.bottom() + tile.height() * 0.04, tile.width() - 12,
                            tile.bottom() - badge.bottom() - tile.height() * 0.08);
    drawText(p, captionBox, Qt::AlignCenter, sansFont(captionBox.height() * 0.62, QFont::Medium),
             look.caption, caption);
    return pixmap;
}

QImage panelCornerPicture(int panel, QSize size) {
    const QList<Icon> icons = cornerIcons(panel);
    if (icons.isEmpty() || size.isEmpty()) return {};
    // This image has alpha, so the halo's fade shows the panel behind it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintScaled(p, size, {220, 160});
    drawCornerScene(p, icons);
    return image;
}

QImage greetingPicture(int n, QSize size) {
    if (n < 1 || n > 12 || size.isEmpty()) return {};
    // The card has no alpha and the image is not cleared, because the background gradient covers
    // the whole 487 × 365 grid before anything else is drawn.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintScaled(p, size, {487, 365});
    drawGreeting(p, n);
    return image;
}

} // namespace vs::client::art
