// The member form's rules: the checks at saving in their order, the birthday, the member packet.

#include "members/memberformlogic.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest show QString values in failure messages as quoted text instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client::memberform;

namespace {

// Short converter from a UTF-8 literal, used because the expected messages contain Chinese text.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A form that passes every check.
CheckInput validInput() {
    // Baseline that passes every check. levelIndex 1 picks a discount type, both passwords match,
    // 5/6 is a valid birthday, and the credentials are not blank, so the lookup is asked.
    CheckInput in;
    in.cardNo = q("00012");
    in.name = q("张三");
    in.levelIndex = 1;
    in.password = q("123");
    in.confirm = q("123");
    in.birthMonth = 5;
    in.birthDay = 6;
    in.credentials = q("110101199001010011");
    return in;
}

// change edits the valid baseline. credentialsTaken is what the lookup answers if it is called. An
// empty expected means the form passes.
struct CheckCase {
    const char* what;
    std::function<void(CheckInput&)> change;
    bool credentialsTaken;
    std::optional<CheckFailure> expected;
};

// An expected failure: the message, the caption of its box, and the field that receives focus.
CheckFailure fail(const char* text, const char* caption, Focus focus) {
    return CheckFailure{q(text), q(caption), focus};
}

} // namespace

// The checks run in a fixed order: card, name, card type, passwords, birthday, document. Each case
// that breaks two rules expects the earlier one, and only the first failure is returned.
TEST(MemberFormChecks, EachCheckInItsOrderWithItsMessage) {
    const auto cardEmpty = fail("会员卡号不能为空，请重新输入！", "系统信息", Focus::CardNo);
    const auto nameEmpty = fail("会员姓名不能为空，请重新输入！", "系统信息", Focus::Name);
    const auto noType = fail("折扣、储值卡、计次卡至少要选择一种！", "系统信息", Focus::Level);
    const auto passDiffer = fail("两次输入的密码不相同，请重新输入！", "错误", Focus::Confirm);
    const auto badBirthday = fail("请输入正确的会员生日！", "错误", Focus::Month);
    const auto docTaken = fail("证件号码已经存在，请重新输入！", "错误", Focus::Credentials);
    // The first case also checks that the lookup is called when credentials are present and the
    // answer is false.
    const std::vector<CheckCase> cases{
        {"all good", [](CheckInput&) {}, false, std::nullopt},
        {"blank card", [](CheckInput& in) { in.cardNo = q("   "); }, false, cardEmpty},
        {"blank card before everything else",
         [](CheckInput& in) {
             // Card, name and type are all broken and the lookup would say taken, yet only the
             // blank card is reported.
             in.cardNo.clear();
             in.name.clear();
             in.levelIndex = 0;
         },
         true, cardEmpty},
        {"blank name", [](CheckInput& in) { in.name = q(" "); }, false, nameEmpty},
        {"no type", [](CheckInput& in) { in.levelIndex = 0; }, false, noType},
        {"stored value alone is enough",
         [](CheckInput& in) {
             // With no discount type, a stored-value choice alone satisfies the rule that at least
             // one of the three types is chosen.
             in.levelIndex = 0;
             in.bankIndex = 2;
         },
         false, std::nullopt},
        {"count card alone is enough",
         [](CheckInput& in) {
             // A count card alone satisfies the type rule in the same way.
             in.levelIndex = 0;
             in.degreeIndex = 1;
         },
         false, std::nullopt},
        {"passwords differ", [](CheckInput& in) { in.confirm = q("124"); }, false, passDiffer},
        {"trailing blank differs", [](CheckInput& in) { in.confirm = q("123 "); }, false, passDiffer},
        {"no type before passwords",
         [](CheckInput& in) {
             // A missing type is reported before passwords that differ.
             in.levelIndex = 0;
             in.confirm.clear();
         },
         false, noType},
        {"bad birthday", [](CheckInput& in) { in.birthMonth = 13; }, false, badBirthday},
        {"passwords before birthday",
         [](CheckInput& in) {
             // Differing passwords are reported before an impossible month.
             in.confirm.clear();
             in.birthMonth = 13;
         },
         false, passDiffer},
        {"document taken", [](CheckInput&) {}, true, docTaken},
        {"birthday before document",
         [](CheckInput& in) {
             // April has no 31st day. This is reported before the taken document, so no lookup
             // result is used.
             in.birthMonth = 4;
             in.birthDay = 31;
         },
         true, badBirthday},
        {"blank document is not looked up", [](CheckInput& in) { in.credentials = q("  "); }, true,
         std::nullopt},
    };
    // Every case starts again from the baseline, so one case's change never carries into the next.
    for (const auto& c : cases) {
        CheckInput in = validInput();
        c.change(in);
        // Counts the calls to the lookup. The blank-document case expects success even though its
        // lookup would answer taken, which shows blank credentials are never looked up.
        int lookups = 0;
        const auto got = checkMember(in, [&](const QString&) {
            ++lookups;
            return c.credentialsTaken;
        });
        EXPECT_EQ(got, c.expected) << c.what;
        // A single save runs the document lookup at most once.
        EXPECT_LE(lookups, 1) << c.what;
    }
}

