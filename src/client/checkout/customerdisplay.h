#pragma once
// The customer display (客显): the four routines the sale dialog calls to open the display, show
// the total, clear it and close it, over the serial port of the display's setting. A display that
// is missing or fails never stops a sale: the routines return false and the operator is told once
// per run of the program.

#include "common/currency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace vs::client {

// The display's port from Sys_Setup.ini [F_Set_KX] COM_KX (0: no display, else 1..10), and its
// fixed speed.
int customerDisplayPort();
void setCustomerDisplayPort(int port);
inline constexpr int kCustomerDisplayPorts = 10;
inline constexpr int kCustomerDisplayBaud = 2400;
// The indicator the sale dialog lights: the total.
inline constexpr int kDisplayTotal = 2;

// The device a port stands for on this machine (Sys_Setup.ini [F_Set_KX] COMn_Device), by default
// the n-th built-in serial port, so a USB adapter (/dev/ttyUSB0) can take its place.
QString customerDisplayDevice(int port);
QString defaultCustomerDisplayDevice(int port);
void setCustomerDisplayDevice(int port, const QString& device);

// Each returns true when nothing failed (callers ignore the result) and never throws.
bool COM_Open(int port, int baud);
bool COM_Data(int kind, Currency value);
bool COM_Clear();
bool COM_Close();
// COM_Open on a device named directly (the settings dialog tries a device before it is saved).
bool openCustomerDisplayDevice(const QString& device, int baud);

// Whether a display is open now, and why the last call that failed did (the settings dialog
// shows both to whoever sets the display up).
bool customerDisplayOpen();
QString customerDisplayError();

// How the first display problem of a run reaches the operator. The widget layer sets it; until
// then the problem only goes to the log. Later problems only go to the log, each text once.
using CustomerDisplayNotice = std::function<void(const QString& text)>;
void setCustomerDisplayNotice(CustomerDisplayNotice notice);
// Lets the next problem be said again, as at the start of a run (tests).
void rearmCustomerDisplayNotice();

// One routine call and the bytes it sends.
struct CustomerDisplayCall {
    QString routine; // "COM_Open", "COM_Data", "COM_Clear", "COM_Close"
    QByteArray bytes;
    int port = 0, baud = 0; // COM_Open only
    friend bool operator==(const CustomerDisplayCall&, const CustomerDisplayCall&) = default;
};
// The latest calls since the last take (at most kKeptDisplayCalls), oldest first.
QList<CustomerDisplayCall> takeCustomerDisplayCalls();
inline constexpr int kKeptDisplayCalls = 64;

// The value as the display shows it: plain decimal text without trailing zeros ("12.5", "100").
QString displayValueText(Currency value);

} // namespace vs::client
