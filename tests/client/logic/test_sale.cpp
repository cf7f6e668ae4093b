// The sale dialog without windows: line prices for a member, the billable time of timed goods,
// the amount due and its decimals, each settlement option's arithmetic, the cash and points
// checks, the combined payment's checks, the points saved, the save arguments and the customer
// display bytes.

#include "checkout/customerdisplay.h"
#include "checkout/salelogic.h"
#include "pseudoterminal.h"
#include "shell/workstation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>

// Prints QString values readably in failure messages. Like the one in the routine tests, it has
// internal linkage.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;
using namespace vs::client::sale;

namespace {

// Converts a UTF-8 literal so that Chinese field values and messages compare as written.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Parses a decimal literal into an exact Currency and throws on a malformed one, so a typo in a
// case fails loudly.
Currency money(const char* text) {
    return Currency::parseOrThrow(q(text));
}

// One fixed clock for every test. Its 25 seconds let the tests show that seconds are dropped from
// times.
const QDateTime kNow(QDate(2026, 5, 20), QTime(11, 10, 25));

// A goods row with 2 in stock, which the stock test relies on; the list price is the only thing
// the callers vary.
GoodsRow goodsAt(const char* price) {
    GoodsRow g;
    g.G_id = q("00001");
    g.G_Name = q("面膜");
    g.G_Unit = q("盒");
    g.price.listPrice = money(price);
    g.stock = 2;
    return g;
}

// Builds a level price row. The cases show what mode selects: 0 applies the row's rate, 1 its
// fixed price, and 2 leaves the goods and member rates in charge.
std::optional<pricing::LevelPrice> levelRow(int mode, const char* rate, const char* price) {
    pricing::LevelPrice l;
    l.mode = mode;
    l.rate = money(rate);
    l.price = money(price);
    return l;
}

} // namespace

// ---- line prices ---------------------------------------------------------------------------

struct PriceCase {
    const char* name;
    const char* listPrice;
    // The goods' own rate. When no level price decides, the lower of this and the member rate is
    // applied.
    const char* goodsRate;
    const char* memberRate;
    std::optional<pricing::LevelPrice> level;
    const char *offerFrom, *offerTo; // empty: no offer
    // Expected list price, applied rate and member price.
    const char *price, *rate, *memberPrice;
};

class LinePriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(LinePriceTest, FollowsLevelGoodsRateAndOffer) {
    const PriceCase& c = GetParam();
    GoodsRow g = goodsAt(c.listPrice);
    g.price.ownRate = money(c.goodsRate);
    // A non-empty first day turns the offer on. Every case with an offer uses the same offer price
    // of 7.50.
    if (*c.offerFrom) {
        g.price.offerOn = true;
        g.price.offerPrice = money("7.50");
        g.price.offerFirstDay = q(c.offerFrom);
        g.price.offerLastDay = q(c.offerTo);
    }
    // Quantity 3 in every case, so the line total must be three member prices.
    const Line l = buildLine(g, 3, money(c.memberRate), c.level, kNow);
    EXPECT_EQ(l.Price, money(c.price)) << c.name;
    EXPECT_EQ(l.Rebate, money(c.rate)) << c.name;
    EXPECT_EQ(l.Member_Price, money(c.memberPrice)) << c.name;
    EXPECT_EQ(l.zje, l.Member_Price.times(std::int64_t(3))) << c.name;
    EXPECT_DOUBLE_EQ(l.Amount, 3) << c.name;
}

