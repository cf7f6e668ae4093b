// The seven reads of the shop's figures as texts, and the figures turned into label texts.

#include "common/reports/shiftfigures.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::reports;

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct ReadCase {
    const char* name;
    FigureOptions options;
    // Index into the array figureReads returns for the options.
    int read;
    const char* sql;
};

// The handover names its operator inside each read; the statistics append it, or leave it out.
const ReadCase kReadCases[] = {
    {"handover sales",
     {q("2026-12-14 08:00:00"), q("2026-12-14 20:00:00"), q("小王"), FigureVariant::Handover},
     0,
     "select "
     "count(Consume_id),sum(Reserve),sum(Cash),sum(Credit_Card),sum(Integral),sum(Debt),sum(EraseMoney),"
     "sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume  where Date_Time>='2026-12-14 08:00:00' "
     "and "
     "Date_Time<='2026-12-14 20:00:00' and Consume_Money>=0 and Consume_Degree=0 and U_Name='小王' and "
     "del_zt=0"},
    {"handover count-card bills",
     {q("a"), q("b"), q("小王"), FigureVariant::Handover},
     2,
     "select count(Consume_id),sum(Consume_Degree) from M_Consume where Date_Time>='a' and Date_Time<='b' "
     "and "
     "Consume_Degree<>0 and U_Name='小王' and del_zt=0"},
    {"handover recharges name the operator before the kind",
     {q("a"), q("b"), q("小王"), FigureVariant::Handover},
     4,
     "select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='a' and "
     "Money_DateTime<='b' "
     "and U_Name='小王' and Money_State=2"},
    {"handover purchases",
     {q("a"), q("b"), q("小王"), FigureVariant::Handover},
     5,
     "select count(*),sum(Amount_IN),sum(Price*Amount_IN) from StockChange where Date_Time>='a' and "
     "Date_Time<='b' and U_Name='小王' and State=0"},
    {"statistics returns with one operator",
     {q("a"), q("b"), q("小王"), FigureVariant::Comprehensive},
     1,
     "select count(Consume_id),sum(abs(Reserve)),sum(abs(Cash)),sum(abs(Credit_Card)),sum(abs(Integral)),"
     "sum(abs(FK_Djq)),sum(abs(FK_Zfb)),sum(abs(FK_Wx)),sum(abs(FK_Qt)) from M_Consume where Date_Time>='a' "
     "and Date_Time<='b' "
     "and "
     "Consume_Money<0  and Consume_Degree=0 and del_zt=0 and U_Name='小王'"},
    {"statistics returns to supplier of every operator",
     {q("a"), q("b"), {}, FigureVariant::Comprehensive},
     6,
     "select count(id),sum(Amount_OUT),sum(Price*Amount_OUT) from StockChange where Date_Time>='a' and "
     "Date_Time<='b' and State=1"},
    {"quotes in the operator and the period cannot end the literal",
     {q("a'b"), q("c"), q("O'Brien"), FigureVariant::Handover},
     3,
     "select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='a''b' and "
     "Money_DateTime<='c' and U_Name='O''Brien' and Money_State=1"},
};

class FigureReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FigureReads, TextOfTheRead) {
    const ReadCase& c = GetParam();
    // figureReads builds every read from the options; only the one at c.read is compared.
    EXPECT_EQ(figureReads(c.options)[size_t(c.read)], q(c.sql)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FigureReads, ::testing::ValuesIn(kReadCases));

TEST(ShiftFigureTexts, UnitsAndRounding) {
    // Money keeps two decimals with its unit, e.g. raw -300050 shows as -30.01. quantityText drops
    // a zero fraction (10, not 10.0) but keeps 12.5, and wholeQuantityText rounds 2.6 to 3.
    EXPECT_EQ(moneyText(Currency()), q("0.00元"));
    EXPECT_EQ(moneyText(Currency::fromRaw(-300050)), q("-30.01元"));
    EXPECT_EQ(billsText(0), q("0单"));
    EXPECT_EQ(pointsText(25), q("25分"));
    EXPECT_EQ(usesText(2), q("2次"));
    EXPECT_EQ(quantityText(12.5), q("12.5"));
    EXPECT_EQ(quantityText(10), q("10"));
    EXPECT_EQ(wholeQuantityText(2.6), q("3"));
}

// A read that answers no row is broken, not an empty period.
TEST(ShiftFigureTexts, AnswerWithoutRowFailsLoudly) {
    // Default-constructed DataSets hold no row, so shiftFigures must throw rather than report zero
    // figures.
    std::array<DataSet, kFigureReads> answers;
    EXPECT_THROW(shiftFigures(answers), DataSetError);
}

} // namespace
