// The checkout screen without its window: the member lookup condition, the history statements,
// the member panel texts, the checks of the buttons and the reprinted receipts.

#include "checkout/consumelogic.h"
#include "common/reports/consumereport.h"
#include "shell/systemparams.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

// When a comparison fails, gtest prints the values through a PrintTo overload for their type. This
// one shows a QString as quoted UTF-8, so leading and trailing spaces, such as those around the
// panel's phone text, stay visible.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;
using namespace vs::client::consume;

namespace {

// Expected texts are UTF-8 source literals, including the Chinese messages, so they are decoded
// with fromUtf8.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

Currency money(const char* text) {
    return Currency::parseOrThrow(q(text));
}

// One row of a dataset: field name, type and value.
struct Cell {
    const char* field;
    FieldType type;
    QVariant value;
};

// Fields are defined in the order of the cells, and only strings get a width (100). One row is
// appended and filled by field name, and the cursor is left on it for the code under test to read.
DataSet oneRow(const std::vector<Cell>& cells) {
    QList<FieldDef> fields;
    for (const Cell& c : cells)
        fields << FieldDef{q(c.field), c.type, c.type == FieldType::String ? 100 : 0};
    DataSet ds(fields);
    ds.append();
    for (const Cell& c : cells)
        ds.field(q(c.field)).setValue(c.value);
    ds.first();
    return ds;
}

// A member row as the member query returns it; the overrides replace single values.
DataSet memberRow(const std::vector<std::pair<const char*, QVariant>>& overrides = {}) {
    // Each default shows one rule. The phone has surrounding spaces so trimming can be seen.
    // Use_ID and C_D_Name are empty, so there is no reader number and no count card. Remain_Money
    // differs from M_Money, so the two balances can't be mixed up.
    std::vector<Cell> cells = {
        {"M_id", FieldType::String, q("00008")},
        {"Use_ID", FieldType::String, q("")},
        {"M_Name", FieldType::String, q("黄丽")},
        {"M_Sex", FieldType::String, q("女")},
        {"M_Birthday", FieldType::String, q("12-22")},
        {"BirState", FieldType::Integer, 0},
        {"M_Integral", FieldType::Integer, 2150},
        {"C_R_Name", FieldType::String, q("金卡会员")},
        {"C_B_Name", FieldType::String, q("储值优惠卡")},
        {"C_D_Name", FieldType::String, q("")},
        {"M_Consume", FieldType::Currency, QVariant::fromValue(money("5543.46"))},
        {"M_Money", FieldType::Currency, QVariant::fromValue(money("1250.5"))},
        {"M_Degree", FieldType::Integer, 0},
        {"M_Pass", FieldType::String, q("")},
        {"AutoUp", FieldType::Boolean, true},
        {"M_State", FieldType::Integer, 0},
        {"M_Tel", FieldType::String, q(" 13912345678 ")},
        {"M_Credentials", FieldType::String, q("330106198512220017")},
        {"M_Address", FieldType::String, q("杭州市文三路10号")},
        {"M_Bz", FieldType::String, q("敏感肌")},
        {"Remain_Money", FieldType::Currency, QVariant::fromValue(money("0.6"))},
    };
    // An override replaces the value of the cell with the same name and keeps that cell's type. A
    // name that matches no cell changes nothing and adds no field.
    for (const auto& [field, value] : overrides)
        for (Cell& c : cells)
            if (q(c.field) == q(field)) c.value = value;
    return oneRow(cells);
}

// ---- Lookup condition ----

TEST(MemberLookup, ABlankExactLookupFindsNobodyButABlankFuzzyOneListsEveryone) {
    // The first flag asks for fuzzy matching and the second marks a card-reader lookup. All three
    // use the same flag text, so only the two flags differ.
    const LookupParams exact{false, false, q("11110000")}, reader{true, true, q("11110000")},
        fuzzy{true, false, q("11110000")};
    // A text that is blank after trimming, or a null string, finds nobody in an exact or reader
    // lookup. The same blank text in a fuzzy lookup does not, because it lists every member.
    EXPECT_TRUE(findsNobody(q("  "), exact));
    EXPECT_TRUE(findsNobody(QString(), reader));
    EXPECT_FALSE(findsNobody(q("  "), fuzzy));
    EXPECT_FALSE(findsNobody(q("00004"), exact));
}

struct ConditionCase {
    const char* name;
    LookupParams params;
    const char* typed;
    const char* condition;
};

class MemberConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// An exact lookup trims the typed text, doubles each quote and matches M_id or Use_ID. A
// card-reader lookup does the same even with the fuzzy flag set, so a swiped number never becomes
// a pattern.
TEST_P(MemberConditionTest, FollowsTheLookupParameters) {
    const auto& c = GetParam();
    EXPECT_EQ(memberCondition(q(c.typed), c.params), q(c.condition));
}

// Each position of the flag text switches one fuzzy column on. In order these are M_id, M_Name,
// M_Shorthand and M_Tel, with M_Address at position 6 and Use_ID at position 8. Positions past the
// end of the text are off. An empty text gives the first three columns, and all zeros give no
// where clause at all. A typed % or _ gets a backslash and quotes are doubled, so "5%_'" matches
// only itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberConditionTest,
    ::testing::Values(
        ConditionCase{"ExactTrimmed",
                      {false, false, q("11110000")},
                      " 00008 ",
                      " where M_id='00008' or Use_ID='00008'"},
        ConditionCase{"SwipeIsExactEvenWhenFuzzy",
                      {true, true, q("")},
                      "00008",
                      " where M_id='00008' or Use_ID='00008'"},
        ConditionCase{
            "ExactQuoted", {false, false, {}}, "O'Neil", " where M_id='O''Neil' or Use_ID='O''Neil'"},
        ConditionCase{
            "FuzzyDefaultFields",
            {true, false, {}},
            "王",
            " where M_id like '%王%' escape '\\' or M_Name like '%王%' escape '\\' or M_Shorthand like "
            "'%王%' escape '\\'"},
        ConditionCase{
            "FuzzyFlagsInOrder",
            {true, false, q("11110000")},
            "138",
            " where M_id like '%138%' escape '\\' or M_Name like '%138%' escape '\\' or M_Shorthand "
            "like '%138%' escape '\\' or M_Tel like '%138%' escape '\\'"},
        ConditionCase{"FuzzyLastFlagIsReaderNumber",
                      {true, false, q("00000101")},
                      "7",
                      " where M_Address like '%7%' escape '\\' or Use_ID like '%7%' escape '\\'"},
        ConditionCase{"ShortFlagText", {true, false, q("1")}, "8", " where M_id like '%8%' escape '\\'"},
        ConditionCase{"NoFlagSetListsEveryone", {true, false, q("00000000")}, "王", ""},
        ConditionCase{"FuzzyEscapesWildcardsAndQuotes",
                      {true, false, q("01")},
                      "5%_'",
                      " where M_Name like '%5\\%\\_''%' escape '\\'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each member statement is the base member query with the condition appended. A lookup with no
// column switched on is therefore the bare base query. A card lookup matches M_id only and still
// doubles quotes.
TEST(MemberLookup, QueriesStartWithTheBaseMemberQuery) {
    EXPECT_EQ(memberLookupSql(q("1"), {false, false, {}}),
              sqlMemberText() + q(" where M_id='1' or Use_ID='1'"));
    EXPECT_EQ(memberLookupSql(q("x"), {true, false, q("00000000")}), sqlMemberText());
    EXPECT_EQ(memberByCardSql(q("0'1")), sqlMemberText() + q(" where M_id='0''1'"));
    EXPECT_EQ(childCardSql(q("10001")), q("select M_id,C_M_ID from Child_Member where C_M_ID = '10001'"));
}

// ---- History statements ----

TEST(History, WalkInCustomerShowsOnlyTodaysBills) {
    // The fixed day keeps the expected date text stable. Only the number 88888888, the walk-in
    // case by this test's name, is limited to that day, through the first ten characters of
    // Date_Time. Every other member sees each bill with del_zt=0. The double spaces belong to the
    // produced text.
    const QDate today(2026, 12, 14);
    const QString head =
        q("select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,Reserve,"
          "Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,FK_Djq,FK_Zfb,FK_Wx,FK_Qt,"
          "C_Gd from M_Consume  where M_id=");
    EXPECT_EQ(consumptionSql(q("88888888"), today),
              head +
                  q("'88888888' and del_zt=0  and left(Date_Time,10)='2026-12-14' order by Date_Time desc"));
    EXPECT_EQ(consumptionSql(q("00008"), today), head + q("'00008' and del_zt=0  order by Date_Time desc"));
}

// With the second argument false, a bill's lines read Amount_OUT from State=2 rows. With it true,
// the lines of a return read Amount_IN from State=3 rows. Either column is renamed sl and also
// feeds zje.
TEST(History, GoodsLinesOfAReturnReadWhatCameBack) {
    EXPECT_EQ(
        billLinesSql(q("A1"), false),
        q("select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Consume_id,Price*Rebate as zhj,"
          "Member_Price*Amount_OUT as zje,Member_Price from StockChange,Goods where "
          "StockChange.G_id=Goods.G_id and State=2 and Consume_id='A1'"));
    EXPECT_EQ(
        billLinesSql(q("A'2"), true),
        q("select id,StockChange.G_id,G_Name,Price,Amount_IN as sl,Rebate,Consume_id,Price*Rebate as zhj,"
          "Member_Price*Amount_IN as zje,Member_Price from StockChange,Goods where "
          "StockChange.G_id=Goods.G_id and State=3 and Consume_id='A''2'"));
}

// Each tab filters on the quoted member number. The daily count only counts that day's bills whose
// Consume_Degree is above zero.
TEST(History, OtherTabsAndTheDailyCount) {
    EXPECT_EQ(
        rechargesSql(q("7")),
        q("select M_Money.id,M_Money.M_id,Money_State,M_Money.M_Money,Preferential_Money,M_Money.M_Degree,"
          "Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from M_Money where M_id='7' order by "
          "Money_DateTime desc"));
    EXPECT_EQ(remindersSql(q("7")), q("select * from M_Remind where M_id='7'"));
    EXPECT_EQ(
        exchangesSql(q("7")),
        q("select ExchangeGoods.id,ExchangeGoods.G_id,G_Name,Date_Time,Exchange_Amount,Exchange_Integral,"
          "Exchange_Bz from ExchangeGoods,Goods where ExchangeGoods.G_id=Goods.G_id and M_id='7' order by "
          "Date_Time desc"));
    EXPECT_EQ(todayCountConsumptionsSql(q("7"), QDate(2026, 3, 5)),
              q("select count(Consume_Degree) as Consume_Degree from M_Consume where M_id='7' and "
                "Consume_Degree>0 and left(Date_Time,10)='2026-03-05'"));
}

// The lead of three days is counted from a day near the year's end, so the window's upper bound
// falls in January. The two bounds are therefore joined by or rather than forming one range.
// Reminder types compare prefixes of Remind_DateTime: type 0 the whole day, type 2 the first two
// characters against the day of the month, and type 3 the first five against month and day. Type 1
// always matches.
TEST(History, TodaysRemindersOfOneMember) {
    const QString sql = todayRemindersSql(q("0'7"), QDate(2026, 12, 30), 3);
    EXPECT_TRUE(sql.contains(q("'公历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content")));
    // The window runs past the year's end.
    EXPECT_TRUE(
        sql.contains(q("BirState=0 and M_Birthday<>'' and (M_Birthday>='12-30' or M_Birthday<='01-02')")));
    EXPECT_TRUE(sql.contains(q("BirState=1")));
    EXPECT_TRUE(
        sql.contains(q("(Remind_Type=0 and left(Remind_DateTime,10)='2026-12-30') or Remind_Type=1 or "
                       "(Remind_Type=2 and left(Remind_DateTime,2)='30') or (Remind_Type=3 and "
                       "left(Remind_DateTime,5)='12-30')")));
    EXPECT_EQ(sql.count(q("M_id='0''7'")), 3);
}

// Row 0 is an ordinary bill and row 1 a held one (C_Gd 1). An index past the end, or an empty set,
// answers false instead of failing. Unknown codes come back as their number.
TEST(History, HeldBillsAndCodeTexts) {
    DataSet bills(
        QList<FieldDef>{{q("Consume_id"), FieldType::String, 20}, {q("C_Gd"), FieldType::Integer, 0}});
    for (int held : {0, 1}) {
        bills.append();
        bills.field(u"Consume_id").setValue(QString::number(held));
        bills.field(u"C_Gd").setValue(held);
    }
    EXPECT_FALSE(isHeldOrder(bills, 0));
    EXPECT_TRUE(isHeldOrder(bills, 1));
    EXPECT_FALSE(isHeldOrder(bills, 2));
    EXPECT_FALSE(isHeldOrder(DataSet(), 0));
    EXPECT_EQ(moneyStateText(1), q("储值卡交费"));
    EXPECT_EQ(moneyStateText(2), q("计次卡交费"));
    EXPECT_EQ(moneyStateText(3), q("3"));
    EXPECT_EQ(remindTypeDisplay(0), q("一次性提醒"));
    EXPECT_EQ(remindTypeDisplay(4), q("生日提醒"));
    EXPECT_EQ(remindTypeDisplay(9), q("9"));
}

// ---- Member panel ----

TEST(MemberPanel, ShowsEveryValueWithItsUnit) {
    // Amounts show two decimals and a unit, so 1250.5 becomes "1250.50元" and the rate 0.9 becomes
    // "0.90折". An empty count card name shows as 无. BirState 0 gives the 公历 prefix, and the phone
    // is shown untrimmed.
    DataSet row = memberRow();
    const MemberPanel p = memberPanel(row, money("0.9"));
    EXPECT_EQ(p.card, q("00008"));
    EXPECT_EQ(p.birthday, q("公历:12-22"));
    EXPECT_EQ(p.points, q("2150分"));
    EXPECT_EQ(p.level, q("金卡会员"));
    EXPECT_EQ(p.storedValueCard, q("储值优惠卡"));
    EXPECT_EQ(p.countCard, q("无"));
    EXPECT_EQ(p.consumed, q("5543.46元"));
    EXPECT_EQ(p.rebate, q("0.90折"));
    EXPECT_EQ(p.money, q("1250.50元"));
    EXPECT_EQ(p.degree, q("0次"));
    EXPECT_EQ(p.state, q("可用"));
    EXPECT_FALSE(p.disabled);
    EXPECT_EQ(p.tel, q(" 13912345678 "));
    EXPECT_EQ(p.note, q("敏感肌"));
}

struct PanelCase {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> overrides;
    std::optional<Currency> rate;
    const char* birthday;
    const char* level;
    const char* rebate;
    const char* state;
};

class MemberPanelCases : public ::testing::TestWithParam<PanelCase> {};

TEST_P(MemberPanelCases, BirthdayLevelAndState) {
    const auto& c = GetParam();
    DataSet row = memberRow(c.overrides);
    const MemberPanel p = memberPanel(row, c.rate);
    EXPECT_EQ(p.birthday, q(c.birthday));
    EXPECT_EQ(p.level, q(c.level));
    EXPECT_EQ(p.rebate, q(c.rebate));
    EXPECT_EQ(p.state, q(c.state));
}

// BirState 1 switches the prefix to 农历, and an empty birthday gives an empty text whatever
// BirState says. With no rate the rebate reads "1折", whereas a given rate of 1 reads "1.00折".
// M_State 2 reads 禁用.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberPanelCases,
    ::testing::Values(
        PanelCase{"Lunar", {{"BirState", 1}}, money("1"), "农历:12-22", "金卡会员", "1.00折", "可用"},
        PanelCase{"NoBirthday",
                  {{"M_Birthday", q("")}, {"BirState", 1}},
                  money("1"),
                  "",
                  "金卡会员",
                  "1.00折",
                  "可用"},
        PanelCase{"NoLevelRow", {{"C_R_Name", q("")}}, std::nullopt, "公历:12-22", "无", "1折", "可用"},
        PanelCase{"Disabled", {{"M_State", 2}}, money("0.85"), "公历:12-22", "金卡会员", "0.85折", "禁用"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the panel, the checkout member trims the phone. A given child card sets Use_CID. knje
// comes from M_Money, syje from Remain_Money and hyjf from M_Integral. A non-empty M_Pass sets
// hasPassword, and a non-empty C_D_Name sets hasCountCard.
TEST(CheckoutMember, ValuesTheDialogsRead) {
    DataSet row = memberRow({{"M_Pass", q("******")}, {"C_D_Name", q("足疗20次卡")}, {"M_Degree", 4}});
    const CheckoutMember m = checkoutMember(row, money("0.9"), q("10007"));
    EXPECT_EQ(m.M_id, q("00008"));
    EXPECT_EQ(m.phone, q("13912345678"));
    EXPECT_EQ(m.childCard, q("10007"));
    EXPECT_TRUE(m.Use_CID);
    EXPECT_EQ(m.knje, money("1250.5"));
    EXPECT_EQ(m.dzl, money("0.9"));
    EXPECT_EQ(m.syje, money("0.6"));
    EXPECT_EQ(m.hyjf, 2150);
    EXPECT_EQ(m.M_Degree, 4);
    EXPECT_TRUE(m.AutoUp);
    EXPECT_TRUE(m.hasPassword);
    EXPECT_TRUE(m.hasCountCard());
    EXPECT_FALSE(m.disabled);

    // With no rate, dzl is one yuan's worth, a rate of one. An empty child card leaves Use_CID
    // off, and empty level and stored-value names read as 无 and as no card.
    DataSet plain = memberRow({{"C_R_Name", q("")}, {"C_B_Name", q("")}});
    const CheckoutMember n = checkoutMember(plain, std::nullopt, {});
    EXPECT_FALSE(n.Use_CID);
    EXPECT_EQ(n.dzl, Currency::fromYuan(1));
    EXPECT_EQ(n.level, q("无"));
    EXPECT_FALSE(n.hasStoredValueCard());
    EXPECT_FALSE(n.hasPassword);
}

// ---- Checks ----

CheckoutMember shownMember() {
    // A member already on screen, with no stored-value card (无), a named count card and three uses
    // left. Each check test changes only the fields it needs.
    CheckoutMember m;
    m.M_id = q("00003");
    m.M_Name = q("张伟");
    m.storedValueCard = q("无");
    m.countCard = q("面部护理10次卡");
    m.M_Degree = 3;
    return m;
}

TEST(Checks, SaleNeedsAnUsableMember) {
    EXPECT_EQ(saleRefusal(CheckoutMember()), kChooseMemberFirst);
    CheckoutMember m = shownMember();
    EXPECT_EQ(saleRefusal(m), QString());
    m.disabled = true;
    EXPECT_EQ(saleRefusal(m), q("该会员已经被禁用，请选择其它会员"));
}

struct CountCase {
    const char* name;
    bool disabled;
    const char* countCard;
    int uses;
    const char* refusal;
};

class CountConsumeChecks : public ::testing::TestWithParam<CountCase> {};

// The checks run in order: disabled, then no count card, then uses at or below zero. DisabledFirst
// has all three problems and still gets only the disabled message. NegativeUses shows that a count
// below zero is treated as used up.
TEST_P(CountConsumeChecks, InOrder) {
    const auto& c = GetParam();
    CheckoutMember m = shownMember();
    m.disabled = c.disabled;
    m.countCard = q(c.countCard);
    m.M_Degree = c.uses;
    EXPECT_EQ(countConsumeRefusal(m), q(c.refusal));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountConsumeChecks,
    ::testing::Values(CountCase{"Allowed", false, "面部护理10次卡", 1, ""},
                      CountCase{"DisabledFirst", true, "无", 0, "该会员已经被禁用，请选择其它会员"},
                      CountCase{"NoCountCard", false, "无", 5, "该会员没有使用计次卡，不能消费！"},
                      CountCase{"NoUsesLeft", false, "足疗20次卡", 0, "该会员的次数已经用完，不能消费！"},
                      CountCase{"NegativeUses", false, "足疗20次卡", -1, "该会员的次数已经用完，不能消费！"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    int limit, today;
    const char* refusal;
};

class DailyLimit : public ::testing::TestWithParam<LimitCase> {};

// A limit of 0 means no limit, even after nine uses. Otherwise the refusal starts once today's
// count reaches the limit: limit 2 passes with one use and refuses at two or three.
TEST_P(DailyLimit, RefusesFromTheLimitOn) {
    EXPECT_EQ(dailyLimitRefusal(GetParam().limit, GetParam().today), q(GetParam().refusal));
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyLimit,
                         ::testing::Values(LimitCase{0, 9, ""}, LimitCase{2, 1, ""},
                                           LimitCase{2, 2, "会员每天限制刷卡[2]次,该会员已刷卡[2]次!"},
                                           LimitCase{2, 3, "会员每天限制刷卡[2]次,该会员已刷卡[3]次!"},
                                           LimitCase{1, 0, ""}));

// A bill that is not held gets its own refusal. For a held bill, a disabled member still gets
// kMemberDisabled. A recharge is refused only when both card names are 无.
TEST(Checks, HeldOrderAndRecharge) {
    CheckoutMember m = shownMember();
    EXPECT_EQ(heldOrderRefusal(m, false), q("该单据没有挂单，不能取挂"));
    EXPECT_EQ(heldOrderRefusal(m, true), QString());
    m.disabled = true;
    EXPECT_EQ(heldOrderRefusal(m, true), kMemberDisabled);

    CheckoutMember r = shownMember();
    EXPECT_EQ(rechargeRefusal(r), QString()); // a count card is enough
    r.countCard = q("无");
    EXPECT_EQ(rechargeRefusal(r), q("该会员没有使用储值卡或计次卡，不能交费"));
    r.storedValueCard = q("储值优惠卡");
    EXPECT_EQ(rechargeRefusal(r), QString());
}

// ---- Reprints ----

DataSet billRow(const char* debt, int uses) {
    return oneRow({
        {"Consume_id", FieldType::String, q("20261214093001")},
        {"Date_Time", FieldType::String, q("2026-12-01 09:30:01")},
        {"Consume_Money", FieldType::Currency, QVariant::fromValue(money("88.5"))},
        {"U_Name", FieldType::String, q("张敏")},
        {"R_Integral", FieldType::Integer, 88},
        {"Cash", FieldType::Currency, QVariant::fromValue(money("8.5"))},
        {"Reserve", FieldType::Currency, QVariant::fromValue(money("70"))},
        {"Credit_Card", FieldType::Currency, QVariant::fromValue(money("0"))},
        {"Debt", FieldType::Currency, QVariant::fromValue(money(debt))},
        {"Integral", FieldType::Integer, 1000},
        {"Consume_BZ", FieldType::String, q("老顾客")},
        {"Consume_Degree", FieldType::Integer, uses},
    });
}

// Balance and points are the member's current knje and hyjf. The bill supplies the number,
// R_Integral as points earned, Consume_Money, cash, stored value, Integral as an amount and the
// operator. The whole struct is compared, so each field not set in expected must come out as its
// default.
TEST(Reprint, ConsumptionUsesTodaysBalanceAndPoints) {
    CheckoutMember m = shownMember();
    m.knje = money("321.4");
    m.hyjf = 777;
    DataSet bill = billRow("0", 0);
    const auto receipt = consumptionReprint(m, bill);
    ASSERT_TRUE(std::holds_alternative<TPrintXP_Member_Consume>(receipt));
    TPrintXP_Member_Consume expected;
    expected.Consume_id = q("20261214093001");
    expected.hy_knje = money("321.4");
    expected.hy_jf = 777;
    expected.bcjf = 88;
    expected.yfje = money("88.5");
    expected.fkfs = q("现金付款");
    expected.hykh = q("00003");
    expected.hyxm = q("张伟");
    expected.bzxx = q("老顾客");
    expected.xj = money("8.5");
    expected.czk = money("70");
    expected.jfje = money("1000");
    expected.czy = q("张敏");
    EXPECT_EQ(std::get<TPrintXP_Member_Consume>(receipt), expected);

    DataSet held = billRow("88.5", 0);
    EXPECT_EQ(std::get<TPrintXP_Member_Consume>(consumptionReprint(m, held)).fkfs, q("挂单"));
}

// Consume_Degree above zero selects the count receipt. In order it carries number, name, count
// card, the uses on this bill (2), the uses the member has left (3), the bill's time, the operator
// and the note.
TEST(Reprint, CountConsumptionPrintsTheCountReceipt) {
    CheckoutMember m = shownMember();
    DataSet bill = billRow("0", 2);
    const auto receipt = consumptionReprint(m, bill);
    ASSERT_TRUE(std::holds_alternative<TPrintXP_Member_Degree>(receipt));
    const TPrintXP_Member_Degree expected{
        q("00003"), q("张伟"), q("面部护理10次卡"), 2, 3, q("2026-12-01 09:30:01"), q("张敏"), q("老顾客")};
    EXPECT_EQ(std::get<TPrintXP_Member_Degree>(receipt), expected);
}

struct RechargeCase {
    int state;
    bool printed;
    const char* amount;
    const char* bonus;
    int uses;
};

class RechargeReprint : public ::testing::TestWithParam<RechargeCase> {};

// The member supplies the balance and the remaining uses (7). Kind 1 prints the amount and its
// bonus with no uses. Kind 2 prints the amount with the row's M_Degree (10) as uses and no bonus.
// Kinds 3 and 0 print nothing.
TEST_P(RechargeReprint, ByKind) {
    const auto& c = GetParam();
    CheckoutMember m = shownMember();
    m.knje = money("500");
    m.M_Degree = 7;
    DataSet row = oneRow({{"Money_State", FieldType::Integer, c.state},
                          {"M_Money", FieldType::Currency, QVariant::fromValue(money("980"))},
                          {"Preferential_Money", FieldType::Currency, QVariant::fromValue(money("98"))},
                          {"M_Degree", FieldType::Integer, 10}});
    const auto receipt = rechargeReprint(m, row);
    ASSERT_EQ(receipt.has_value(), c.printed);
    if (!receipt) return;
    EXPECT_EQ(receipt->hykh, q("00003"));
    EXPECT_EQ(receipt->knje, money("500"));
    EXPECT_EQ(receipt->hycs, 7);
    EXPECT_EQ(receipt->jfzt, c.state);
    EXPECT_EQ(receipt->jfje, money(c.amount));
    EXPECT_EQ(receipt->yhje, money(c.bonus));
    EXPECT_EQ(receipt->cs, c.uses);
}

INSTANTIATE_TEST_SUITE_P(Cases, RechargeReprint,
                         ::testing::Values(RechargeCase{1, true, "980", "98", 0},
                                           RechargeCase{2, true, "980", "0", 10},
                                           RechargeCase{3, false, "0", "0", 0},
                                           RechargeCase{0, false, "0", "0", 0}));

} // namespace
