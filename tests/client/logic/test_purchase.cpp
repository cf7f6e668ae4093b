// Purchases, returns to supplier and the stock movement list without windows: the goods and
// movement queries, the check of a line, line totals and sums in money, the lines packet, the
// kinds of the advanced query and the printed list.

#include "goods/purchaselogic.h"
#include "goods/stockmovements.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Lets gtest print a failing QString comparison as quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;
using namespace vs::client::purchase;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

Currency money(const char* text) {
    return Currency::parseOrThrow(q(text));
}

// Every goods query starts from active goods with Stock_State 0; the tests compare only what gets
// appended.
const QString kGoodsBase = q("select * from Goods where G_State=1 and Stock_State=0");

struct GoodsQueryCase {
    const char* sort;
    const char* text;
    const char* tail; // what follows the base query
};

class GoodsQueryTest : public ::testing::TestWithParam<GoodsQueryCase> {};

// The all-kinds entry and an empty sort add no sort condition. A sort has its quote doubled, and
// the sort condition comes before the text condition. Text is trimmed and escaped with a backslash
// for % and _, then matched on id, name and short code.
TEST_P(GoodsQueryTest, NarrowsBySortAndEscapedText) {
    const auto& c = GetParam();
    EXPECT_EQ(goodsQuery(q(c.sort), q(c.text)), kGoodsBase + q(c.tail));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsQueryTest,
    ::testing::Values(
        GoodsQueryCase{"所有类别", "", ""}, GoodsQueryCase{"", "   ", ""},
        GoodsQueryCase{"饮料", "", " and G_Sort='饮料'"},
        GoodsQueryCase{"O'Neil", "", " and G_Sort='O''Neil'"},
        GoodsQueryCase{"所有类别", " 可乐 ",
                       " and (G_id like '%可乐%' escape '\\' or G_Name like '%可乐%' escape '\\' or "
                       "G_Shorthand like '%可乐%' escape '\\')"},
        GoodsQueryCase{"饮料", "5%_'",
                       " and G_Sort='饮料' and (G_id like '%5\\%\\_''%' escape '\\' or G_Name like "
                       "'%5\\%\\_''%' escape '\\' or G_Shorthand like '%5\\%\\_''%' escape '\\')"}));

// Only states 0 and 1 are listed, and the line total zje is computed in SQL as Amount_IN*Price.
// The expected text keeps its leading space and the double space before where.
TEST(PurchaseHistory, ListsPurchasesAndReturnsOfOneGoodsNewestFirst) {
    EXPECT_EQ(historyQuery(q("0'1")),
              q(" select id,Date_Time,Price,Amount_IN,Amount_IN*Price as zje,Member_Price from StockChange  "
                "where (State=0 or State=1) and G_id='0''1' order by Date_Time desc"));
}

// Quantities are held as whole thousandths, so 2.5 is 2500.
struct NumberCase {
    const char* text;
    qint64 thousandths;
};

class QuantityTest : public ::testing::TestWithParam<NumberCase> {};

// Spaces are trimmed and a minus sign is kept. Digits beyond the third decimal are rounded, so
// 0.0015 gives 2 thousandths.
TEST_P(QuantityTest, KeepsThreeDecimals) {
    EXPECT_EQ(parseQuantity(q(GetParam().text)), GetParam().thousandths);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuantityTest,
                         ::testing::Values(NumberCase{"1", 1000}, NumberCase{"1.000", 1000},
                                           NumberCase{" 2.5 ", 2500}, NumberCase{"-2", -2000},
                                           NumberCase{"0.0015", 2}, NumberCase{"0", 0}));

// parsePrice rounds to cents, so 3.456 becomes 3.46, and empty text throws like any unreadable
// text. quantityText always shows three decimals with the sign.
TEST(EnteredNumbers, BadTextIsRefusedWithItsText) {
    EXPECT_THROW(parseQuantity(q("abc")), std::invalid_argument);
    EXPECT_THROW(parsePrice(q("")), std::invalid_argument);
    EXPECT_EQ(parsePrice(q("3.456")), money("3.46"));
    EXPECT_EQ(quantityText(1500), q("1.500"));
    EXPECT_EQ(quantityText(-2000), q("-2.000"));
}

