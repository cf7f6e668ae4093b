/*
 * Turns caller-ID readings into a member lookup, a Tel_Record row and the main window's reactions.
 * pollCallerId asks each line once and lookUp fills the member fields from the first matching row.
 * The insert logs every call, strangers' calls included, and only after that are the optional
 * callbacks run.
 */
#include "calleridlogic.h"

#include "common/sqlquote.h"
#include "gateway.h"

#include <algorithm>

namespace vs::client {

namespace {

int digitCount(const QString& number) {
    return int(std::count_if(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }));
}

// Who is calling: the first member the server returns (both empty for a stranger). False when
// the lookup failed.
bool lookUp(IncomingCall& call) {
    // A number with fewer than kCallerLookupDigits digits yields no query and counts as a
    // stranger, not as a failure; digitCount ignores separators, so "1-2-3" is still looked up.
    const QString sql = callerLookupSql(call.number);
    if (sql.isEmpty()) return true;
    DataSet rows;
    if (!Select_SQL(sql, rows)) return false;
    if (rows.isEmpty()) return true;
    rows.first();
    call.memberId = rows.field(u"M_ID").asString();
    call.memberName = rows.field(u"M_Name").asString();
    return true;
}

} // namespace

QString callerLookupSql(const QString& number) {
    if (digitCount(number) < kCallerLookupDigits) return {};
    return QStringLiteral("select M_ID,M_Name from Member where ") + sqlContains(u"M_Tel", number);
}

QString telRecordSql(const QDateTime& when, const IncomingCall& call) {
    return QStringLiteral("insert into Tel_Record(Date_Time,M_id,M_Name,Tel_HM) values(") +
           sqlQuote(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) + QStringLiteral(", ") +
           sqlQuote(call.memberId) + QStringLiteral(", ") + sqlQuote(call.memberName) + QStringLiteral(", ") +
           sqlQuote(call.number) + u')';
}

QString callerPopupText(const IncomingCall& call) {
    if (!call.memberId.isEmpty())
        return QStringLiteral("会员：") + call.memberName + u'\n' + QStringLiteral("电话：") + call.number;
    return QStringLiteral("陌生人来电：") +
           (call.number.isEmpty() ? QStringLiteral("未知号码") : call.number);
}

bool pollCallerId(devices::CallerIdSource& source, const CallerIdActions& actions) {
    const int lines = source.SW_GetCount();
    for (int line = 0; line < lines; ++line) {
        IncomingCall call;
        // One dead modem must not silence the others: its error only skips its own line.
        if (source.SW_ReceiveCID(line, call.number) != 1) continue;
        // A database failure ends the tick at once: the lines after this one are not asked until
        // polling resumes.
        if (!lookUp(call)) return false;
        if (!Exec_SQL(telRecordSql(QDateTime::currentDateTime(), call))) return false;
        // Each callback may be empty and is tested before use; the member opens only when
        // checkoutInFront exists and returns true.
        if (!call.memberId.isEmpty() && actions.checkoutInFront && actions.checkoutInFront() &&
            actions.openMember)
            actions.openMember(call.memberId);
        if (actions.popup) actions.popup(callerPopupText(call));
    }
    return true;
}

} // namespace vs::client
