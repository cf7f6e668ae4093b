// The goods reports' SQL: the goods sales summary and detail and the stock movements, each filter
// adding its own clause with typed text matched literally and quoted; the movement kinds a caller
// may write; the best sellers of a summary.

#include "common/reports/goodssales.h"
#include "common/reports/stockmovements.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using vs::GoodsSalesFilter;
using vs::StockMovementFilter;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The period clause that every query carries, built from kFrom and kTo below. Comparing the first
// ten characters of Date_Time includes whole days at both ends.
const char* const kPeriod = " and left(Date_Time,10)>='2026-12-01' and left(Date_Time,10)<='2026-12-14'";
// The goods-text clause with an empty pattern. Each like '%%' matches any non-null value, so the
// clause narrows nothing.
const char* const kAnyGoods =
    " and (StockChange.G_id like '%%' escape '\\' or G_Name like '%%' escape '\\' or G_Shorthand like '%%' "
    "escape '\\')";

// The name labels the instantiated test, and the filter is the input under test.
struct SalesCase {
    const char* name;
    GoodsSalesFilter filter;
    const char* conditions; // after the period, in the summary and in both halves of the detail
};

// Each SalesCase runs through both the summary test and the detail test.
class GoodsSalesSql : public testing::TestWithParam<SalesCase> {};

// The summary nets sales (State 2) against returns (State 3) by subtracting the IN quantities from
// the OUT quantities in every sum.
TEST_P(GoodsSalesSql, SummaryGroupsPerGoodsAndBranchUnderTheFilter) {
    const QString select =
        u(" select StockChange.G_id,G_Name,sum(Member_Price*Amount_OUT-Member_Price*Amount_IN) as zje,"
          "sum(Amount_OUT-Amount_IN) as sl,StockChange.C_Name,sum(Profit*(Amount_OUT-Amount_IN)) as zcb,"
          "sum((Member_Price*Amount_OUT-Member_Price*Amount_IN)-(Profit*(Amount_OUT-Amount_IN))) as lr "
          "from StockChange,Goods where (State=2 or State=3) and StockChange.G_id=Goods.G_id");
    // Filter clauses sit between the period and the group by, each as a plain and-term.
    EXPECT_EQ(vs::goodsSalesSummarySql(GetParam().filter),
              select + u(kPeriod) + u(GetParam().conditions) +
                  u(" group by StockChange.G_id,G_Name,StockChange.C_Name"));
}

TEST_P(GoodsSalesSql, DetailIsTheSalesThenTheReturnsNegatedUnderTheSameFilter) {
    // The detail always carries the goods text; an empty one matches every goods.
    QString conditions = u(GetParam().conditions);
    // The summary omits a blank goods text, but the detail inserts the match-anything clause ahead
    // of any sort or branch clause.
    if (!conditions.contains(u"G_Shorthand")) conditions.prepend(u(kAnyGoods));
    const QString sold =
        u("select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Date_Time,"
          "StockChange.C_Name,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,"
          "Member_Price,Profit*Amount_OUT as zcb,Member_Price*Amount_OUT-Profit*Amount_OUT as "
          "lr from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2");
    // The returns half negates quantity, amount, cost and profit, so summing over the union all of
    // both halves gives net figures.
    const QString returned =
        u("select id,StockChange.G_id,G_Name,Price,-Amount_IN as sl,Rebate,Date_Time,StockChange.C_Name,"
          "Consume_id,Price*Rebate as zhj,-Member_Price*Amount_IN as zje,Member_Price,-Profit*Amount_IN as "
          "zcb,-(Member_Price*Amount_IN-Profit*Amount_IN) as lr from StockChange,Goods where "
          "StockChange.G_id=Goods.G_id and State=3");
    // Both halves get the same period and filter text, so any change to a filter must reach both
    // halves.
    EXPECT_EQ(vs::goodsSalesDetailSql(GetParam().filter),
              sold + u(kPeriod) + conditions + u(" union all ") + returned + u(kPeriod) + conditions);
}

const QString kFrom = QStringLiteral("2026-12-01");
const QString kTo = QStringLiteral("2026-12-14");

