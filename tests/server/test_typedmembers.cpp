// The typed member methods (members from plain arguments, photos, sub-cards, payments, lookups)
// and the existence checks, in-process on both backends: what each stores, and that a refusal
// answers its negative code and changes nothing.

#include "common/refusals.h"
#include "methodfixture.h"
#include "server/members/memberrecord.h"
#include "server/rules/refusal.h"

#include <optional>

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// parseOrThrow makes a mistyped amount in a test throw instead of comparing against a wrong value.
Currency yuan(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// AddMember's arguments; UpdateMemberByID takes the same columns in its own order.
struct NewMember {
    // The tests fill these fields with designated initializers, which C++ requires in declaration
    // order. An initializer such as .id, .storedValue, .balance must follow the order of the
    // fields below.
    QString id, name = QStringLiteral("王五"), level = QStringLiteral("普通会员"), storedValue, countType;
    QString tel, credentials, password, introducer;
    std::int32_t points = 0, uses = 0, state = 0;
    double balance = 0, consume = 0;

    // The list is AddMember's positional wire order, so moving one entry shifts every later
    // argument. Slots the tests never vary hold fixed values, and the empty ones hold a null
    // QString (none). The integers are wrapped as std::int32_t and the doubles stay double, so
    // each enters WireValue as that type.
    std::vector<WireValue> args() const {
        const QString none;
        return {id,
                name,
                none,
                QStringLiteral("2026-01-02"),
                level,
                storedValue,
                countType,
                tel,
                none,
                credentials,
                QStringLiteral("备注"),
                QStringLiteral("男"),
                QStringLiteral("03-04"),
                none,
                password,
                QStringLiteral("admin"),
                introducer,
                QStringLiteral("2026-12-01"),
                QStringLiteral("总店"),
                QStringLiteral("X9"),
                QStringLiteral("小李"),
                points,
                uses,
                state,
                std::int32_t(0),
                std::int32_t(1),
                balance,
                consume,
                12.5,
                true};
    }
};

// UpdateMemberByID takes the name in its third slot, after the card and a null. An empty
// storedValue or password is passed as a null string. The test below shows that an empty password
// keeps the stored hash. The fixed tail supplies the telephone 13900000000 and the flag values
// that test checks.
std::vector<WireValue> updateArgs(const QString& id, const QString& name, const QString& level,
                                  const QString& storedValue, const QString& password) {
    const QString none;
    return {id,
            none,
            name,
            QStringLiteral("2026-01-02"),
            level,
            storedValue,
            none,
            password,
            none,
            QStringLiteral("女"),
            QStringLiteral("05-06"),
            QStringLiteral("13900000000"),
            none,
            none,
            none,
            none,
            none,
            QStringLiteral("admin"),
            false,
            std::int32_t(1),
            std::int32_t(1)};
}

class TypedMemberFixture : public test::MethodFixture {
protected:
    // Only the member record and lookup methods are registered, so a call to any other method is
    // not in this table.
    TypedMemberFixture()
        : MethodFixture(+[](MethodTable& t) {
              registerMemberRecordMethods(t);
              registerLookupMethods(t);
          }) {}

    // SetUp creates one stored-value type, 储值金卡, and one count type, 十次卡. It adds member 00001
    // (张三, document 3301) and gives it sub-cards 10001 and 10002 in one CRLF-separated list. Later
    // cases rely on these: a taken document, an existing sub-card, and the name 张三.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        exec("insert into Bank_Card(id,C_B_Name,C_Percent) values('B1','储值金卡',1)");
        exec("insert into Degree_Card(id,C_D_Name,C_Expenditure,C_Degree) values('D1','十次卡',100,10)");
        ASSERT_EQ(call(MethodId::AddMember, NewMember{.id = "00001",
                                                      .name = QStringLiteral("张三"),
                                                      .storedValue = QStringLiteral("储值金卡"),
                                                      .credentials = "3301"}
                                                .args())
                      .code,
                  0);
        ASSERT_EQ(
            call(MethodId::AddChildMember, {QStringLiteral("00001"), QStringLiteral("10001\r\n10002")}).code,
            0);
    }

    Currency balanceOf(const QString& card) {
        return row("select M_Money from Member where M_id=?", {card}).field(0).asCurrency();
    }
    // The four counts are summed into one number, so a refusal test can show with a single
    // comparison that no member, sub-card, payment or work-log row was written.
    int tableRows() {
        return count("select (select count(*) from Member)+(select count(*) from Child_Member)+"
                     "(select count(*) from M_Money)+(select count(*) from Log_Work)");
    }
};