// Examples: a goods rate of 0.85 against 0.90 applies 0.85, giving 10.00 × 0.85 = 8.50. A mode 1
// row fixes 8.00 and leaves the rate at the goods' 1.00. An offer whose last day is today beats
// the level price and also replaces the list price.
INSTANTIATE_TEST_SUITE_P(
    Sale, LinePriceTest,
    ::testing::Values(PriceCase{"goods rate below member rate", "10.00", "0.85", "0.90", std::nullopt, "", "",
                                "10.00", "0.85", "8.50"},
                      PriceCase{"goods rate above member rate", "10.00", "0.95", "0.90", std::nullopt, "", "",
                                "10.00", "0.90", "9.00"},
                      PriceCase{"level price whatever the rate", "10.00", "1.00", "0.90",
                                levelRow(1, "0.50", "8.00"), "", "", "10.00", "1.00", "8.00"},
                      PriceCase{"level discount", "10.00", "0.80", "0.90", levelRow(0, "0.70", "0"), "", "",
                                "10.00", "0.70", "7.00"},
                      PriceCase{"level row of mode 2 uses the rates", "10.00", "1.00", "0.90",
                                levelRow(2, "0.50", "8.00"), "", "", "10.00", "0.90", "9.00"},
                      PriceCase{"offer from yesterday to today beats the level price", "10.00", "1.00",
                                "0.90", levelRow(1, "1.00", "8.00"), "2026-05-19", "2026-05-20", "7.50",
                                "1.00", "7.50"},
                      PriceCase{"offer ended yesterday is ignored", "10.00", "1.00", "0.90",
                                levelRow(1, "1.00", "8.00"), "2026-05-01", "2026-05-19", "10.00", "1.00",
                                "8.00"}));

TEST(SaleLines, SpecialGoodsCarryTheirTotalAndExtraPoints) {
    GoodsRow g = goodsAt("20.00");
    g.specialGoods = true;
    g.pointsPerUnit = 5;
    g.costPrice = money("12.00");
    // A member rate of 1 keeps the member price at the list price. That gives a special total of 2
    // × 20.00 = 40.00 and 2 × 5 = 10 extra points.
    const Line l = buildLine(g, 2, Currency::fromYuan(1), std::nullopt, kNow);
    EXPECT_EQ(l.tsje, money("40.00"));
    EXPECT_DOUBLE_EQ(l.tsjf, 10);
    EXPECT_EQ(l.Profit, money("12.00"));

    g.specialGoods = false;
    // Without the special flag the special total stays a default Currency.
    EXPECT_EQ(buildLine(g, 2, Currency::fromYuan(1), std::nullopt, kNow).tsje, Currency());
}

TEST(SaleLines, TimedGoodsStartNowWithoutQuantity) {
    GoodsRow g = goodsAt("99.00");
    // Stock state 2 marks goods billed by time, and jsspJe is the price per unit of time: 60.00 ×
    // 0.90 gives the member price 54.00.
    g.stockState = 2;
    g.jsspJe = money("60.00");
    for (int mode : {0, 1, 2, 3}) {
        g.jsspZt = mode;
        const Line l = buildLine(g, 1, money("0.90"), std::nullopt, kNow);
        // Mode 3 bills minutes, as in the billable-time cases; the other modes bill hours.
        EXPECT_EQ(l.G_Unit, mode == 3 ? q("分钟") : q("小时"));
        EXPECT_EQ(l.Price, money("60.00"));
        EXPECT_EQ(l.Member_Price, money("54.00"));
        // A timed line opens with quantity and total at zero and no end time. It is billed later,
        // when closed, as the held-line test shows.
        EXPECT_DOUBLE_EQ(l.Amount, 0);
        EXPECT_EQ(l.zje, Currency());
        // The start is now at minute precision; the 25 seconds of kNow are dropped.
        EXPECT_EQ(l.kssj, q("2026-05-20 11:10"));
        EXPECT_TRUE(l.jssj.isEmpty());
    }
}

TEST(SaleLines, ListsKeepLinesAndEditsReprice) {
    DataSet lines = emptyOrdinaryLines();
    Line l = buildLine(goodsAt("10.00"), 2, Currency::fromYuan(1), std::nullopt, kNow);
    appendLine(lines, l);
    EXPECT_EQ(currentLine(lines), l);

    // The edit sets price 12.00, rate 0.50 and quantity 3. That gives a member price of 12.00 ×
    // 0.50 = 6.00 and a total of 3 × 6.00 = 18.00.
    changeCurrentLine(lines, money("12.00"), money("0.50"), 3);
    const Line changed = currentLine(lines);
    EXPECT_EQ(changed.Member_Price, money("6.00"));
    EXPECT_EQ(changed.zje, money("18.00"));
    EXPECT_EQ(changed.tsjf, l.tsjf); // kept from when the line was added

    // Timed lines need start and end columns, so they are kept in a list of their own.
    DataSet timed = emptyTimedLines();
    EXPECT_TRUE(timed.hasField(u"kssj"));
    EXPECT_TRUE(timed.hasField(u"jssj"));
    EXPECT_FALSE(lines.hasField(u"kssj"));
}

