#pragma once
// What the report methods share: the rights they check, the fields a caller may not see, the day
// of a period's texts, and their one way of answering rows.

#include "common/dataset.h"
#include "common/wirekind.h"
#include "server/core/callcontext.h"
#include "server/core/callerrights.h"
#include "server/core/methodsupport.h"
#include "server/rules/refusal.h"

#include <QString>
#include <cstdint>
#include <span>

namespace vs::server {

// Whether the signed-in operator holds the right (no exception when not).
bool callerHolds(CallContext& ctx, RightArea area, int position);
// Report 8, 统计时显示成本和利润: cost and profit may be shown.
bool callerMaySeeCost(CallContext& ctx);
// The answer without the named fields (when present; names compared without case), rows and
// order kept.
DataSet withoutFields(const DataSet& answer, std::span<const char* const> dropped);
// The day of a period's text as the reports' day filters compare it: its first ten characters
// ("2026-12-14 00:00:00" or "2026-12-14").
QString dayOf(const QString& moment);

// A condition the caller writes for a list the server builds (outside text placed in SQL) must be
// one condition and nothing more; anything else is refused (NotACondition).
void requireConditionOnly(const QString& condition);

// Runs the read and answers its rows in the variant: 0, or the refusal's code with the variant
// left as it was.
template <typename Read> std::int32_t answerRows(RemoteVariant& into, Read&& read) {
    try {
        into = RemoteVariant(read());
        return kMethodOk;
    } catch (const members::Refused& e) {
        return std::int32_t(e.code());
    }
}

} // namespace vs::server
