// Member payments without windows: the bonus of the stored-value type, the uses of a count-card
// package, the rights, the packet, receipt and notice records, the list queries, the printed
// list and the key filter of the number fields.

#include "members/paymentrecords.h"
#include "members/rechargelogic.h"
#include "shell/fields/numberrules.h"
#include "shell/rights.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Tests the member-payment logic without windows: the stored-value bonus from the card type row,
// count-card uses from whole packages, and the two right flags read from the member's right
// string. It also covers the payment kinds offered and the parsing of typed entries into a
// Payment, along with the packet, receipt and notice built from it. Further cases check the SQL
// text of the lookup and record queries, the payment list shown and printed, and the per-key
// filter of the number fields. Several suites are parameterised, each case struct holding the
// inputs and the expected text; PrintTo only formats QString in failure output.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;
using namespace vs::client::rechargelogic;

namespace {

// Builds Currency from decimal text, the same way the expected values are written.
Currency money(const char* text) {
    return Currency::parseOrThrow(QString::fromUtf8(text));
}

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A one-row Bank_Card result with the three columns that storedValueQuery selects and
// storedValueRule reads.
DataSet bankCardRows(double percent, int cardClass, const char* description) {
    DataSet ds({{q("C_Bz"), FieldType::String, 100},
                {q("C_Percent"), FieldType::Float, 0},
                {q("C_Class"), FieldType::Integer, 0}});
    ds.append();
    ds.field(u"C_Bz").setValue(q(description));
    ds.field(u"C_Percent").setValue(percent);
    ds.field(u"C_Class").setValue(cardClass);
    return ds;
}

// ---- stored value: bonus by the type's class ----

struct BonusCase {
    double percent;
    int cardClass;
    const char* paid;
    const char* credited; // as the field shows it
};

class StoredValueBonus : public ::testing::TestWithParam<BonusCase> {};

// The rate comes from the row through storedValueRule; proposedCreditText applies it to the typed
// paid text and shows two decimals.
TEST_P(StoredValueBonus, CreditedFollowsTheClassRule) {
    const BonusCase c = GetParam();
    DataSet rows = bankCardRows(c.percent, c.cardClass, "说明");
    const StoredValueRule rule = storedValueRule(rows);
    EXPECT_EQ(rule.description, q("说明"));
    EXPECT_EQ(proposedCreditText(q(c.paid), rule.rate), q(c.credited));
}

// Class 1 multiplies by the rate and class 2 credits only what was paid. Rounding at cents is half
// away from zero: 33.33 × 1.15 = 38.3295 gives 38.33, and 0.10 × 1.05 = 0.105 gives 0.11. A lone
// sign or an empty text proposes 0.00, "12." reads as 12, and rate 1.2345 keeps four decimals, so
// 1000 gives 1234.50.
INSTANTIATE_TEST_SUITE_P(Rates, StoredValueBonus,
                         ::testing::Values(BonusCase{1.10, 1, "100", "110.00"}, // 10 % extra
                                           BonusCase{1.00, 1, "100", "100.00"}, // no bonus
                                           BonusCase{1.10, 2, "100",
                                                     "100.00"},             // spend-back pays at consumption
                                           BonusCase{1.10, 1, "0", "0.00"}, // nothing paid
                                           BonusCase{1.10, 1, "-50", "-55.00"},  // a negative amount is kept
                                           BonusCase{1.15, 1, "33.33", "38.33"}, // 38.3295
                                           BonusCase{1.05, 1, "0.10", "0.11"}, // 0.105: halves away from zero
                                           BonusCase{1.50, 1, "0.01", "0.02"}, // 0.015
                                           BonusCase{1.10, 1, "-", "0.00"},    // no number yet
                                           BonusCase{1.10, 1, "", "0.00"},     // emptied
                                           BonusCase{1.10, 1, "12.", "13.20"}, // typing the decimals
                                           BonusCase{1.2345, 1, "1000", "1234.50"}, // four decimals of rate
                                           BonusCase{0.0, 1, "100", "0.00"})); // a rate of 0 proposes nothing

// No rows and no class column give an empty description and rate 0, so any paid amount proposes
// 0.00.
TEST(RechargeStoredValueRule, UnknownTypeGivesEmptyDescriptionAndRateZero) {
    DataSet none({{q("C_Bz"), FieldType::String, 100}, {q("C_Percent"), FieldType::Float, 0}});
    const StoredValueRule rule = storedValueRule(none);
    EXPECT_EQ(rule, (StoredValueRule{QString(), 0}));
    EXPECT_EQ(proposedCreditText(q("100"), rule.rate), q("0.00"));
}

TEST(RechargeStoredValueRule, RateKeepsFourDecimals) {
    EXPECT_EQ(bonusRate(1.1, 1), 11000);
    EXPECT_EQ(bonusRate(1.0999999999, 1), 11000);
    EXPECT_EQ(bonusRate(1.33333333, 1), 13333);
    EXPECT_EQ(bonusRate(5.0, 2), kRateOne);
    EXPECT_EQ(creditedAmount(money("100"), 11000), money("110"));
    EXPECT_EQ(creditedAmount(money("0.0001"), 15000), money("0.0002")); // 0.00015 rounds away
}

// Single quotes in the type name are doubled so the name stays one SQL literal.
TEST(RechargeStoredValueRule, QueryQuotesTheTypeName) {
    EXPECT_EQ(storedValueRuleQuery(q("金'卡")),
              q("select C_Bz,C_Percent,C_Class from Bank_Card where C_B_Name='金''卡'"));
    EXPECT_EQ(countRuleQuery(q("次卡")),
              q("select C_Bz,C_Expenditure,C_Degree from Degree_Card where C_D_Name='次卡'"));
}

// ---- count card: uses by whole packages ----

struct UsesCase {
    const char* price;
    int perPackage;
    const char* paid;
    const char* uses;
};

class CountUses : public ::testing::TestWithParam<UsesCase> {};

TEST_P(CountUses, WholePackagesTimesUses) {
    const UsesCase c = GetParam();
    // The rule is built directly as name, package price and uses per package, with no query
    // involved.
    EXPECT_EQ(proposedUsesText(q(c.paid), CountRule{QString(), money(c.price), c.perPackage}), q(c.uses));
}

// Uses equal whole packages, cut toward zero, times uses per package: 199.99 / 100 gives 1 package
// and 10 uses, and -250 gives -2 packages and -20 uses. With price 0 the paid text itself comes
// back, decimals included.
INSTANTIATE_TEST_SUITE_P(Packages, CountUses,
                         ::testing::Values(UsesCase{"100", 10, "250", "20"},    // 2 packages
                                           UsesCase{"100", 10, "100", "10"},    // exactly one
                                           UsesCase{"100", 10, "99.99", "0"},   // short of one
                                           UsesCase{"100", 10, "199.99", "10"}, // fraction dropped
                                           UsesCase{"100", 10, "-250", "-20"},  // toward zero
                                           UsesCase{"980", 10, "1960", "20"}, UsesCase{"100", 10, "-", "0"},
                                           UsesCase{"0", 10, "12", "12"},       // price 0: the amount
                                           UsesCase{"0", 10, "12.5", "12.5"})); // ... as typed

// ---- rights ----

struct RightCase {
    const char* member;
    bool credited;
    bool uses;
};

class EditableByRight : public ::testing::TestWithParam<RightCase> {
protected:
    // Empties Qx[2] so the string set by a case does not carry into later tests.
    void TearDown() override { Qx[2].clear(); }
};

// A 0 at the 16th character refuses the credited field and a 0 at the 17th refuses the uses field;
// a 15-character string reaches neither and grants both.
TEST_P(EditableByRight, Positions16And17) {
    Qx[2] = q(GetParam().member);
    EXPECT_EQ(canEditCredited(), GetParam().credited);
    EXPECT_EQ(canEditUses(), GetParam().uses);
}

INSTANTIATE_TEST_SUITE_P(Member, EditableByRight,
                         ::testing::Values(RightCase{"11111111111111111", true, true},
                                           RightCase{"11111111111111101", false, true},
                                           RightCase{"11111111111111110", true, false},
                                           RightCase{"00000000000000000", false, false},
                                           RightCase{"111111111111111", true, true})); // too short grants

// ---- kinds ----

TEST(RechargeKinds, FollowTheMembersTypes) {
    // Each present type enables its kind. Stored value is preselected whenever it exists (last
    // field 0); with count alone, count is chosen and the last field is 1. A type of only spaces
    // counts as absent, so canPay turns false.
    RechargeMember m;
    m.storedValueType = q("储值优惠卡");
    EXPECT_EQ(chooseKinds(m), (KindChoice{true, false, PaymentKind::StoredValue, 0}));
    m.countType = q("足疗20次卡");
    EXPECT_EQ(chooseKinds(m), (KindChoice{true, true, PaymentKind::StoredValue, 0}));
    m.storedValueType.clear();
    EXPECT_EQ(chooseKinds(m), (KindChoice{false, true, PaymentKind::Count, 1}));
    m.countType = q("  ");
    EXPECT_FALSE(m.canPay());
}

// ---- saving ----

TEST(RechargeSaving, EntriesBecomeThePayment) {
    // Stored value keeps the credited text and ignores the uses text (uses 0). Count drops the
    // credited text (Currency()) and keeps uses 20. bonus() is credited minus paid: 110 - 100 =
    // 10, and nothing for count.
    const Payment stored =
        parsePayment({PaymentKind::StoredValue, q("100"), q("110.00"), q("999"), q("备注")});
    EXPECT_EQ(stored, (Payment{PaymentKind::StoredValue, money("100"), money("110"), 0, q("备注")}));
    EXPECT_EQ(stored.bonus(), money("10"));
    const Payment count = parsePayment({PaymentKind::Count, q("250"), q("999"), q("20"), QString()});
    EXPECT_EQ(count, (Payment{PaymentKind::Count, money("250"), Currency(), 20, QString()}));
    EXPECT_EQ(count.bonus(), Currency());
    // Emptied fields count as 0.
    EXPECT_EQ(parsePayment({PaymentKind::Count, QString(), {}, QString(), {}}).uses, 0);
}

TEST(RechargeSaving, TextsThatAreNoNumberFailWithAReason) {
    // Uses must be whole and amounts need a digit: 12.5 uses, a lone minus as paid and a lone
    // point as credited all throw.
    EXPECT_THROW(parsePayment({PaymentKind::Count, q("12.5"), {}, q("12.5"), {}}), std::invalid_argument);
    EXPECT_THROW(parsePayment({PaymentKind::StoredValue, q("-"), q("0"), {}, {}}), std::invalid_argument);
    EXPECT_THROW(parsePayment({PaymentKind::StoredValue, q("1"), q("."), {}, {}}), std::invalid_argument);
    // The exception message must name the rejected text so the user sees which entry was wrong.
    try {
        parsePayment({PaymentKind::Count, q("100"), {}, q("12.5"), {}});
        ADD_FAILURE() << "uses 12.5 were taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(q("12.5")));
    }
}

// Amounts show two decimals; paidForQuestion reads a paid text with no number yet as zero, unlike
// parsePayment, which throws on it.
TEST(RechargeSaving, Question) {
    EXPECT_EQ(paymentQuestion(Currency()), q("交费金额为：0.00元。是否确定本次收费？"));
    EXPECT_EQ(paymentQuestion(money("1234.5")), q("交费金额为：1234.50元。是否确定本次收费？"));
    EXPECT_EQ(paidForQuestion({PaymentKind::StoredValue, q("-"), {}, {}, {}}), Currency());
}

// The card number is trimmed. zt is 0 for stored value and 1 for count, Money_State 1 and 2, and
// Preferential_Money holds the bonus (10 here, zero for count). Sizes 50, 100 and 20 are the
// widths of M_id, Money_Bz and U_Name.
TEST(RechargeSaving, PacketFieldsInOrder) {
    const DataSet p =
        paymentPacket(q(" 00001 "), {PaymentKind::StoredValue, money("100"), money("110"), 0, q("备注")},
                      q("admin"), q("总店"));
    QStringList names;
    for (const FieldDef& f : p.fields())
        names << f.name;
    EXPECT_EQ(names, QStringList({q("M_id"), q("zt"), q("Money_State"), q("M_Money"), q("Preferential_Money"),
                                  q("M_Degree"), q("Money_Bz"), q("U_Name"), q("C_Name")}));
    EXPECT_EQ(p.fields()[0].size, 50);
    EXPECT_EQ(p.fields()[6].size, 100);
    EXPECT_EQ(p.fields()[7].size, 20);
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.value(0, u"M_id").toString(), q("00001"));
    EXPECT_EQ(p.value(0, u"zt").toInt(), 0);
    EXPECT_EQ(p.value(0, u"Money_State").toInt(), 1);
    EXPECT_EQ(p.value(0, u"M_Money").value<Currency>(), money("100"));
    EXPECT_EQ(p.value(0, u"Preferential_Money").value<Currency>(), money("10"));
    EXPECT_EQ(p.value(0, u"M_Degree").toInt(), 0);
    EXPECT_EQ(p.value(0, u"U_Name").toString(), q("admin"));
    EXPECT_EQ(p.value(0, u"C_Name").toString(), q("总店"));

