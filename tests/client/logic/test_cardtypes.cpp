// Card types and member levels without windows: checks in order, values sent, SQL texts.

#include "members/cardtypelogic.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client::cardtypes;

namespace {

// Turns UTF-8 literals into QString so the Chinese texts compare as written.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Parses with parseOrThrow, so a bad expected literal throws and fails the test instead of
// comparing against a default amount.
Currency amount(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

} // namespace

// checkLevel returns only the first failing check, in the order name, rate, range; rows with
// several bad fields show which one wins. Rates from 0 to 1 inclusive pass, equal bounds pass, and
// an upper bound below the lower one is reported on LowerBound.
TEST(CardTypeLevel, ChecksRunInOrderWithTheirMessageAndField) {
    struct Case {
        const char *name, *rate, *from, *to;
        const char* message; // nullptr: accepted
        Field field;
    } cases[] = {
        {"普通会员", "1.00", "0.00", "0.00", nullptr, Field::Name},
        {"  ", "1.00", "0.00", "0.00", "折扣卡等级不能为空！", Field::Name},
        {"", "5.00", "9.00", "1.00", "折扣卡等级不能为空！", Field::Name}, // the name is checked first
        {"银卡", "1.01", "0.00", "0.00", "折扣率不应该大于1或小于0！", Field::Rate},
        {"银卡", "-0.01", "0.00", "0.00", "折扣率不应该大于1或小于0！", Field::Rate},
        {"银卡", "1.01", "9.00", "1.00", "折扣率不应该大于1或小于0！", Field::Rate}, // rate before band
        {"银卡", "0", "0.00", "0.00", nullptr, Field::Name},
        {"银卡", "0.80", "100.00", "100.00", nullptr, Field::Name}, // equal bounds
        {"银卡", "0.80", "100.00", "99.99", "积分区间上限不应该大于下限！", Field::LowerBound},
        {"银卡", "", "", "", nullptr, Field::Name}, // empty number fields read as 0
    };
    for (const auto& c : cases) {
        const auto failed =
            checkLevel({QStringLiteral("101010"), u8(c.name), u8(c.rate), u8(c.from), u8(c.to)});
        if (!c.message) {
            // gtest builds this message only when the expectation fails, which is exactly when
            // failed holds a value.
            EXPECT_FALSE(failed) << c.name << c.rate << c.from << c.to << failed->message.toStdString();
            continue;
        }
        // ASSERT_TRUE ends the test when no failure comes back, so the dereference below never
        // reaches an empty optional.
        ASSERT_TRUE(failed) << c.name << c.rate << c.from << c.to;
        EXPECT_EQ(*failed, (CheckFailure{u8(c.message), c.field})) << c.name << c.rate << c.from << c.to;
    }
}

// The name is trimmed, the three number texts become Currency, and the id passes through
// unchanged.
TEST(CardTypeLevel, ValuesSentAreTheTrimmedNameAndTheFixedPointNumbers) {
    const LevelValues v =
        levelValues({QStringLiteral("093000"), u8(" 金卡会员 "), u8("0.9"), u8("5000"), u8("19999.99")});
    EXPECT_EQ(v, (LevelValues{QStringLiteral("093000"), u8("金卡会员"), amount("0.9"), amount("5000"),
                              amount("19999.99")}));
}

// Only a blank name is refused; negative or empty numbers pass for stored-value cards.
TEST(CardTypeStoredValue, OnlyTheNameIsChecked) {
    EXPECT_EQ(checkStoredValue({QString(), u8(" "), kDepositBonus, u8("0"), u8("0"), u8("0")}),
              (CheckFailure{u8("储值卡名称不能为空！"), Field::Name}));
    EXPECT_FALSE(checkStoredValue({QString(), u8("储值卡"), kSpendBack, u8("-5"), u8("-1"), u8("")}));
}

// A rate of 0, written as "0" or "0.00", is sent as 1. The description shows the rate with two
// decimals for deposit bonus, and the threshold and credit with two decimals for spend-back; empty
// fields read as 0.00.
TEST(CardTypeStoredValue, RateZeroBecomesOneAndTheDescriptionFollowsTheClass) {
    struct Case {
        int cls;
        const char *rate, *threshold, *credit;
        const char* sentRate;
        const char* description;
    } cases[] = {
        {kDepositBonus, "0", "0", "0", "1", "实际存入卡内金额=交费金额*1.00"},
        {kDepositBonus, "0.00", "0", "0", "1", "实际存入卡内金额=交费金额*1.00"},
        {kDepositBonus, "1.1", "0", "0", "1.1", "实际存入卡内金额=交费金额*1.10"},
        // The spend-back class keeps the rate field (1.00 by default) beside threshold and credit.
        {kSpendBack, "1.00", "200", "20.5", "1", "单次消费满200.00元,向卡内存入20.50元"},
        {kSpendBack, "0", "", "", "1", "单次消费满0.00元,向卡内存入0.00元"},
    };
    for (const auto& c : cases) {
        const auto v = storedValueValues(
            {QStringLiteral("120000"), u8(" 优惠卡 "), c.cls, u8(c.rate), u8(c.threshold), u8(c.credit)});
        EXPECT_EQ(v, (StoredValueValues{QStringLiteral("120000"), u8("优惠卡"), c.cls, amount(c.sentRate),
                                        fieldAmount(u8(c.threshold)), fieldAmount(u8(c.credit)),
                                        u8(c.description)}))
            << c.cls << c.rate;
    }
}

// A tab-only name counts as blank. countValues trims the name, reads empty price and count as 0,
// and writes the price with two decimals and the count as a whole number.
TEST(CardTypeCount, NameCheckAndDescription) {
    EXPECT_EQ(checkCount({QString(), u8("\t"), u8("100"), u8("5")}),
              (CheckFailure{u8("计次卡名称不能为空！"), Field::Name}));
    EXPECT_FALSE(checkCount({QString(), u8("足疗"), u8(""), u8("")}));
    EXPECT_EQ(
        countValues({QStringLiteral("1"), u8("足疗卡 "), u8("980"), u8("10")}),
        (CountValues{QStringLiteral("1"), u8("足疗卡"), amount("980"), 10, u8("交费980.00元，可使用10次")}));
    EXPECT_EQ(countValues({QStringLiteral("1"), u8("空卡"), u8(""), u8("")}).description,
              u8("交费0.00元，可使用0次"));
}

// Each kind maps to its own table and member column, and every value has its single quote doubled,
// so O'Neil becomes O''Neil inside the literal.
TEST(CardTypeSql, ListsCountsAndDeletionsQuoteTheirValues) {
    struct Case {
        CardKind kind;
        const char *select, *count, *remove;
    } cases[] = {
        {CardKind::Level, "select * from Rebate_Card",
         "select count(C_R_Name) from Member where C_R_Name='O''Neil级'",
         "delete from Rebate_Card where id='1''2'"},
        {CardKind::StoredValue, "select * from Bank_Card",
         "select count(C_B_Name) from Member where C_B_Name='O''Neil级'",
         "delete from Bank_Card where id='1''2'"},
        {CardKind::Count, "select * from Degree_Card",
         "select count(C_D_Name) from Member where C_D_Name='O''Neil级'",
         "delete from Degree_Card where id='1''2'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectSql(c.kind), u8(c.select));
        EXPECT_EQ(memberCountSql(c.kind, u8("O'Neil级")), u8(c.count));
        EXPECT_EQ(deleteSql(c.kind, u8("1'2")), u8(c.remove));
    }
}

TEST(CardTypeTexts, MessagesQuestionsAndCaptionsPerKind) {
    struct Case {
        CardKind kind;
        const char *inUse, *question, *add, *edit;
    } cases[] = {
        {CardKind::Level, "该会员等级已经有会员在使用，不能删除！", "是否要删除该折扣卡?", "添加折扣卡",
         "修改折扣卡"},
        {CardKind::StoredValue, "该优惠种类已经有会员在使用，不能删除！", "是否要删除该优惠种类?",
         "添加储值卡", "修改储值卡"},
        {CardKind::Count, "该计次卡类型已经有会员在使用，不能删除！", "是否要删除该计次卡类型?", "添加计次卡",
         "修改计次卡"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inUseMessage(c.kind), u8(c.inUse));
        EXPECT_EQ(deleteQuestion(c.kind), u8(c.question));
        EXPECT_EQ(addCaption(c.kind), u8(c.add));
        EXPECT_EQ(editCaption(c.kind), u8(c.edit));
    }
    // A kind outside the enumerators makes tableName throw invalid_argument.
    EXPECT_THROW(tableName(CardKind(7)), std::invalid_argument);
}

// Classes 1 and 2 have names and any other class shows as its number; only 2 maps to kSpendBack,
// and every other value, 1 included, maps to kDepositBonus.
TEST(CardTypeStoredValue, ClassNamesAndTheDefaultForUnknownClasses) {
    EXPECT_EQ(storedValueClassText(1), u8("存款优惠"));
    EXPECT_EQ(storedValueClassText(2), u8("消费金额转现金"));
    EXPECT_EQ(storedValueClassText(3), u8("3"));
    EXPECT_EQ(storedValueClassOrDefault(2), kSpendBack);
    for (int other : {0, 1, 3, -1})
        EXPECT_EQ(storedValueClassOrDefault(other), kDepositBonus) << other;
}

// A lone "-" reads as a zero Currency, an empty count reads as 0, and amountText always prints two
// decimals.
TEST(CardTypeFields, NumberFieldsReadAsTheyShow) {
    EXPECT_EQ(fieldAmount(u8("-")), Currency());
    EXPECT_EQ(fieldAmount(u8("12.3")), amount("12.3"));
    EXPECT_EQ(fieldCount(u8("")), 0);
    EXPECT_EQ(fieldCount(u8("12")), 12);
    EXPECT_EQ(amountText(amount("1.1")), u8("1.10"));
}

// Codes -11 and -12 show their own fixed reasons and ignore the given text; any other code shows
// the text it is passed.
TEST(CardTypeSave, ARefusalShowsTheReasonOfItsCodeOrElseTheLastText) {
    EXPECT_EQ(refusalReason(-11, u8("旧的文字")), u8("该名称已经存在，请换一个名称！"));
    EXPECT_EQ(refusalReason(-12, QString()), u8("编号已经存在，请稍后再保存！"));
    EXPECT_EQ(refusalReason(-99, u8("数据库忙")), u8("数据库忙"));
}
