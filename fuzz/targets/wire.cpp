// The JSON and binary forms of calls and answers, as the server reads a client's request and the
// client reads the server's answer. The first byte picks a method of the catalogue.

#include "common/binarywire.h"
#include "common/methodcatalogue.h"
#include "common/wirecodec.h"
#include "entry.h"

#include <QByteArray>

namespace vs::fuzz {

int fuzzWire(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto& catalogue = methodCatalogue();
    const MethodInfo& method = catalogue[data[0] % catalogue.size()];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        decodeRequest(method, body);
    } catch (const WireError&) {
    }
    try {
        decodeResponse(method, body);
    } catch (const WireError&) {
    }
    try {
        decodeBinaryResponse(method, body);
    } catch (const WireError&) {
    }
    decodeError(body);
    return 0;
}

} // namespace vs::fuzz

VS_FUZZ_ENTRY(vs::fuzz::fuzzWire)