    const DataSet c = paymentPacket(q("00003"), {PaymentKind::Count, money("250"), money("999"), 20, q("")},
                                    q("a"), q("b"));
    EXPECT_EQ(c.value(0, u"zt").toInt(), 1);
    EXPECT_EQ(c.value(0, u"Money_State").toInt(), 2);
    EXPECT_EQ(c.value(0, u"Preferential_Money").value<Currency>(), Currency());
    EXPECT_EQ(c.value(0, u"M_Degree").toInt(), 20);
}

// Stored value adds the credited amount to the balance, 50 + 110 = 160, and leaves uses at 3.
// Count adds uses, 3 + 20 = 23, and leaves the balance at 50. The trailing space of the card
// number is dropped.
TEST(RechargeSaving, ReceiptOfEachKind) {
    RechargeMember m;
    m.cardNo = q("00001 ");
    m.name = q("张三");
    m.balance = money("50");
    m.uses = 3;
    EXPECT_EQ(paymentReceipt(m, {PaymentKind::StoredValue, money("100"), money("110"), 0, q("r")}),
              (TPrintXP_Member_Money{q("00001"), q("张三"), money("160"), 3, money("100"), money("10"), 1, 0,
                                     q("r")}));
    EXPECT_EQ(paymentReceipt(m, {PaymentKind::Count, money("250"), Currency(), 20, q("")}),
              (TPrintXP_Member_Money{q("00001"), q("张三"), money("50"), 23, money("250"), Currency(), 2, 20,
                                     q("")}));
}