class TypedMembers : public test::OnBackend<TypedMemberFixture> {};
// Every TEST_P below runs once for each backend in kBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, TypedMembers, test::kBackends, test::backendName);

} // namespace

TEST_P(TypedMembers, AMemberIsAddedAndUpdatedByTheFormsRules) {
    // The card and password are passed with spaces around them, and the row is then read under the
    // trimmed code 00002. Consumption 999 is passed in, but it is not stored.
    const Answer added = call(MethodId::AddMember, NewMember{.id = " 00002 ",
                                                             .storedValue = QStringLiteral("储值金卡"),
                                                             .countType = QStringLiteral("十次卡"),
                                                             .password = " 1234 ",
                                                             .introducer = "00001",
                                                             .points = 30,
                                                             .uses = 5,
                                                             .balance = 50.25,
                                                             .consume = 999}
                                                       .args());
    ASSERT_EQ(added.code, 0);
    DataSet m = row("select M_Name,M_Shorthand,M_Money,M_Integral,M_Degree,M_Consume,Remain_Money,EndConsume,"
                    "M_Pass,M_Introducer,C_Name,ygmc from Member where M_id='00002'");
    ASSERT_FALSE(m.isEmpty());
    // WW is the short code that the default name 王五 gives.
    EXPECT_EQ(m.field(u"M_Shorthand").asString(), QStringLiteral("WW"));
    EXPECT_EQ(m.field(u"M_Money").asCurrency(), yuan("50.25"));
    EXPECT_EQ(m.field(u"M_Integral").asInteger(), 30);
    EXPECT_EQ(m.field(u"M_Degree").asInteger(), 5);
    // Accumulated consumption, carried remainder and last consumption come from sales only.
    EXPECT_EQ(m.field(u"M_Consume").asCurrency(), Currency());
    EXPECT_EQ(m.field(u"Remain_Money").asCurrency(), Currency());
    EXPECT_EQ(m.field(u"EndConsume").asString(), QString());
    // The password is stored as an argon2id hash, never as the text 1234.
    EXPECT_TRUE(m.field(u"M_Pass").asString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_EQ(m.field(u"M_Introducer").asString(), QStringLiteral("00001"));
    EXPECT_EQ(m.field(u"ygmc").asString(), QStringLiteral("小李"));
    // The opening balance of 50.25 is recorded as one M_Money row as well as in Member.M_Money.
    EXPECT_EQ(count("select count(*) from M_Money where M_id='00002' and M_Money=50.25"), 1);
    EXPECT_EQ(count("select count(*) from Log_Work where Content like '增加会员：00002%'"), 1);

    // These two columns are set outside the method, to prove the update leaves alone what its
    // arguments do not name.
    exec("update Member set OpenID='wx1',NickName='阿五' where M_id='00001'");
    const QString hash = scalar("select M_Pass from Member where M_id='00001'").toString();
    ASSERT_EQ(call(MethodId::UpdateMemberByID,
                   updateArgs(" 00001 ", QStringLiteral("张三丰"), QStringLiteral("普通会员"),
                              QStringLiteral("储值金卡"), QString()))
                  .code,
              0);
    DataSet u =
        row("select M_Name,M_Sex,M_Tel,M_State,BirState,AutoUp,OpenID,NickName,M_Pass,M_Credentials from "
            "Member where M_id='00001'");
    EXPECT_EQ(u.field(u"M_Name").asString(), QStringLiteral("张三丰"));
    EXPECT_EQ(u.field(u"M_Tel").asString(), QStringLiteral("13900000000"));
    EXPECT_EQ(u.field(u"M_State").asInteger(), 1);
    EXPECT_FALSE(u.field(u"AutoUp").asBoolean());
    EXPECT_EQ(u.field(u"OpenID").asString(), QStringLiteral("wx1")); // what the call does not name stays
    EXPECT_EQ(u.field(u"NickName").asString(), QStringLiteral("阿五"));
    EXPECT_EQ(u.field(u"M_Pass").asString(), hash);
    // The update leaves the two sub-cards from SetUp in place.
    EXPECT_EQ(count("select count(*) from Child_Member where M_ID='00001'"), 2);
    // A non-empty password, with the stored-value type now empty, still succeeds, and it replaces
    // the hash.
    ASSERT_EQ(call(MethodId::UpdateMemberByID,
                   updateArgs("00001", QStringLiteral("张三丰"), QStringLiteral("普通会员"), QString(),
                              QStringLiteral("abc")))
                  .code,
              0);
    EXPECT_NE(scalar("select M_Pass from Member where M_id='00001'").toString(), hash);
}

// Each case breaks one rule of AddMember. 88888888 is the walk-in customer, and 10002 is a
// sub-card from SetUp. A negative points value answers InvalidValue, while the other refused
// values answer MemberRefused.
TEST_P(TypedMembers, MemberSavesAgainstTheRulesAnswerTheirCodeAndChangeNothing) {
    struct Case {
        const char* what;
        NewMember member;
        Refusal code;
    } adds[] = {
        {"walk-in customer", {.id = "88888888"}, Refusal::DefaultMember},
        {"card exists", {.id = "00001"}, Refusal::NumberInUse},
        {"card is a sub-card", {.id = "10002"}, Refusal::NumberInUse},
        {"no card type at all", {.id = "00003", .level = ""}, Refusal::MemberRefused},
        {"unknown level", {.id = "00003", .level = QStringLiteral("金卡")}, Refusal::MemberRefused},
        {"unknown count type",
         {.id = "00003", .countType = QStringLiteral("百次卡")},
         Refusal::MemberRefused},
        {"empty card", {.id = " "}, Refusal::MemberRefused},
        {"empty name", {.id = "00003", .name = " "}, Refusal::MemberRefused},
        {"document number taken", {.id = "00003", .credentials = "3301"}, Refusal::MemberRefused},
        {"unknown introducer", {.id = "00003", .introducer = "77777"}, Refusal::MemberRefused},
        {"negative balance",
         {.id = "00003", .storedValue = QStringLiteral("储值金卡"), .balance = -1},
         Refusal::MemberRefused},
        {"negative points", {.id = "00003", .points = -1}, Refusal::InvalidValue},
    };
    // The count is taken once before all the refused calls. An unchanged total afterwards shows
    // that none of them wrote even a log line.
    const int before = tableRows();
    for (const auto& c : adds)
        EXPECT_EQ(call(MethodId::AddMember, c.member.args()).code, int(c.code)) << c.what;
    const QString level = QStringLiteral("普通会员");
    EXPECT_EQ(call(MethodId::UpdateMemberByID, updateArgs("99999", "x", level, {}, {})).code,
              int(Refusal::UnknownCard));
    EXPECT_EQ(call(MethodId::UpdateMemberByID, updateArgs("88888888", "x", level, {}, {})).code,
              int(Refusal::DefaultMember));
    // An empty name refuses the update, and the name check below confirms 00001 keeps 张三.
    EXPECT_EQ(call(MethodId::UpdateMemberByID, updateArgs("00001", "", level, {}, {})).code,
              int(Refusal::MemberRefused));
    EXPECT_EQ(tableRows(), before);
    EXPECT_EQ(scalar("select M_Name from Member where M_id='00001'").toString(), QStringLiteral("张三"));
}

TEST_P(TypedMembers, PhotosAreStoredAndClearedByEveryPhotoMethod) {
    // The size 9 counts the four escaped bytes plus the five letters of "photo".
    const QByteArray jpeg("\xFF\xD8\xFF\xE0photo", 9);
    auto picture = [&] { return scalar("select M_Picture from Member where M_id='00001'"); };
    EXPECT_EQ(call(MethodId::UpdateMemberPictureByID, {QStringLiteral("00001"), RemoteVariant(jpeg)}).code,
              0);
    EXPECT_EQ(picture().toByteArray(), jpeg);
    EXPECT_EQ(call(MethodId::ClearMemberPictureByID, {QStringLiteral("00001")}).code, 0);
    EXPECT_TRUE(picture().isNull());
    ASSERT_EQ(call(MethodId::UpdateMemberPictureByID, {QStringLiteral("00001"), RemoteVariant(jpeg)}).code,
              0);
    // Clear_Image takes a null first argument and a padded card, and the card is trimmed before
    // the lookup.
    const Answer cleared = call(MethodId::Clear_Image, {QString(), QStringLiteral(" 00001 ")});
    EXPECT_EQ(cleared.code, 0);
    EXPECT_TRUE(picture().isNull());
    // Two stores and two clears each log one line ending in the card, four lines in all.
    EXPECT_EQ(count("select count(*) from Log_Work where Content like '%会员照片：00001'"), 4);

    // One byte over members::kMaxPictureBytes is enough for a refusal, and so is a DataSet packet
    // in place of bytes.
    const QByteArray tooLarge(members::kMaxPictureBytes + 1, 'x');
    struct Case {
        const char* card;
        RemoteVariant picture;
        Refusal code;
    } refused[] = {
        {"99999", RemoteVariant(jpeg), Refusal::UnknownCard},
        {"88888888", RemoteVariant(jpeg), Refusal::DefaultMember},
        {"00001", RemoteVariant(tooLarge), Refusal::BadPicture},
        {"00001", RemoteVariant(DataSet({{QStringLiteral("x"), FieldType::Integer, 0}})),
         Refusal::BadPicture},
    };
    for (const auto& c : refused)
        EXPECT_EQ(call(MethodId::UpdateMemberPictureByID, {QString(c.card), c.picture}).code, int(c.code))
            << c.card;
    // None of the refused stores wrote a picture, so the column is still null from the clear.
    EXPECT_TRUE(picture().isNull());
    const Answer unknown = call(MethodId::Clear_Image, {QString(), QStringLiteral("99999")});
    // Unlike the other methods, Clear_Image answers an unknown card with code 1 and a reason text
    // rather than a negative Refusal.
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.reason().contains(QStringLiteral("不存在")));
}

