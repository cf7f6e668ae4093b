// What the translation tells the backends of a query's result fields: money, floating numbers.

#include "server/schema/schema.h"
#include "server/sql/dialect.h"

#include <gtest/gtest.h>

using namespace vs;

namespace {

using sql::ResultType;

// Checks how the SQL translation types a query's result fields. moneyFields parses and translates
// a statement for one backend and keeps one flag per field: whether it is Money. The expression
// test puts each expression after a plain M_id on SQLite and PostgreSQL, so every expected vector
// is {false, money}. The star test takes its expectation from the Currency columns of Member, and
// expects no fields where they cannot be told one by one or there is no result. The last test
// checks the full Floating, Money and AsComputed list.
std::vector<bool> moneyFields(const std::string& sql, Backend backend = Backend::SQLite) {
    std::vector<bool> out;
    for (ResultType t : sql::translateStatement(sql::parse(sql), backend).resultTypes)
        out.push_back(t == ResultType::Money);
    return out;
}

// Money survives sum, min, max, abs, a sign, isnull, brackets, sums of money columns and
// multiplying or dividing by a non-money factor. It is lost when money is the divisor, is
// multiplied by money, is added to a plain number, is averaged or taken modulo, or sits in a
// subquery.
TEST(MoneyFields, ExpressionsOfMoneyAreMoneyAndOthersKeepTheirType) {
    const struct {
        const char* expression;
        bool money;
    } cases[] = {
        {"M_Money", true},
        {"Member.M_Money", true},
        {"m.M_Money as Balance", true},
        {"M_Money Balance", true},
        {"sum(M_Money)", true},
        {"min(M_Money)", true},
        {"max(M_Consume) as most", true},
        {"abs(Remain_Money)", true},
        {"-M_Money", true},
        {"+M_Money", true},
        {"-(M_Money-M_Consume)", true},
        {"M_Money+M_Consume-Remain_Money", true},
        {"M_Money*0.9", true},
        {"0.9*M_Money", true},
        {"-M_Money*2", true},
        {"M_Money/3", true},
        {"M_Money*M_Integral", true}, // money times a whole number
        {"sum(M_Money)/count(*)", true},
        {"sum(M_Money)*1.5", true},
        {"isnull(sum(M_Money),0)", true},
        {"(M_Money)", true},
        {"3/M_Money", false},
        {"M_Money*M_Money", false},
        {"M_Money+1", false},
        {"avg(M_Money)", false},
        {"M_Money%3", false},
        {"count(*)", false},
        {"sum(M_Integral)", false},
        {"M_Name", false},
        {"M_Name+'x'", false},
        {"'12.50'", false},
        {"(select max(M_Money) from Member)", false},
    };
    for (const auto& c : cases)
        for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
            // M_id comes first, so each expected vector starts with one non-money field before the
            // expression under test.
            const std::string sql = std::string("select M_id, ") + c.expression + " from Member m";
            EXPECT_EQ(moneyFields(sql, backend), (std::vector<bool>{false, c.money})) << c.expression;
        }
}

TEST(MoneyFields, AStarCountsTheTablesColumnsAndOtherStatementsHaveNone) {
    const schema::Table* member = schema::findTable("Member");
    std::vector<bool> expected;
    // Built from the schema, so the expectation follows the kinds and column order of Member as
    // defined.
    for (const auto& c : member->columns)
        expected.push_back(c.kind == schema::Kind::Currency);
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        EXPECT_EQ(moneyFields("select * from Member", backend), expected);
        auto withSum = expected;
        withSum.push_back(true);
        EXPECT_EQ(moneyFields("select m.*, M_Money*2 as twice from Member m", backend), withSum);
        // Fields that cannot be told one by one, and statements without a result.
        EXPECT_TRUE(moneyFields("select * from (select M_Money from Member) t", backend).empty());
        EXPECT_TRUE(moneyFields("update Member set M_Money=M_Money*2", backend).empty());
    }
    // Runs only on the default SQLite backend: a union of two identical selects gives one field,
    // not two.
    EXPECT_EQ(moneyFields("select sum(M_Money) from Member union all select sum(M_Money) from Member"),
              (std::vector<bool>{true}));
}

TEST(ResultTypes, QuantitiesAreFloatingAndEverythingElseAsComputed) {
    const auto types =
        sql::translateStatement(
            sql::parse("select Amount_IN, sum(Amount_OUT), -abs(Rebate), sum(Price*Amount_IN), count(*), "
                       "sum(Amount_IN)*2, G_id from StockChange"),
            Backend::SQLite)
            .resultTypes;
    // sum(Amount_OUT) stays Floating but sum(Amount_IN)*2 becomes AsComputed, while a summed price
    // times quantity becomes Money.
    EXPECT_EQ(types, (sql::ResultTypes{ResultType::Floating, ResultType::Floating, ResultType::Floating,
                                       ResultType::Money, ResultType::AsComputed, ResultType::AsComputed,
                                       ResultType::AsComputed}));
}

} // namespace