// Name, phone, balance, total spent and points come from the re-read row with memberAfterQuery's
// columns. The paid amount and the bonus come from the payment, and the template text passes
// through unchanged.
TEST(RechargeSaving, NoticeCarriesTheMemberAsHeIsNow) {
    DataSet after({{q("M_ID"), FieldType::String, 50},
                   {q("M_Name"), FieldType::String, 50},
                   {q("M_Integral"), FieldType::Integer, 0},
                   {q("M_Money"), FieldType::Currency, 0},
                   {q("M_Consume"), FieldType::Currency, 0},
                   {q("M_Tel"), FieldType::String, 50}});
    after.append();
    after.field(u"M_ID").setValue(q("00001"));
    after.field(u"M_Name").setValue(q("张三"));
    after.field(u"M_Integral").setValue(120);
    after.field(u"M_Money").setValue(QVariant::fromValue(money("160")));
    after.field(u"M_Consume").setValue(QVariant::fromValue(money("999.5")));
    after.field(u"M_Tel").setValue(q("13800000000"));
    Thyxx_SMS expected;
    expected.hykh = q("00001");
    expected.hymc = q("张三");
    expected.lxdh = q("13800000000");
    expected.jfje = money("100");
    expected.knje = money("160");
    expected.ljxf = money("999.5");
    expected.dqjf = 120;
    expected.zsje = money("10");
    expected.SMS_nr = q("<会员姓名>充值<交费金额>");
    expected.Sms_lx = q("会员交费");
    expected.Send_zt = true;
    EXPECT_EQ(paymentNotice(after, {PaymentKind::StoredValue, money("100"), money("110"), 0, {}},
                            q("<会员姓名>充值<交费金额>")),
              expected);
    // A count payment gives no bonus.
    EXPECT_EQ(paymentNotice(after, {PaymentKind::Count, money("100"), {}, 10, {}}, {}).zsje, Currency());
}

