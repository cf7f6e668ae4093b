#pragma once
// The customer display (客显): the four routines the sale dialog calls to open the display,
// show the total, clear it and close it. The serial port is not driven yet: each routine only
// records the bytes it would send, so the counter-devices work has them ready and tests can read
// what was asked.

#include "common/currency.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vs::client {

// The display's port from Sys_Setup.ini [F_Set_KX] COM_KX (0: no display), and its fixed speed.
int customerDisplayPort();
inline constexpr int kCustomerDisplayBaud = 2400;
// The indicator the sale dialog lights: the total.
inline constexpr int kDisplayTotal = 2;

// Each returns true when nothing failed (callers ignore the result).
bool COM_Open(int port, int baud);
bool COM_Data(int kind, Currency value);
bool COM_Clear();
bool COM_Close();

// One routine call and the bytes it sends.
struct CustomerDisplayCall {
    QString routine; // "COM_Open", "COM_Data", "COM_Clear", "COM_Close"
    QByteArray bytes;
    int port = 0, baud = 0; // COM_Open only
    friend bool operator==(const CustomerDisplayCall&, const CustomerDisplayCall&) = default;
};
// The calls since the last take, oldest first.
QList<CustomerDisplayCall> takeCustomerDisplayCalls();

// The value as the display shows it: plain decimal text without trailing zeros ("12.5", "100").
QString displayValueText(Currency value);

} // namespace vs::client
