// Data packets (result sets and the rows a client sends), in the JSON and the binary form; a packet
// that decodes must encode and decode again to the same rows.

#include "common/binarywire.h"
#include "common/wirecodec.h"
#include "entry.h"

#include <QByteArray>
#include <cstdlib>

namespace vs::fuzz {

namespace {

void roundTrip(const DataSet& ds) {
    const DataSet again = decodeBinaryPacket(encodeBinaryPacket(ds));
    if (encodePacket(again) != encodePacket(ds)) std::abort();
}

} // namespace

int fuzzPacket(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        roundTrip(decodePacket(bytes));
    } catch (const WireError&) {
    }
    try {
        roundTrip(decodeBinaryPacket(bytes));
    } catch (const WireError&) {
    }
    return 0;
}

} // namespace vs::fuzz

VS_FUZZ_ENTRY(vs::fuzz::fuzzPacket)
