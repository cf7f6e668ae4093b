// The rules behind the count consumption, gift exchange and points adjustment dialogs: checks,
// SQL texts, the gift lines packet, receipt and notice records.

#include "checkout/countconsume.h"
#include "points/giftexchangelogic.h"
#include "points/pointsadjustlogic.h"
#include "shell/fields/numberrules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Lets gtest print a failing QString comparison as quoted UTF-8 text instead of as raw bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese texts in this file compare equal to the
// strings the logic returns.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A one-row dataset of the member as read back after a save.
DataSet memberAfter() {
    // Field entries give name, type and size, and only the string fields have a size. M_Tel is
    // left empty so the gift notice test can show that a notice is still built without a phone.
    // M_Degree 2 is what the count notice later reports as uses left.
    DataSet ds({{q("M_ID"), FieldType::String, 20},
                {q("M_Name"), FieldType::String, 20},
                {q("M_Integral"), FieldType::Integer, 0},
                {q("M_Money"), FieldType::Currency, 0},
                {q("M_Consume"), FieldType::Currency, 0},
                {q("M_Degree"), FieldType::Integer, 0},
                {q("M_Tel"), FieldType::String, 20}});
    // The dataset starts with no rows, and append adds the row that the following setValue calls
    // fill.
    ds.append();
    ds.field(u"M_ID").setValue(q("00003"));
    ds.field(u"M_Name").setValue(q("张伟"));
    ds.field(u"M_Integral").setValue(1520);
    // Money is given as text here; the notice tests expect it to equal Currency::parseOrThrow of
    // the same text.
    ds.field(u"M_Money").setValue(q("88.5"));
    ds.field(u"M_Consume").setValue(q("1520.75"));
    ds.field(u"M_Degree").setValue(2);
    ds.field(u"M_Tel").setValue(q(""));
    return ds;
}

// ---- count consumption ----

struct UsesCase {
    // uses is what the operator enters and remaining is what the card still holds; refused tells
    // whether the refusal message is expected.
    int uses, remaining;
    bool refused;
};

class CountUsesTest : public ::testing::TestWithParam<UsesCase> {};

