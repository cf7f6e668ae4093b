// The consumption report read on the server with the counter's own queries (common/reports/
// consumereport.h), each answering its rows as a data packet in the variant:
//
// GetHyxftj_xfhz: the bills of a period with the advanced query's conditions; AOther is the
//   "其它条件" picker's index (0 所有, 1 消费单, 2 退货单, 3 未挂单, 4 挂单); Akey the member text.
// GetHyxftj_Xfmx: the goods lines net of returns; ACardNo the member text, AProductNo the goods text.
// GetHyxftj_Xfph: the members ranked by what they spent, highest first; Akey the member text.
// GetXfjl: the bills not deleted, narrowed by a condition the caller writes.
//
// Each needs 会员消费统计 (Report 3, or Member 12 as on the members page). The goods lines leave
// out cost and profit unless the operator may see them (Report 8). An empty picker text or "所有"
// sets no condition. The progress callback, its message and AShow are not used.

#include "common/reports/consumereport.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"
#include "server/operators/storedrights.h"

#include <vector>

namespace vs::server {

namespace {

using members::Refused;

// The report opens with either right; the refusal names the report page's one.
void requireConsumeReportRight(CallContext& ctx) {
    if (!callerHolds(ctx, RightArea::Member, kMemberConsumeReportRight))
        requireRight(ctx, RightArea::Report, kConsumeReportRight);
}

BillKind billKindOf(std::int32_t other) {
    if (other < 0 || other >= kBillKinds)
        throw Refused(Refusal::InvalidValue, QStringLiteral("其它条件不正确：%1").arg(other));
    return BillKind(other);
}

template <typename Work>
std::int32_t answerConsumeRows(CallContext& ctx, RemoteVariant& answer, Work&& work) {
    return answerRows(answer, [&] {
        requireConsumeReportRight(ctx);
        return work();
    });
}

std::int32_t getHyxftjXfhz(CallContext& ctx, args::GetHyxftj_xfhz& a) {
    return answerConsumeRows(ctx, a.v1, [&] {
        const ConsumeBillsFilter filter{dayOf(a.AbDatetime),   dayOf(a.AeDatetime),   a.Akey,
                                        a.AC_R_Name.trimmed(), a.AC_B_Name.trimmed(), a.AC_D_Name.trimmed(),
                                        a.ACzy.trimmed(),      billKindOf(a.AOther)};
        return runClientQuery(ctx.db, consumeBillsSql(filter));
    });
}

std::int32_t getHyxftjXfmx(CallContext& ctx, args::GetHyxftj_Xfmx& a) {
    return answerConsumeRows(ctx, a.v1, [&] {
        const ConsumeLinesFilter filter{dayOf(a.AbDatetime), dayOf(a.AeDatetime), a.ACardNo, a.AProductNo};
        DataSet lines = runClientQuery(ctx.db, consumeLinesSql(filter));
        return callerMaySeeCost(ctx) ? lines : withoutFields(lines, kConsumeCostFields);
    });
}

std::int32_t getHyxftjXfph(CallContext& ctx, args::GetHyxftj_Xfph& a) {
    return answerConsumeRows(ctx, a.v1, [&] {
        const ConsumeRankingFilter filter{dayOf(a.AbDatetime), dayOf(a.AeDatetime), a.Akey};
        return runClientQuery(ctx.db, consumeRankingSql(filter) + QLatin1String(kRankingOrder));
    });
}

// AWhere is text from outside placed into the server's own select. The client's SQL pipeline
// would already refuse a second statement or a write, but a condition could still reach past
// the bills (a union, a sub-select of the operators' passwords) or comment out the server's
// del_zt and ordering; so only a text that is one boolean condition is taken.
std::int32_t getXfjl(CallContext& ctx, args::GetXfjl& a) {
    return answerConsumeRows(ctx, a.v1, [&] {
        requireConditionOnly(a.AWhere);
        return runClientQuery(ctx.db, consumeBillsWhereSql(a.AWhere));
    });
}

} // namespace

void registerConsumeReportMethods(MethodTable& t) {
    t.add(getHyxftjXfhz);
    t.add(getHyxftjXfmx);
    t.add(getHyxftjXfph);
    t.add(getXfjl);
}

} // namespace vs::server
