#pragma once
// The consumption report's queries, shared by the counter's three tabs and the server's methods:
// the bills of a period (with the advanced query's conditions), the goods lines net of returns,
// the members ranked by what they spent, and the goods lines of one bill.
//
// Days are "yyyy-MM-dd" texts, both ends included. An empty text or picker value adds no condition.

#include <QString>
#include <iterator>

namespace vs {

// "其它条件" of the advanced query, in the order of its picker.
enum class BillKind { All = 0, Sales = 1, Returns = 2, Settled = 3, OnAccount = 4 };
inline constexpr int kBillKinds = 5;

struct ConsumeBillsFilter {
    QString from, to;
    QString memberText;   // card number, name, initials or the card's own number (C_M_ID)
    QString level;        // C_R_Name
    QString storedType;   // C_B_Name
    QString countType;    // C_D_Name
    QString operatorName; // M_Consume.U_Name
    BillKind kind = BillKind::All;
    QString branch; // M_Consume.c_name
};

struct ConsumeLinesFilter {
    QString from, to;
    QString memberText;
    QString goodsText; // goods number, name, initials or bar code
    QString branch;    // StockChange.C_Name
};

struct ConsumeRankingFilter {
    QString from, to;
    QString memberText;
    QString branch; // M_Consume.c_name
};

// The bills not deleted, newest first.
QString consumeBillsSql(const ConsumeBillsFilter& filter);
// Every bill not deleted, narrowed by a condition of the caller's (empty: none), newest first.
// The condition is placed as it is: whoever passes outside text must have judged it first.
QString consumeBillsWhereSql(const QString& condition);
// The sale lines (State 2) and, with quantity, amount, cost and profit negated, the return lines
// (State 3), so that sums are net of returns.
QString consumeLinesSql(const ConsumeLinesFilter& filter);
// Per member: spent (zje), count-card uses (xfcs) and bills (cs); in no particular order.
QString consumeRankingSql(const ConsumeRankingFilter& filter);
// The ranking's order, highest spender first, for whoever sorts it on the database.
inline constexpr const char* kRankingOrder = " order by zje desc";
// The goods of one bill: the returned ones (State 3) of a return bill, the sold ones otherwise.
QString billLinesSql(const QString& billId, bool returnBill);

// The rights of the report: opened with Report 3, or from the members page with Member 12;
// its costs and profits shown with Report 8, or Member 13 when opened from the members page.
inline constexpr int kConsumeReportRight = 3;        // Report: 会员消费统计
inline constexpr int kConsumeCostRight = 8;          // Report: 统计时显示成本和利润
inline constexpr int kMemberConsumeReportRight = 12; // Member: 会员消费统计
inline constexpr int kMemberConsumeCostRight = 13;   // Member: 消费统计显示成本和利润

// The cost and profit fields of the goods lines, shown only with the right to see them.
inline constexpr const char* kConsumeCostFields[] = {"zcb", "lr"};
bool isConsumeCostField(const QString& field);

} // namespace vs