// The typed text is used untrimmed ('A1 ') with its quote doubled. When editing, the member's own
// card is excluded, so his own document does not count as taken.
TEST(MemberFormChecks, DocumentQueryExcludesTheEditedMemberAndKeepsTheTypedText) {
    EXPECT_EQ(credentialsQuery(q("A1 "), false, q("00001")),
              q("select M_Credentials from Member where M_Credentials='A1 '"));
    EXPECT_EQ(credentialsQuery(q("O'Neil"), true, q("00001")),
              q("select M_Credentials from Member where M_Credentials='O''Neil' and M_id<>'00001'"));

    CheckInput in = validInput();
    in.editing = true;
    QString asked;
    // The lookup receives exactly the statement credentialsQuery builds from the form's
    // credentials, editing flag and card number.
    checkMember(in, [&](const QString& sql) {
        asked = sql;
        return false;
    });
    EXPECT_EQ(asked, credentialsQuery(in.credentials, true, in.cardNo));
}

// Days are judged against a leap year, so 02-29 is accepted. 0/0 means no birthday and gives an
// empty QString, which differs from nullopt for an invalid date. A zero in only one part, month
// 13, or April 31 is invalid.
TEST(MemberFormBirthday, ValidInTheYear2000ForSolarAndLunarAlike) {
    struct Case {
        int month, day;
        std::optional<QString> text;
    };
    const std::vector<Case> cases{
        {0, 0, QString()},     {2, 29, q("02-29")},    {12, 31, q("12-31")}, {1, 1, q("01-01")},
        {2, 30, std::nullopt}, {13, 1, std::nullopt},  {0, 5, std::nullopt}, {5, 0, std::nullopt},
        {4, 31, std::nullopt}, {99, 99, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(birthdayText(c.month, c.day), c.text) << c.month << "/" << c.day;
}

// Month and day are read from fixed positions of the stored text. Non-digits give 0, and a text of
// one digit gives that month with day 0.
TEST(MemberFormBirthday, StoredTextSplitsByPosition) {
    struct Case {
        const char* stored;
        int month, day;
    };
    const std::vector<Case> cases{
        {"02-29", 2, 29}, {"12-01", 12, 1}, {"", 0, 0}, {"ab-cd", 0, 0}, {"7", 7, 0}};
    for (const auto& c : cases) {
        const MonthDay md = splitBirthday(q(c.stored));
        EXPECT_EQ(md.month, c.month) << c.stored;
        EXPECT_EQ(md.day, c.day) << c.stored;
    }
}

// Field names are compared in order, so inserting or moving a field fails this test.
TEST(MemberPacket, FieldsInOrderWithTypesAndWidths) {
    const QList<FieldDef> fields = memberPacketFields();
    QStringList names;
    for (const auto& f : fields)
        names << f.name;
    EXPECT_EQ(
        names.join(u','),
        q("M_id,M_Name,M_Shorthand,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Money,M_Consume,"
          "M_Degree,M_Tel,M_Address,M_Credentials,M_State,M_Bz,M_Sex,M_Birthday,BirState,End_Data,AutoUp,"
          "Use_ID,M_Pass,U_Name,M_Introducer,Remain_Money,EndConsume,UpdateZT,C_Name,Chain_IC,ygmc,zt,"
          "C_M_ID,OpenID,NickName"));
    // Finds a field's definition by its name in the list collected above.
    auto def = [&](const char* name) { return fields[names.indexOf(q(name))]; };
    // Currency, Memo and Boolean fields carry width 0. Only String fields have widths, such as
    // 200, 1000 and 100 below.
    EXPECT_EQ(def("M_Money"), (FieldDef{q("M_Money"), FieldType::Currency, 0}));
    EXPECT_EQ(def("M_Bz"), (FieldDef{q("M_Bz"), FieldType::Memo, 0}));
    EXPECT_EQ(def("AutoUp"), (FieldDef{q("AutoUp"), FieldType::Boolean, 0}));
    EXPECT_EQ(def("M_Address"), (FieldDef{q("M_Address"), FieldType::String, 200}));
    EXPECT_EQ(def("C_M_ID"), (FieldDef{q("C_M_ID"), FieldType::String, 1000}));
    EXPECT_EQ(def("Chain_IC"), (FieldDef{q("Chain_IC"), FieldType::String, 100}));
}

// memberPacket returns a one-row data set built from the record.
TEST(MemberPacket, CarriesTheRecordAndLeavesServerFieldsNull) {
    MemberRecord r;
    r.cardNo = q("00007");
    r.name = q("李四");
    r.bankName = q("储值卡A");
    r.password = q("pw");
    r.balance = Currency::parseOrThrow(u"100.5");
    r.points = 12;
    r.uses = 3;
    // Empty entries are dropped and the rest are joined with CRLF, giving "S1\r\nS2".
    r.subCards = subCardText({q("S1"), q("S2"), q("")});
    r.zt = 1;
    r.autoUp = false;
    DataSet ds = memberPacket(r);
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.field(u"M_id").asString(), q("00007"));
    EXPECT_EQ(ds.field(u"C_B_Name").asString(), q("储值卡A"));
    // A card type left unset in the record arrives as an empty string.
    EXPECT_EQ(ds.field(u"C_R_Name").asString(), QString());
    EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency::parseOrThrow(u"100.5"));
    EXPECT_EQ(ds.field(u"M_Integral").asInteger(), 12);
    EXPECT_EQ(ds.field(u"M_Degree").asInteger(), 3);
    EXPECT_EQ(ds.field(u"M_Pass").asString(), q("pw"));
    EXPECT_EQ(ds.field(u"C_M_ID").asString(), q("S1\r\nS2"));
    EXPECT_EQ(ds.field(u"zt").asInteger(), 1);
    EXPECT_FALSE(ds.field(u"AutoUp").asBoolean());
    // Fields the record does not carry stay null in the packet.
    for (const char16_t* serverOwn :
         {u"M_Shorthand", u"M_Consume", u"Remain_Money", u"EndConsume", u"UpdateZT", u"Chain_IC"})
        EXPECT_TRUE(ds.field(serverOwn).isNull()) << QString::fromUtf16(serverOwn).toStdString();
}