// Blank text is trimmed to nothing and adds no clause. Text is trimmed before matching. % and _
// get a backslash, and the quote is doubled. Sort and branch are tested for equality with quotes
// doubled. Each clause appears only when its field is set, in the order text, sort, branch.
INSTANTIATE_TEST_SUITE_P(
    Filters, GoodsSalesSql,
    testing::Values(
        SalesCase{"PeriodOnly", {kFrom, kTo}, ""}, SalesCase{"BlankText", {kFrom, kTo, u("   ")}, ""},
        SalesCase{"TrimmedText",
                  {kFrom, kTo, u(" 可乐 ")},
                  " and (StockChange.G_id like '%可乐%' escape '\\' or G_Name like '%可乐%' escape '\\' or "
                  "G_Shorthand like '%可乐%' escape '\\')"},
        SalesCase{"WildcardsAndQuote",
                  {kFrom, kTo, u("5%_'")},
                  " and (StockChange.G_id like '%5\\%\\_''%' escape '\\' or G_Name like '%5\\%\\_''%' escape "
                  "'\\' or G_Shorthand like '%5\\%\\_''%' escape '\\')"},
        SalesCase{"SortAndBranchQuoted",
                  {kFrom, kTo, {}, u("King's"), u("O'Hara店")},
                  " and G_Sort='King''s' and StockChange.C_Name='O''Hara店'"},
        SalesCase{"BranchOnly", {kFrom, kTo, {}, {}, u("总店")}, " and StockChange.C_Name='总店'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dates are quoted like any other text. The embedded quotes are doubled, so the whole input stays
// one literal.
TEST(GoodsSalesSql, QuotesTheDates) {
    const QString sql = vs::goodsSalesSummarySql({u("2026-12-01' or '1'='1"), kTo});
    EXPECT_TRUE(sql.contains(u(">='2026-12-01'' or ''1''=''1'"))) << sql.toStdString();
}

// conditions is the exact text expected after the period clause and its trailing space.
struct MovementCase {
    const char* name;
    StockMovementFilter filter;
    const char* conditions; // after the period
};

class StockMovementsSql : public testing::TestWithParam<MovementCase> {};

// The selected amount adds the IN and OUT quantities times Member_Price.
TEST_P(StockMovementsSql, AddsTheClausesOfTheFilter) {
    const QString select =
        u(" select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,"
          "Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, G_Name,G_Sort,G_Unit,"
          "(Amount_OUT+Amount_IN)*StockChange.Member_Price as zje from Goods,StockChange where "
          "StockChange.G_id=Goods.G_id");
    // Unlike the sales queries, a single space always follows the period, even when no conditions
    // are added.
    EXPECT_EQ(vs::stockMovementsSql(GetParam().filter),
              select + u(kPeriod) + u(" ") + u(GetParam().conditions));
}

// In text "1_0" only the underscore is escaped. The sort's quote is doubled. Kinds go unquoted
// into an in clause, and an empty list adds none.
INSTANTIATE_TEST_SUITE_P(
    Filters, StockMovementsSql,
    testing::Values(MovementCase{"PeriodOnly", {kFrom, kTo, u("  ")}, ""},
                    MovementCase{"TextSortAndKinds",
                                 {kFrom, kTo, u(" 1_0 "), u("饮'料"), {1, 3}},
                                 " and (StockChange.G_id like '%1\\_0%' escape '\\' or G_Name like '%1\\_0%' "
                                 "escape '\\' or G_Shorthand like '%1\\_0%' escape '\\') and G_Sort='饮''料' "
                                 "and State in (1,3)"},
                    MovementCase{"OneKind", {kFrom, kTo, {}, {}, {2}}, " and State in (2)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty or blank text gives an empty list, not a failure, and spaces around each number are
// allowed. An empty item, another separator, a sign, a decimal point, a full-width digit, embedded
// SQL, or a number too big for int gives nullopt.
TEST(MovementKinds, WholeNumbersSeparatedByCommasOnly) {
    struct Case {
        const char* text;
        std::optional<QList<int>> kinds;
    };
    const Case cases[] = {
        {"", QList<int>{}},
        {"  ", QList<int>{}},
        {"0,1", QList<int>{0, 1}},
        {" 2 , 3 ", QList<int>{2, 3}},
        {"3", QList<int>{3}},
        {"0,", std::nullopt},
        {",1", std::nullopt},
        {"1;2", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1.5", std::nullopt},
        {"0) or (1=1", std::nullopt},
        {"1 2", std::nullopt},
        {"１", std::nullopt}, // a full-width digit
        {"99999999999", std::nullopt},
    };
    // The text is streamed on failure so the failing case is named.
    for (const Case& c : cases)
        EXPECT_EQ(vs::parseMovementKinds(u(c.text)), c.kinds) << c.text;
}

// A summary answer: goods number, name, amount, quantity, branch per row.
vs::DataSet summaryOf(
    std::initializer_list<std::tuple<const char*, const char*, const char*, double, const char*>> rows) {
    using vs::FieldType;
    // The columns match what bestSellers reads from a summary: id, name, amount zje, quantity sl
    // and branch.
    vs::DataSet ds({{u("G_id"), FieldType::String, 20},
                    {u("G_Name"), FieldType::String, 40},
                    {u("zje"), FieldType::Currency},
                    {u("sl"), FieldType::Float},
                    {u("C_Name"), FieldType::String, 20}});
    for (const auto& [id, name, amount, quantity, branch] : rows)
        ds.appendRowValues({u(id), u(name), QVariant::fromValue(vs::Currency::parseOrThrow(u(amount))),
                            quantity, u(branch)});
    return ds;
}

QStringList namesOf(const QList<vs::GoodsSold>& goods) {
    QStringList names;
    for (const vs::GoodsSold& g : goods)
        names << g.name;
    return names;
}

// Ranked by amount, G1 totals 9 + 10 = 19 across its two branches, ahead of 12. The tie at 5 puts
// G3 before G4, though G4 loaded first. The negative row comes last.
TEST(BestSellers, AddUpTheBranchesThenRankByTheMeasure) {
    // Cola sells most in money over both branches, crisps most in number; gum and tea tie on money.
    const vs::DataSet summary = summaryOf({
        {"G1", "可乐", "9.00", 2, "总店"},
        {"G2", "薯片", "12.00", 6, "总店"},
        {"G1", "可乐", "10.00", 2, "分店"},
        {"G4", "茶", "5.00", 1, "总店"},
        {"G3", "口香糖", "5.00", 5, "分店"},
        {"G5", "退货多", "-3.00", -1, "总店"},
    });
    const QList<vs::GoodsSold> byAmount = vs::bestSellers(summary, vs::SalesMeasure::Amount);
    EXPECT_EQ(namesOf(byAmount), (QStringList{u("可乐"), u("薯片"), u("口香糖"), u("茶"), u("退货多")}));
    // The first entry merges both G1 rows into amount 19 and quantity 2 + 2 = 4. The branch is not
    // kept.
    EXPECT_EQ(byAmount.front(), (vs::GoodsSold{u("G1"), u("可乐"), vs::Currency::parseOrThrow(u("19")), 4}));
    // Ranked by quantity, the totals run 6, 5, 4, 1, -1.
    EXPECT_EQ(namesOf(vs::bestSellers(summary, vs::SalesMeasure::Quantity)),
              (QStringList{u("薯片"), u("口香糖"), u("可乐"), u("茶"), u("退货多")}));
    // A limit of 2 keeps only the top two.
    EXPECT_EQ(namesOf(vs::bestSellers(summary, vs::SalesMeasure::Amount, 2)),
              (QStringList{u("可乐"), u("薯片")}));
    // An empty summary gives an empty list.
    EXPECT_TRUE(vs::bestSellers(summaryOf({}), vs::SalesMeasure::Amount).isEmpty());
}

TEST(BestSellers, TenAtMost) {
    vs::DataSet summary = summaryOf({});
    // Twelve goods with ids 101 to 112 and amounts of 1 to 12 yuan.
    for (int i = 1; i <= 12; ++i)
        summary.appendRowValues({QString::number(100 + i), u("商品") + QString::number(i),
                                 QVariant::fromValue(vs::Currency::fromYuan(i)), 1.0, u("总店")});
    const QList<vs::GoodsSold> top = vs::bestSellers(summary, vs::SalesMeasure::Amount);
    // With no limit given, ten come back. Ranked down, that is ids 112 to 103, dropping 101 and
    // 102.
    ASSERT_EQ(top.size(), 10);
    EXPECT_EQ(top.front().id, u("112"));
    EXPECT_EQ(top.back().id, u("103"));
}

} // namespace
