#pragma once
// The receipt settings of this counter in Sys_Setup.ini: [printer] and [F_xp] qx. One place reads
// and writes every key, for the receipt routines and the settings screen.

#include "common/inifile.h"
#include "devices/receiptrecords.h"

namespace vs::client {

devices::ReceiptSettings loadReceiptSettings(const IniFile& ini);
// Writes every key of [printer]; [F_xp] qx is left as it is (no screen changes it).
void saveReceiptSettings(IniFile& ini, const devices::ReceiptSettings& settings);

} // namespace vs::client
