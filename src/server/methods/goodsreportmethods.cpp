// The goods reports read on the server with the counter's own queries, each answering its rows
// as a data packet in V:
//
// GetSpxstj_xshz / GetSpxstj_xsmx: the goods sales of a period over every branch, summary (one row
//   per goods and branch, net of sales returns) and detail (sale lines, then the returned lines
//   negated); ACategory is the goods sort, Akey the goods text. Right Report 6.
// GetKctj: the stock list; ACategory the sort, Akey the goods text, AXsjy also lists disabled
//   goods. Right Report 9.
// GetSpbd: the stock movements between two dates; AKeys the goods text, ACategory the sort, AZt
//   the kinds as whole numbers separated by commas ("0,1"; empty: every kind). Right Goods 6.
//
// An empty ACategory means every sort. Dates are read on their first ten characters
// ("yyyy-mm-dd"). Without Report right 8 the cost and profit fields are left out of the sales and
// stock answers. The progress callback, its message and AShow are not used.

#include "common/reports/goodssales.h"
#include "common/reports/stockmovements.h"
#include "common/reports/stockreport.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"
#include "server/operators/storedrights.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace vs::server {

namespace {

inline constexpr int kGoodsSalesRight = 6; // Report: 商品销售统计
inline constexpr int kStockRight = 9;      // Report: 库存统计
inline constexpr int kMovementsRight = 6;  // Goods: 商品变动查询

// The rows of a report for the caller: its cost fields only when he may see costs.
DataSet reportRows(CallContext& ctx, const QString& sql, std::span<const char* const> costFields) {
    DataSet rows = runClientQuery(ctx.db, sql);
    return callerMaySeeCost(ctx) ? rows : withoutFields(rows, costFields);
}

GoodsSalesFilter salesFilter(const QString& from, const QString& to, const QString& sort,
                             const QString& key) {
    return {dayOf(from), dayOf(to), key, sort.trimmed(), {}};
}

std::int32_t getSpxstjXshz(CallContext& ctx, args::GetSpxstj_xshz& a) {
    return answerRows(a.V, [&] {
        requireRight(ctx, RightArea::Report, kGoodsSalesRight);
        const QString sql =
            goodsSalesSummarySql(salesFilter(a.AbDatetime, a.AeDatetime, a.ACategory, a.Akey));
        return reportRows(ctx, sql, kGoodsSalesCostFields);
    });
}

std::int32_t getSpxstjXsmx(CallContext& ctx, args::GetSpxstj_xsmx& a) {
    return answerRows(a.V, [&] {
        requireRight(ctx, RightArea::Report, kGoodsSalesRight);
        const QString sql = goodsSalesDetailSql(salesFilter(a.AbDatetime, a.AeDatetime, a.ACategory, a.Akey));
        return reportRows(ctx, sql, kGoodsSalesCostFields);
    });
}

std::int32_t getKctj(CallContext& ctx, args::GetKctj& a) {
    return answerRows(a.V, [&] {
        requireRight(ctx, RightArea::Report, kStockRight);
        return reportRows(ctx, stockReportSql({a.Akey, a.ACategory.trimmed(), a.AXsjy}), kStockCostFields);
    });
}

std::int32_t getSpbd(CallContext& ctx, args::GetSpbd& a) {
    return answerRows(a.V, [&] {
        requireRight(ctx, RightArea::Goods, kMovementsRight);
        const auto kinds = parseMovementKinds(a.AZt);
        if (!kinds)
            throw members::Refused(Refusal::InvalidValue,
                                   QStringLiteral("变动类型“%1”应为以逗号分隔的整数").arg(a.AZt));
        const StockMovementFilter filter{dayOf(a.bDatetime), dayOf(a.eDatetime), a.AKeys,
                                         a.ACategory.trimmed(), *kinds};
        return runClientQuery(ctx.db, stockMovementsSql(filter));
    });
}

} // namespace

void registerGoodsReportMethods(MethodTable& t) {
    t.add(getSpxstjXshz);
    t.add(getSpxstjXsmx);
    t.add(getKctj);
    t.add(getSpbd);
}

} // namespace vs::server
