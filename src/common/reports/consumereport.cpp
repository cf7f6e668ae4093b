/*
 * Builds the SQL text of the consumption report: bill lists, goods lines net of returns, a
 * per-member ranking and the lines of one bill. Each public function starts from a fixed select
 * whose where clause already holds the join and a base condition. It then appends clauses that
 * either begin with " and " or are empty, so any subset of filters joins into valid text. Typed
 * and picked values go through sqlQuote or sqlContainsAny; only the advanced query's condition is
 * inserted as given.
 */
#include "common/reports/consumereport.h"

#include "common/sqlquote.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace vs {

namespace {

// The select ends inside its where clause (join plus del_zt=0), so every later clause can start
// with " and ". The leading space lets it follow another fragment directly.
const QString kBillsSelect = QStringLiteral(
    " select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,"
    "Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,"
    "Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0");
const QString kBillsOrder = QStringLiteral(" order by Date_Time desc");

// Sale lines are StockChange rows with State 2, and zje, zcb and lr are derived per line from
// Member_Price, Profit and Amount_OUT.
const QString kSaleLinesSelect = QStringLiteral(
    " select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,"
    "Price*Rebate as zhj,Member_Price*Amount_OUT as zje,StockChange.M_id,M_name,Member_Price,"
    "StockChange.C_Name,Profit*Amount_OUT as zcb,Member_Price*Amount_OUT-Profit*Amount_OUT as lr from "
    "StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and "
    "State=2");
// This has the same columns in the same order as the sale select, as union all requires, but reads
// Amount_IN and negates quantity and money. A return of 2 at a Member_Price of 10 gives sl -2 and
// zje -20.
const QString kReturnLinesSelect = QStringLiteral(
    " select id,StockChange.G_id,G_Name,Price,-Amount_IN as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,"
    "Price*Rebate as zhj,-Member_Price*Amount_IN as zje,StockChange.M_id,M_name,Member_Price,"
    "StockChange.C_Name,-Profit*Amount_IN as zcb,-(Member_Price*Amount_IN-Profit*Amount_IN) as lr from "
    "StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and "
    "State=3");

// Both days included, compared on the day part of the text timestamp.
QString periodClause(const QString& from, const QString& to) {
    // left(Date_Time,10) keeps the yyyy-MM-dd part, and that text sorts like the date, so the
    // string comparisons include every time of both end days.
    return QStringLiteral(" and left(Date_Time,10)>=") + sqlQuote(from) +
           QStringLiteral(" and left(Date_Time,10)<=") + sqlQuote(to);
}

QString containsClause(std::initializer_list<QStringView> columns, const QString& typed) {
    const QString t = typed.trimmed();
    return t.isEmpty() ? QString() : QStringLiteral(" and ") + sqlContainsAny(columns, t);
}

// A picker's value: "所有" (or nothing) stands for no condition.
QString equalsClause(QStringView column, const QString& value) {
    if (value.isEmpty() || value == QStringLiteral("所有")) return {};
    return QStringLiteral(" and ") + column.toString() + u'=' + sqlQuote(value);
}

QString billKindClause(BillKind kind) {
    switch (kind) {
    case BillKind::All:
        return {};
    case BillKind::Sales:
        return QStringLiteral(" and Consume_Money>=0");
    case BillKind::Returns:
        return QStringLiteral(" and Consume_Money<0");
    case BillKind::Settled:
        return QStringLiteral(" and Debt=0");
    case BillKind::OnAccount:
        return QStringLiteral(" and Debt>0");
    }
    // Reached only for a BillKind value outside its five enumerators, such as one cast from an
    // unchecked int.
    throw std::invalid_argument("unknown kind of bill");
}

QString billMemberClause(const QString& typed) {
    return containsClause({u"M_Consume.M_id", u"M_name", u"M_Shorthand", u"C_M_ID"}, typed);
}

} // namespace

QString consumeBillsSql(const ConsumeBillsFilter& f) {
    return kBillsSelect + periodClause(f.from, f.to) + billMemberClause(f.memberText) +
           equalsClause(u"C_R_Name", f.level) + equalsClause(u"C_B_Name", f.storedType) +
           equalsClause(u"C_D_Name", f.countType) + equalsClause(u"M_Consume.U_Name", f.operatorName) +
           billKindClause(f.kind) + equalsClause(u"M_Consume.c_name", f.branch) + kBillsOrder;
}

QString consumeBillsWhereSql(const QString& condition) {
    const QString c = condition.trimmed();
    return kBillsSelect + (c.isEmpty() ? QString() : QStringLiteral(" and (") + c + u')') + kBillsOrder;
}

QString consumeLinesSql(const ConsumeLinesFilter& f) {
    const QString filters =
        periodClause(f.from, f.to) +
        containsClause({u"StockChange.M_id", u"M_name", u"M_Shorthand"}, f.memberText) +
        containsClause({u"StockChange.G_id", u"G_Name", u"G_Shorthand", u"G_TM"}, f.goodsText) +
        equalsClause(u"StockChange.C_Name", f.branch);
    // Each half of the union has its own where clause, so the same filters are appended to both.
    // kReturnLinesSelect starts with a space, which separates it from " union all".
    return kSaleLinesSelect + filters + QStringLiteral(" union all") + kReturnLinesSelect + filters;
}

QString consumeRankingSql(const ConsumeRankingFilter& f) {
    // Grouping by member gives one row per member, summed over its bills in the period. No order
    // by is added; kRankingOrder is left for the caller to append.
    return QStringLiteral(" select M_Consume.M_id,M_name,sum(Consume_Money) as zje,sum(Consume_Degree) as "
                          "xfcs,count(*) as cs from M_Consume,Member where M_Consume.M_id=Member.M_id and "
                          "del_zt=0") +
           periodClause(f.from, f.to) +
           containsClause({u"M_Consume.M_id", u"M_name", u"M_Shorthand"}, f.memberText) +
           equalsClause(u"M_Consume.c_name", f.branch) + QStringLiteral(" group by M_Consume.M_id,M_name");
}

QString billLinesSql(const QString& billId, bool returnBill) {
    const QString amount = returnBill ? QStringLiteral("Amount_IN") : QStringLiteral("Amount_OUT");
    // QString::arg with two strings fills every %1 with the quantity column and %2 with the State,
    // so a return bill reads Amount_IN from State 3 lines. Here the quantity is not negated.
    return QStringLiteral(
               "select id,StockChange.G_id,G_Name,Price,%1 as sl,Rebate,Consume_id,Price*Rebate as "
               "zhj,Member_Price*%1 as zje,Member_Price from StockChange,Goods where "
               "StockChange.G_id=Goods.G_id and State=%2 and Consume_id=")
               .arg(amount, returnBill ? QStringLiteral("3") : QStringLiteral("2")) +
           sqlQuote(billId);
}

bool isConsumeCostField(const QString& field) {
    // The match is case-insensitive against each entry of kConsumeCostFields, so "ZCB" or "Lr"
    // also counts as a cost field.
    return std::any_of(std::begin(kConsumeCostFields), std::end(kConsumeCostFields), [&](const char* cost) {
        return field.compare(QLatin1String(cost), Qt::CaseInsensitive) == 0;
    });
}

} // namespace vs
