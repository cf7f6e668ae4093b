/*
 * Drives one serial customer display through a single process-wide SerialDisplay: COM_Open opens
 * the configured device from Sys_Setup.ini and clears it, COM_Data sends a framed value, COM_Clear
 * clears, and COM_Close clears and then closes. Each routine first records its call and bytes in a
 * bounded list that takeCustomerDisplayCalls drains. It then runs its work inside guarded, so
 * exceptions become false. Failures go through reportProblem, which logs each distinct text once
 * and passes only the first of a run to the notice callback until rearmed.
 */
#include "customerdisplay.h"

#include "devices/serialdisplay.h"
#include "shell/workstation.h"

#include <QDebug>
#include <QSet>
#include <exception>
#include <utility>

namespace vs::client {

namespace {

const QString kSection = QStringLiteral("F_Set_KX");
const QString kPortKey = QStringLiteral("COM_KX");
const char kClear = '\x0C';

QString deviceKey(int port) {
    return QStringLiteral("COM%1_Device").arg(port);
}

// A function-local static, so the port that COM_Open opens stays open for later COM_Data,
// COM_Clear and COM_Close calls.
devices::SerialDisplay& display() {
    static devices::SerialDisplay d;
    return d;
}

// ---- telling the operator --------------------------------------------------------------------

struct Notice {
    CustomerDisplayNotice show;
    bool said = false;
    QSet<QString> logged;
};

Notice& notice() {
    static Notice n;
    return n;
}

// The first problem of a run is said; every distinct text is logged once, so a display that
// fails at every keystroke of a sale does not fill the log.
void reportProblem(const QString& text) {
    Notice& n = notice();
    if (!n.logged.contains(text)) {
        n.logged.insert(text);
        qWarning().noquote() << text;
    }
    // said is set before the callback runs, so a problem raised while the callback shows the text
    // only reaches the log.
    if (n.said) return;
    n.said = true;
    if (n.show) n.show(text);
}

QString notOpenedText(const QString& device, const QString& why) {
    return QStringLiteral("客显端口 %1 无法打开：%2。本次运行不再提示。").arg(device, why);
}

QString failedText(const QString& device, const QString& why) {
    return QStringLiteral("客显端口 %1 出错：%2。本次运行不再提示。").arg(device, why);
}

// ---- the calls kept for tests ----------------------------------------------------------------

QList<CustomerDisplayCall>& calls() {
    static QList<CustomerDisplayCall> list;
    return list;
}

void record(const QString& routine, const QByteArray& bytes, int port = 0, int baud = 0) {
    QList<CustomerDisplayCall>& list = calls();
    // Once 64 calls are kept, the oldest is dropped before the append, so the list never grows
    // past kKeptDisplayCalls.
    if (list.size() == kKeptDisplayCalls) list.removeFirst();
    list.append({routine, bytes, port, baud});
}

// ---- the port --------------------------------------------------------------------------------

// Sends to the open display; no display open is no problem (none is set up, or opening it
// failed and was said then).
bool send(const QByteArray& bytes) {
    devices::SerialDisplay& d = display();
    // No open display returns false without reporting anything.
    if (!d.isOpen()) return false;
    if (d.write(bytes)) return true;
    reportProblem(failedText(d.device(), d.errorString()));
    return false;
}

bool openDevice(const QString& device, int baud) {
    devices::SerialDisplay& d = display();
    if (!d.open(device, baud)) {
        reportProblem(notOpenedText(device, d.errorString()));
        return false;
    }
    // Opening counts as success only if the first clear byte is also written; a failed write here
    // is reported with failedText, not notOpenedText.
    return send(QByteArray(1, kClear));
}

QByteArray dataBytes(int kind, Currency value) {
    // The frame is a fixed prefix, the kind as decimal digits, a second fixed sequence, the value
    // text, and a final 0x0D. For example, kind 2 and 12.5 send the prefix, "2", the sequence,
    // "12.5" and 0x0D.
    QByteArray bytes("\x1B\x73");
    bytes += QByteArray::number(kind);
    bytes += "\x1B\x51\x41";
    bytes += displayValueText(value).toLatin1();
    bytes += '\x0D';
    return bytes;
}

// The routines never throw: a sale goes on whatever the display does.
template <typename Body> bool guarded(Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        reportProblem(QStringLiteral("客显出错：%1").arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
}

} // namespace

int customerDisplayPort() {
    return sysSetupIni2().readInteger(kSection, kPortKey, 0);
}

void setCustomerDisplayPort(int port) {
    sysSetupIni2().writeInteger(kSection, kPortKey, port);
}

QString defaultCustomerDisplayDevice(int port) {
    // Port n maps to /dev/ttyS(n-1), so port 1 gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

QString customerDisplayDevice(int port) {
    // Falls back to the default device when COMn_Device is absent from the section.
    return sysSetupIni2().readString(kSection, deviceKey(port), defaultCustomerDisplayDevice(port));
}

void setCustomerDisplayDevice(int port, const QString& device) {
    sysSetupIni2().writeString(kSection, deviceKey(port), device);
}

QString displayValueText(Currency value) {
    return value.toPlainString();
}

bool COM_Open(int port, int baud) {
    // Recorded before guarded, so the call is kept even when it fails. A port of 0 or below
    // returns false without touching the device or reporting anything.
    record(QStringLiteral("COM_Open"), QByteArray(1, kClear), port, baud);
    return guarded([&] { return port > 0 && openDevice(customerDisplayDevice(port), baud); });
}

bool openCustomerDisplayDevice(const QString& device, int baud) {
    // Recorded with port 0 because the device is named directly, not found through a port.
    record(QStringLiteral("COM_Open"), QByteArray(1, kClear), 0, baud);
    return guarded([&] { return openDevice(device, baud); });
}

bool COM_Data(int kind, Currency value) {
    const QByteArray bytes = dataBytes(kind, value);
    record(QStringLiteral("COM_Data"), bytes);
    return guarded([&] { return send(bytes); });
}

bool COM_Clear() {
    record(QStringLiteral("COM_Clear"), QByteArray(1, kClear));
    return guarded([&] { return send(QByteArray(1, kClear)); });
}

bool COM_Close() {
    record(QStringLiteral("COM_Close"), QByteArray(1, kClear));
    return guarded([&] {
        // The clear is sent while the port is still open, and the close is tried even when the
        // clear failed. The result is true only when both succeed.
        const bool sent = send(QByteArray(1, kClear));
        devices::SerialDisplay& d = display();
        if (d.close()) return sent;
        reportProblem(failedText(d.device(), d.errorString()));
        return false;
    });
}

bool customerDisplayOpen() {
    return display().isOpen();
}

QString customerDisplayError() {
    return display().errorString();
}

void setCustomerDisplayNotice(CustomerDisplayNotice show) {
    notice().show = std::move(show);
}

void rearmCustomerDisplayNotice() {
    // Resets both flags, so the next problem is shown again and every text is logged anew.
    notice().said = false;
    notice().logged.clear();
}

QList<CustomerDisplayCall> takeCustomerDisplayCalls() {
    // Returns the kept calls and leaves the list empty.
    return std::exchange(calls(), {});
}

} // namespace vs::client
