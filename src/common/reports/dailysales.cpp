/*
 * Builds the daily-sales query and turns its answer into one entry per calendar day of a period.
 * The query sums non-deleted, non-count-card bills by the day part of Date_Time. dailySales fills
 * a map from those rows, then walks the period day by day, so days without bills still appear with
 * zero.
 */
#include "common/reports/dailysales.h"

#include "common/sqlquote.h"

#include <map>

namespace vs::reports {

QString dailySalesSql(const DailySalesOptions& o) {
    QString sql = QStringLiteral("select left(Date_Time,10) as rq,sum(Consume_Money) as je from M_Consume "
                                 "where Date_Time>=") +
                  sqlQuote(o.from) + QStringLiteral(" and Date_Time<=") + sqlQuote(o.to) +
                  QStringLiteral(" and Consume_Degree=0 and del_zt=0");
    if (!o.operatorName.isEmpty()) sql += QStringLiteral(" and U_Name=") + sqlQuote(o.operatorName);
    return sql + QStringLiteral(" group by left(Date_Time,10) order by left(Date_Time,10)");
}

std::vector<DaySales> dailySales(DataSet& answer, const QDate& first, const QDate& last) {
    std::map<QDate, Currency> byDay;
    for (answer.first(); !answer.eof(); answer.next()) {
        const QString text = answer.field(0).asString();
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // A day text that does not parse aborts the whole result instead of being skipped.
        if (!day.isValid()) throw DataSetError("销售日期不是日期：" + text.toStdString());
        byDay[day] = answer.field(1).asCurrency();
    }
    std::vector<DaySales> days;
    // If first is invalid or later than last, the loop never runs and the result is empty. When
    // first equals last, the result has exactly one entry.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        const auto found = byDay.find(day);
        days.push_back({day, found == byDay.end() ? Currency() : found->second});
    }
    return days;
}

} // namespace vs::reports