TEST_P(TypedMembers, SubCardsAreAddedCheckedListedAndLeadToTheMainCard) {
    ASSERT_EQ(call(MethodId::AddMember, NewMember{.id = "00002"}.args()).code, 0);
    // The padded " 10003 " is stored trimmed, giving 00001 three sub-cards.
    EXPECT_EQ(call(MethodId::AddChildMember, {QStringLiteral("00001"), QStringLiteral(" 10003 ")}).code, 0);
    struct Case {
        const char* card;
        const char* subs;
        Refusal code;
    } refused[] = {
        {"00002", "10001", Refusal::NumberInUse},        // another member's sub-card
        {"00001", "10001", Refusal::NumberInUse},        // already his
        {"00002", "00001", Refusal::NumberInUse},        // a member's card
        {"00002", "00002", Refusal::NumberInUse},        // his own card
        {"00002", "20001\n20001", Refusal::NumberInUse}, // listed twice
        {"00002", " \r\n", Refusal::EmptyNumber},        {"99999", "20001", Refusal::UnknownCard},
        {"88888888", "20001", Refusal::DefaultMember},
    };
    for (const auto& c : refused)
        EXPECT_EQ(call(MethodId::AddChildMember, {QString(c.card), QString(c.subs)}).code, int(c.code))
            << c.card << " " << c.subs;
    // The total stays at three. In particular, "20001\n20001" stored neither copy, so a list is
    // refused as a whole rather than in part.
    EXPECT_EQ(count("select count(*) from Child_Member"), 3);

    // The handler is invoked directly on a fresh lease because CheckSubMemberCard returns a bool
    // rather than a code. std::get throws if the handler returns another type.
    auto check = [&](const char* subs) {
        auto lease = database->acquire();
        CallContext ctx{methodInfo(MethodId::CheckSubMemberCard), QStringLiteral("TESTCL-0001"), *lease,
                        sessions};
        std::vector<WireValue> args{QString(subs)};
        return std::get<bool>((*table.find(MethodId::CheckSubMemberCard))(ctx, args));
    };
    // Only a list of distinct, unused numbers passes. A number in use, a member's card, a repeat,
    // or an empty list gives false.
    EXPECT_TRUE(check("20001\r\n20002"));
    EXPECT_FALSE(check("20001\r\n10003"));
    EXPECT_FALSE(check("00002"));
    EXPECT_FALSE(check("20001\r\n20001"));
    EXPECT_FALSE(check(""));

    // The first argument is an empty RemoteVariant slot, and the answer returns the packet in
    // args[0].
    const Answer subs = call(MethodId::GetSubCardInfo, {RemoteVariant(), QStringLiteral("00001")});
    ASSERT_EQ(subs.code, 0);
    DataSet list = std::get<RemoteVariant>(subs.args.at(0)).packet();
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.field(u"C_M_ID").asString(), QStringLiteral("10001"));
    EXPECT_EQ(call(MethodId::GetSubCardInfo, {RemoteVariant(), QStringLiteral("99999")}).code,
              int(Refusal::UnknownCard));

    // GetMemberNameByID returns a QString, so it is called directly like check.
    auto nameOf = [&](const char* card) {
        auto lease = database->acquire();
        CallContext ctx{methodInfo(MethodId::GetMemberNameByID), QStringLiteral("TESTCL-0001"), *lease,
                        sessions};
        std::vector<WireValue> args{QString(card)};
        return std::get<QString>((*table.find(MethodId::GetMemberNameByID))(ctx, args));
    };
    EXPECT_EQ(nameOf("00001"), QStringLiteral("张三"));
    // A sub-card resolves to its main card's name. An unknown card yields an empty string rather
    // than a refusal.
    EXPECT_EQ(nameOf("10003"), QStringLiteral("张三"));
    EXPECT_EQ(nameOf("99999"), QString());
}