// ---- queries ----

TEST(RechargeQueries, MemberLookupMatchesLiterally) {
    // Blank text gives the whole table. Otherwise the trimmed text is matched as a substring of
    // id, name and shorthand, with % and _ escaped by a backslash under escape '\' and quotes
    // doubled.
    EXPECT_EQ(memberLookupQuery(q("  ")),
              q("select M_id,M_Name,C_R_Name,C_B_Name,C_D_Name,M_Money,M_Degree,M_Tel,Chain_IC from Member"));
    EXPECT_EQ(memberLookupQuery(q(" 5%_' ")),
              q("select M_id,M_Name,C_R_Name,C_B_Name,C_D_Name,M_Money,M_Degree,M_Tel,Chain_IC from Member"
                " where M_id like '%5\\%\\_''%' escape '\\' or M_Name like '%5\\%\\_''%' escape '\\'"
                " or M_Shorthand like '%5\\%\\_''%' escape '\\'"));
    EXPECT_EQ(memberAfterQuery(q("0'1")),
              q("select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID='0''1'"));
    EXPECT_EQ(paymentHistoryQuery(q("00001")),
              q("select id,Money_State,Money_Bz,Money_DateTime,M_Money from M_Money where M_id='00001'"
                " order by Money_DateTime desc"));
}

