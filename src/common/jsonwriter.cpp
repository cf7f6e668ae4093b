/*
 * Appends single JSON values to the caller's byte array. Strings are converted to UTF-8, escaped
 * and put in quotes; integers and doubles are written with std::to_chars; a non-finite double
 * becomes null. Each call adds exactly one value, so commas and brackets must come from the
 * header's raw calls.
 */
#include "common/jsonwriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vs {

namespace {
constexpr char kHex[] = "0123456789abcdef";

void appendEscapedUtf8(QByteArray& out, const char* data, qsizetype size) {
    out.append('"');
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // start marks the first byte not yet copied, and the run before i is flushed just before
        // its escape is written.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(data + start, i - start);
        start = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default: {
            const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            out.append(esc, 6);
        }
        }
    }
    // Flushes the tail after the last escape, or the whole text when nothing needed escaping.
    out.append(data + start, size - start);
    out.append('"');
}
} // namespace

void JsonWriter::string(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    appendEscapedUtf8(out_, utf8.constData(), utf8.size());
}

// The text must end with a NUL byte, because its length comes from strlen.
void JsonWriter::string(const char* utf8) {
    appendEscapedUtf8(out_, utf8, qsizetype(std::strlen(utf8)));
}

void JsonWriter::integer(std::int64_t v) {
    // Twenty-four bytes hold the longest int64 text, -9223372036854775808 (20 characters), so
    // to_chars cannot run out of room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr - buf);
}

void JsonWriter::number(double v) {
    if (!std::isfinite(v)) return null(); // JSON has no NaN or infinity
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back exactly
    out_.append(buf, r.ptr - buf);
}

} // namespace vs