// ---- stock ---------------------------------------------------------------------------------

TEST(SaleLines, StockIsCheckedOnlyForStockedGoodsInSaleModeWithoutMinusStock) {
    GoodsRow g = goodsAt("10.00"); // 2 in stock
    struct Case {
        int stockState;
        double quantity;
        bool saleMode, minusStock, refused;
    };
    // Only stock state 0, in sale mode, without minus stock, asking for more than the 2 in stock,
    // is refused. A quantity equal to the stock passes.
    const Case cases[] = {
        {0, 3, true, false, true}, {0, 2, true, false, false}, {0, 3, false, false, false},
        {0, 3, true, true, false}, {1, 3, true, false, false}, {2, 3, true, false, false},
    };
    for (const Case& c : cases) {
        g.stockState = c.stockState;
        EXPECT_EQ(stockRefused(g, c.quantity, c.saleMode, c.minusStock), c.refused)
            << c.stockState << ' ' << c.quantity << ' ' << c.saleMode << ' ' << c.minusStock;
    }
}

// ---- timed quantities ----------------------------------------------------------------------

struct TimedCase {
    const char* start;
    int mode;
    double quantity;
};

class BillableTimeTest : public ::testing::TestWithParam<TimedCase> {};

TEST_P(BillableTimeTest, RoundsByMode) {
    const TimedCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Get_Jsspsl(q(c.start), kNow, c.mode), c.quantity) << c.start << " mode " << c.mode;
}

// Example: 10:00 to 11:10 is 70 minutes. Mode 0 gives 1 + 0.5 = 1.5, mode 1 gives 1, mode 2 rounds
// up to 2, mode 3 gives 70 and unknown mode 7 gives 0. A start a day earlier at 11:10 gives 24
// under mode 1.
INSTANTIATE_TEST_SUITE_P(
    Sale, BillableTimeTest,
    ::testing::Values(TimedCase{"2026-05-20 10:00", 0, 1.5}, TimedCase{"2026-05-20 10:00", 1, 1},
                      TimedCase{"2026-05-20 10:00", 2, 2}, TimedCase{"2026-05-20 10:00", 3, 70},
                      TimedCase{"2026-05-20 10:00", 7, 0}, TimedCase{"2026-05-20 10:40", 0, 1},
                      TimedCase{"2026-05-20 10:40", 1, 0.5}, TimedCase{"2026-05-20 09:10", 0, 2},
                      TimedCase{"2026-05-20 09:10", 2, 2}, TimedCase{"2026-05-20 11:10", 0, 0},
                      TimedCase{"2026-05-19 11:10", 1, 24}));

TEST(BillableTime, UnreadableStartIsRefused) {
    // Text that is no date throws std::invalid_argument rather than billing zero.
    EXPECT_THROW(Get_Jsspsl(q("gestern"), kNow, 0), std::invalid_argument);
}

