/*
 * Shared checks for the report methods: whether the signed-in operator holds a right according to
 * the operator's stored rights, an answer copied without named columns, a refusal for caller text
 * beyond one condition, and a period text's day.
 */
#include "server/methods/reportsupport.h"

#include "common/refusals.h"
#include "server/operators/storedrights.h"
#include "server/sql/conditiontext.h"

#include <algorithm>
#include <vector>

namespace vs::server {

namespace {
inline constexpr int kCostRight = 8; // Report: 统计时显示成本和利润
}

bool callerHolds(CallContext& ctx, RightArea area, int position) {
    const auto rights = storedRights(ctx.db, signedInOperator(ctx));
    // When no stored rights are found, the operator holds nothing, so the answer is false, not a
    // refusal.
    return rights && rightsGrant(*rights, area, position);
}

bool callerMaySeeCost(CallContext& ctx) {
    return callerHolds(ctx, RightArea::Report, kCostRight);
}

DataSet withoutFields(const DataSet& answer, std::span<const char* const> dropped) {
    QList<FieldDef> fields;
    std::vector<DataColumn> columns;
    for (int i = 0; i < answer.fieldCount(); ++i) {
        const QString& name = answer.fields().at(i).name;
        const bool drop = std::any_of(dropped.begin(), dropped.end(), [&](const char* field) {
            return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
        });
        // A dropped field skips its column too, so the kept fields and columns stay aligned.
        if (drop) continue;
        fields.push_back(answer.fields().at(i));
        columns.push_back(answer.column(i));
    }
    return DataSet::fromColumns(std::move(fields), std::move(columns));
}

void requireConditionOnly(const QString& condition) {
    if (!sql::isConditionOnly(condition.toStdString()))
        throw members::Refused(Refusal::NotACondition, refusalText(int(Refusal::NotACondition)));
}

QString dayOf(const QString& moment) {
    // Trimming first means " 2026-12-14 08:00" gives "2026-12-14".
    return moment.trimmed().left(10);
}

} // namespace vs::server