TEST_P(TypedMembers, PaymentsRaiseBalanceOrUsesAndAreRecorded) {
    ASSERT_EQ(
        call(MethodId::AddMember, NewMember{.id = "00002", .countType = QStringLiteral("十次卡")}.args())
            .code,
        0);
    // This calls StroedRecharge with a credited amount and a paid amount. Crediting 110 for 100
    // paid raises the balance by 110 and records M_Money 100 with Preferential_Money 10, the
    // difference between the two.
    auto stored = [&](const char* card, double credited, double paid) {
        return call(MethodId::StroedRecharge, {QString(card), QStringLiteral("admin"), QStringLiteral("存款"),
                                               QStringLiteral("张三"), credited, paid, 0.0, false})
            .code;
    };
    // CountRecharge adds uses rather than money, and its payment row has Money_State 2.
    auto counted = [&](const char* card, std::int32_t uses, double paid) {
        return call(MethodId::CountRecharge, {QString(card), QStringLiteral("admin"), QString(), QString(),
                                              std::int32_t(1), std::int32_t(0), uses, paid, false})
            .code;
    };
    ASSERT_EQ(stored("00001", 110, 100), 0);
    EXPECT_EQ(balanceOf("00001"), yuan("110"));
    EXPECT_EQ(count("select count(*) from M_Money where M_id='00001' and Money_State=1 and M_Money=100 and "
                    "Preferential_Money=10 and C_Name='总店'"),
              1);
    ASSERT_EQ(counted("00002", 10, 100), 0);
    // count() reads the first column as an integer, so here it returns M_Degree itself.
    EXPECT_EQ(count("select M_Degree from Member where M_id='00002'"), 10);
    EXPECT_EQ(count("select count(*) from M_Money where M_id='00002' and Money_State=2 and M_Degree=10"), 1);

    const int payments = count("select count(*) from M_Money");
    EXPECT_EQ(stored("99999", 10, 10), int(Refusal::UnknownCard));
    EXPECT_EQ(stored("88888888", 10, 10), int(Refusal::DefaultMember));
    // 00002 has only a count type, so a stored-value payment is refused. Likewise 00001 has no
    // count type for the count payment below.
    EXPECT_EQ(stored("00002", 10, 10), int(Refusal::PaymentRefused)); // no stored-value card
    EXPECT_EQ(stored("00001", -1, 0), int(Refusal::InvalidValue));
    EXPECT_EQ(stored("00001", 10, -1), int(Refusal::InvalidValue));
    EXPECT_EQ(counted("00001", 10, 100), int(Refusal::PaymentRefused)); // no count card
    EXPECT_EQ(counted("00002", -1, 0), int(Refusal::InvalidValue));
    // Neither the payment table nor the balance changes on any refusal.
    EXPECT_EQ(count("select count(*) from M_Money"), payments);
    EXPECT_EQ(balanceOf("00001"), yuan("110"));
}

