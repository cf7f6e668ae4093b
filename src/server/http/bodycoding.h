#pragma once
// Request and answer bodies in gzip or deflate: a request body is decoded with a limit on the
// decoded size (a few hundred kilobytes of gzip can hold gigabytes), an answer is encoded in gzip.

#include <cstdint>
#include <string>
#include <string_view>

namespace vs::server {

enum class ContentCoding { Identity, Gzip, Deflate, Unknown };

// The coding named by a Content-Encoding header ("" is identity).
ContentCoding contentCodingFrom(std::string_view header);

enum class DecodeResult { Ok, TooLarge, Broken };

// Decodes `in` into `out`, stopping as soon as the decoded size passes `limit`.
DecodeResult decodeBody(std::string_view in, ContentCoding coding, std::int64_t limit, std::string& out);

std::string gzipEncode(std::string_view in);

// Whether an Accept-Encoding header admits gzip (a "q=0" refuses it).
bool acceptsGzip(std::string_view acceptEncoding);

} // namespace vs::server
