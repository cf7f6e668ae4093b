#pragma once
// The workstation's card reader: Sys_Setup.ini [IC], copied from the shop's settings at every
// start and written by the front-desk settings screen. The card's code is kept there scrambled
// with the settings key; it is unscrambled only to be handed to the reader.

#include "devices/cardreader.h"

#include <QString>
#include <optional>

namespace vs::client {

namespace keys {
inline const QString icSection = QStringLiteral("IC");
inline const QString icEnabled = QStringLiteral("ICzt");   // reading on
inline const QString icKind = QStringLiteral("IClx");      // 0 4442卡, 1 M1卡
inline const QString icPort = QStringLiteral("ICdk");      // 0 COM1, 1 COM2, 2 COM3, 3 USB
inline const QString icPassword = QStringLiteral("ICPWD"); // scrambled
} // namespace keys

// The card's code scrambled with the settings key (empty stays empty), and back. Unscrambling
// throws std::invalid_argument for a text the scrambler did not write.
QString scrambledIcPassword(const QString& plain);
QString plainIcPassword(const QString& scrambled);

// The reader to read with: nothing when reading is off or the card kind is unknown.
std::optional<devices::CardReaderSettings> cardReaderSettings();

} // namespace vs::client
