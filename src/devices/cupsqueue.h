#pragma once
// The receipt printer's raw path through CUPS: libcups' default scheduler (the CUPS_SERVER
// environment variable, else client.conf, else the local one), reached with short time limits so
// that a dead or silent scheduler costs the counter a few seconds, never a hang.
//
// Call it from the UI thread only: libcups keeps the scheduler's name and the last error per
// thread, and nothing here locks.

#include "devices/rawprinter.h"

namespace vs::devices {

class CupsQueues final : public RawPrinter {
public:
    // The scheduler's queues, sorted; empty when it cannot be reached.
    QStringList printers() override;
    // One raw job titled documentName; nothing is left queued when any step fails.
    RawPrintResult print(const QString& queue, const QString& documentName, const QByteArray& bytes) override;
};

} // namespace vs::devices
