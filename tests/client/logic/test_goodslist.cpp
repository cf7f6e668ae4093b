// The goods catalogue's rules without windows: queries, automatic codes, the editor's checks in
// their order, the goods packet and the price adjustment's level lines and packets.

#include "common/sqlquote.h"
#include "goods/goodslogic.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client::goods;

namespace {

Currency money(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// The smallest form that checkGoods accepts: sort, code, name, unit and equal first and last days.
// Every check case changes one thing from here.
GoodsForm validForm() {
    GoodsForm f;
    f.sort = QStringLiteral("护肤品");
    f.code = QStringLiteral("00031");
    f.name = QStringLiteral("玫瑰精油");
    f.unit = QStringLiteral("瓶");
    f.firstDay = f.lastDay = QDate(2026, 12, 14);
    return f;
}

} // namespace

// ---- list query ----

struct ListCase {
    const char* search;
    const char* sort;
    bool showDisabled;
    const char* sql;
};

class ListSql : public testing::TestWithParam<ListCase> {};

// The query starts with "where 0=0" so each filter can be appended with "and". A blank search is
// ignored after trimming, and a real one ORs like patterns over id, name, shorthand and barcode.
// The sort "所有类别" or an empty sort adds no sort filter, and hiding disabled goods adds G_State<>0.
TEST_P(ListSql, IsComposedInItsOrder) {
    const ListCase& c = GetParam();
    EXPECT_EQ(listSql(QString::fromUtf8(c.search), QString::fromUtf8(c.sort), c.showDisabled).toStdString(),
              std::string(c.sql));
}

INSTANTIATE_TEST_SUITE_P(
    Goods, ListSql,
    testing::Values(
        ListCase{"", "所有类别", false, "select * from Goods where 0=0 and G_State<>0"},
        ListCase{"   ", "", true, "select * from Goods where 0=0"},
        ListCase{"", "彩妆", true, "select * from Goods where 0=0 and G_Sort='彩妆'"},
        ListCase{
            "面膜", "护肤品", false,
            "select * from Goods where 0=0 and (G_id like '%面膜%' escape '\\' or G_Name like '%面膜%' "
            "escape '\\' or G_Shorthand like '%面膜%' escape '\\' or G_TM like '%面膜%' escape '\\') and "
            "G_Sort='护肤品' and G_State<>0"},
        // the operator's own wildcard and quote are matched as they are
        ListCase{"5%_'", "所有类别", true,
                 "select * from Goods where 0=0 and (G_id like '%5\\%\\_''%' escape '\\' or G_Name like "
                 "'%5\\%\\_''%' escape '\\' or G_Shorthand like '%5\\%\\_''%' escape '\\' or G_TM like "
                 "'%5\\%\\_''%' escape '\\')"},
        ListCase{"", "O'Neil", true, "select * from Goods where 0=0 and G_Sort='O''Neil'"}));

// Each value is quoted by doubling its quotes. Disabling sets G_State to 0, which is exactly what
// the list's G_State<>0 filter hides. Only five-character codes are considered for the next
// automatic code.
TEST(GoodsSql, StatementsQuoteTheirValues) {
    EXPECT_EQ(deleteSql(QStringLiteral("a'b")), QStringLiteral("delete from Goods where G_id='a''b'"));
    EXPECT_EQ(setStateSql(QStringLiteral("00001"), true),
              QStringLiteral("update Goods set G_State=-1 where G_id='00001'"));
    EXPECT_EQ(setStateSql(QStringLiteral("00001"), false),
              QStringLiteral("update Goods set G_State=0 where G_id='00001'"));
    EXPECT_EQ(sortUseCountSql(QStringLiteral("彩妆")),
              QStringLiteral("select count(G_Sort) from Goods where G_Sort='彩妆'"));
    EXPECT_EQ(largestAutoCodeSql(), QStringLiteral("select max(G_id) from Goods where len(G_id)=5"));
    EXPECT_TRUE(levelPricesSql(QStringLiteral("x'")).endsWith(QStringLiteral("Grade_Rebate.G_ID='x'''")));
}

// ---- automatic codes ----

struct CodeCase {
    QVariant largest;
    const char* next;
};

class AutoCode : public testing::TestWithParam<CodeCase> {};

// A null or empty largest code starts at 00001, and so does one that is not a number. Otherwise
// the code is incremented and padded to five digits, so 00041 becomes 00042 and 99999 grows to
// six.
TEST_P(AutoCode, FollowsTheLargestFiveDigitCode) {
    EXPECT_EQ(nextGoodsCode(GetParam().largest), QString::fromLatin1(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(Goods, AutoCode,
                         testing::Values(CodeCase{QVariant(), "00001"}, CodeCase{QStringLiteral(""), "00001"},
                                         CodeCase{QStringLiteral("00041"), "00042"},
                                         CodeCase{QStringLiteral("AB12C"), "00001"},
                                         CodeCase{QStringLiteral("09999"), "10000"},
                                         CodeCase{QStringLiteral("99999"), "100000"}));

// ---- the editor's checks ----

struct CheckCase {
    const char* name;
    std::function<void(GoodsForm&)> change;
    const char* message; // empty: accepted
    Field field;
};

class GoodsChecks : public testing::TestWithParam<CheckCase> {};

// An empty message means the form must pass. gtest streams the text after EXPECT_FALSE only on
// failure, so failure is dereferenced there only when it holds a value.
TEST_P(GoodsChecks, StopAtTheFirstFailure) {
    GoodsForm f = validForm();
    GetParam().change(f);
    const auto failure = checkGoods(f);
    if (*GetParam().message == 0) {
        EXPECT_FALSE(failure) << failure->message.toStdString();
        return;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(failure->field, GetParam().field);
}

// The checks stop at the first failure, in this order: sort, code, a plus in the code, a minus in
// it, name, discount, and then dates. Discounts from 0 to 1 inclusive pass. Reversed dates fail
// only when the special price is ticked.
INSTANTIATE_TEST_SUITE_P(
    Goods, GoodsChecks,
    testing::Values(CheckCase{"valid", [](GoodsForm&) {}, "", Field::Sort},
                    CheckCase{"noSortBeforeNoCode",
                              [](GoodsForm& f) {
                                  f.sort.clear();
                                  f.code = QStringLiteral("  ");
                              },
                              "商品类别不能为空，请重新输入！", Field::Sort},
                    CheckCase{"blankCode", [](GoodsForm& f) { f.code = QStringLiteral("  "); },
                              "商品编号不能为空，请重新输入！", Field::Code},
                    CheckCase{"plusBeforeMinus", [](GoodsForm& f) { f.code = QStringLiteral("a-b+c"); },
                              "商品名称中不能包括+号，请重新输入！", Field::Code},
                    CheckCase{"minus", [](GoodsForm& f) { f.code = QStringLiteral("a-b"); },
                              "商品名称中不能包括-号，请重新输入！", Field::Code},
                    CheckCase{"blankName", [](GoodsForm& f) { f.name = QStringLiteral(" "); },
                              "商品名称不能为空，请重新输入！", Field::Name},
                    CheckCase{"discountZero", [](GoodsForm& f) { f.discount = Currency(); }, "", Field::Sort},
                    CheckCase{"discountOne", [](GoodsForm& f) { f.discount = money("1"); }, "", Field::Sort},
                    CheckCase{"discountAbove", [](GoodsForm& f) { f.discount = money("1.01"); },
                              "销售折扣不正确！", Field::Discount},
                    CheckCase{"discountBelow", [](GoodsForm& f) { f.discount = money("-0.01"); },
                              "销售折扣不正确！", Field::Discount},
                    CheckCase{"specialSameDay", [](GoodsForm& f) { f.special = true; }, "", Field::Sort},
                    CheckCase{"specialReversed",
                              [](GoodsForm& f) {
                                  f.special = true;
                                  f.firstDay = f.lastDay.addDays(1);
                              },
                              "执行时间的开始时间不能大于截止时间！", Field::SpecialDates},
                    CheckCase{"reversedDatesWithoutSpecial",
                              [](GoodsForm& f) { f.firstDay = f.lastDay.addDays(1); }, "", Field::Sort}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The question is asked only with a non-zero opening quantity, a zero cost and the opening box
// shown.
TEST(GoodsChecks, ZeroCostQuestionOnlyForOpeningStock) {
    GoodsForm f = validForm();
    EXPECT_FALSE(asksZeroCost(f)); // quantity 0, cost 0
    f.openingQuantity = money("5");
    EXPECT_TRUE(asksZeroCost(f));
    f.costPrice = money("1");
    EXPECT_FALSE(asksZeroCost(f));
    f.costPrice = Currency();
    f.openingShown = false; // editing never shows the box
    EXPECT_FALSE(asksZeroCost(f));
}

// ---- the goods packet ----

TEST(GoodsPacket, FieldsInTheirOrder) {
    // The default list has 29 fields in this order. Passing false gives 25.
    QStringList names;
    for (const FieldDef& d : goodsPacketFields())
        names << d.name;
    EXPECT_EQ(
        names.join(QLatin1Char(',')),
        QStringLiteral("G_id,G_Sort,G_Name,G_Shorthand,G_Unit,G_Bz,Stock_State,P_Price,S_Price,S_Rebate,"
                       "Price_State,Special_offer,Date_Time1,Date_Time2,Special_Goods,G_Integral,"
                       "Exchange_State,E_Integral,S_Amount,Cost_Price,G_State,G_TM,zt,U_Name,C_Name,"
                       "Xzzt,Xzsl,Jssp_Zt,Jssp_Je"));
    EXPECT_EQ(goodsPacketFields(false).size(), 25);
}

// Code and barcode are trimmed. Special dates are sent as yyyy-MM-dd when the special price is
// ticked. An unticked exchange sends 0 points, and a non-timed item sends rounding rule 0. The
// opening quantity keeps its three decimals. zt 0 marks the stock kind.
TEST(GoodsPacket, AddedStockGoodsWithOptions) {
    GoodsForm f = validForm();
    f.code = QStringLiteral(" 00031 ");
    f.barcode = QStringLiteral(" 6901 ");
    f.salePrice = money("98.5");
    f.special = true;
    f.specialPrice = money("80");
    f.lastDay = QDate(2026, 12, 31);
    f.specialPoints = true;
    f.pointsPerUnit = 20;
    f.exchangePoints = 500; // not ticked: sent as 0
    f.limitPeriod = 2;
    f.limitCount = 3;
    f.roundingRule = 3; // not timed: sent as 0
    f.openingQuantity = money("5.125");
    f.costPrice = money("40");
    DataSet p = goodsPacket(f, QStringLiteral("admin"), QStringLiteral("总店"));
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.field(u"G_id").asString(), QStringLiteral("00031"));
    EXPECT_EQ(p.field(u"G_TM").asString(), QStringLiteral("6901"));
    EXPECT_EQ(p.field(u"S_Price").asCurrency(), money("98.5"));
    EXPECT_EQ(p.field(u"Special_offer").asCurrency(), money("80"));
    EXPECT_EQ(p.field(u"Date_Time1").asString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(p.field(u"Date_Time2").asString(), QStringLiteral("2026-12-31"));
    EXPECT_EQ(p.field(u"G_Integral").asInteger(), 20);
    EXPECT_FALSE(p.field(u"Exchange_State").asBoolean());
    EXPECT_EQ(p.field(u"E_Integral").asInteger(), 0);
    EXPECT_EQ(p.field(u"S_Amount").asCurrency(), money("5.125"));
    EXPECT_TRUE(p.field(u"G_State").asBoolean());
    EXPECT_EQ(p.field(u"zt").asInteger(), 0);
    EXPECT_EQ(p.field(u"U_Name").asString(), QStringLiteral("admin"));
    EXPECT_EQ(p.field(u"C_Name").asString(), QStringLiteral("总店"));
    EXPECT_EQ(p.field(u"Xzzt").asInteger(), 2);
    EXPECT_EQ(p.field(u"Xzsl").asInteger(), 3);
    EXPECT_EQ(p.field(u"Jssp_Zt").asInteger(), 0);
    EXPECT_EQ(p.field(u"Jssp_Je").asFloat(), 0.0);
}

// A timed item sends zt 1 and Stock_State 2. S_Price takes the rate of 30 rather than the sale
// price, and Jssp_Zt and Jssp_Je carry the rule and rate. With the special price unticked, the
// price is zero and no dates are sent even though firstDay is set.
TEST(GoodsPacket, EditedTimedGoodsSendTheRate) {
    GoodsForm f = validForm();
    f.adding = false;
    f.kind = Kind::Timed;
    f.salePrice = money("10");
    f.rate = money("30");
    f.roundingRule = 3;
    f.firstDay = QDate(2026, 1, 1); // special price not ticked: no dates
    DataSet p = goodsPacket(f, {}, {});
    EXPECT_EQ(p.field(u"zt").asInteger(), 1);
    EXPECT_EQ(p.field(u"Stock_State").asInteger(), 2);
    EXPECT_EQ(p.field(u"S_Price").asCurrency(), money("30"));
    EXPECT_EQ(p.field(u"Jssp_Zt").asInteger(), 3);
    EXPECT_EQ(p.field(u"Jssp_Je").asFloat(), 30.0);
    EXPECT_FALSE(p.field(u"Price_State").asBoolean());
    EXPECT_TRUE(p.field(u"Special_offer").asCurrency().isZero());
    EXPECT_EQ(p.field(u"Date_Time1").asString(), QString());
}

// ---- price adjustment ----

struct LineCase {
    int mode;
    const char* rate;
    const char* price;
    const char* discountText;
    const char* priceText;
    const char* finalPrice;
};

class LevelLines : public testing::TestWithParam<LineCase> {};

// Mode 0 shows the rate with two decimals and gives 298 × 0.8 = 238.4. Mode 1 shows the price,
// which becomes the final price. Any other mode, such as 2 or 7, shows 无 for both and keeps the
// list price of 298.
TEST_P(LevelLines, FollowTheMode) {
    const LineCase& c = GetParam();
    const LevelLine line =
        levelLine(QStringLiteral("金卡会员"), money("298"), c.mode, money(c.rate), money(c.price));
    EXPECT_EQ(line.discount, QString::fromUtf8(c.discountText));
    EXPECT_EQ(line.price, QString::fromUtf8(c.priceText));
    EXPECT_EQ(line.finalPrice, money(c.finalPrice));
    EXPECT_EQ(line.listPrice, money("298"));
}

INSTANTIATE_TEST_SUITE_P(Goods, LevelLines,
                         testing::Values(LineCase{0, "0.8", "0", "0.80", "无", "238.4"},
                                         LineCase{1, "1", "258", "无", "258.00", "258"},
                                         LineCase{2, "0.5", "100", "无", "无", "298"},
                                         LineCase{7, "0.5", "100", "无", "无", "298"}));

// Rates are accepted from 0 to 1 inclusive.
TEST(PriceAdjustment, RateRange) {
    EXPECT_TRUE(rateAccepted(Currency()));
    EXPECT_TRUE(rateAccepted(money("1")));
    EXPECT_FALSE(rateAccepted(money("1.01")));
    EXPECT_FALSE(rateAccepted(money("-0.01")));
}

// Rows carry the lines' texts as shown, and an unused level table gives an empty packet.
TEST(PriceAdjustment, PacketsCarryTheLinesAsShown) {
    const QList<LevelLine> lines{discountLine(QStringLiteral("金卡会员"), money("100"), money("0.9")),
                                 priceLine(QStringLiteral("钻石会员"), money("100"), money("75"))};
    DataSet used = levelPacket(lines, true);
    ASSERT_EQ(used.rowCount(), 2);
    used.first();
    EXPECT_EQ(used.field(u"DJ_Rebate").asString(), QStringLiteral("0.90"));
    EXPECT_EQ(used.field(u"DJ_Price").asString(), QStringLiteral("无"));
    used.next();
    EXPECT_EQ(used.field(u"C_R_Name").asString(), QStringLiteral("钻石会员"));
    EXPECT_EQ(used.field(u"DJ_Price").asString(), QStringLiteral("75.00"));
    EXPECT_EQ(levelPacket(lines, false).rowCount(), 0);

    PriceForm f{QStringLiteral("00004"), money("120"),     money("298"), money("0.95"), false, money("200"),
                QDate(2026, 3, 1),       QDate(2026, 3, 2)};
    DataSet price = pricePacket(f);
    EXPECT_EQ(price.field(u"G_id").asString(), QStringLiteral("00004"));
    EXPECT_EQ(price.field(u"Special_offer").asFloat(), 200.0); // sent whether ticked or not
    EXPECT_EQ(price.field(u"Date_Time2").asString(), QStringLiteral("2026-03-02"));
}

// A blank text or a lone minus reads as zero and spaces are trimmed. A comma or a non-number
// throws std::invalid_argument.
TEST(NumberFields, ReadAsTypedOrRefuse) {
    EXPECT_TRUE(fieldMoney(QString()).isZero());
    EXPECT_TRUE(fieldMoney(QStringLiteral("-")).isZero());
    EXPECT_EQ(fieldMoney(QStringLiteral(" 1.5 ")), money("1.5"));
    EXPECT_THROW(fieldMoney(QStringLiteral("1,5")), std::invalid_argument);
    EXPECT_EQ(fieldInteger(QStringLiteral("12")), 12);
    EXPECT_THROW(fieldInteger(QStringLiteral("x")), std::invalid_argument);
}

// The rate caption depends on the rounding rule: rule 3 is per minute and rule 0 per hour.
TEST(GoodsCaptions, RateLabelFollowsTheRule) {
    EXPECT_EQ(roundingCaptions().size(), 4);
    EXPECT_EQ(periodCaptions().at(3), QStringLiteral("每年"));
    EXPECT_EQ(rateCaption(3), QStringLiteral("每分钟收费："));
    EXPECT_EQ(rateCaption(0), QStringLiteral("每小时收费："));
}
