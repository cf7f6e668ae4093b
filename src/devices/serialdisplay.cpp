#include "devices/serialdisplay.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <utility>

namespace vs::devices {

namespace {

// A wait that ran out is no failure: the event loop sends the rest.
bool isFailure(QSerialPort::SerialPortError e) {
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

} // namespace

SerialDisplay::SerialDisplay() = default;

SerialDisplay::~SerialDisplay() {
    close();
}

bool SerialDisplay::isOpen() const {
    return port_ && port_->isOpen();
}

bool SerialDisplay::open(const QString& device, int baud) {
    close();
    error_.clear();
    lateError_.clear();
    device_ = device;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(device);
    const bool set = port_->setBaudRate(baud) && port_->setDataBits(QSerialPort::Data8) &&
                     port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                     port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!set || !port_->open(QIODevice::WriteOnly)) {
        const QString why = port_->errorString();
        port_.reset();
        return fail(why);
    }
    // Bytes flushed later by the event loop may fail too (the adapter unplugged between two
    // sales); the next call says so.
    QObject::connect(port_.get(), &QSerialPort::errorOccurred, port_.get(),
                     [this](QSerialPort::SerialPortError e) {
                         if (isFailure(e) && lateError_.isEmpty()) lateError_ = port_->errorString();
                     });
    return true;
}

bool SerialDisplay::write(const QByteArray& bytes) {
    if (takeLateError()) return false;
    if (!isOpen()) return fail(QStringLiteral("port not open"));
    if (port_->write(bytes) != bytes.size()) return fail(port_->errorString());
    port_->waitForBytesWritten(kFlushMillis);
    if (isFailure(port_->error())) return fail(port_->errorString());
    port_->clearError();
    return true;
}

bool SerialDisplay::close() {
    if (takeLateError()) return false;
    if (!port_) return true;
    if (port_->bytesToWrite() > 0) port_->waitForBytesWritten(kFlushMillis);
    const bool ok = !isFailure(port_->error());
    if (!ok) error_ = port_->errorString();
    port_->close();
    port_.reset();
    return ok;
}

// The port is given up at the first failure: a display that failed once is not written to
// again until it is opened anew.
bool SerialDisplay::fail(const QString& why) {
    error_ = why;
    lateError_.clear();
    if (port_) {
        port_->close();
        port_.reset();
    }
    return false;
}

bool SerialDisplay::takeLateError() {
    if (lateError_.isEmpty()) return false;
    fail(std::exchange(lateError_, {}));
    return true;
}

QStringList serialDevices() {
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    std::sort(devices.begin(), devices.end());
    return devices;
}

} // namespace vs::devices