TEST(HeldLines, TimedRowsAreBilledUntilNowAndOrdinaryRowsKeptAsHeld) {
    // The held-order columns heldLine reads; the row values below follow this order.
    DataSet held({{q("G_id"), FieldType::String, 20},
                  {q("G_Name"), FieldType::String, 50},
                  {q("G_Unit"), FieldType::String, 20},
                  {q("Price"), FieldType::Float, 0},
                  {q("Amount_OUT"), FieldType::Float, 0},
                  {q("Rebate"), FieldType::Float, 0},
                  {q("Member_Price"), FieldType::Float, 0},
                  {q("G_Integral"), FieldType::Float, 0},
                  {q("Special_Goods"), FieldType::Boolean, 0},
                  {q("Cost_Price"), FieldType::Float, 0},
                  {q("Stock_State"), FieldType::Integer, 0},
                  {q("Jssp_Kssj"), FieldType::String, 20},
                  {q("Jssp_Jssj"), FieldType::String, 20},
                  {q("S_G_Unit"), FieldType::String, 20},
                  {q("Jssp_Zt"), FieldType::Integer, 0},
                  {q("Jssp_Je"), FieldType::Float, 0}});
    // Ordinary row: quantity 2 at member price 9.00, 3 points per unit, special goods, cost 4.50.
    held.appendRowValues({q("00001"), q("面膜"), q("盒"), 10.0, 2.0, 0.9, 9.0, 3.0, true, 4.5, 0, QString(),
                          QString(), QString(), 0, 0.0});
    // Timed row: stock state 2 and mode 0, started at 10:00 at 60.00 an hour with rate 0.90.
    held.appendRowValues({q("00018"), q("足浴包间"), q("小时"), 60.0, 0.0, 0.9, 54.0, 0.0, false, 0.0, 2,
                          q("2026-05-20 10:00"), QString(), q("小时"), 0, 60.0});

    ASSERT_FALSE(heldRowIsTimed(held, 0));
    // An ordinary held row keeps its quantity. Its total is 2 × 9.00 = 18.00, which as special
    // goods is also its special total, and it earns 2 × 3 = 6 extra points.
    const Line ordinary = heldLine(held, 0, kNow);
    EXPECT_DOUBLE_EQ(ordinary.Amount, 2);
    EXPECT_EQ(ordinary.zje, money("18.00"));
    EXPECT_EQ(ordinary.tsje, money("18.00"));
    EXPECT_DOUBLE_EQ(ordinary.tsjf, 6);
    EXPECT_EQ(ordinary.Profit, money("4.50"));

    ASSERT_TRUE(heldRowIsTimed(held, 1));
    // A timed held row is billed up to now. 70 minutes under mode 0 is 1.5 hours, and 1.5 × 54.00
    // = 81.00. The end time becomes kNow to the minute.
    const Line timed = heldLine(held, 1, kNow);
    EXPECT_DOUBLE_EQ(timed.Amount, 1.5);
    EXPECT_EQ(timed.zje, money("81.00"));
    EXPECT_EQ(timed.kssj, q("2026-05-20 10:00"));
    EXPECT_EQ(timed.jssj, q("2026-05-20 11:10"));
}

// ---- amount --------------------------------------------------------------------------------

TEST(SaleAmount, RoundedToTheConfiguredDecimals) {
    struct Case {
        const char *ordinary, *timed;
        int decimals;
        const char *amount, *text;
    };
    // Example: 10.50 + 2.10 = 12.60 at 0 decimals gives 13, and 12.345 at 2 decimals gives 12.35,
    // so halves go up. The text always shows the configured decimals, as "87.50" shows.
    const Case cases[] = {
        {"12.60", "0", 0, "13", "13"},       {"12.40", "0", 0, "12", "12"},
        {"10.50", "2.10", 0, "13", "13"},    {"12.345", "0", 2, "12.35", "12.35"},
        {"87.50", "0", 2, "87.50", "87.50"}, {"1.2345", "0", 3, "1.235", "1.235"},
    };
    for (const Case& c : cases) {
        const Currency due = amountDue(money(c.ordinary), money(c.timed), c.decimals);
        EXPECT_EQ(due, money(c.amount)) << c.ordinary << " + " << c.timed;
        EXPECT_EQ(amountText(due, c.decimals), q(c.text));
    }
}

TEST(SaleAmount, TotalsOfTheLines) {
    DataSet lines = emptyOrdinaryLines();
    GoodsRow g = goodsAt("0.10");
    g.specialGoods = true;
    g.pointsPerUnit = 1;
    for (int i = 0; i < 3; ++i)
        appendLine(lines, buildLine(g, 1, Currency::fromYuan(1), std::nullopt, kNow));
    EXPECT_EQ(linesTotal(lines), money("0.30")); // exact, not 0.30000000000000004
    EXPECT_EQ(specialTotal(lines), money("0.30"));
    // One extra point per unit on each of the three lines.
    EXPECT_DOUBLE_EQ(extraPoints(lines), 3);
}

TEST(SaleAmount, PointsLabelBySaleOrReturn) {
    EXPECT_EQ(pointsLabel(0, false), q("本次消费共积0分"));
    // 12.6 rounds to 13 in the label. In return mode -0.2 shows as 0.
    EXPECT_EQ(pointsLabel(12.6, false), q("本次消费共积13分"));
    EXPECT_EQ(pointsLabel(0, true), q("本次退货共退0分"));
    EXPECT_EQ(pointsLabel(-0.2, true), q("本次退货共退0分"));
    // The walk-in card counts as holding no points, whatever balance is passed in.
    EXPECT_DOUBLE_EQ(pointsOfCard(73, kWalkInCard), 0.0);
    EXPECT_DOUBLE_EQ(pointsOfCard(73, q("00001")), 73.0);
}

