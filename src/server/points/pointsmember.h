#pragma once
// The member columns that points and count-card operations read, and the checks they share.

#include "server/storage/connection.h"

#include <QString>

namespace vs::server::points {

struct PointsMember {
    QString id, name, countType;
    int points = 0; // M_Integral
    int uses = 0;   // M_Degree
    bool enabled = true;
};

enum class MemberUse { AnyState, MustBeEnabled };

// Reads the member for an operation on his points or uses. Throws members::Refused for the
// walk-in customer (CardRefusal::DefaultMember), an unknown card (CardRefusal::UnknownCard) and,
// when asked, a disabled card (PointsRefusal::MemberDisabled).
PointsMember loadPointsMember(db::Connection& db, const QString& card, MemberUse use);

// Moves the member's points by change (negative takes points) only when they do not fall below
// zero; false, with nothing changed, otherwise. Safe when two counters change the same member.
bool movePoints(db::Connection& db, const QString& card, std::int64_t change);

} // namespace vs::server::points
