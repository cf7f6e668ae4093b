/*
 * Builds the member information list query: a fixed select of members with M_State=0, narrowed by
 * the typed text and the card pickers, most recently added first.
 */
#include "common/reports/memberreport.h"

#include "common/sqlquote.h"

namespace vs {

namespace {

QString equalsWhenChosen(QStringView column, const QString& value) {
    if (value.isEmpty()) return {};
    return QStringLiteral(" and ") + column.toString() + QLatin1Char('=') + sqlQuote(value);
}

} // namespace

QString memberReportBaseSql() {
    return QStringLiteral(
        "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,"
        "M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,"
        "M_Credentials,M_Address,M_Bz,Chain_IC,ygmc from Member where M_State=0");
}

QString memberReportSql(const MemberReportFilter& filter) {
    QString sql = memberReportBaseSql();
    // The text is trimmed, so blank input adds no condition.
    const QString typed = filter.memberText.trimmed();
    if (!typed.isEmpty())
        sql += QStringLiteral(" and ") + sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand"}, typed);
    sql += equalsWhenChosen(u"C_R_Name", filter.level);
    sql += equalsWhenChosen(u"C_B_Name", filter.storedType);
    sql += equalsWhenChosen(u"C_D_Name", filter.countType);
    sql += equalsWhenChosen(u"C_Name", filter.branch);
    // The order is appended last, after every filter, which is why memberReportBaseSql carries
    // none and can still be narrowed.
    return sql + QStringLiteral(" order by Add_Data desc");
}

} // namespace vs
