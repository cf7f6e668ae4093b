// Deleting card types and reading them one value at a time, the level's points rate and the
// stored-value spend-back, in-process on both backends.

#include "common/refusals.h"
#include "resultfixture.h"

#include <functional>

using namespace vs;
using namespace vs::server;

namespace {

// Turns the UTF-8 literals below into QString.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

class CardTypeLookupsFixture : public test::ResultFixture {
protected:
    CardTypeLookupsFixture() : ResultFixture(registerCardTypeMethods) {}

    // Seeds one level type L1 with points rate 12.5, two stored-value types, and one count card
    // D1. B1 is class 1 with percent 1.1; B2 is class 2 with threshold 100 and credit 10.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ResultFixture::SetUp());
        exec("insert into Rebate_Card(id,C_R_Name,C_Rebate,jfje) values('L1',?,0.85,12.5)", {q("金卡")});
        exec("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent,C_Add,C_Encouragement,C_Bz) "
             "values('B1',?,1,1.1,0,0,?)",
             {q("优惠卡"), q("实际存入卡内金额=交费金额*1.10")});
        exec("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent,C_Add,C_Encouragement,C_Bz) "
             "values('B2',?,2,1,100,10,?)",
             {q("返现卡"), q("单次消费满100.00元,向卡内存入10.00元")});
        exec("insert into Degree_Card(id,C_D_Name,C_Expenditure,C_Degree,C_Bz) values('D1',?,300,12,?)",
             {q("洗车卡"), q("交费300.00元，可使用12次")});
    }
    // Adds user U9 with `setup` as its Sys_Setup rights and signs it in on client TESTCL-0001, so
    // later calls run as this clerk.
    void signInClerk(const char* setup) {
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9','clerk','','','')");
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1','1','1','1',?)",
             {q(setup)});
        sessions.signedIn(QStringLiteral("TESTCL-0001"), q("clerk"));
    }
};

class CardTypeLookups : public test::OnBackend<CardTypeLookupsFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, CardTypeLookups, test::kBackends, test::backendName);

TEST_P(CardTypeLookups, ATypeInUseStaysAndAFreeOneGoesWithItsLevelPrices) {
    struct Case {
        MethodId method;
        const char* id;
        const char* table;
        const char* memberColumn;
        const char* name;
    } cases[] = {
        {MethodId::DeleteRebate_CardByID, "L1", "Rebate_Card", "C_R_Name", "金卡"},
        {MethodId::DeleteBank_CardByID, "B1", "Bank_Card", "C_B_Name", "优惠卡"},
        {MethodId::DeleteDeGree_CardByID, "D1", "Degree_Card", "C_D_Name", "洗车卡"},
    };
    // A level price under the level's name. It must be gone once L1 is deleted, as checked after
    // the loop.
    exec("insert into Grade_Rebate(id,G_ID,C_R_Name,DJ_Price,DJ_ZT) values('g1','00001',?,50,1)",
         {q("金卡")});
    for (const Case& c : cases) {
        const std::string rows = std::string("select count(*) from ") + c.table + " where id=?";
        // A member that names the type blocks its deletion. The refusal must leave both the type's
        // row and the log untouched.
        exec(std::string("insert into Member(M_id,M_Name,") + c.memberColumn + ") values('M1','会员',?)",
             {q(c.name)});
        const int logs = logRows();
        EXPECT_EQ(call(c.method, {q(c.id)}).code, int(Refusal::TypeInUse)) << c.table;
        EXPECT_EQ(count(rows, {q(c.id)}), 1) << c.table;
        EXPECT_EQ(logRows(), logs);

        exec("delete from Member where M_id='M1'");
        // Once no member uses the type, the delete succeeds and writes exactly one log row.
        // Deleting it again is refused as RowGone.
        EXPECT_EQ(call(c.method, {q(c.id)}).code, 0) << c.table;
        EXPECT_EQ(count(rows, {q(c.id)}), 0) << c.table;
        EXPECT_EQ(logRows(), logs + 1);
        EXPECT_EQ(call(c.method, {q(c.id)}).code, int(Refusal::RowGone)) << c.table;
    }
    EXPECT_EQ(count("select count(*) from Grade_Rebate"), 0);
}

TEST_P(CardTypeLookups, DeletingAndThePointsRateNeedTheirSettingsRights) {
    // With these rights, both calls are refused, and the checks after them confirm neither the
    // count card nor the points rate changed.
    signInClerk("0111111101"); // neither 会员卡设置 nor 积分设置
    EXPECT_EQ(call(MethodId::DeleteDeGree_CardByID, {q("D1")}).code, int(Refusal::NoRight));
    EXPECT_EQ(call(MethodId::UpdateRebate_jfjeByID, {q("L1"), std::int32_t(5)}).code, int(Refusal::NoRight));
    EXPECT_EQ(count("select count(*) from Degree_Card"), 1);
    EXPECT_EQ(scalar("select jfje from Rebate_Card where id='L1'").toDouble(), 12.5);
}

