#pragma once
// A raw printer for tests: every job is recorded, none reaches a real printer. It can be told to
// refuse every job, as a queue whose printer is off does. Set while it lives.

#include "devices/rawprinter.h"

#include <vector>

namespace vs::test {

struct RawJob {
    QString queue, name;
    QByteArray bytes;
};

class RawJobRecorder final : public devices::RawPrinter {
public:
    RawJobRecorder() { devices::setRawPrinter(this); }
    ~RawJobRecorder() override { devices::setRawPrinter(nullptr); }
    RawJobRecorder(const RawJobRecorder&) = delete;
    RawJobRecorder& operator=(const RawJobRecorder&) = delete;

    QStringList printers() override { return {QStringLiteral("Receipt58")}; }
    devices::RawPrintResult print(const QString& queue, const QString& name,
                                  const QByteArray& bytes) override {
        jobs.push_back({queue, name, bytes});
        return failing ? devices::RawPrintResult{false, QStringLiteral("printer off")}
                       : devices::RawPrintResult{true, {}};
    }

    std::vector<RawJob> jobs;
    bool failing = false;
};

} // namespace vs::test
