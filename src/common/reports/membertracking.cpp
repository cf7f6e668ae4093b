/*
 * Builds the member tracking query and its printed heading from one TrackingQuery. condition turns
 * the mode into the whole where clause, computing day boundaries from today as date text.
 * trackingSentence phrases the same mode and number for the list's title, so the two switches must
 * cover the same modes.
 */
#include "common/reports/membertracking.h"

#include "common/datetext.h"
#include "common/sqlquote.h"

#include <stdexcept>

namespace vs::reports {

namespace {

QString condition(const TrackingQuery& q) {
    const QString n = QString::number(q.count);
    switch (q.mode) {
    // With count 7, a member whose last consumption day is exactly seven days before today is
    // included, since the test is <=.
    case TrackingMode::NotConsumedFor:
        // A member who never consumed has no last date: he is always among them. The parentheses
        // keep the "or" from reaching into anything a caller appends.
        return QStringLiteral("(left(EndConsume,10)<=") + sqlQuote(dateText(q.today.addDays(-q.count))) +
               QStringLiteral(" or EndConsume='')");
    case TrackingMode::ExpiresWithin:
        // This covers today up to, but not including, today plus count: count 7 spans seven days,
        // and count 0 matches no one.
        return QStringLiteral("left(End_Data,10)<") + sqlQuote(dateText(q.today.addDays(q.count))) +
               QStringLiteral(" and left(End_Data,10)>=") + sqlQuote(dateText(q.today)) +
               QStringLiteral(" and End_Data<>''");
    case TrackingMode::BalanceAtMost:
        // The amount goes in as plain number text without quotes. C_B_Name<>'' limits the list to
        // members who have a stored-value card type.
        return QStringLiteral("M_Money<=") + q.amount.toPlainString() + QStringLiteral(" and C_B_Name<>''");
    case TrackingMode::UsesAtMost:
        return QStringLiteral("M_Degree<=") + n + QStringLiteral(" and C_D_Name<>''");
    }
    throw std::invalid_argument("unknown member tracking mode");
}

} // namespace

QString memberTrackingSql(const TrackingQuery& query) {
    return QStringLiteral(
               "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,"
               "M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,"
               "M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where ") +
           condition(query);
}

QString trackingSentence(const TrackingQuery& query) {
    const QString n = QString::number(query.count);
    switch (query.mode) {
    case TrackingMode::NotConsumedFor:
        return QStringLiteral("超过") + n + QStringLiteral("天没来消费的会员");
    case TrackingMode::ExpiresWithin:
        return QStringLiteral("还有") + n + QStringLiteral("天到期的会员");
    case TrackingMode::BalanceAtMost:
        return QStringLiteral("卡内余额少于") + query.amount.toPlainString() + QStringLiteral("元的会员");
    case TrackingMode::UsesAtMost:
        return QStringLiteral("剩余次数少于") + n + QStringLiteral("次的会员");
    }
    throw std::invalid_argument("unknown member tracking mode");
}

} // namespace vs::reports