TEST_P(TypedMembers, CountsAndTheMemberListFollowTheMembers) {
    // arg(i, 5, 10, '0') pads the number to five digits, for example 7 becomes 00007. With 00001
    // this gives 150 members.
    for (int i = 2; i <= 150; ++i)
        exec("insert into Member(M_id,M_Name,M_Pass,M_State) values(?,?,'x',0)",
             {QStringLiteral("%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("会员%1").arg(i)});
    EXPECT_EQ(call(MethodId::GetMemberCount, {}).code, 150); // the walk-in customer is none

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Only C1 and C2 count, so the answer is 2 rows, not their degree total of 3. C3 is excluded
    // by del_zt=1 and C4 by its earlier date.
    exec("insert into M_Consume(Consume_id,M_id,Date_Time,Consume_Degree,del_zt) values('C1','00001',?,2,0),"
         "('C2','00001',?,1,0),('C3','00001',?,1,1),('C4','00001','2020-01-01 10:00:00',1,0)",
         {today + QStringLiteral(" 09:00:00"), today + QStringLiteral(" 10:00:00"),
          today + QStringLiteral(" 11:00:00")});
    EXPECT_EQ(call(MethodId::GetMemberConsumeCount, {QStringLiteral("00001")}).code, 2);
    EXPECT_EQ(call(MethodId::GetMemberConsumeCount, {QStringLiteral("00002")}).code, 0);

    // This calls GetAllMemberInfo with an empty out slot, the condition text, and the page number.
    // A failed call is reported and gives an empty DataSet.
    auto list = [&](const QString& where, std::int32_t page) {
        const Answer a = call(MethodId::GetAllMemberInfo,
                              {RemoteVariant(), where, std::monostate(), QString(), page, false});
        EXPECT_EQ(a.code, 0);
        return a.code == 0 ? std::get<RemoteVariant>(a.args.at(0)).packet() : DataSet();
    };
    DataSet all = list(QString(), 0);
    // Page 0 returns every row, 151 in all, one more than GetMemberCount's 150.
    EXPECT_EQ(all.rowCount(), 151);
    EXPECT_EQ(all.field(u"M_id").asString(), QStringLiteral("00001"));
    EXPECT_EQ(all.field(u"M_Pass").asString(), QString()); // no password: nothing to hide
    all.next();
    EXPECT_EQ(all.field(u"M_Pass").asString(), QStringLiteral("******"));
    // Page 2 returns 51 rows starting at 00101, and page 3 returns none.
    DataSet second = list(QString(), 2);
    ASSERT_EQ(second.rowCount(), 51);
    EXPECT_EQ(second.field(u"M_id").asString(), QStringLiteral("00101"));
    // The names run from 会员2 to 会员150. 会员1% matches 会员10 through 会员19 and 会员100 through 会员150,
    // which is 10 + 51 = 61.
    EXPECT_EQ(list(QStringLiteral("M_Name like '会员1%'"), 0).rowCount(), 61);
    EXPECT_EQ(list(QString(), 3).rowCount(), 0);
    // Each text is more than one plain condition on the member list, and each is refused before
    // anything runs. The count after the loop confirms it.
    for (const char* bad : {"1=1; delete from Member", "M_id in (select U_Name from Users)", "1=1 --"})
        EXPECT_EQ(call(MethodId::GetAllMemberInfo,
                       {RemoteVariant(), QString(bad), std::monostate(), QString(), std::int32_t(0), false})
                      .code,
                  int(Refusal::NotACondition))
            << bad;
    EXPECT_EQ(count("select count(*) from Member"), 151);
}

TEST_P(TypedMembers, ExistenceChecksReadOnlyTheShopsOwnColumns) {
    // Three arguments go to IsExist and five to IsExist2. A members::Refused thrown by the handler
    // becomes nullopt, so cases can expect a refusal as well as true or false.
    auto exists = [&](std::vector<WireValue> args) -> std::optional<bool> {
        const MethodId id = args.size() == 3 ? MethodId::IsExist : MethodId::IsExist2;
        auto lease = database->acquire();
        CallContext ctx{methodInfo(id), QStringLiteral("TESTCL-0001"), *lease, sessions};
        try {
            return std::get<bool>((*table.find(id))(ctx, args));
        } catch (const members::Refused&) {
            return std::nullopt;
        }
    };
    // Every existing Goods row is set to state 0 first. The G_State cases then depend only on the
    // rows set here.
    exec("update Goods set G_State=0");
    exec("insert into Goods(G_id,G_Name,G_State,S_Price) values('G1','可乐',-1,3.5),('G2','雪碧',0,3)");
    const QString no;
    struct Case {
        std::vector<WireValue> args;
        std::optional<bool> answer;
    } cases[] = {
        {{QStringLiteral("Member"), QStringLiteral("M_id"), QStringLiteral("00001")}, true},
        {{QStringLiteral("member"), QStringLiteral("m_name"), QStringLiteral("张三")}, true},
        {{QStringLiteral("Member"), QStringLiteral("M_id"), QStringLiteral("0000")}, false},
        {{QStringLiteral("Member"), QStringLiteral("M_id"), QStringLiteral("x' or '1'='1")}, false},
        {{QStringLiteral("Child_Member"), QStringLiteral("C_M_ID"), QStringLiteral("10002")}, true},
        {{QStringLiteral("Goods"), QStringLiteral("S_Price"), QStringLiteral("3.50")}, true},
        {{QStringLiteral("Goods"), QStringLiteral("S_Price"), QStringLiteral("abc")}, false},
        {{
             QStringLiteral("Goods"),
             QStringLiteral("G_State"),
             QStringLiteral("1"),
         },
         true},
        {{QStringLiteral("Goods"), QStringLiteral("G_Name"), QStringLiteral("G_State"),
          QStringLiteral("雪碧"), QStringLiteral("true")},
         false},
        {{QStringLiteral("Goods"), QStringLiteral("G_Name"), QStringLiteral("G_State"),
          QStringLiteral("可乐"), QStringLiteral("-1")},
         true},
        {{QStringLiteral("Member"), QStringLiteral("M_id"), QStringLiteral("M_Name"), QStringLiteral("00001"),
          QStringLiteral("李四")},
         false},
        {{QStringLiteral("Member; drop table Member"), QStringLiteral("M_id"), QStringLiteral("1")},
         std::nullopt},
        {{QStringLiteral("Member"), QStringLiteral("M_id=M_id or 1"), QStringLiteral("1")}, std::nullopt},
        {{QStringLiteral("Users"), QStringLiteral("U_Pass"), no}, std::nullopt},
        {{QStringLiteral("Member"), QStringLiteral("M_Pass"), no}, std::nullopt},
        {{QStringLiteral("Member"), QStringLiteral("M_Picture"), no}, std::nullopt},
        {{QStringLiteral("Client_Session"), QStringLiteral("AppID"), no}, std::nullopt},
        {{QStringLiteral("Member"), QStringLiteral("M_id"), QStringLiteral("M_Pass"), QStringLiteral("00001"),
          no},
         std::nullopt},
    };
    // On failure, each case prints its table and first column.
    for (const auto& c : cases)
        EXPECT_EQ(exists(c.args), c.answer) << std::get<QString>(c.args[0]).toStdString() << " "
                                            << std::get<QString>(c.args[1]).toStdString();
    // The Member table still holds its two rows after all the cases that pass statement text as a
    // name or a value.
    EXPECT_EQ(count("select count(*) from Member"), 2);
}
