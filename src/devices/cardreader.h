#pragma once
// Member-card readers at the counter: SLE 4442 memory cards and M1 cards. Reading only;
// the client never writes a card.

#include <QString>

namespace vs::devices {

enum class CardKind { Sle4442, M1 };

struct CardReadResult {
    bool ok = false;
    QString number; // the member card number, when ok
    QString error;  // what to tell the operator when not ok; empty when there is nothing to say
};

// Reads the member card in the reader of the given kind.
CardReadResult readMemberCard(CardKind kind);

} // namespace vs::devices
