// Receipt pictures: bitmap and JPEG files to dots, the 24-dot bands of ESC *, scaling to the paper
// and to the printer's block limit.

#include "devices/escpos.h"
#include "devices/receiptpicture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vs::devices;
using namespace vs::devices::picture;

namespace {

using DotAt = std::function<bool(int x, int y)>;

void putU16(QByteArray& out, int at, std::uint32_t value) {
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

void putU32(QByteArray& out, int at, std::uint32_t value) {
    putU16(out, at, value & 0xFFFF);
    putU16(out, at + 2, value >> 16);
}

// Palette pictures draw dots in dark blue (index 3, or 1 in two colours) on pale blue (index 2, or 0).
const QByteArray kPalette = QByteArray::fromHex("ffffff00"
                                                "00000000"
                                                "ffdcc800"
                                                "80000000");

int paletteIndex(int bitsPerPixel, bool dot) {
    if (bitsPerPixel == 1) return dot ? 1 : 0;
    return dot ? 3 : 2;
}

// A Windows bitmap of the picture in the given depth and row order; paletteSize 0 means the full one.
QByteArray bmpFile(int width, int height, int bitsPerPixel, bool topDown, const DotAt& dotAt,
                   int paletteSize = 0) {
    const int stride = (width * bitsPerPixel + 31) / 32 * 4;
    const int paletteEntries = bitsPerPixel > 8 ? 0 : (paletteSize ? paletteSize : 1 << bitsPerPixel);
    const int pixelOffset = 14 + 40 + paletteEntries * 4;
    QByteArray out(pixelOffset + stride * height, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putU32(out, 2, std::uint32_t(out.size()));
    putU32(out, 10, std::uint32_t(pixelOffset));
    putU32(out, 14, 40);
    putU32(out, 18, std::uint32_t(width));
    putU32(out, 22, std::uint32_t(topDown ? -height : height));
    putU16(out, 26, 1);
    putU16(out, 28, std::uint32_t(bitsPerPixel));
    putU32(out, 46, std::uint32_t(paletteSize));
    for (int i = 0; i < paletteEntries; ++i) {
        for (int b = 0; b < 4; ++b)
            out[14 + 40 + i * 4 + b] = i < 4 ? kPalette[i * 4 + b] : char(0x55);
    }
    for (int y = 0; y < height; ++y) {
        const int row = pixelOffset + (topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const bool dot = dotAt(x, y);
            if (bitsPerPixel >= 24) {
                for (int b = 0; b < 3; ++b)
                    out[row + x * (bitsPerPixel / 8) + b] = dot ? char(0) : char(0xFF);
            } else {
                const int bit = x * bitsPerPixel;
                const int shift = 8 - bitsPerPixel - bit % 8;
                out[row + bit / 8] = char(out[row + bit / 8] | (paletteIndex(bitsPerPixel, dot) << shift));
            }
        }
    }
    return out;
}

std::vector<bool> drawn(int width, int height, const DotAt& dotAt) {
    std::vector<bool> dots;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            dots.push_back(dotAt(x, y));
    }
    return dots;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QString dataPath(const char* name) {
    return QStringLiteral(VS_DEVICES_DATA_DIR "/golden/") + QString::fromUtf8(name);
}

// The picture width an ESC * 33 command at offset gives.
int bandWidth(const QByteArray& block, int offset) {
    EXPECT_EQ(block.mid(offset, 3), QByteArray("\x1B\x2A\x21", 3));
    return std::uint8_t(block[offset + 3]) + 256 * std::uint8_t(block[offset + 4]);
}

const DotAt kStripes = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
const DotAt kAllBlack = [](int, int) { return true; };

} // namespace

TEST(ReceiptPicture, LuminanceThreshold) {
    struct Case {
        int r, g, b;
        bool dot;
    };
    const Case cases[] = {
        {0, 0, 0, true},        {255, 255, 255, false}, {126, 126, 126, true},
        {127, 127, 127, false}, {255, 0, 0, true},      {0, 255, 0, false},
        {0, 0, 255, true},      {166, 130, 0, true}, // 126.5 -> 126
        {167, 130, 0, false},   {0, 214, 0, true},      {0, 215, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDot(c.r, c.g, c.b), c.dot) << c.r << "," << c.g << "," << c.b;
}

TEST(ReceiptPicture, BitmapDepthsAndRowOrders) {
    struct Case {
        int bitsPerPixel;
        bool topDown;
        int paletteSize;
    };
    const Case cases[] = {{1, false, 0}, {1, true, 2},   {4, false, 0}, {4, true, 5},   {8, false, 4},
                          {8, true, 0},  {24, false, 0}, {24, true, 0}, {32, false, 0}, {32, true, 0}};
    for (const Case& c : cases) {
        const auto image = decodeBmp(bmpFile(13, 5, c.bitsPerPixel, c.topDown, kStripes, c.paletteSize));
        ASSERT_TRUE(image) << c.bitsPerPixel << (c.topDown ? " top-down" : " bottom-up");
        const DotImage dots = toDots(*image);
        EXPECT_EQ(dots.width, 13);
        EXPECT_EQ(dots.height, 5);
        EXPECT_EQ(dots.dots, drawn(13, 5, kStripes))
            << c.bitsPerPixel << (c.topDown ? " top-down" : " bottom-up");
    }
}

TEST(ReceiptPicture, BrokenBitmapsAreRefused) {
    const QByteArray good = bmpFile(13, 5, 8, false, kStripes, 4);
    ASSERT_TRUE(decodeBmp(good));
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> breakages = {
        {"not BM", [](QByteArray& f) { f[0] = 'X'; }},
        {"pixels cut short", [](QByteArray& f) { f.chop(3); }},
        {"header cut short", [](QByteArray& f) { f.truncate(30); }},
        {"compressed", [](QByteArray& f) { putU32(f, 30, 1); }},
        {"16 bits", [](QByteArray& f) { putU16(f, 28, 16); }},
        {"no width", [](QByteArray& f) { putU32(f, 18, 0); }},
        {"absurd size", [](QByteArray& f) { putU32(f, 18, 100000); }},
        {"index past the palette", [](QByteArray& f) { f[f.size() - 4] = char(7); }},
        {"palette past the end", [](QByteArray& f) { putU32(f, 14, 0x7FFFFF00); }},
    };
    for (const auto& [what, breakIt] : breakages) {
        QByteArray file = good;
        breakIt(file);
        EXPECT_FALSE(decodeBmp(file)) << what;
    }
    EXPECT_FALSE(decodeJpeg("\xFF\xD8\xFF\xE0 cut"));
    EXPECT_FALSE(decodeJpeg(good));
}

TEST(ReceiptPicture, CommittedBitmapAndJpegPrintTheSameBands) {
    // 30 x 25: a black square of 16 x 16 at the top left and a black bottom row.
    const DotAt logo = [](int x, int y) { return (x < 16 && y < 16) || y == 24; };
    QByteArray expected = QByteArray("\x1B\x40\x0A\x1B\x33\x18\x1B\x2A\x21\x1E\x00", 11);
    for (int x = 0; x < 30; ++x)
        expected += x < 16 ? QByteArray("\xFF\xFF\x00", 3) : QByteArray(3, '\0');
    expected += QByteArray("\x0A\x1B\x2A\x21\x1E\x00", 6);
    for (int x = 0; x < 30; ++x)
        expected += QByteArray("\x80\x00\x00", 3); // row 24, then 23 white rows
    expected += QByteArray("\x1B\x33\x1E\x0A", 4);

    for (const char* name : {"logo_30x25.bmp", "logo_30x25.jpg"}) {
        const auto image = loadPicture(dataPath(name));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(toDots(*image).dots, drawn(30, 25, logo)) << name;
        EXPECT_EQ(escpos::pictureBlock(dataPath(name), 384), expected) << name;
    }
}

TEST(ReceiptPicture, LogoOf300DotsInTwoBands) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("logo.bmp"), bmpFile(300, 25, 1, false, kAllBlack));
    const QByteArray block = escpos::pictureBlock(path, 384);
    ASSERT_EQ(block.size(), 6 + 905 + 1 + 905 + 4);
    EXPECT_TRUE(block.startsWith(QByteArray("\x1B\x40\x0A\x1B\x33\x18\x1B\x2A\x21\x2C\x01", 11)));
    EXPECT_EQ(block.mid(6 + 5, 900), QByteArray(900, '\xFF'));
    EXPECT_EQ(block[6 + 905], '\x0A');
    EXPECT_EQ(bandWidth(block, 6 + 905 + 1), 300);
    QByteArray lastBand;
    for (int x = 0; x < 300; ++x)
        lastBand += QByteArray("\x80\x00\x00", 3);
    EXPECT_EQ(block.mid(6 + 905 + 1 + 5, 900), lastBand);
    EXPECT_TRUE(block.endsWith(QByteArray("\x1B\x33\x1E\x0A", 4)));
}

TEST(ReceiptPicture, WidePicturesAreScaledToThePaper) {
    QTemporaryDir dir;
    // 600 x 50, left half black: on 384 dots it becomes 384 x 32 with the left 192 columns black.
    const DotAt leftHalf = [](int x, int) { return x < 300; };
    const QString path = writeFile(dir, QStringLiteral("wide.bmp"), bmpFile(600, 50, 1, true, leftHalf));
    const QByteArray block = escpos::pictureBlock(path, 384);
    ASSERT_EQ(block.size(), blockSize(384, 32));
    EXPECT_EQ(bandWidth(block, 6), 384);
    EXPECT_EQ(block.mid(6 + 5 + 191 * 3, 6), QByteArray("\xFF\xFF\xFF\x00\x00\x00", 6));
    EXPECT_EQ(bandWidth(block, 6 + 5 + 3 * 384 + 1), 384);
}

TEST(ReceiptPicture, BlocksStayWithinThePrinterLimit) {
    EXPECT_EQ(blockSize(500, 500), 31635);
    QTemporaryDir dir;
    const QString fits = writeFile(dir, QStringLiteral("fits.bmp"), bmpFile(500, 500, 1, false, kStripes));
    const QByteArray fitting = escpos::pictureBlock(fits, 512);
    EXPECT_EQ(fitting.size(), 31635);
    EXPECT_EQ(bandWidth(fitting, 6), 500);

    // Too tall for one block even at the paper's width: scaled further, keeping its square shape.
    const QString tall = writeFile(dir, QStringLiteral("tall.bmp"), bmpFile(1000, 1000, 1, false, kStripes));
    const QByteArray block = escpos::pictureBlock(tall, 1000);
    ASSERT_FALSE(block.isEmpty());
    EXPECT_LE(block.size(), kMaxBlockBytes);
    const int width = bandWidth(block, 6);
    EXPECT_EQ(block.size(), blockSize(width, width));
    EXPECT_GT(blockSize(width + 1, width + 1), kMaxBlockBytes);
}

TEST(ReceiptPicture, TheFileNameSaysHowToRead) {
    QFile jpegFile(dataPath("logo_30x25.jpg"));
    ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
    const QByteArray jpeg = jpegFile.readAll();
    const QByteArray bmp = bmpFile(30, 25, 24, false, kStripes);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const QByteArray& bytes;
        bool loads;
    };
    const Case cases[] = {
        {"a.JPG", jpeg, true}, {"b.Jpeg", jpeg, true}, {"c.bmp", bmp, true},   {"d", bmp, true},
        {"e.jpg", bmp, false}, {"f.bmp", jpeg, false}, {"g.png", jpeg, false},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(dir, QString::fromUtf8(c.name), c.bytes);
        EXPECT_EQ(loadPicture(path).has_value(), c.loads) << c.name;
        EXPECT_EQ(escpos::pictureBlock(path, 384).isEmpty(), !c.loads) << c.name;
    }
}
