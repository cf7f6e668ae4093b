#include "cardsettings.h"

#include "scrambler.h"
#include "workstation.h"

#include <stdexcept>

namespace vs::client {

QString scrambledIcPassword(const QString& plain) {
    return plain.isEmpty() ? QString() : EncrypStr(plain, settingsKey());
}

QString plainIcPassword(const QString& scrambled) {
    return scrambled.isEmpty() ? QString() : UncrypStr(scrambled, settingsKey());
}

std::optional<devices::CardReaderSettings> cardReaderSettings() {
    const IniFile ini = sysSetupIni2();
    if (!ini.readBool(keys::icSection, keys::icEnabled, false)) return std::nullopt;
    devices::CardReaderSettings reader;
    switch (ini.readInteger(keys::icSection, keys::icKind, 0)) {
    case 0:
        reader.kind = devices::CardKind::Sle4442;
        break;
    case 1:
        reader.kind = devices::CardKind::M1;
        break;
    default:
        return std::nullopt;
    }
    reader.port = ini.readInteger(keys::icSection, keys::icPort, 0);
    try {
        reader.code = plainIcPassword(ini.readString(keys::icSection, keys::icPassword));
    } catch (const std::invalid_argument&) {
        // A damaged setting cannot be the card's code: the reader refuses a code that is not
        // hexadecimal without presenting it, so the card loses no try.
        reader.code = QStringLiteral("?");
    }
    return reader;
}

} // namespace vs::client
