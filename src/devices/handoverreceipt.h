#pragma once
// The shift handover receipt ("交班小票") for the receipt printer: plain text lines in GBK, each
// ended by a line feed only, no printer commands. The figures are the ones the handover window
// shows, with the window's captions and texts.

#include "common/reports/shiftfigures.h"

#include <QByteArray>
#include <QString>

namespace vs::devices {

struct HandoverReceipt {
    QString from; // start of the shift as printed: date, a space, time
    QString to;   // end of the period
    reports::ShiftFigures figures;
};

// Every copy of the receipt, each followed by blankLines empty lines. Voucher, WeChat, Alipay,
// other sales and returns and the purchase group are not on it.
QByteArray handoverReceipt(const HandoverReceipt& receipt, int copies, int blankLines);

} // namespace vs::devices