// ---- settlement ----------------------------------------------------------------------------

TEST(Settlement, EachOptionPaysTheAmountItsWay) {
    const Currency due = money("87.50");
    const Settlement sv = storedValueSettlement(due);
    EXPECT_EQ(sv.czk, due);
    EXPECT_EQ(sv.Fkfs_Str, q("储值卡结帐"));
    const Settlement card = bankCardSettlement(due);
    EXPECT_EQ(card.xyk, due);
    EXPECT_EQ(card.Fkfs_Str, q("信用卡结帐"));
    const Settlement held = holdSettlement(due);
    EXPECT_EQ(held.qk, due);
    EXPECT_EQ(held.Fkfs_Str, q("本单挂单"));

    // The amount is converted at the given rate of 100: 12.50 × 100 = 1250 points spent.
    const Settlement pts = pointsSettlement(money("12.50"), 100);
    EXPECT_EQ(pts.jfje, 1250);
    EXPECT_EQ(pts.FK_Jf, money("12.50"));
    EXPECT_EQ(pts.Fkfs_Str, q("积分结帐"));
}

TEST(Settlement, CashGivesChangeAndRefusesTooLittle) {
    const Currency due = money("87.50");
    // In sale mode the tendered 100.00 is recorded as paid, and the change is 100.00 − 87.50 =
    // 12.50.
    const Settlement cash = cashSettlement(due, money("100.00"), true);
    EXPECT_EQ(cash.xj, due);
    EXPECT_EQ(cash.xjsf, money("100.00"));
    EXPECT_EQ(cash.zl, money("12.50"));
    EXPECT_EQ(cash.Fkfs_Str, q("现金结帐"));
    EXPECT_EQ(cashRefusal(due, money("100.00")), std::nullopt);
    EXPECT_EQ(cashRefusal(due, due), std::nullopt);
    // Tendering the exact amount passes; one fen short is refused with a message.
    EXPECT_EQ(cashRefusal(due, money("87.49")), q("收费金额不能小于消费金额"));

    // A return pays the amount back without the cash dialog.
    const Settlement back = cashSettlement(due, money("500"), false);
    EXPECT_EQ(back.xjsf, due);
    EXPECT_EQ(back.zl, Currency());
}

TEST(Settlement, PointsPaymentNeedsEnoughPoints) {
    EXPECT_FALSE(pointsShort(money("12.50"), 100, 1250));
    // 12.50 at a rate of 100 needs 1250 points, so holding 1249 is short.
    EXPECT_TRUE(pointsShort(money("12.50"), 100, 1249));
}

struct UnionCase {
    const char* name;
    UnionParts parts;
    // Expected refusal, or none when the payment is accepted.
    std::optional<UnionRefusal> refusal;
    // Expected cash part and change; only read when the payment is accepted.
    const char *cashPart, *change;
};

class UnionPaymentTest : public ::testing::TestWithParam<UnionCase> {};

TEST_P(UnionPaymentTest, ChecksAndSplit) {
    const UnionCase& c = GetParam();
    const Currency due = money("100.00");
    // Every case is checked against a stored-value balance of 80.00, 5000 points and a points rate
    // of 100.
    EXPECT_EQ(unionRefusal(due, c.parts, money("80.00"), 5000, 100), c.refusal) << c.name;
    // A refused payment gets no settlement, so the split is checked only for accepted ones.
    if (c.refusal) return;
    const Settlement s = unionSettlement(due, c.parts, 100);
    // The cash part is what the non-cash parts leave of the amount; tendered cash above it becomes
    // change.
    EXPECT_EQ(s.xj, money(c.cashPart)) << c.name;
    EXPECT_EQ(s.zl, money(c.change)) << c.name;
    EXPECT_EQ(s.czk, c.parts.storedValue);
    EXPECT_EQ(s.xyk, c.parts.bankCard);
    EXPECT_EQ(s.FK_Djq, c.parts.voucher);
    EXPECT_EQ(s.xjsf, c.parts.cash);
    EXPECT_EQ(s.Fkfs_Str, q("联合结帐"));
}

namespace {
// Builds UnionParts from pointer-to-member pairs, so each case names only the parts it sets and
// the rest stay default-constructed.
UnionParts parts(std::initializer_list<std::pair<Currency UnionParts::*, const char*>> set) {
    UnionParts p;
    for (const auto& [member, value] : set)
        p.*member = money(value);
    return p;
}
} // namespace

