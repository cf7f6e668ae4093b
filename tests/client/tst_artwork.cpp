/*
 * Checks the art module's pictures by measuring their pixels. Every icon from allIcons() must
 * render at five sizes with most of its pixels opaque. The panel button and corner pictures must
 * have fixed sizes, and the twelve greeting pictures must be colourful and all different.
 * Out-of-range numbers must give null images. The helpers count opaque pixels, count sampled
 * colours and lay pictures out in a captioned grid. dumpForReview only runs when VS_ART_DUMP names
 * a folder, and it writes single pictures and contact sheets there.
 */
#include "shell/artwork.h"

#include <QDir>
#include <QPainter>
#include <QSet>
#include <QtTest>

using namespace vs::client::art;

namespace {

// Scans every pixel; the comparison adds 0 or 1, so a fully transparent image gives 0.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// Distinct colours in a coarse sampling grid: a blank or single-colour picture has one or two.
int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    // Samples every 7th pixel on both axes: a 487x365 card gives 70 x 53 = 3710 samples, and the
    // set keeps each colour once.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Several pictures side by side on a light background, with their names under them.
QImage contactSheet(const QList<QPair<QString, QImage>>& pictures, int columns, QSize cell) {
    // Ceiling division, so 5 pictures in 3 columns give (5+2)/3 = 2 rows; each row adds an
    // 18-pixel strip under the cell for the caption.
    const int rows = (pictures.size() + columns - 1) / columns;
    QImage sheet(columns * cell.width(), rows * (cell.height() + 18), QImage::Format_RGB32);
    sheet.fill(QColor(0xf4, 0xf6, 0xfa));
    QPainter p(&sheet);
    for (int i = 0; i < pictures.size(); ++i) {
        const QPoint at((i % columns) * cell.width(), (i / columns) * (cell.height() + 18));
        const QImage& img = pictures[i].second;
        // Centres the picture in its cell; a picture larger than its cell gets a negative offset
        // and spills into its neighbours.
        p.drawImage(at + QPoint((cell.width() - img.width()) / 2, (cell.height() - img.height()) / 2), img);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(at.x(), at.y() + cell.height(), cell.width(), 18), Qt::AlignCenter,
                   pictures[i].first);
    }
    return sheet;
}

void save(const QImage& image, const QString& path) {
    // QVERIFY2 returns only from this helper, so a failed save marks the test failed but the
    // caller goes on writing the rest.
    QVERIFY2(image.save(path), qPrintable(path));
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT
private slots:
    void everyIconHasPixelsAtEverySize();
    void panelPicturesArePainted();
    void greetingsArePaintedAndDiffer();
    void outOfRangeNumbersGiveNull();
    void dumpForReview();
};

void TestArtwork::everyIconHasPixelsAtEverySize() {
    for (Icon which : allIcons()) {
        const QIcon i = icon(which);
        QVERIFY2(!i.isNull(), qPrintable(iconName(which)));
        for (int side : {16, 24, 32, 48, 64}) {
            const QImage image = i.pixmap(side, side).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            // More than half the pixels must be opaque, e.g. more than 128 of 256 at 16 px.
            QVERIFY2(opaquePixels(image) > side * side / 2, qPrintable(iconName(which)));
        }
    }
}

void TestArtwork::panelPicturesArePainted() {
    // Without a size the tile comes out 150x120; the same tile with the last flag set must differ
    // from it.
    const QImage tile = panelButtonPicture(Icon::MemberInfo, QStringLiteral("会员信息")).toImage();
    QCOMPARE(tile.size(), QSize(150, 120));
    const QImage warm =
        panelButtonPicture(Icon::MemberInfo, QStringLiteral("会员信息"), {150, 120}, true).toImage();
    QVERIFY(tile != warm);
    for (int panel = 1; panel <= 4; ++panel) {
        const QImage corner = panelCornerPicture(panel);
        QCOMPARE(corner.size(), QSize(220, 160));
        QVERIFY(opaquePixels(corner) > 0);
    }
}