struct RecordsCase {
    const char* text;
    int kind;
    const char* branch;
    const char* tail; // after the date range, before the order
};

class RecordsQuery : public ::testing::TestWithParam<RecordsCase> {};

// The date range compares the first ten characters of Money_DateTime. Kind 0 adds no state
// condition, a branch adds a quoted c_name match, and text adds the id, name or shorthand like
// group in parentheses.
TEST_P(RecordsQuery, Conditions) {
    const RecordsCase c = GetParam();
    const reports::PaymentRecordFilter f{q(c.text), QDate(2026, 11, 14), QDate(2026, 12, 14), c.kind,
                                         q(c.branch)};
    EXPECT_EQ(reports::paymentRecordsSql(f),
              q(" select M_Money.id,M_Money.M_id,M_Name,Money_State,M_Money.M_Money,Preferential_Money, "
                "M_Money.C_Name,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral "
                "from M_Money,Member where M_Money.M_id=Member.M_id and left(Money_DateTime,10)>='2026-11-14'"
                " and left(Money_DateTime,10)<='2026-12-14'") +
                  q(c.tail) + q(" order by Money_DateTime desc"));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RecordsQuery,
    ::testing::Values(RecordsCase{"", 0, "", ""}, RecordsCase{"", 1, "", " and Money_State=1"},
                      RecordsCase{"", 2, "西湖'店", " and Money_State=2 and M_Money.c_name='西湖''店'"},
                      RecordsCase{" 张_ ", 0, "",
                                  " and (M_Money.M_id like '%张\\_%' escape '\\' or M_Name like '%张\\_%'"
                                  " escape '\\' or M_Shorthand like '%张\\_%' escape '\\')"}));

