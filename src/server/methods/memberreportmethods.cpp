// The member reports read on the server, with the texts the counter's report screens run:
// GetJfbd (the points changes of a period, 兑换商品统计 right), GetHygztj (member tracking, 会员跟踪
// 统计 right), GetHyJftj (the member payments of a period, 会员交费统计 right) and GetCzjl (the
// payments for which a caller's condition holds, same right). Each answers its rows as a data
// packet in its variant. The progress callback, its message and AShow are not used.

#include "common/datetext.h"
#include "common/refusals.h"
#include "common/reports/membertracking.h"
#include "common/reports/paymentrecords.h"
#include "common/reports/pointschanges.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"

namespace vs::server {

namespace {

using namespace vs::reports;

inline constexpr int kPaymentsRight = 2;      // Report: 会员交费统计
inline constexpr int kTrackingRight = 4;      // Report: 会员跟踪统计
inline constexpr int kPointsChangesRight = 5; // Report: 兑换商品统计

[[noreturn]] void refuse(Refusal code) {
    throw members::Refused(code, refusalText(int(code)));
}

// The day of a date or date-time text; a text that is neither is refused.
QDate dayIn(const QString& text) {
    const QDateTime moment = parseDateTimeText(text.trimmed());
    if (!moment.isValid()) refuse(Refusal::InvalidValue);
    return moment.date();
}

// A number of a list of choices first..last; anything else is refused.
int choiceOf(std::int32_t value, int first, int last) {
    if (value < first || value > last) refuse(Refusal::InvalidValue);
    return int(value);
}

// Reads the report's rows into the variant once the operator's right is checked.
template <typename Read>
std::int32_t answerReportRows(CallContext& ctx, RemoteVariant& into, int right, Read&& read) {
    return answerRows(into, [&] {
        requireRight(ctx, RightArea::Report, right);
        return read();
    });
}

std::int32_t getJfbd(CallContext& ctx, args::GetJfbd& a) {
    return answerReportRows(ctx, a.v1, kPointsChangesRight, [&] {
        const auto type = PointsChangeType(choiceOf(a.AChangeType, 0, kPointsChangeTypes));
        const DataSet rows =
            runClientQuery(ctx.db, pointsChangesSql({dayIn(a.AbDatetime), dayIn(a.AeDatetime), a.Akey}));
        return pointsChangesOfType(rows, type);
    });
}

std::int32_t getHygztj(CallContext& ctx, args::GetHygztj& a) {
    return answerReportRows(ctx, a.v1, kTrackingRight, [&] {
        const auto mode = TrackingMode(choiceOf(a.AGzlx, 0, kTrackingModes - 1));
        return runClientQuery(
            ctx.db, memberTrackingSql({mode, a.AValue, Currency::fromYuan(a.AValue), QDate::currentDate()}));
    });
}

std::int32_t getHyJftj(CallContext& ctx, args::GetHyJftj& a) {
    return answerReportRows(ctx, a.v1, kPaymentsRight, [&] {
        const PaymentRecordFilter filter{a.Akey, dayIn(a.AbDatetime), dayIn(a.AeDatetime),
                                         choiceOf(a.AChangeType, 0, 2), QString()};
        return runClientQuery(ctx.db, paymentRecordsSql(filter));
    });
}

// AWhere is outside text that lands in the statement after the server's own where. Quoting cannot
// make a condition safe, so it must be one condition and nothing else: a ';' would start another
// statement, a union or sub-select would read other tables (passwords among them), a comment would
// cut off the rest of the server's text. Anything more than a condition is refused.
std::int32_t getCzjl(CallContext& ctx, args::GetCzjl& a) {
    return answerReportRows(ctx, a.v1, kPaymentsRight, [&] {
        requireConditionOnly(a.AWhere);
        return runClientQuery(ctx.db, paymentRecordsWhereSql(a.AWhere));
    });
}

} // namespace

void registerMemberReportMethods(MethodTable& t) {
    t.add(getJfbd);
    t.add(getHygztj);
    t.add(getHyJftj);
    t.add(getCzjl);
}

} // namespace vs::server