void TestArtwork::greetingsArePaintedAndDiffer() {
    QList<QImage> cards;
    for (int n = 1; n <= 12; ++n) {
        const QImage card = greetingPicture(n);
        QCOMPARE(card.size(), QSize(487, 365));
        // More than 20 sampled colours rules out blank or flat cards; each card is compared with
        // all earlier ones, 66 comparisons for 12 cards.
        QVERIFY2(distinctColours(card) > 20, qPrintable(QString::number(n)));
        for (const QImage& earlier : cards)
            QVERIFY2(card != earlier, qPrintable(QString::number(n)));
        cards << card;
    }
}

void TestArtwork::outOfRangeNumbersGiveNull() {
    // The valid ranges are 1 to 12 for greetings and 1 to 4 for corners, checked just past both
    // ends.
    QVERIFY(greetingPicture(0).isNull());
    QVERIFY(greetingPicture(13).isNull());
    QVERIFY(panelCornerPicture(0).isNull());
    QVERIFY(panelCornerPicture(5).isNull());
}

// VS_ART_DUMP=<folder> writes every picture and contact sheets there for a look by eye.
void TestArtwork::dumpForReview() {
    const QString folder = qEnvironmentVariable("VS_ART_DUMP");
    if (folder.isEmpty()) QSKIP("set VS_ART_DUMP to a folder to write the pictures");
    // mkpath also creates missing parent folders and fails the test if it cannot.
    QVERIFY(QDir().mkpath(folder));
    const QDir dir(folder);
    QList<QPair<QString, QImage>> icons96, icons48, icons16, tiles, greetings, corners;
    for (Icon which : allIcons()) {
        icons96 << qMakePair(iconName(which), iconPixmap(which, 96).toImage());
        icons48 << qMakePair(iconName(which), iconPixmap(which, 48).toImage());
        // The 16-px icons get no captions because their 28-pixel cells are too narrow for text.
        icons16 << qMakePair(QString(), iconPixmap(which, 16).toImage());
        // Tiles are captioned with the first 8 characters of the icon name, and only ReportOverall
        // is drawn with the flag set.
        tiles << qMakePair(QString(), panelButtonPicture(which, iconName(which).left(8), {150, 120},
                                                         which == Icon::ReportOverall)
                                          .toImage());
        save(iconPixmap(which, 160).toImage(), dir.filePath(iconName(which) + ".png"));
    }
    for (int n = 1; n <= 12; ++n) {
        greetings << qMakePair(QString::number(n), greetingPicture(n));
        save(greetingPicture(n), dir.filePath(QStringLiteral("greeting%1.png").arg(n)));
    }
    for (int panel = 1; panel <= 4; ++panel)
        corners << qMakePair(QString::number(panel), panelCornerPicture(panel));
    const QStringList captions{QStringLiteral("会员信息"), QStringLiteral("会员交费"),
                               QStringLiteral("事件提醒"), QStringLiteral("会员消费统计")};
    const Icon members[] = {Icon::MemberInfo, Icon::MemberPayment, Icon::Reminders,
                            Icon::MemberConsumptionStats};
    QList<QPair<QString, QImage>> memberTiles;
    for (int i = 0; i < 4; ++i)
        memberTiles << qMakePair(QString(),
                                 panelButtonPicture(members[i], captions[i], {150, 120}, i == 1).toImage());
    // Each cell is a few pixels larger than its pictures (156x126 for 150x120 tiles, 495x373 for
    // 487x365 cards), which leaves a margin around them.
    save(contactSheet(icons96, 9, {140, 100}), dir.filePath("sheet_icons96.png"));
    save(contactSheet(icons48, 8, {120, 60}), dir.filePath("sheet_icons48.png"));
    save(contactSheet(icons16, 17, {28, 22}), dir.filePath("sheet_icons16.png"));
    save(contactSheet(tiles, 6, {156, 126}), dir.filePath("sheet_tiles.png"));
    save(contactSheet(memberTiles, 4, {156, 126}), dir.filePath("sheet_member_tiles.png"));
    save(contactSheet(corners, 4, {230, 170}), dir.filePath("sheet_corners.png"));
    save(contactSheet(greetings, 3, {495, 373}), dir.filePath("sheet_greetings.png"));
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