// A new member sends the trimmed password, and an empty one is sent as an empty string. When
// editing, a blank entry gives nullopt, which keeps the stored password, while typed text is sent.
TEST(MemberPacket, PasswordIsSentOnlyWhenTyped) {
    struct Case {
        const char* typed;
        bool editing;
        std::optional<QString> sent;
    };
    const std::vector<Case> cases{
        {"", false, QString()},     {" abc ", false, q("abc")}, {"", true, std::nullopt},
        {"  ", true, std::nullopt}, {"new", true, q("new")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passwordToSend(q(c.typed), c.editing), c.sent) << c.typed << " " << c.editing;

    // A nullopt password leaves M_Pass null, so no new password is written.
    MemberRecord kept;
    kept.password = std::nullopt;
    DataSet ds = memberPacket(kept);
    EXPECT_TRUE(ds.field(u"M_Pass").isNull());

    // The mask text counts as a password being set, an empty text does not.
    EXPECT_TRUE(passwordIsSet(kPasswordMask));
    EXPECT_FALSE(passwordIsSet(QString()));
}

// The amount is shown with two decimals, and 0.125 appears as 0.13.
TEST(MemberFormTexts, DepositQuestionAndReceipt) {
    EXPECT_EQ(depositQuestion(Currency::parseOrThrow(u"50")), q("交费金额为：50.00元。是否确定本次收费？"));
    EXPECT_EQ(depositQuestion(Currency::parseOrThrow(u"0.125")), q("交费金额为：0.13元。是否确定本次收费？"));
    // The opening receipt sets both knje and jfje to the deposit, jfzt to 1, and leaves yhje at
    // zero. Every other field keeps its default, as the comparison with a default receipt shows.
    const auto r = openingDepositReceipt(q("00003"), q("王五"), Currency::parseOrThrow(u"88.8"));
    MemberMoneyReceipt expected;
    expected.hykh = q("00003");
    expected.hyxm = q("王五");
    expected.knje = expected.jfje = Currency::parseOrThrow(u"88.8");
    EXPECT_EQ(r, expected);
    EXPECT_EQ(r.jfzt, 1);
    EXPECT_TRUE(r.yhje.isZero());
}

// With empty text there is no like filter, and the member is only excluded from his own introducer
// list. With text, % is escaped and the quote doubled, and the pattern is compared against M_id,
// M_Name and M_Shorthand.
TEST(MemberFormIntroducer, QueryExcludesTheMemberAndMatchesLiterally) {
    EXPECT_EQ(introducerQuery(QString(), q("00005")),
              q("select M_id,M_Name,C_B_Name,C_D_Name,C_R_Name,M_Degree from Member where M_id<>'00005'"));
    const QString sql = introducerQuery(q("a%'"), q("00005"));
    EXPECT_TRUE(sql.contains(q("M_id like '%a\\%''%' escape '\\'"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(q(" or M_Name like ")));
    EXPECT_TRUE(sql.contains(q(" or M_Shorthand like ")));
}
