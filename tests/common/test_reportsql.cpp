// The member information and stock lists' SQL: each filter adds its own clause, typed text is
// matched literally and quoted, and an empty picker adds nothing.

#include "common/reports/memberreport.h"
#include "common/reports/stockreport.h"

#include <gtest/gtest.h>

namespace {

using vs::MemberReportFilter;
using vs::StockReportFilter;

// Every member query starts with this fixed select, limited to M_State=0; each filter clause is
// appended after it, before the ordering.
const QString kMemberSelect = QStringLiteral(
    "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,"
    "M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,"
    "M_Credentials,M_Address,M_Bz,Chain_IC,ygmc from Member where M_State=0");
const QString kMemberOrder = QStringLiteral(" order by Add_Data desc");

struct MemberCase {
    const char* name;
    MemberReportFilter filter;
    const char* clauses; // between the select and the ordering
};

class MemberReportSql : public testing::TestWithParam<MemberCase> {};

// The expectation is select + clauses + ordering, so an empty clauses string means the filter
// added nothing.
TEST_P(MemberReportSql, AddsTheClausesOfTheFilter) {
    EXPECT_EQ(vs::memberReportSql(GetParam().filter),
              kMemberSelect + QString::fromUtf8(GetParam().clauses) + kMemberOrder);
}

// Text is trimmed first, so blank text adds nothing and " 张 " matches 张. In the like operand, %
// and _ are escaped with a backslash and ' is doubled; picker values are only quote-doubled.
// Filter positions 1 to 4 map to C_R_Name, C_B_Name, C_D_Name and C_Name.
INSTANTIATE_TEST_SUITE_P(
    Filters, MemberReportSql,
    testing::Values(
        MemberCase{"Nothing", {}, ""}, MemberCase{"BlankText", {QStringLiteral("  ")}, ""},
        MemberCase{"TrimmedText",
                   {QStringLiteral(" 张 ")},
                   " and (M_id like '%张%' escape '\\' or M_Name like '%张%' escape '\\' or M_Shorthand like "
                   "'%张%' escape '\\')"},
        MemberCase{"WildcardsAndQuote",
                   {QStringLiteral("5%_'")},
                   " and (M_id like '%5\\%\\_''%' escape '\\' or M_Name like '%5\\%\\_''%' escape '\\' or "
                   "M_Shorthand like '%5\\%\\_''%' escape '\\')"},
        MemberCase{"EveryPicker",
                   {{},
                    QStringLiteral("金卡"),
                    QStringLiteral("储值A"),
                    QStringLiteral("十次"),
                    QStringLiteral("总店")},
                   " and C_R_Name='金卡' and C_B_Name='储值A' and C_D_Name='十次' and C_Name='总店'"},
        MemberCase{
            "OnePickerQuoted", {{}, {}, {}, {}, QStringLiteral("O'Hara店")}, " and C_Name='O''Hara店'"},
        MemberCase{
            "TextAndLevel",
            {QStringLiteral("001"), QStringLiteral("银卡")},
            " and (M_id like '%001%' escape '\\' or M_Name like '%001%' escape '\\' or M_Shorthand like "
            "'%001%' escape '\\') and C_R_Name='银卡'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Begins with a space and ends with "where ", so the text clause follows directly with no "and".
const QString kStockSelect =
    QStringLiteral(" select G_id,G_Sort,G_Name,G_Unit,G_Bz,P_Price,S_Price,S_Amount,Cost_Price,G_State,"
                   "Cost_Price*S_Amount as cb,S_Price*S_Amount as xs from Goods where ");

struct StockCase {
    const char* name;
    StockReportFilter filter;
    const char* tail; // after the select
};

class StockReportSql : public testing::TestWithParam<StockCase> {};

TEST_P(StockReportSql, AddsTheClausesOfTheFilter) {
    EXPECT_EQ(vs::stockReportSql(GetParam().filter), kStockSelect + QString::fromUtf8(GetParam().tail));
}

// Unlike the member list, the text clause is present even for empty text, giving like '%%'.
// G_State=1 is added unless the third filter field is true, and the second field matches G_Sort.
// For example, "1_0%" becomes 1\_0\%.
INSTANTIATE_TEST_SUITE_P(
    Filters, StockReportSql,
    testing::Values(
        StockCase{
            "OnSaleOnly",
            {},
            "(G_id like '%%' escape '\\' or G_Name like '%%' escape '\\' or G_Shorthand like '%%' escape "
            "'\\') and G_State=1"},
        StockCase{
            "DisabledToo",
            {{}, {}, true},
            "(G_id like '%%' escape '\\' or G_Name like '%%' escape '\\' or G_Shorthand like '%%' escape "
            "'\\')"},
        StockCase{"TextAndSort",
                  {QStringLiteral(" 可乐 "), QStringLiteral("饮料"), false},
                  "(G_id like '%可乐%' escape '\\' or G_Name like '%可乐%' escape '\\' or G_Shorthand like "
                  "'%可乐%' escape '\\') and G_Sort='饮料' and G_State=1"},
        StockCase{
            "WildcardsAndQuotedSort",
            {QStringLiteral("1_0%"), QStringLiteral("King's"), true},
            "(G_id like '%1\\_0\\%%' escape '\\' or G_Name like '%1\\_0\\%%' escape '\\' or G_Shorthand "
            "like '%1\\_0\\%%' escape '\\') and G_Sort='King''s'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
