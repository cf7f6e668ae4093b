#pragma once
// A CUPS scheduler of the tests' own: cupsd started from a temporary folder, listening only on a
// socket in that folder, whose queues are raw and whose only device writes each job's bytes to a
// file. While it lives, CUPS_SERVER points this process's libcups at it; nothing can reach the
// machine's printers, and the constructor refuses to go on if libcups would talk to anything else.
//
// Why not the stock file: device: CUPS writes a file: device only through a queue's filters, and a
// raw queue has none, so its jobs complete without a byte written (and each job would truncate
// the file anyway). The capture backend keeps the queues raw, like a shop's receipt printer.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vs::test {

// Points this process's libcups at the scheduler on socketPath (CUPS_SERVER) until it goes away,
// then puts the variable back. Throws when libcups would still talk to anything else.
class CupsServerVariable {
public:
    explicit CupsServerVariable(const QString& socketPath);
    ~CupsServerVariable();
    CupsServerVariable(const CupsServerVariable&) = delete;
    CupsServerVariable& operator=(const CupsServerVariable&) = delete;

private:
    std::optional<QByteArray> previous_;
};

class PrivateCups {
public:
    struct Job {
        int id = 0;
        QString queue;
        QString title;
        bool completed = false;
        QByteArray bytes; // what reached the device
    };

    // Throws std::runtime_error (with cupsd's log) when the scheduler cannot be started.
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // The scheduler refuses a request bigger than this, as a document too big to take.
    static constexpr qint64 requestLimit = 1024 * 1024;

    QString socketPath() const;
    // A raw queue (no driver) whose jobs are kept one file each.
    void addRawQueue(const QString& name);
    // Stops the scheduler (its queues and jobs are gone for the client).
    void stop();
    // Waits until every job of the queue (every queue when empty) has ended, then returns them
    // oldest first. Throws when one is still running after a while.
    QList<Job> jobs(const QString& queue = {}) const;

private:
    QString path(const QString& name) const;
    void writeConfiguration() const;
    void writeCaptureBackend() const;
    void start();
    void waitUntilAnswering();
    std::runtime_error failure(const QString& what) const;

    QTemporaryDir dir_;
    std::unique_ptr<CupsServerVariable> server_;
    std::unique_ptr<QProcess> cupsd_;
};

} // namespace vs::test
