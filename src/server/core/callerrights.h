#pragma once
// The server checks again what the client's screens already check: the operator signed in on the
// calling client must hold the right of what he asks for. admin holds every right, and so does
// an operator without a rights row (as the client reads it).

#include "common/operatorrights.h"
#include "server/core/callcontext.h"

#include <array>

namespace vs::server {

// The five rights texts of an operator, in the order of kRightAreas; empty texts grant all.
using RightsTexts = std::array<QString, 5>;

// The stored rights of the operator with this name: all granted for admin and for an operator
// without a rights row.
RightsTexts storedRights(db::Connection& db, const QString& operatorName);
bool rightsGrant(const RightsTexts& rights, RightArea area, int position);

// Refused (members::Refused) unless the operator signed in on the calling client holds the right:
// its code is the Refusal of that right, its reason names the right and the operator.
void requireRight(CallContext& ctx, RightArea area, int position);
// Refused unless the operator signed in on the calling client is admin.
void requireAdmin(CallContext& ctx);
// The operator signed in on the calling client; refused when there is none.
QString signedInOperator(const CallContext& ctx);

} // namespace vs::server