// Examples: stored value 60 leaves a cash part of 100 − 60 = 40 and change of 50 − 40 = 10. A
// points part of 50.01 needs 5001 points against 5000. Card 80 plus voucher 30 exceeds 100 and is
// refused with the cash field marked.
INSTANTIATE_TEST_SUITE_P(
    Sale, UnionPaymentTest,
    ::testing::Values(
        UnionCase{"stored value and cash",
                  parts({{&UnionParts::storedValue, "60"}, {&UnionParts::cash, "50"}}), std::nullopt, "40.00",
                  "10.00"},
        UnionCase{"non-cash above the amount",
                  parts({{&UnionParts::bankCard, "80"}, {&UnionParts::voucher, "30"}}),
                  UnionRefusal{q("结帐金额不能大于消费金额"), UnionField::Cash}, "", ""},
        UnionCase{"too little", parts({{&UnionParts::cash, "99.99"}}),
                  UnionRefusal{q("结帐金额不能小于消费金额"), std::nullopt}, "", ""},
        UnionCase{"more than the balance",
                  parts({{&UnionParts::storedValue, "80.01"}, {&UnionParts::cash, "20"}}),
                  UnionRefusal{q("卡内金额不足"), UnionField::StoredValue}, "", ""},
        UnionCase{"more points than the member has",
                  parts({{&UnionParts::points, "50.01"}, {&UnionParts::cash, "50"}}),
                  UnionRefusal{q("会员剩余积分不够本次消费"), UnionField::Points}, "", ""},
        UnionCase{"exact without cash", parts({{&UnionParts::bankCard, "70"}, {&UnionParts::other, "30"}}),
                  std::nullopt, "0.00", "0.00"},
        UnionCase{
            "online parts taken as entered",
            parts({{&UnionParts::alipay, "30"}, {&UnionParts::wechat, "20"}, {&UnionParts::cash, "60"}}),
            std::nullopt, "50.00", "10.00"}));

TEST(Settlement, UnionPointsPartSpendsPoints) {
    const Settlement s = unionSettlement(
        money("100"), parts({{&UnionParts::points, "0.50"}, {&UnionParts::cash, "99.50"}}), 100);
    // 0.50 at a rate of 100 spends 50 points.
    EXPECT_EQ(s.jfje, 50);
    EXPECT_EQ(s.FK_Jf, money("0.50"));
}

TEST(Settlement, UnionCashNoteShowsTheChange) {
    // The cash part is 100 − 60 = 40, so cash 50 leaves change of 10.00, written with two
    // decimals.
    EXPECT_EQ(
        unionCashNote(money("100"), parts({{&UnionParts::storedValue, "60"}, {&UnionParts::cash, "50"}})),
        q("找零金额：10.00元"));
}

TEST(Settlement, HoldingNeedsALine) {
    // Holding is refused only when both counts are zero; either one being non-zero is enough.
    EXPECT_EQ(holdRefusal(0, 0), q("请选择要结账的商品!"));
    EXPECT_EQ(holdRefusal(0, 1), std::nullopt);
    EXPECT_EQ(holdRefusal(2, 0), std::nullopt);
}

TEST(Settlement, BalanceMustCoverTheStoredValuePart) {
    // A balance one fen below the stored-value part is short; an equal balance is enough.
    EXPECT_TRUE(balanceShort(money("87.49"), money("87.50")));
    EXPECT_FALSE(balanceShort(money("87.50"), money("87.50")));
}

// ---- points saved --------------------------------------------------------------------------

TEST(SettledPoints, WalkInEarnsNoneOthersLoseTheirPointsPart) {
    const points::PointRules rules; // earned at consumption, no double points, vouchers earn
    // A cash settlement with no points part.
    Settlement cash = cashSettlement(money("95"), money("95"), true);
    // The walk-in card earns nothing, whatever the computed 13 points.
    EXPECT_DOUBLE_EQ(settledPoints(13, vs::kWalkInCard, money("10"), cash, rules), 0);
    EXPECT_DOUBLE_EQ(settledPoints(13, q("00001"), money("10"), cash, rules), 13);

    Settlement combined =
        unionSettlement(money("95"), parts({{&UnionParts::points, "30"}, {&UnionParts::cash, "65"}}), 100);
    // Once the settlement spends points, the member gets 10, the third argument, instead of the
    // computed 13.
    EXPECT_DOUBLE_EQ(settledPoints(13, q("00001"), money("10"), combined, rules), 10);
    EXPECT_DOUBLE_EQ(settledPoints(13, vs::kWalkInCard, money("10"), combined, rules), 0);
}

