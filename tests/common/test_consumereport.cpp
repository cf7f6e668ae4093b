// The consumption report's SQL: each filter adds its own clause in its place, typed text is
// matched literally and quoted, a picker on "所有" adds nothing, the goods lines repeat their
// filters on the return half, and a bill's lines follow its kind.

#include "common/reports/consumereport.h"

#include <gtest/gtest.h>

namespace {

using vs::BillKind;
using vs::ConsumeBillsFilter;
using vs::ConsumeLinesFilter;
using vs::ConsumeRankingFilter;

// Turns UTF-8 literals into QString so the Chinese picker values and names compare exactly.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The fixed select that every bills query starts with, ending in the del_zt=0 condition.
const QString kBillsSelect = q(
    " select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,"
    "Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,"
    "Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0");
const QString kBillsOrder = q(" order by Date_Time desc");
// The period clause for month(). Cases whose other filters add nothing expect exactly this.
const char* const kMonth = " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14'";

// Only the period is set, and every other filter field keeps its default.
ConsumeBillsFilter month() {
    return {q("2026-11-14"), q("2026-12-14")};
}

struct BillsCase {
    const char* name;
    ConsumeBillsFilter filter;
    const char* clauses; // between the select and the ordering
};

class ConsumeBillsSql : public testing::TestWithParam<BillsCase> {};

TEST_P(ConsumeBillsSql, AddsTheClausesOfTheFilterInOrder) {
    // The expected SQL is select, then the case's clauses, then the descending date order.
    EXPECT_EQ(vs::consumeBillsSql(GetParam().filter), kBillsSelect + q(GetParam().clauses) + kBillsOrder);
}

// Starts from month() and applies one captureless lambda, so each case changes only the fields it
// names.
ConsumeBillsFilter with(void (*change)(ConsumeBillsFilter&)) {
    ConsumeBillsFilter f = month();
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ConsumeBillsSql,
    testing::Values(
        BillsCase{"OneDayBlankText",
                  {q("2026-12-14"), q("2026-12-14"), q(" \t")},
                  " and left(Date_Time,10)>='2026-12-14' and left(Date_Time,10)<='2026-12-14'"},
        BillsCase{"OverTheYearEnd",
                  {q("2026-12-20"), q("2027-01-05")},
                  " and left(Date_Time,10)>='2026-12-20' and left(Date_Time,10)<='2027-01-05'"},
        BillsCase{
            "QuoteWildcardsAndBackslashMatchedLiterally",
            with([](ConsumeBillsFilter& f) { f.memberText = q(" O'_\\% "); }),
            " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and"
            " (M_Consume.M_id like '%O''\\_\\\\\\%%' escape '\\' or M_name like '%O''\\_\\\\\\%%' escape "
            "'\\' or M_Shorthand like '%O''\\_\\\\\\%%' escape '\\' or C_M_ID like '%O''\\_\\\\\\%%' "
            "escape '\\')"},
        BillsCase{"EveryPickerOfTheAdvancedQuery", with([](ConsumeBillsFilter& f) {
                      // Level, stored type, count type, operator and branch each compare one
                      // column. OnAccount adds Debt>0.
                      f.level = q("金卡");
                      f.storedType = q("储值A");
                      f.countType = q("十次");
                      f.operatorName = q("小王");
                      f.kind = BillKind::OnAccount;
                      f.branch = q("总店");
                  }),
                  " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and "
                  "C_R_Name='金卡' and C_B_Name='储值A' and C_D_Name='十次' and M_Consume.U_Name='小王' and "
                  "Debt>0 and M_Consume.c_name='总店'"},
        BillsCase{"AllStandsForNoCondition", with([](ConsumeBillsFilter& f) {
                      // Every picker set to the all value leaves only the period clause.
                      f.level = f.storedType = f.countType = f.operatorName = f.branch = q("所有");
                  }),
                  kMonth},
        BillsCase{"QuotedOperator", with([](ConsumeBillsFilter& f) { f.operatorName = q("O'Neil"); }),
                  " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and "
                  "M_Consume.U_Name='O''Neil'"},
        BillsCase{"Sales", with([](ConsumeBillsFilter& f) { f.kind = BillKind::Sales; }),
                  " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and "
                  "Consume_Money>=0"},
        BillsCase{"Returns", with([](ConsumeBillsFilter& f) { f.kind = BillKind::Returns; }),
                  " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and "
                  "Consume_Money<0"},
        BillsCase{"NotOnAccount", with([](ConsumeBillsFilter& f) { f.kind = BillKind::Settled; }),
                  " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and Debt=0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A blank caller condition adds nothing. Otherwise it is wrapped in parentheses after del_zt=0, so
// an "or" inside it cannot widen past the server's own conditions.
TEST(ConsumeBillsSql, ACallersConditionIsBracketedAfterTheServersOwn) {
    EXPECT_EQ(vs::consumeBillsWhereSql(q("  ")), kBillsSelect + kBillsOrder);
    EXPECT_EQ(vs::consumeBillsWhereSql(q("Debt>0 or Cash>0")),
              kBillsSelect + q(" and (Debt>0 or Cash>0)") + kBillsOrder);
}

// The sale half takes State=2 rows with Amount_OUT. The return half takes State=3 rows and negates
// quantity, total, cost and profit, so a return shows negative figures in the union.
const char* const kSaleLines =
    " select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,"
    "Price*Rebate as zhj,Member_Price*Amount_OUT as zje,StockChange.M_id,M_name,Member_Price,"
    "StockChange.C_Name,Profit*Amount_OUT as zcb,Member_Price*Amount_OUT-Profit*Amount_OUT as lr from "
    "StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and State=2";
const char* const kReturnLines =
    " select id,StockChange.G_id,G_Name,Price,-Amount_IN as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,"
    "Price*Rebate as zhj,-Member_Price*Amount_IN as zje,StockChange.M_id,M_name,Member_Price,"
    "StockChange.C_Name,-Profit*Amount_IN as zcb,-(Member_Price*Amount_IN-Profit*Amount_IN) as lr from "
    "StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and State=3";

struct LinesCase {
    const char* name;
    ConsumeLinesFilter filter;
    const char* filters; // after each half's select
};

class ConsumeLinesSql : public testing::TestWithParam<LinesCase> {};

TEST_P(ConsumeLinesSql, BothHalvesCarryTheFilters) {
    // The same filter text follows each half's select, and the halves are joined by " union all".
    const QString filters = q(GetParam().filters);
    EXPECT_EQ(vs::consumeLinesSql(GetParam().filter),
              q(kSaleLines) + filters + q(" union all") + q(kReturnLines) + filters);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ConsumeLinesSql,
    testing::Values(
        LinesCase{"PeriodOnly", {q("2026-11-14"), q("2026-12-14")}, kMonth},
        LinesCase{
            "MemberGoodsAndBranch",
            {q("2026-11-14"), q("2026-12-14"), q(" 张 "), q("可_乐"), q("东城分店")},
            " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and "
            "(StockChange.M_id like '%张%' escape '\\' or M_name like '%张%' escape '\\' or M_Shorthand "
            "like '%张%' escape '\\') and (StockChange.G_id like '%可\\_乐%' escape '\\' or G_Name like "
            "'%可\\_乐%' escape '\\' or G_Shorthand like '%可\\_乐%' escape '\\' or G_TM like "
            "'%可\\_乐%' escape '\\') and StockChange.C_Name='东城分店'"},
        LinesCase{"BranchAllAndQuotedGoods",
                  {q("2026-11-14"), q("2026-12-14"), {}, q("King's"), q("所有")},
                  " and left(Date_Time,10)>='2026-11-14' and left(Date_Time,10)<='2026-12-14' and "
                  "(StockChange.G_id like '%King''s%' escape '\\' or G_Name like '%King''s%' escape '\\' or "
                  "G_Shorthand like '%King''s%' escape '\\' or G_TM like '%King''s%' escape '\\')"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ranking puts its filters between the select and the group by, which sums per member.
TEST(ConsumeRankingSql, GroupsPerMemberAfterTheFilters) {
    const QString select = q(
        " select M_Consume.M_id,M_name,sum(Consume_Money) as zje,sum(Consume_Degree) as xfcs,count(*) as cs "
        "from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0");
    const QString group = q(" group by M_Consume.M_id,M_name");
    EXPECT_EQ(vs::consumeRankingSql({q("2026-11-14"), q("2026-12-14")}), select + q(kMonth) + group);
    // "0'1" becomes '%0''1%' in the member match, and the branch name has its apostrophe doubled.
    EXPECT_EQ(vs::consumeRankingSql({q("2026-11-14"), q("2026-12-14"), q("0'1"), q("O'Hara店")}),
              select + q(kMonth) +
                  q(" and (M_Consume.M_id like '%0''1%' escape '\\' or M_name like '%0''1%' escape '\\' or "
                    "M_Shorthand like '%0''1%' escape '\\') and M_Consume.c_name='O''Hara店'") +
                  group);
}

TEST(BillLinesSql, AReturnBillShowsItsReturnedGoods) {
    // false picks the sale lines (State=2, Amount_OUT) and true the return lines (State=3,
    // Amount_IN). The bill id is quoted, so B'1 becomes 'B''1'.
    EXPECT_EQ(vs::billLinesSql(q("B'1"), false),
              q("select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Consume_id,Price*Rebate as "
                "zhj,Member_Price*Amount_OUT as zje,Member_Price from StockChange,Goods where "
                "StockChange.G_id=Goods.G_id and State=2 and Consume_id='B''1'"));
    EXPECT_EQ(vs::billLinesSql(q("R1"), true),
              q("select id,StockChange.G_id,G_Name,Price,Amount_IN as sl,Rebate,Consume_id,Price*Rebate as "
                "zhj,Member_Price*Amount_IN as zje,Member_Price from StockChange,Goods where "
                "StockChange.G_id=Goods.G_id and State=3 and Consume_id='R1'"));
}

TEST(ConsumeCostFields, AreTheLinesCostAndProfit) {
    // zcb and lr, the cost and profit aliases of the lines query, count as cost fields in any
    // case. Other aliases and column names do not.
    for (const char* field : {"zcb", "lr", "ZCB"})
        EXPECT_TRUE(vs::isConsumeCostField(q(field))) << field;
    for (const char* field : {"zje", "Profit", "sl"})
        EXPECT_FALSE(vs::isConsumeCostField(q(field))) << field;
}

// Moved with the bill query from the client: the period and the member text, matched literally.
TEST(ConsumeBillsSql, BillsOfAPeriodWithTheMemberTextMatchedLiterally) {
    // A blank member text leaves the period clause followed directly by the order.
    const QString all = vs::consumeBillsSql({q("2026-11-14"), q("2026-12-14"), q("  ")});
    EXPECT_TRUE(all.contains(QStringLiteral("del_zt=0 and left(Date_Time,10)>='2026-11-14' and "
                                            "left(Date_Time,10)<='2026-12-14' order by Date_Time desc")));
    // O'5% has its quote doubled and its percent escaped.
    const QString some = vs::consumeBillsSql({q("2026-12-01"), q("2026-12-01"), q("O'5%")});
    EXPECT_TRUE(some.contains(QStringLiteral("(M_Consume.M_id like '%O''5\\%%' escape '\\' or M_name like")));
    EXPECT_TRUE(some.contains(QStringLiteral("or C_M_ID like '%O''5\\%%' escape '\\')")));
}

} // namespace