TEST_P(CardTypeLookups, ThePointsRateOfALevel) {
    // The new rate is read back through GetXIntegral by the level's name. A negative rate and an
    // unknown id are both refused without writing to the log, so it stays at one row.
    EXPECT_EQ(call(MethodId::UpdateRebate_jfjeByID, {q("L1"), std::int32_t(20)}).code, 0);
    EXPECT_EQ(scalar("select jfje from Rebate_Card where id='L1'").toDouble(), 20.0);
    EXPECT_EQ(resultOf<std::int32_t>(MethodId::GetXIntegral, {q("金卡")}), 20);
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(call(MethodId::UpdateRebate_jfjeByID, {q("L1"), std::int32_t(-1)}).code,
              int(Refusal::InvalidValue));
    EXPECT_EQ(call(MethodId::UpdateRebate_jfjeByID, {q("L9"), std::int32_t(5)}).code, int(Refusal::RowGone));
    EXPECT_EQ(logRows(), 1);
}

TEST_P(CardTypeLookups, EachValueIsReadByTheTypesNameAndAnUnknownNameReadsAsNoRule) {
    // The answer as text: a number as QString::number writes it.
    const auto text = [](const WireValue& v) {
        if (const auto* s = std::get_if<QString>(&v)) return *s;
        if (const auto* i = std::get_if<std::int32_t>(&v)) return QString::number(*i);
        return QString::number(std::get<double>(v));
    };
    struct Case {
        MethodId method;
        const char* name;
        const char* expected;
    } cases[] = {
        {MethodId::GetBzByBName, "优惠卡", "实际存入卡内金额=交费金额*1.10"},
        {MethodId::GetBzByBName, "无此卡", ""},
        {MethodId::GetPercentByBName, "优惠卡", "1.1"},
        {MethodId::GetPercentByBName, "无此卡", "1"},
        {MethodId::GetBzByDName, "洗车卡", "交费300.00元，可使用12次"},
        {MethodId::GetExpenditureByDName, "洗车卡", "300"},
        {MethodId::GetExpenditureByDName, "无此卡", "0"},
        {MethodId::GetC_DegreeByDName, "洗车卡", "12"},
        {MethodId::GetC_DegreeByDName, "无此卡", "0"},
        {MethodId::GetRebateByC_R_Name, "金卡", "0.85"},
        {MethodId::GetRebateByC_R_Name, "无此卡", "1"},
        {MethodId::GetXIntegral, "金卡", "12"},
        {MethodId::GetXIntegral, "无此卡", "0"},
    };
    for (const Case& c : cases) {
        std::vector<WireValue> args{q(c.name)};
        EXPECT_EQ(text(resultOf(c.method, args)), q(c.expected))
            << methodInfo(c.method).name << " " << c.name;
    }
}

// The level list also holds an entry "01" that this fixture does not insert, ahead of L1.
TEST_P(CardTypeLookups, TheListsHoldEveryTypeInTheOrderTheyWereAdded) {
    const struct {
        MethodId method;
        QStringList ids;
    } cases[] = {{MethodId::GetAllRebate_CardInfo, {q("01"), q("L1")}},
                 {MethodId::GetAllBank_Cardnfo, {q("B1"), q("B2")}},
                 {MethodId::GetAllDegreeInfo, {q("D1")}}};
    for (const auto& c : cases) {
        // The list comes back in the call's first argument, an empty RemoteVariant the method
        // fills with a packet.
        test::MethodAnswer a = call(c.method, {RemoteVariant()});
        ASSERT_EQ(a.code, 0);
        DataSet ds = std::get<RemoteVariant>(a.args[0]).packet();
        QStringList ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids << ds.field(u"id").asString();
        EXPECT_EQ(ids, c.ids);
    }
}

// Only B2, with threshold 100 and credit 10, pays back. 99.9999 stays under the threshold and gets
// 0; 100 and 250 each get one flat credit of 10, not one in proportion. B1, an unknown name and an
// empty name all get 0, and no call writes a log row.
TEST_P(CardTypeLookups, ASpendBackCardCreditsOnlyAPurchaseThatReachesItsThreshold) {
    const struct {
        const char* type;
        const char* amount;
        const char* credit;
    } cases[] = {
        {"返现卡", "99.9999", "0"}, {"返现卡", "100", "10"}, {"返现卡", "250", "10"},
        {"优惠卡", "1000", "0"},    {"无此卡", "1000", "0"}, {"", "1000", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultOf<Currency>(MethodId::UpdateBank_Card,
                                     {Currency::parseOrThrow(QString::fromLatin1(c.amount)), q(c.type)}),
                  Currency::parseOrThrow(QString::fromLatin1(c.credit)))
            << c.type << " " << c.amount;
    EXPECT_EQ(logRows(), 0);
}

} // namespace
