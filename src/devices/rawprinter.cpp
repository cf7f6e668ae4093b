/*
 * Serves one function-local CupsQueues unless setRawPrinter stored a replacement, which is
 * borrowed, never owned.
 */
#include "devices/rawprinter.h"

#include "devices/cupsqueue.h"

namespace vs::devices {

namespace {
RawPrinter* replacement = nullptr;
} // namespace

RawPrinter& rawPrinter() {
    static CupsQueues cups;
    return replacement ? *replacement : cups;
}

void setRawPrinter(RawPrinter* printer) {
    replacement = printer;
}

} // namespace vs::devices
