#include "devices/cardreader.h"

namespace vs::devices {

namespace {
// No reader driver is built in yet: every read fails with this notice, so the operator
// sees why F12 brings no card number.
CardReadResult readerNotConnected() {
    return {false, {}, QStringLiteral("读卡器尚未接入")};
}
} // namespace

CardReadResult readMemberCard(CardKind kind) {
    switch (kind) {
    case CardKind::Sle4442:
    case CardKind::M1:
        return readerNotConnected();
    }
    return readerNotConnected();
}

} // namespace vs::devices
