#pragma once
// A PC/SC service of the tests' own: pcscd started in the foreground from a temporary folder,
// with vpcd (vsmartcard's virtual reader driver) as its only reader driver, listening for cards
// on free TCP ports of this machine (see virtualcard.h).
//
// pcscd 1.9.9 keeps its socket and pid file at fixed places under /run/pcscd and looks for USB
// readers itself. So the daemon runs in a mount namespace of its own (unshare), where /run is a
// folder of this process and the USB drivers' folder is empty: it sees no reader of the machine
// and leaves the machine's service alone. This process's libpcsclite finds it through
// PCSCLITE_CSOCK_NAME, which libpcsclite reads once, at its first call: socketPath() sets it, and
// every test of a process that talks PC/SC calls it before anything else does.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vs::test {

class PrivatePcscd {
public:
    // The daemon with the two virtual readers of one vpcd entry ("Virtual PCD 00 00" and
    // "Virtual PCD 00 01"; vpcd always has two), or with no reader at all. Throws
    // std::runtime_error (with the daemon's log) when it does not come up.
    explicit PrivatePcscd(bool withReaders = true);
    ~PrivatePcscd();
    PrivatePcscd(const PrivatePcscd&) = delete;
    PrivatePcscd& operator=(const PrivatePcscd&) = delete;

    // Why the private service cannot run here (pcscd or vpcd not installed, no mount namespace);
    // nothing when it can.
    static std::optional<QString> unavailable();
    // This process's socket of the private service (and PCSCLITE_CSOCK_NAME), the same for every
    // daemon this process starts. Nothing listens there while no daemon runs.
    static QString socketPath();

    // The names of the readers, in the service's order.
    QStringList readers() const;
    // The TCP port where the card of reader index plugs in.
    std::uint16_t cardPort(int index) const;
    // Waits until the service sees a card in reader index, or none; throws after a long while.
    void waitForCard(int index, bool present) const;
    // Stops the daemon (clients then find no service).
    void stop();

private:
    QString path(const QString& name) const;
    void start(bool withReaders);
    void waitForReaders(int count);
    std::runtime_error failure(const QString& what) const;

    QTemporaryDir dir_;
    std::uint16_t firstPort_ = 0;
    QStringList readers_;
    std::unique_ptr<QProcess> daemon_;
};

} // namespace vs::test