// ---- lists ----

DataSet paymentRows() {
    // Three rows: states 1 and 2 are the two named kinds and 7 has no name; the 0.0001 bonus tests
    // exact summing.
    DataSet ds({{q("M_id"), FieldType::String, 50},
                {q("M_Name"), FieldType::String, 50},
                {q("Money_State"), FieldType::Integer, 0},
                {q("M_Money"), FieldType::Currency, 0},
                {q("Preferential_Money"), FieldType::Currency, 0},
                {q("M_Degree"), FieldType::Integer, 0},
                {q("Money_Bz"), FieldType::String, 100},
                {q("Money_DateTime"), FieldType::String, 20},
                {q("U_Name"), FieldType::String, 20}});
    const auto add = [&](const char* id, int state, const char* paid, const char* bonus, int uses) {
        ds.append();
        ds.field(u"M_id").setValue(q(id));
        ds.field(u"M_Name").setValue(q("会员") + q(id));
        ds.field(u"Money_State").setValue(state);
        ds.field(u"M_Money").setValue(QVariant::fromValue(money(paid)));
        ds.field(u"Preferential_Money").setValue(QVariant::fromValue(money(bonus)));
        ds.field(u"M_Degree").setValue(uses);
        ds.field(u"Money_DateTime").setValue(q("2026-12-14 09:30:00"));
        ds.field(u"U_Name").setValue(q("admin"));
    };
    add("00001", 1, "100", "10", 0);
    add("00003", 2, "980", "0", 10);
    add("00004", 7, "0.1", "0.0001", 0);
    return ds;
}

// Every row's Money_State becomes its label and the unknown state becomes empty; the current
// record moved to 1 beforehand must stay there.
TEST(PaymentLists, KindsShownAsText) {
    DataSet ds = paymentRows();
    ds.moveTo(1);
    showPaymentKinds(ds);
    EXPECT_EQ(ds.value(0, u"Money_State").toString(), q("储值卡交费"));
    EXPECT_EQ(ds.value(1, u"Money_State").toString(), q("计次卡交费"));
    EXPECT_EQ(ds.value(2, u"Money_State").toString(), QString());
    EXPECT_EQ(ds.recNo(), 1);
}

