#pragma once
// Logo and QR-code pictures of the receipt: decoding .bmp and .jpg files into pixels, the black
// and white dots the printer burns, and the ESC * bit-image block that prints them in 24-dot bands.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vs::devices::picture {

// A printer refuses a single block larger than this.
inline constexpr int kMaxBlockBytes = 32768;

// Pixels row by row from the top, three bytes (R, G, B) each.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Black (true) and white dots row by row from the top.
struct DotImage {
    int width = 0;
    int height = 0;
    std::vector<bool> dots;
    bool at(int x, int y) const { return dots[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Uncompressed Windows bitmaps of 1, 4, 8, 24 or 32 bits, bottom-up or top-down.
std::optional<RgbImage> decodeBmp(const QByteArray& file);
std::optional<RgbImage> decodeJpeg(const QByteArray& file);
// The file as JPEG when its name ends in .jpg or .jpeg (any case), else as a bitmap; nothing when the file
// is missing, unreadable or not a picture of that kind.
std::optional<RgbImage> loadPicture(const QString& path);

// A pixel is a dot when its luminance Round(0.3 R + 0.59 G + 0.11 B) is below 127.
bool isDot(int r, int g, int b);
DotImage toDots(const RgbImage& image);

// Nearest-neighbour resampling to width x height.
DotImage scaled(const DotImage& image, int width, int height);
// The picture made no wider than maxWidth dots and small enough for one block, keeping its aspect.
DotImage fitted(const DotImage& image, int maxWidth);

// The size of bitImageBlock for a picture of width x height.
int blockSize(int width, int height);
// ESC @, LF, ESC 3 24, one ESC * 33 band per 24 rows (LF between bands), ESC 3 30, LF.
QByteArray bitImageBlock(const DotImage& image);

} // namespace vs::devices::picture
