/*
 * Decodes compressed request bodies, encodes answers in gzip, and reads the Content-Encoding and
 * Accept-Encoding headers. decodeBody inflates into a 64 KiB chunk at a time. It checks the
 * running size against the limit before appending, so a small compressed body cannot grow past it.
 * Inflater ends the zlib stream on every return path. gzipEncode compresses in a single deflate
 * call into a buffer sized by deflateBound.
 */
#include "server/http/bodycoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace vs::server {

namespace {

// Characters go through unsigned char because isspace and tolower are undefined for negative
// values.
std::string lowerTrimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// zlib's window bits for a body: gzip or a zlib header found by zlib itself (15 + 32); "deflate"
// senders that leave out the zlib header send a raw stream (-15).
int windowBitsFor(std::string_view in, ContentCoding coding) {
    // Fewer than two bytes cannot hold a header, so zlib's own detection is left to decide.
    if (coding == ContentCoding::Gzip || in.size() < 2) return 15 + 32;
    const auto b0 = static_cast<unsigned char>(in[0]);
    const auto b1 = static_cast<unsigned char>(in[1]);
    // The low nibble of the first byte must be 8 (deflate), and both bytes read as one big-endian
    // number must divide by 31. For 0x78 0x9C that is 30876 = 31 × 996, so the zlib header is
    // accepted.
    const bool zlibHeader = (b0 & 0x0f) == Z_DEFLATED && (b0 * 256 + b1) % 31 == 0;
    return zlibHeader ? 15 : -15;
}

// Copying is deleted because two copies would end the same stream twice.
class Inflater {
public:
    explicit Inflater(int windowBits) {
        if (inflateInit2(&z_, windowBits) != Z_OK) throw std::runtime_error("zlib: inflateInit2 failed");
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream* operator->() { return &z_; }
    z_stream* get() { return &z_; }

private:
    z_stream z_{};
};

} // namespace

ContentCoding contentCodingFrom(std::string_view header) {
    const std::string c = lowerTrimmed(header);
    // The whole header is compared, so a list such as "gzip, identity" counts as Unknown.
    if (c.empty() || c == "identity") return ContentCoding::Identity;
    if (c == "gzip" || c == "x-gzip") return ContentCoding::Gzip;
    if (c == "deflate") return ContentCoding::Deflate;
    return ContentCoding::Unknown;
}

DecodeResult decodeBody(std::string_view in, ContentCoding coding, std::int64_t limit, std::string& out) {
    out.clear();
    if (coding == ContentCoding::Identity) {
        // An identity body is only measured against the limit and then copied.
        if (std::int64_t(in.size()) > limit) return DecodeResult::TooLarge;
        out.assign(in);
        return DecodeResult::Ok;
    }
    if (coding == ContentCoding::Unknown) return DecodeResult::Broken;
    Inflater z(windowBitsFor(in, coding));
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z->avail_in = static_cast<uInt>(in.size());
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        z->next_out = reinterpret_cast<Bytef*>(chunk.data());
        z->avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(z.get(), Z_NO_FLUSH);
        const size_t produced = chunk.size() - z->avail_out;
        // The check comes before appending, so out never holds more than limit bytes.
        if (std::int64_t(out.size() + produced) > limit) return DecodeResult::TooLarge;
        out.append(chunk.data(), produced);
        if (rc == Z_STREAM_END) {
            if (z->avail_in == 0) return DecodeResult::Ok;
            // gzip may hold several members one after another; anything else after the end is wrong.
            if (coding != ContentCoding::Gzip || inflateReset(z.get()) != Z_OK) return DecodeResult::Broken;
            continue;
        }
        // Input used up before the end of the stream: the body was cut short.
        if (rc != Z_OK || (z->avail_in == 0 && produced == 0)) return DecodeResult::Broken;
    }
}

std::string gzipEncode(std::string_view in) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: deflateInit2 failed");
    // A buffer of deflateBound plus 32 bytes lets one Z_FINISH call finish the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // deflateEnd runs before the status check, so the stream is freed on failure too.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib: deflate did not finish");
    return out;
}

bool acceptsGzip(std::string_view acceptEncoding) {
    size_t from = 0;
    // Using "<=" also visits the empty item after a trailing comma. find's npos is clamped to the
    // size.
    while (from <= acceptEncoding.size()) {
        const size_t comma = std::min(acceptEncoding.find(',', from), acceptEncoding.size());
        const std::string item = lowerTrimmed(acceptEncoding.substr(from, comma - from));
        const size_t semi = item.find(';');
        const std::string name = lowerTrimmed(std::string_view(item).substr(0, semi));
        // The first gzip or "*" entry decides alone: "gzip;q=0, *" gives false.
        if (name == "gzip" || name == "*") {
            if (semi == std::string::npos) return true;
            std::string params = item.substr(semi + 1);
            params.erase(std::remove_if(params.begin(), params.end(), ::isspace), params.end());
            // "q=0" is refused unless a nonzero digit follows, so "q=0.5" and "q=1" admit gzip and
            // "q=0.000" refuses it.
            return params.rfind("q=0", 0) != 0 || params.find_first_of("123456789", 3) != std::string::npos;
        }
        from = comma + 1;
    }
    return false;
}

} // namespace vs::server
