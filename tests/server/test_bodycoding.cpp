// Request bodies in gzip or deflate, decoded with a limit on the decoded size.

#include "server/http/bodycoding.h"

#include "deflated.h"

#include <gtest/gtest.h>

using namespace vs::server;

using vs::test::deflated;

// The text is 100000 bytes of 'a'. Dropping the last 10 bytes of the gzip stream removes its
// 8-byte trailer and part of the compressed data, so decoding must report Broken. With a limit of
// 99999, one byte short of the decoded size, gzip and identity bodies must both give TooLarge. Two
// gzip members concatenated must decode to the whole text. The deflate bodies use windowBits 15
// and -15, zlib's values for wrapped and raw streams.
TEST(BodyCoding, DecodesWithinTheLimitAndStopsPastIt) {
    const std::string text(100000, 'a');
    const std::string gz = gzipEncode(text);
    std::string cut = gz;
    cut.resize(cut.size() - 10);
    struct Case {
        const char* what;
        std::string in;
        ContentCoding coding;
        std::int64_t limit;
        DecodeResult result;
    } cases[] = {
        {"gzip", gz, ContentCoding::Gzip, 100000, DecodeResult::Ok},
        {"zlib deflate", deflated(text, 15), ContentCoding::Deflate, 100000, DecodeResult::Ok},
        {"raw deflate", deflated(text, -15), ContentCoding::Deflate, 100000, DecodeResult::Ok},
        {"two gzip members", gzipEncode(text.substr(0, 40000)) + gzipEncode(text.substr(40000)),
         ContentCoding::Gzip, 100000, DecodeResult::Ok},
        {"deflate with trailing bytes", deflated(text, 15) + "xx", ContentCoding::Deflate, 100000,
         DecodeResult::Broken},
        {"identity", text, ContentCoding::Identity, 100000, DecodeResult::Ok},
        {"gzip one byte past", gz, ContentCoding::Gzip, 99999, DecodeResult::TooLarge},
        {"identity one byte past", text, ContentCoding::Identity, 99999, DecodeResult::TooLarge},
        {"cut short", cut, ContentCoding::Gzip, 100000, DecodeResult::Broken},
        {"not gzip", text, ContentCoding::Gzip, 100000, DecodeResult::Broken},
        {"empty gzip", "", ContentCoding::Gzip, 100000, DecodeResult::Broken},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(decodeBody(c.in, c.coding, c.limit, out), c.result) << c.what;
        if (c.result == DecodeResult::Ok) {
            EXPECT_EQ(out, text) << c.what;
        }
        // Whatever the result, including TooLarge and Broken, the output may pass the limit by at
        // most 64 KiB. This bounds how much a decoder writes before it stops.
        EXPECT_LE(std::int64_t(out.size()), c.limit + 64 * 1024) << c.what; // never far past the limit
    }
}

// Coding names are trimmed and matched case-insensitively, and x-gzip counts as gzip; a list of
// codings is Unknown. For acceptsGzip, "*" accepts, and a q of zero refuses, however many zeros it
// is written with.
TEST(BodyCoding, HeadersNameTheirCodings) {
    EXPECT_EQ(contentCodingFrom(""), ContentCoding::Identity);
    EXPECT_EQ(contentCodingFrom(" GZip "), ContentCoding::Gzip);
    EXPECT_EQ(contentCodingFrom("x-gzip"), ContentCoding::Gzip);
    EXPECT_EQ(contentCodingFrom("deflate"), ContentCoding::Deflate);
    EXPECT_EQ(contentCodingFrom("br"), ContentCoding::Unknown);
    EXPECT_EQ(contentCodingFrom("gzip, gzip"), ContentCoding::Unknown);
    for (const char* yes : {"gzip", "deflate, gzip", "br;q=1, gzip;q=0.5", "*"})
        EXPECT_TRUE(acceptsGzip(yes)) << yes;
    for (const char* no : {"", "deflate", "gzip;q=0", "br, gzip; q=0.000"})
        EXPECT_FALSE(acceptsGzip(no)) << no;
}