// An empty QString means no refusal. Only uses above remaining are refused, so using all 3 of 3 is
// allowed, and zero uses pass even on a card with nothing left.
TEST_P(CountUsesTest, RefusesMoreUsesThanLeft) {
    const auto& c = GetParam();
    EXPECT_EQ(countconsume::usesRefusal(c.uses, c.remaining),
              c.refused ? q("消费次数大于剩余次数，不能消费") : QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, CountUsesTest,
                         ::testing::Values(UsesCase{1, 3, false}, UsesCase{3, 3, false}, UsesCase{4, 3, true},
                                           UsesCase{0, 3, false}, UsesCase{0, 0, false}));

// Spaces around the number are trimmed and empty text counts as 0. Text with a decimal part throws
// std::invalid_argument instead of being rounded.
TEST(CountConsume, UsesAreAWholeNumberAndEmptyIsZero) {
    EXPECT_EQ(wholeNumberOrZero(q(" 2 ")), 2);
    EXPECT_EQ(wholeNumberOrZero(q("")), 0);
    EXPECT_THROW(wholeNumberOrZero(q("1.5")), std::invalid_argument);
}

// Two uses out of three remaining, so the receipt should show one use left.
countconsume::CountConsumption sampleCount() {
    countconsume::CountConsumption c;
    c.card = q("00003");
    c.name = q("张伟");
    c.countType = q("面部护理10次卡");
    c.phone = q("13900000001");
    c.childCard = q("10003");
    c.note = q("周末");
    c.uses = 2;
    c.remaining = 3;
    return c;
}

// sycs is computed by the logic itself as remaining minus uses, 3 - 2 = 1. The date is printed as
// yyyy-MM-dd HH:mm:ss with zero-padded time parts, so 9:05:07 becomes 09:05:07.
TEST(CountConsume, ReceiptShowsUsesLeftComputedHere) {
    const auto r = countconsume::degreeReceipt(sampleCount(), q("admin"),
                                               QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    TPrintXP_Member_Degree expected;
    expected.hykh = q("00003");
    expected.hyxm = q("张伟");
    expected.hylx = q("面部护理10次卡");
    expected.xfcs = 2;
    expected.sycs = 1;
    expected.xfrq = q("2026-12-14 09:05:07");
    expected.czy = q("admin");
    expected.bz = q("周末");
    EXPECT_EQ(r, expected);
}

// A phone of only spaces counts as no phone, and with the switch off no notice is wanted even when
// a phone is present.
TEST(CountConsume, NoticeNeedsItsSwitchAndAPhone) {
    EXPECT_TRUE(countconsume::noticeWanted(true, q("139")));
    EXPECT_FALSE(countconsume::noticeWanted(true, q("  ")));
    EXPECT_FALSE(countconsume::noticeWanted(false, q("139")));
}

// The card text 0'3 has its quote doubled inside the SQL literal. In the notice the uses count of
// 2 fills the three amount fields as 2 yuan. Balance, total spent and current points come from the
// row read back after the save, while the phone comes from the consumption itself, because the
// read-back M_Tel is empty. The message template is passed through unchanged.
TEST(CountConsume, NoticeCarriesUsesAsAmountsAndTheMemberAsReadBack) {
    EXPECT_EQ(countconsume::memberAfterQuery(q("0'3")),
              q("select M_Integral,M_Money,M_Consume,M_Degree,M_Tel from Member where m_id='0''3'"));
    DataSet after = memberAfter();
    const Thyxx_SMS n = countconsume::countNotice(after, sampleCount(), q("<会员姓名>"));
    Thyxx_SMS expected;
    expected.hykh = q("00003");
    expected.hymc = q("张伟");
    expected.lxdh = q("13900000001");
    expected.xfje = expected.ysje = expected.ssje = Currency::fromYuan(2);
    expected.knje = Currency::parseOrThrow(q("88.5"));
    expected.ljxf = Currency::parseOrThrow(q("1520.75"));
    expected.dqjf = 1520;
    expected.xfcs = 2;
    expected.Sycs = 2; // as read back, not remaining - uses
    expected.SMS_nr = q("<会员姓名>");
    expected.Sms_lx = q("会员消费");
    expected.Send_zt = true;
    EXPECT_EQ(n, expected);
}

// ---- gift exchange ----

const QString kGiftBase = q(
    "select G_id,G_Name,E_Integral,S_Amount,Cost_Price,G_Bz from Goods where G_State=1 and Exchange_State=1");

// text is what the operator types; tail is what must follow kGiftBase.
struct GiftQueryCase {
    const char* text;
    const char* tail;
};

class GiftQueryTest : public ::testing::TestWithParam<GiftQueryCase> {};

// Blank or whitespace-only text adds no condition. Other text is trimmed, then % and _ get a
// backslash escape and a single quote is doubled. The same pattern is matched against id, name and
// short code.
TEST_P(GiftQueryTest, SearchesNumberNameAndShortCodeLiterally) {
    EXPECT_EQ(giftexchange::exchangeGoodsQuery(q(GetParam().text)), kGiftBase + q(GetParam().tail));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GiftQueryTest,
    ::testing::Values(GiftQueryCase{"", ""}, GiftQueryCase{"   ", ""},
                      GiftQueryCase{" 毛巾 ", " and (G_id like '%毛巾%' escape '\\' or G_Name like '%毛巾%' "
                                              "escape '\\' or G_Shorthand like '%毛巾%' escape '\\')"},
                      GiftQueryCase{"5%_'", " and (G_id like '%5\\%\\_''%' escape '\\' or G_Name like "
                                            "'%5\\%\\_''%' escape '\\' or G_Shorthand like '%5\\%\\_''%' "
                                            "escape '\\')"}));

// quantity may be fractional; perUnit is the points price of one unit; points is the expected
// points of the line.
struct QuantityCase {
    double quantity;
    int perUnit;
    bool accepted;
    int points;
};

class GiftQuantityTest : public ::testing::TestWithParam<QuantityCase> {};

// Acceptance and points are separate: 0.5 is refused because its whole part is zero, yet
// linePoints still gives 100. Fractional points are dropped, so 1.5 × 199 = 298.5 gives 298 and
// 2.5 × 3 = 7.5 gives 7.
TEST_P(GiftQuantityTest, WholePartMustNotBeZero) {
    const auto& c = GetParam();
    EXPECT_EQ(giftexchange::quantityAccepted(c.quantity), c.accepted);
    EXPECT_EQ(giftexchange::linePoints(c.quantity, c.perUnit), c.points);
}

INSTANTIATE_TEST_SUITE_P(Cases, GiftQuantityTest,
                         ::testing::Values(QuantityCase{0.5, 200, false, 100}, QuantityCase{0, 200, false, 0},
                                           QuantityCase{1, 200, true, 200}, QuantityCase{1.5, 199, true, 298},
                                           QuantityCase{2.5, 1, true, 2}, QuantityCase{2.5, 3, true, 7},
                                           QuantityCase{3, 1990, true, 5970}));

// Each line is built from the goods (id, name, points per unit, cost price), a quantity and a
// note. Its points are quantity times points per unit: 1.5 × 200 = 300 and 2 × 1990 = 3980, 4280
// in all. Cost_Price stays in the packet, but the receipt line carries only id, name, quantity,
// points and note.
TEST(GiftExchange, LinesPacketReceiptAndPoints) {
    DataSet lines = giftexchange::emptyGiftLines();
    QStringList names;
    for (const auto& f : lines.fields())
        names << f.name;
    EXPECT_EQ(names, QStringList({q("G_id"), q("G_Name"), q("Exchange_Amount"), q("Exchange_Integral"),
                                  q("Exchange_Bz"), q("Cost_Price")}));
    giftexchange::appendGiftLine(lines, {q("00019"), q("矿泉水"), 200, 0.8}, 1.5, q("赠"));
    giftexchange::appendGiftLine(lines, {q("00026"), q("纯棉洗脸巾"), 1990, 9}, 2, QString());
    EXPECT_EQ(giftexchange::pointsOfLines(lines), 300 + 3980);
    EXPECT_DOUBLE_EQ(lines.value(0, u"Cost_Price").toDouble(), 0.8);

    const auto receipt = giftexchange::receiptLines(lines);
    ASSERT_EQ(receipt.size(), 2u);
    EXPECT_EQ(receipt[0], (TPrintXP_Dhsp_Line{q("00019"), q("矿泉水"), 1.5, 300, q("赠")}));
    EXPECT_EQ(receipt[1].Exchange_Integral, 3980);
}

// A need equal to the balance is accepted, and only a need above the balance gives the refusal
// text.
TEST(GiftExchange, PointsEqualToTheMembersAreEnough) {
    EXPECT_EQ(giftexchange::pointsRefusal(500, 500), QString());
    EXPECT_EQ(giftexchange::pointsRefusal(501, 500), q("兑换商品所需积分大于余额积分，不能兑换！"));
}

// Name, balance, total spent and current points come from the read-back row, and dhjf is the
// exchanged amount passed in. Phone and the sale amounts stay at their defaults. Send_zt is still
// true although M_Tel is empty.
TEST(GiftExchange, NoticeFromTheMemberReadBackEvenWithoutPhone) {
    EXPECT_EQ(giftexchange::memberAfterQuery(q("00003")),
              q("select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID='00003'"));
    DataSet after = memberAfter();
    const Thyxx_SMS n = giftexchange::exchangeNotice(after, 300, q("<兑换积分>"));
    Thyxx_SMS expected;
    expected.hykh = q("00003");
    expected.hymc = q("张伟");
    expected.knje = Currency::parseOrThrow(q("88.5"));
    expected.ljxf = Currency::parseOrThrow(q("1520.75"));
    expected.dqjf = 1520;
    expected.dhjf = 300;
    expected.SMS_nr = q("<兑换积分>");
    expected.Sms_lx = q("兑换积分");
    expected.Send_zt = true;
    EXPECT_EQ(n, expected);
}

// ---- points adjustment ----

using pointsadjust::Direction;

// left is the expected balance after the change, refused tells whether the refusal text is
// expected, and sent is the signed value passed on.
struct AdjustCase {
    Direction d;
    int current, change;
    int left;
    bool refused;
    int sent;
};

class PointsAdjustTest : public ::testing::TestWithParam<AdjustCase> {};

// Add raises and Take lowers the balance. Taking exactly 100 of 100 leaves 0 and is allowed, while
// taking 101 is refused with -1 left. signedChange negates the change for Take, so 101 is sent as
// -101.
TEST_P(PointsAdjustTest, LeftRefusalAndSignedChange) {
    const auto& c = GetParam();
    EXPECT_EQ(pointsadjust::pointsLeft(c.current, c.change, c.d), c.left);
    EXPECT_EQ(pointsadjust::pointsLeftText(c.current, QString::number(c.change), c.d),
              QString::number(c.left));
    EXPECT_EQ(pointsadjust::changeRefusal(c.current, c.change, c.d),
              c.refused ? q("会员积分小于要减少的积分，请重新输入！") : QString());
    EXPECT_EQ(pointsadjust::signedChange(c.change, c.d), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointsAdjustTest,
                         ::testing::Values(AdjustCase{Direction::Add, 100, 50, 150, false, 50},
                                           AdjustCase{Direction::Add, 0, 1000, 1000, false, 1000},
                                           AdjustCase{Direction::Take, 100, 100, 0, false, -100},
                                           AdjustCase{Direction::Take, 100, 101, -1, true, -101},
                                           AdjustCase{Direction::Take, 100, 0, 100, false, 0}));

// An empty change reads as 0, so the current 120 is shown unchanged; the shared parser still
// throws on mixed text such as 12a.
TEST(PointsAdjust, TypingTextThatIsNoNumberShowsTheCurrentPoints) {
    EXPECT_EQ(pointsadjust::pointsLeftText(120, q(""), Direction::Take), q("120"));
    EXPECT_EQ(wholeNumberOrZero(q("")), 0);
    EXPECT_THROW(wholeNumberOrZero(q("12a")), std::invalid_argument);
}

} // namespace
