#include "devices/rawprinter.h"

namespace vs::devices {

namespace {
// Placeholder until the CUPS adapter is written: no queues, every job fails.
class NoSpooler final : public RawPrinter {
public:
    QStringList printers() override { return {}; }
    RawPrintResult print(const QString&, const QString&, const QByteArray&) override {
        return {false, QStringLiteral("no spooler")};
    }
};
RawPrinter* replacement = nullptr;
} // namespace

RawPrinter& rawPrinter() {
    static NoSpooler spooler;
    return replacement ? *replacement : spooler;
}

void setRawPrinter(RawPrinter* printer) {
    replacement = printer;
}

} // namespace vs::devices
