#pragma once
// The receipt printer's raw path: byte streams sent unchanged to a print queue of the system's
// spooler (CUPS), one job per receipt, and the list of queues for the settings screen.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vs::devices {

struct RawPrintResult {
    bool ok = false;
    QString reason; // for the log when not ok (the operator sees the receipt routines' message)
};

class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    // The queues the operator can choose from.
    virtual QStringList printers() = 0;
    // Sends the bytes as one raw job named documentName to the queue.
    virtual RawPrintResult print(const QString& queue, const QString& documentName,
                                 const QByteArray& bytes) = 0;
};

// The CUPS adapter unless another was set (tests); never null.
RawPrinter& rawPrinter();
// Replaces the adapter (nullptr restores CUPS). The caller keeps ownership.
void setRawPrinter(RawPrinter* printer);

} // namespace vs::devices