// ---- what goes to the server ---------------------------------------------------------------

namespace {
// Return mode clears the held order id, so only the sale carries one.
SaleContext saleOf(bool returnMode) {
    SaleContext c;
    c.member.M_id = q("00004");
    c.member.M_Name = q("刘洋");
    c.member.childCard = q("10001");
    // The spaces around the phone number let the notice test show that they are trimmed.
    c.member.phone = q(" 13800000000 ");
    c.note = q("备注");
    c.heldId = returnMode ? QString() : q("101010");
    c.operatorName = q("admin");
    c.branch = q("总店");
    c.amount = money("95.00");
    c.jf = 12.7;
    c.syje = money("2.50");
    c.returnMode = returnMode;
    return c;
}
} // namespace

TEST(SaveArguments, SaleAndReturnDifferInTheTotal) {
    const Settlement s = cashSettlement(money("95"), money("100"), true);
    // The third argument, 90.10, differs from the amount of 95.00 so the test can show which total
    // each mode saves.
    const vs::args::SaveConsume sale = saveArgs(saleOf(false), s, money("90.10"), kNow);
    EXPECT_EQ(sale.AC_B_Name, q("无"));
    EXPECT_EQ(sale.AC_R_Name, q("无"));
    // The card number saved is the child card, not the member id.
    EXPECT_EQ(sale.AC_M_ID, q("10001"));
    EXPECT_EQ(sale.ATemp_ID, q("101010"));
    EXPECT_EQ(sale.AFkfs, q("现金结帐"));
    EXPECT_DOUBLE_EQ(sale.Axfze, 95);
    EXPECT_DOUBLE_EQ(sale.AYsze, 95);
    EXPECT_DOUBLE_EQ(sale.Axj, 95);
    EXPECT_DOUBLE_EQ(sale.jf, 12.7);
    EXPECT_DOUBLE_EQ(sale.ASyje, 2.5);
    EXPECT_EQ(sale.AC_Name, q("总店"));

    // A return saves the third argument as its total, while the due amount stays 95.
    const vs::args::SaveConsume back = saveArgs(saleOf(true), s, money("90.10"), kNow);
    EXPECT_DOUBLE_EQ(back.Axfze, 90.1);
    EXPECT_DOUBLE_EQ(back.AYsze, 95);
}

TEST(SaveArguments, HeldOrderHeader) {
    // The held-order header is a single row carrying the member id, the amount as debt, the child
    // card and the held id.
    DataSet h = heldHeader(saleOf(false));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.field(u"M_id").asString(), q("00004"));
    EXPECT_EQ(h.field(u"U_Name").asString(), q("admin"));
    EXPECT_DOUBLE_EQ(h.field(u"Debt").asFloat(), 95);
    EXPECT_EQ(h.field(u"Consume_BZ").asString(), q("备注"));
    EXPECT_EQ(h.field(u"C_M_ID").asString(), q("10001"));
    EXPECT_EQ(h.field(u"id").asString(), q("101010"));
    EXPECT_EQ(h.field(u"C_Name").asString(), q("总店"));
}

