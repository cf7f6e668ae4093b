#pragma once
// A pole display on a serial port: open a device at a speed (8 data bits, no parity, one stop bit,
// no flow control), write bytes, close. Nothing here waits on the display for more than a moment:
// bytes go to the port's queue and are flushed with a short bounded wait, and what is left is
// sent by the event loop. A failure that happens after opening (the USB adapter pulled out) is
// kept and returned by the next call.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSerialPort;

namespace vs::devices {

class SerialDisplay {
public:
    SerialDisplay();
    ~SerialDisplay();
    SerialDisplay(const SerialDisplay&) = delete;
    SerialDisplay& operator=(const SerialDisplay&) = delete;

    // Opens device (e.g. "/dev/ttyS0", "/dev/ttyUSB0") at baud, closing what was open before.
    bool open(const QString& device, int baud);
    // Queues bytes and flushes them for a moment. False when nothing is open or the port failed.
    bool write(const QByteArray& bytes);
    // Flushes for a moment and releases the port. False when the port had failed.
    bool close();

    bool isOpen() const;
    QString device() const { return device_; }
    // Why the last call failed.
    QString errorString() const { return error_; }

    // How long one call may wait for the port to take its bytes.
    static constexpr int kFlushMillis = 150;

private:
    bool fail(const QString& why);
    bool takeLateError();

    std::unique_ptr<QSerialPort> port_;
    QString device_;
    QString error_;
    QString lateError_; // a failure reported by the port between calls
};

// The serial devices of this machine ("/dev/ttyS0", "/dev/ttyUSB0", ...), sorted.
QStringList serialDevices();

} // namespace vs::devices