// Negative quantities pass, since returns use them; only exactly zero gets the message.
TEST(LineCheck, OnlyAZeroQuantityIsRefused) {
    EXPECT_EQ(lineRefusal(0), q("数量不能为0"));
    EXPECT_FALSE(lineRefusal(-2000));
    EXPECT_FALSE(lineRefusal(1));
}

struct TotalCase {
    const char* price;
    qint64 thousandths;
    const char* total;
};

class LineTotalTest : public ::testing::TestWithParam<TotalCase> {};

TEST_P(LineTotalTest, IsExactToTheFourthDecimal) {
    const auto& c = GetParam();
    EXPECT_EQ(lineTotal(money(c.price), c.thousandths), money(c.total));
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTotalTest,
                         ::testing::Values(TotalCase{"10.00", 2000, "20.00"}, TotalCase{"0.10", 3000, "0.30"},
                                           TotalCase{"3.33", 1500, "4.995"}, TotalCase{"0.01", 1, "0.0000"},
                                           TotalCase{"0.05", 1, "0.0001"},
                                           TotalCase{"12.50", -2000, "-25.00"},
                                           TotalCase{"-1.00", 1000, "-1.00"}, TotalCase{"99.99", 0, "0"}));

// Each test gets a fresh empty packet. add fills every field of a line with fixed name, unit,
// stock 5, operator admin and the given branch.
class LinesTest : public ::testing::Test {
protected:
    DataSet lines = emptyLines();

    void add(const char* code, const char* price, qint64 thousandths) {
        LineEntry e;
        e.code = q(code);
        e.name = q("商品") + q(code);
        e.unit = q("瓶");
        e.stock = 5;
        e.price = money(price);
        e.thousandths = thousandths;
        appendLine(lines, e, q("admin"), q("总店"));
    }
};

// The order and sizes must match what the server expects; C_Name has size 100, and Price is a
// Float field.
TEST_F(LinesTest, PacketHasTheServersFieldsInOrder) {
    QStringList names;
    for (const FieldDef& f : lines.fields())
        names << f.name;
    EXPECT_EQ(names.join(u','), q("G_id,G_name,Price,Amount,zje,C_Name,U_Name,G_Unit,S_Amount"));
    EXPECT_EQ(lines.fields().at(0).size, 20);
    EXPECT_EQ(lines.fields().at(5).size, 100);
    EXPECT_EQ(lines.fields().at(2).type, FieldType::Float);
}