// Paid totals 100 + 980 + 0.1 = 1080.10 and uses 0 + 10 + 0 = 10; columns without a total stay
// empty, and rows without Money_Bz show an empty remark.
TEST(PaymentLists, PrintedListHeadingLinesAndTotals) {
    const payments::PrintedList list =
        payments::printedList(paymentRows(), q("2026/11/14"), q("2026/12/14"), q("所有交费"),
                              QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    EXPECT_EQ(list.title, q("会员交费记录"));
    EXPECT_EQ(list.heading, QStringList({q("查询日期：2026/11/14至2026/12/14"), q("交费类型：所有交费"),
                                         q("打印时间：2026-12-14 10:00:00")}));
    EXPECT_EQ(list.columns, QStringList({q("会员卡号"), q("会员姓名"), q("交费日期"), q("交费金额"),
                                         q("优惠金额"), q("可用次数"), q("操作员"), q("备注")}));
    ASSERT_EQ(list.lines.size(), 3);
    EXPECT_EQ(list.lines[0], QStringList({q("00001"), q("会员00001"), q("2026-12-14 09:30:00"), q("100.00"),
                                          q("10.00"), q("0"), q("admin"), QString()}));
    EXPECT_EQ(list.countLine, q("记录数：3"));
    // Exact money sums: 0.0001 is kept in the total and rounds away only when shown.
    EXPECT_EQ(list.totals, QStringList({QString(), QString(), QString(), q("1080.10"), q("10.00"), q("10"),
                                        QString(), QString()}));
}

// ---- the number filter ----

struct KeyCase {
    const char* text;
    int selStart;
    int selLength;
    char16_t key;
    bool accepted;
};

class NumberKeys : public ::testing::TestWithParam<KeyCase> {};

// Judges one key against the text and selection, as if the selection were replaced by the key.
TEST_P(NumberKeys, AcceptedOrRefused) {
    const KeyCase c = GetParam();
    EXPECT_EQ(numberKeyAccepted(q(c.text), c.selStart, c.selLength, QChar(c.key)), c.accepted)
        << c.text << " at " << c.selStart << " key " << char(c.key);
}

// A sign is accepted only at position 0 and only when no sign stays outside the selection. A point
// is accepted once, never before a sign, and only where at most two characters follow it: in
// "1234" with the caret at 1, three would follow, so it is refused. A digit may not go ahead of a
// sign or become a third decimal; backspace is accepted; full-width digits and other characters
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberKeys,
    ::testing::Values(
        KeyCase{"", 0, 0, u'5', true}, KeyCase{"12", 2, 0, u'3', true}, KeyCase{"12", 2, 0, u'a', false},
        KeyCase{"12", 2, 0, u' ', false}, KeyCase{"12", 2, 0, u',', false}, KeyCase{"12", 2, 0, u'\b', true},
        KeyCase{"", 0, 0, u'\b', true},
        // signs: first character only, once
        KeyCase{"", 0, 0, u'-', true}, KeyCase{"50", 0, 0, u'-', true}, KeyCase{"50", 0, 0, u'+', true},
        KeyCase{"50", 1, 0, u'-', false}, KeyCase{"-50", 0, 0, u'-', false},
        KeyCase{"-50", 0, 0, u'+', false}, KeyCase{"-50", 0, 1, u'+', true}, // replacing the sign
        KeyCase{"-50", 0, 0, u'5', false},                                   // no digit ahead of the sign
        // the point: once, after the sign, at most two characters after it
        KeyCase{"12", 2, 0, u'.', true}, KeyCase{"123", 1, 0, u'.', true}, KeyCase{"1234", 1, 0, u'.', false},
        KeyCase{"1.2", 3, 0, u'.', false}, KeyCase{"-5", 0, 0, u'.', false}, KeyCase{"-5", 1, 0, u'.', true},
        KeyCase{"", 0, 0, u'.', true},
        // decimals: no third digit after the point
        KeyCase{"1.2", 3, 0, u'3', true}, KeyCase{"1.23", 4, 0, u'4', false},
        KeyCase{"1.23", 0, 0, u'9', true}, KeyCase{"1.23", 3, 1, u'9', true},
        KeyCase{"0.00", 0, 4, u'7', true}, // typing over the whole field
        KeyCase{"0.00", 0, 4, u'.', true}, KeyCase{"12", 2, 0, u'\uff11', false})); // full-width 1

// Partial entries pass, such as empty, a lone sign, a lone point or a trailing point. A leading
// space, an exponent, a second sign or point, a sign after a digit or a third decimal fails.
TEST(NumberFieldText, WholeTexts) {
    for (const char* ok : {"", "-", "+", ".", "0", "-50", "+1.5", "12.", "-.25", "100.00"})
        EXPECT_TRUE(isNumberFieldText(q(ok))) << ok;
    for (const char* bad : {"1.234", "--1", "1-", "1.2.3", "a", " 1", "1e5", ".-1"})
        EXPECT_FALSE(isNumberFieldText(q(bad))) << bad;
}

} // namespace
