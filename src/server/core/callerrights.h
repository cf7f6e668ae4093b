#pragma once
// The server checks again what the client's screens already check: the operator signed in on the
// calling client must hold the right of what he asks for. admin holds every right, and so does
// an operator without a rights row (as the client reads it).

#include "common/operatorrights.h"
#include "server/core/callcontext.h"
#include "server/operators/storedrights.h"

namespace vs::server {

// Refused (members::Refused) unless the operator signed in on the calling client holds the right:
// its code is the Refusal of that right, its reason names the right and the operator.
void requireRight(CallContext& ctx, RightArea area, int position);
// Refused unless the operator signed in on the calling client is admin.
void requireAdmin(CallContext& ctx);
// Refused unless the operator signed in on the calling client may run every statement of a
// client's SQL text as the screens would let him: emptying the operation log needs 删除日志.
void requireClientSqlRights(CallContext& ctx, const QString& sql);
// The operator signed in on the calling client; refused when there is none.
QString signedInOperator(const CallContext& ctx);

} // namespace vs::server