// zje is 3.50 × 2.5 = 8.75. The branch goes into C_Name, the operator into U_Name and the stock
// into S_Amount.
TEST_F(LinesTest, AppendedLineCarriesOperatorBranchAndTotal) {
    add("00001", "3.50", 2500);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, u"G_id").toString(), q("00001"));
    EXPECT_DOUBLE_EQ(lines.value(0, u"Price").toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(lines.value(0, u"Amount").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(lines.value(0, u"zje").toDouble(), 8.75);
    EXPECT_EQ(lines.value(0, u"U_Name").toString(), q("admin"));
    EXPECT_EQ(lines.value(0, u"C_Name").toString(), q("总店"));
    EXPECT_EQ(lines.value(0, u"G_Unit").toString(), q("瓶"));
    EXPECT_DOUBLE_EQ(lines.value(0, u"S_Amount").toDouble(), 5);
}

// Adding the same goods twice is not merged, so three lines count. Quantities sum to 2000 - 500 +
// 3000 = 4500 thousandths, and money to 20.00 - 5.00 + 0.30 = 15.30.
TEST_F(LinesTest, SameGoodsTwiceGivesTwoLinesThatBothCount) {
    add("00001", "10.00", 2000);
    add("00001", "10.00", -500);
    add("00002", "0.10", 3000);
    EXPECT_EQ(totals(lines), (Totals{3, 4500, money("15.30")}));
}

// appendLine throws for a zero quantity before any row is added, so the packet stays empty.
TEST_F(LinesTest, ZeroQuantityNeverBecomesALine) {
    EXPECT_THROW(add("00001", "1.00", 0), std::invalid_argument);
    EXPECT_TRUE(lines.isEmpty());
}

// changeLine acts on the current row, here the first one after first(). It becomes 4.20 × 3 =
// 12.60, and with the second line's 2.00 the sum is 14.60. A zero quantity throws here as well.
TEST_F(LinesTest, ChangeReplacesPriceQuantityAndTotalOfTheCurrentLine) {
    add("00001", "1.00", 1000);
    add("00002", "2.00", 1000);
    lines.first();
    changeLine(lines, money("4.20"), 3000);
    const LineEntry e = currentLine(lines);
    EXPECT_EQ(e.code, q("00001"));
    EXPECT_EQ(e.price, money("4.20"));
    EXPECT_EQ(e.thousandths, 3000);
    EXPECT_EQ(totals(lines).money, money("14.60"));
    EXPECT_THROW(changeLine(lines, money("1"), 0), std::invalid_argument);
}

TEST_F(LinesTest, SavingNeedsALine) {
    EXPECT_EQ(saveRefusal(lines), q("请先选择商品后再保存！"));
    add("00001", "1.00", 1000);
    EXPECT_FALSE(saveRefusal(lines));
}

TEST(LineDialogCaptions, FollowTheScreen) {
    EXPECT_EQ(priceCaption(Kind::Purchase), q("进货价格："));
    EXPECT_EQ(quantityCaption(Kind::Purchase), q("进货数量："));
    EXPECT_EQ(priceCaption(Kind::Return), q("退货价格："));
    EXPECT_EQ(quantityCaption(Kind::Return), q("退货数量："));
    EXPECT_EQ(historyTitle(q("可乐")), q("[可乐]进货记录"));
}

// ---- stock movements ----

struct KindsCase {
    std::vector<bool> ticked; // 所有类型, 商品进货, 商品退货, 商品销售, 销售退货
    // The expected State values, where an empty list means no kind condition.
    QList<int> states;
};

class TickedKindsTest : public ::testing::TestWithParam<KindsCase> {};

// Ticking the first entry, all types, gives an empty list whatever else is ticked. Otherwise
// entries 1 to 4 map to states 0 to 3, and ticking nothing also yields no condition.
TEST_P(TickedKindsTest, AllTypesWinsOverSingleKinds) {
    const QList<bool> ticked(GetParam().ticked.begin(), GetParam().ticked.end());
    EXPECT_EQ(movements::tickedKinds(ticked), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(Cases, TickedKindsTest,
                         ::testing::Values(KindsCase{{true, false, false, true, false}, {}},
                                           KindsCase{{false, false, true, false, true}, {1, 3}},
                                           KindsCase{{false, true, true, true, true}, {0, 1, 2, 3}},
                                           KindsCase{{false, false, false, false, false}, {}}));

// kindName maps a state to the label after the all-types entry, so state 3 is the fourth kind. A
// state beyond the four kinds gives an empty string.
TEST(MovementKinds, NamesAndChoices) {
    EXPECT_EQ(movements::kindChoices().join(u','), q("所有类型,商品进货,商品退货,商品销售,销售退货"));
    EXPECT_EQ(movements::kindName(3), q("销售退货"));
    EXPECT_EQ(movements::kindName(4), QString());
}

// The day range compares the first ten characters of Date_Time as text, inclusive at both ends.
const QString kMovementsBase =
    q(" select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,"
      "Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*"
      "StockChange.Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id and "
      "left(Date_Time,10)>='2026-12-01' and left(Date_Time,10)<='2026-12-14' ");

struct MovementsCase {
    const char* text;
    const char* sort;
    QList<int> states;
    const char* tail;
};

class MovementsQueryTest : public ::testing::TestWithParam<MovementsCase> {};

// G_id is qualified with StockChange because both joined tables have it. An empty state list, an
// empty sort and the all-kinds sort each add nothing.
TEST_P(MovementsQueryTest, AddsGoodsSortAndKindsInThatOrder) {
    const auto& c = GetParam();
    movements::MovementFilter f{QDate(2026, 12, 1), QDate(2026, 12, 14), q(c.text), q(c.sort), c.states};
    EXPECT_EQ(movements::movementsQuery(f), kMovementsBase + q(c.tail));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovementsQueryTest,
    ::testing::Values(MovementsCase{"", "所有类别", {}, ""}, MovementsCase{"", "", {0}, " and State in (0)"},
                      MovementsCase{" a_b ",
                                    "饮料",
                                    {1, 3},
                                    " and (StockChange.G_id like '%a\\_b%' escape '\\' or G_Name like "
                                    "'%a\\_b%' escape '\\' or G_Shorthand like '%a\\_b%' escape '\\') and "
                                    "G_Sort='饮料' and State in (1,3)"}));

// reportVariable puts the value in single quotes, as the heading lines show. Prices and totals
// print with two decimals, quantities with three and the rebate with two. The totals row holds the
// record count in the first column and sums only the in, out and money columns: 3.000, 2.000 and
// 20 + 7.5 = 27.50.
TEST(MovementsPrintedList, TitleVariablesColumnsAndTotals) {
    DataSet rows({{q("Date_Time"), FieldType::String, 20},
                  {q("StateBz"), FieldType::String, 20},
                  {q("G_id"), FieldType::String, 20},
                  {q("G_Name"), FieldType::String, 50},
                  {q("G_Unit"), FieldType::String, 20},
                  {q("Member_Price"), FieldType::Currency, 0},
                  {q("Amount_IN"), FieldType::Float, 0},
                  {q("Amount_OUT"), FieldType::Float, 0},
                  {q("Rebate"), FieldType::Float, 0},
                  {q("zje"), FieldType::Currency, 0}});
    rows.appendRowValues({q("2026-12-14 09:00:00"), q("商品销售"), q("00001"), q("可乐"), q("瓶"),
                          QVariant::fromValue(money("10")), 0.0, 2.0, 1.0, QVariant::fromValue(money("20"))});
    rows.appendRowValues({q("2026-12-14 10:00:00"), q("商品进货"), q("00002"), q("雪碧"), q("瓶"),
                          QVariant::fromValue(money("2.5")), 3.0, 0.0, 1.0,
                          QVariant::fromValue(money("7.5"))});
    const auto list = movements::printedList(
        rows, movements::reportVariable(q("2026-12-01")), movements::reportVariable(q("2026-12-14")),
        movements::reportVariable(q("所有类别")), QDateTime(QDate(2026, 12, 14), QTime(11, 0)));
    EXPECT_EQ(list.title, q("商品变动情况"));
    EXPECT_EQ(list.columns.join(u','),
              q("日期,变动说明,商品编号,商品名称,单位,单价,入库数量,出库数量,折扣率,总金额"));
    EXPECT_EQ(list.heading.at(0), q("查询日期：'2026-12-01'至'2026-12-14'"));
    EXPECT_EQ(list.heading.at(1), q("商品类别：'所有类别'"));
    ASSERT_EQ(list.lines.size(), 2);
    EXPECT_EQ(list.lines[0].join(u'|'),
              q("2026-12-14 09:00:00|商品销售|00001|可乐|瓶|10.00|0.000|2.000|1.00|20.00"));
    EXPECT_EQ(list.totals.join(u'|'), q("记录数：2||||||3.000|2.000||27.50"));
}

} // namespace
