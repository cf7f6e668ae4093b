#include "devices/receiptpicture.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <limits>

namespace vs::devices::picture {

namespace {

// Pictures larger than this are refused before any memory is taken for them: a receipt logo is a
// few hundred dots wide, and a file claiming more is corrupt or not meant for a receipt.
constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

// Rows per band: three bytes of eight dots for each column in bitImageBlock.
constexpr int kBandRows = 24;
// Per band: ESC * 33 nL nH.
constexpr int kBandCommandBytes = 5;
// ESC @, LF, ESC 3 24 before the bands; ESC 3 30, LF after them.
constexpr int kBlockFrameBytes = 2 + 1 + 3 + 3 + 1;

bool sizeAllowed(std::int64_t width, std::int64_t height) {
    // The product is taken in std::int64_t, where two 32-bit dimensions cannot overflow; a
    // negative width from a signed header field fails here too.
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

// Little-endian fields of a bitmap file; every read is checked against the file's size first.
class BmpReader {
public:
    explicit BmpReader(const QByteArray& file) : file_(file) {}
    // Only has checks bounds; the u8, u16 and u32 reads trust that an earlier has covered them.
    // The reader keeps a reference, so the file must outlive it.
    bool has(std::int64_t offset, std::int64_t count) const {
        return offset >= 0 && count >= 0 && offset + count <= file_.size();
    }
    std::uint8_t u8(std::int64_t offset) const { return std::uint8_t(file_[qsizetype(offset)]); }
    std::uint32_t u16(std::int64_t offset) const { return u8(offset) | (std::uint32_t(u8(offset + 1)) << 8); }
    std::uint32_t u32(std::int64_t offset) const { return u16(offset) | (u16(offset + 2) << 16); }

private:
    const QByteArray& file_;
};

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    std::int64_t pixelOffset = 0;
    std::int64_t paletteOffset = 0;
    // 3 bytes per entry after a 12-byte core header, 4 otherwise.
    int paletteEntryBytes = 4;
    std::int64_t paletteEntries = 0;
};

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;

std::optional<BmpHeader> readBmpHeader(const BmpReader& in) {
    // 18 bytes: the 14-byte file header plus the info header's own size field at offset 14.
    if (!in.has(0, kFileHeaderBytes + 4) || in.u8(0) != 'B' || in.u8(1) != 'M') return std::nullopt;
    BmpHeader h;
    h.pixelOffset = in.u32(10);
    const std::uint32_t infoBytes = in.u32(14);
    if (!in.has(kFileHeaderBytes, infoBytes)) return std::nullopt;
    std::int64_t paletteUsed = 0;
    // Core header: unsigned 16-bit width and height, no compression field, rows always bottom-up.
    if (infoBytes == kCoreHeaderBytes) {
        h.width = in.u16(18);
        h.height = in.u16(20);
        h.bitsPerPixel = int(in.u16(24));
        h.paletteEntryBytes = 3;
    } else if (infoBytes >= kInfoHeaderBytes) {
        h.width = std::int32_t(in.u32(18));
        const std::int32_t height = std::int32_t(in.u32(22));
        h.topDown = height < 0;
        h.height = h.topDown ? -std::int64_t(height) : height;
        h.bitsPerPixel = int(in.u16(28));
        if (in.u32(30) != kUncompressed) return std::nullopt;
        paletteUsed = in.u32(46);
    } else {
        return std::nullopt;
    }
    // The planes field lies 8 bytes into a core header and 12 into an info header, and must be 1.
    if (in.u16(kFileHeaderBytes + (infoBytes == kCoreHeaderBytes ? 8 : 12)) != 1)
        return std::nullopt; // planes
    const int bpp = h.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
    if (!sizeAllowed(h.width, h.height)) return std::nullopt;
    h.paletteOffset = kFileHeaderBytes + infoBytes;
    if (bpp <= 8) {
        const std::int64_t full = std::int64_t(1) << bpp;
        // A colours-used count of 0 means the full 2^bpp palette; a larger count is cut to it,
        // e.g. 300 at 8 bpp becomes 256.
        h.paletteEntries = paletteUsed == 0 ? full : std::min(paletteUsed, full);
        if (!in.has(h.paletteOffset, h.paletteEntries * h.paletteEntryBytes)) return std::nullopt;
    }
    return h;
}

// The palette index or colour of pixel x in a stored row starting at rowOffset; false when a
// palette index points past the palette.
bool readPixel(const BmpReader& in, const BmpHeader& h, std::int64_t rowOffset, std::int64_t x,
               std::uint8_t* rgb) {
    const int bpp = h.bitsPerPixel;
    if (bpp >= 24) {
        // 24- and 32-bit pixels are stored blue, green, red; a 32-bit pixel's fourth byte is
        // skipped.
        const std::int64_t at = rowOffset + x * (bpp / 8);
        rgb[0] = in.u8(at + 2);
        rgb[1] = in.u8(at + 1);
        rgb[2] = in.u8(at);
        return true;
    }
    const std::int64_t bit = x * bpp;
    // The leftmost pixel sits in the high bits: at 4 bpp, x = 3 is bit 12, so byte 1 with shift 0,
    // its low nibble.
    const int shift = 8 - bpp - int(bit % 8);
    const std::int64_t index = (in.u8(rowOffset + bit / 8) >> shift) & ((1 << bpp) - 1);
    // A palette shorter than 2^bpp can be indexed past its end.
    if (index >= h.paletteEntries) return false;
    const std::int64_t entry = h.paletteOffset + index * h.paletteEntryBytes;
    rgb[0] = in.u8(entry + 2);
    rgb[1] = in.u8(entry + 1);
    rgb[2] = in.u8(entry);
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back out.
struct JpegError {
    // jpegFail casts the error manager's address back to JpegError, which holds only while manager
    // is the first member.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

// Swallows libjpeg's warning and error texts instead of printing them.
void jpegQuiet(j_common_ptr) {}

// Kept free of objects with destructors: the error path leaves it through longjmp.
bool decodeJpegInto(const unsigned char* data, unsigned long size, RgbImage* out) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.output_message = jpegQuiet;
    // setjmp gives 0 when armed and 1 after jpegFail jumps back; the decompressor is then
    // destroyed and the decode fails.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !sizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Asks libjpeg for three bytes per pixel, whatever colour space the file stores.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out->width = int(info.output_width);
    out->height = int(info.output_height);
    out->rgb.resize(std::size_t(out->width) * std::size_t(out->height) * 3);
    while (info.output_scanline < info.output_height) {
        // Each scanline is written straight into out->rgb at its row, width times 3 bytes per row.
        JSAMPROW row = out->rgb.data() + std::size_t(info.output_scanline) * std::size_t(out->width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<RgbImage> decodeBmp(const QByteArray& file) {
    const BmpReader in(file);
    const std::optional<BmpHeader> header = readBmpHeader(in);
    if (!header) return std::nullopt;
    const BmpHeader& h = *header;
    // Rows are padded to whole 4-byte words: 10 pixels at 24 bpp are 240 bits, (240 + 31) / 32 * 4
    // = 32 bytes.
    const std::int64_t stride = (h.width * h.bitsPerPixel + 31) / 32 * 4;
    // The whole pixel area is checked once here, so readPixel reads without further checks.
    if (!in.has(h.pixelOffset, stride * h.height)) return std::nullopt;
    RgbImage image{int(h.width), int(h.height), {}};
    image.rgb.resize(std::size_t(h.width * h.height * 3));
    for (std::int64_t y = 0; y < h.height; ++y) {
        // Bottom-up files store the image's last row first.
        const std::int64_t stored = h.topDown ? y : h.height - 1 - y;
        const std::int64_t rowOffset = h.pixelOffset + stored * stride;
        for (std::int64_t x = 0; x < h.width; ++x) {
            if (!readPixel(in, h, rowOffset, x, &image.rgb[std::size_t((y * h.width + x) * 3)])) {
                return std::nullopt;
            }
        }
    }
    return image;
}

std::optional<RgbImage> decodeJpeg(const QByteArray& file) {
    // An empty file is refused before libjpeg sees it.
    if (file.isEmpty()) return std::nullopt;
    RgbImage image;
    if (!decodeJpegInto(reinterpret_cast<const unsigned char*>(file.constData()),
                        (unsigned long)(file.size()), &image)) {
        return std::nullopt;
    }
    return image;
}

std::optional<RgbImage> loadPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Only the extension chooses: .jpg or .jpeg in any case is read as JPEG, every other name as
    // BMP, which fails unless it starts with "BM".
    const bool jpeg = path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                      path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
    return jpeg ? decodeJpeg(bytes) : decodeBmp(bytes);
}

bool isDot(int r, int g, int b) {
    // The luminance in hundredths, exact; Round takes halves to the even neighbour.
    const int hundredths = 30 * r + 59 * g + 11 * b;
    int luminance = hundredths / 100;
    const int rest = hundredths % 100;
    // 12650 stays 126 and 12750 becomes 128; grey 126 is darker than 127 and prints, grey 127 does
    // not.
    if (rest > 50 || (rest == 50 && luminance % 2 == 1)) ++luminance;
    return luminance < 127;
}

DotImage toDots(const RgbImage& image) {
    DotImage dots{image.width, image.height, {}};
    dots.dots.resize(std::size_t(image.width) * std::size_t(image.height));
    // Row-major, one value per pixel, pixel i's colour at rgb[3i].
    for (std::size_t i = 0; i < dots.dots.size(); ++i) {
        dots.dots[i] = isDot(image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]);
    }
    return dots;
}

DotImage scaled(const DotImage& image, int width, int height) {
    DotImage out{width, height, {}};
    out.dots.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Nearest neighbour by flooring: 600 dots scaled to 384 maps x = 383 to source 598. width
        // and height must be positive for these divisions.
        const int sourceY = int(std::int64_t(y) * image.height / height);
        for (int x = 0; x < width; ++x) {
            const int sourceX = int(std::int64_t(x) * image.width / width);
            out.dots[std::size_t(y) * std::size_t(width) + std::size_t(x)] = image.at(sourceX, sourceY);
        }
    }
    return out;
}

DotImage fitted(const DotImage& image, int maxWidth) {
    // A picture without rows or columns comes back unchanged.
    if (image.width <= 0 || image.height <= 0) return image;
    // The width never grows, and a maxWidth below 1 counts as 1.
    int width = std::min(image.width, std::max(1, maxWidth));
    const auto heightFor = [&](int w) {
        // Keeps the aspect ratio, rounding half up, at least one row: 600x300 at width 384 gives
        // (115200 + 300) / 600 = 192.
        return std::max(1, int((std::int64_t(image.height) * w + image.width / 2) / image.width));
    };
    // Narrows one dot at a time until the block fits kMaxBlockBytes; width 1 stays even when still
    // too big.
    while (width > 1 && blockSize(width, heightFor(width)) > kMaxBlockBytes)
        --width;
    // An unchanged width returns the original dots without resampling.
    if (width == image.width) return image;
    return scaled(image, width, heightFor(width));
}

int blockSize(int width, int height) {
    const std::int64_t bands = (std::int64_t(height) + kBandRows - 1) / kBandRows;
    const std::int64_t size =
        kBlockFrameBytes + bands * (kBandCommandBytes + 3 * std::int64_t(width)) + (bands - 1);
    return int(std::min<std::int64_t>(size, std::numeric_limits<int>::max()));
}

QByteArray bitImageBlock(const DotImage& image) {
    QByteArray out;
    out.reserve(blockSize(image.width, image.height));
    out += QByteArray("\x1B\x40\x0A\x1B\x33\x18", 6);
    for (int band = 0; band < image.height; band += kBandRows) {
        // A line feed goes between bands, never before the first.
        if (band > 0) out += '\x0A';
        out += QByteArray("\x1B\x2A\x21", 3);
        out += char(image.width % 256);
        // Width as low and high byte: 384 gives 128 and 1.
        out += char((image.width / 256) % 256);
        for (int x = 0; x < image.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                std::uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = band + 8 * k + bit;
                    // Bit 7 holds the topmost of the byte's eight rows; rows past the height leave
                    // the last band's lower bits blank.
                    if (y < image.height && image.at(x, y)) byte |= std::uint8_t(0x80 >> bit);
                }
                out += char(byte);
            }
        }
    }
    out += QByteArray("\x1B\x33\x1E\x0A", 4);
    return out;
}

} // namespace vs::devices::picture