TEST(SaveArguments, ReceiptAndNotice) {
    const Settlement s =
        unionSettlement(money("95"), parts({{&UnionParts::voucher, "5"}, {&UnionParts::cash, "90"}}), 100);
    // Return mode appends a suffix to the payment text. The points 12.7 appear as 12, the card
    // balance and points come from the arguments, and the paid amount stays a default Currency.
    const TPrintXP_Member_Consume r = consumeReceipt(saleOf(true), s, q("X1"), money("12.00"), 300);
    EXPECT_EQ(r.fkfs, q("联合结帐:会员退货"));
    EXPECT_EQ(r.bcjf, 12);
    EXPECT_EQ(r.hy_knje, money("12.00"));
    EXPECT_EQ(r.hy_jf, 300);
    EXPECT_EQ(r.yfje, money("95"));
    EXPECT_EQ(r.sfje, Currency());
    EXPECT_EQ(r.djq, money("5"));
    EXPECT_EQ(r.xj, money("90"));
    EXPECT_EQ(consumeReceipt(saleOf(false), s, q("X1"), {}, 0).fkfs, q("联合结帐"));

    // The member's figures after the sale, which the notice copies.
    DataSet after({{q("M_Integral"), FieldType::Integer, 0},
                   {q("M_Money"), FieldType::Currency, 0},
                   {q("M_Consume"), FieldType::Currency, 0}});
    after.appendRowValues({320, QVariant::fromValue(money("12")), QVariant::fromValue(money("1095"))});
    const Thyxx_SMS n = consumeNotice(saleOf(false), after, q("<会员姓名>"));
    // The phone number arrives trimmed.
    EXPECT_EQ(n.lxdh, q("13800000000"));
    EXPECT_EQ(n.xfje, money("95"));
    EXPECT_EQ(n.ysje, money("95"));
    EXPECT_EQ(n.ssje, money("95"));
    EXPECT_EQ(n.knje, money("12"));
    EXPECT_EQ(n.ljxf, money("1095"));
    EXPECT_EQ(n.dqjf, 320);
    // As on the receipt, jf 12.7 appears as 12 points.
    EXPECT_EQ(n.bcjf, 12);
    EXPECT_EQ(n.Sms_lx, q("会员消费"));
    EXPECT_TRUE(n.Send_zt);
}

TEST(SaleQueries, TypedTextStaysInsideItsLiteral) {
    // Blank text adds no search condition to the goods query.
    EXPECT_EQ(goodsSearchSql(q("  ")), q(" select * from Goods where G_State=1"));
    const QString sql = goodsSearchSql(q("a'b"));
    // A single quote is doubled, so the typed text cannot end the SQL literal.
    EXPECT_TRUE(sql.contains(q("G_TM like '%a''b%'"))) << sql.toStdString();
    EXPECT_EQ(levelPriceSql(q("0'1"), q("金卡")),
              q(" select DJ_Rebate,DJ_Price,DJ_ZT from Grade_Rebate where G_ID='0''1' and C_R_Name='金卡'"));
}

// ---- customer display ----------------------------------------------------------------------

TEST(CustomerDisplay, RoutinesRecordTheirBytes) {
    // Port 3 stands for a pseudo-terminal here, never for a serial port of the machine.
    QTemporaryDir station;
    // The workstation folder is moved to a temporary one, so no setting touched here reaches the
    // real folder.
    const QString previousStation = workstationDir();
    setWorkstationDir(station.path());
    test::PseudoTerminal pty;
    setCustomerDisplayDevice(3, pty.slavePath());
    // Empties the record first so that only the calls below are counted.
    takeCustomerDisplayCalls();
    // kCustomerDisplayBaud is 2400, as the first recorded call shows.
    COM_Open(3, kCustomerDisplayBaud);
    COM_Data(kDisplayTotal, money("128.5"));
    COM_Data(kDisplayTotal, money("100"));
    COM_Clear();
    COM_Close();
    const auto calls = takeCustomerDisplayCalls();
    // Open, two totals, clear and close, with one record each.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0], (CustomerDisplayCall{q("COM_Open"), QByteArray("\x0C"), 3, 2400}));
    // Totals are sent as their shortest text: 128.5 with no trailing zero, and 100 with no
    // decimals.
    EXPECT_EQ(calls[1].bytes, QByteArray("\x1B\x73\x32\x1B\x51\x41"
                                         "128.5\x0D"));
    EXPECT_EQ(calls[2].bytes, QByteArray("\x1B\x73\x32\x1B\x51\x41"
                                         "100\x0D"));
    EXPECT_EQ(calls[3].routine, q("COM_Clear"));
    EXPECT_EQ(calls[4].routine, q("COM_Close"));
    // Taking the record also empties it.
    EXPECT_TRUE(takeCustomerDisplayCalls().isEmpty());
    QByteArray sent;
    for (const CustomerDisplayCall& c : calls)
        sent += c.bytes;
    // The pseudo-terminal must receive exactly the recorded bytes in order, so the record matches
    // what reached the device.
    EXPECT_EQ(pty.read(), sent);
    // Puts back the previous workstation folder for the tests that follow.
    setWorkstationDir(previousStation);
}
