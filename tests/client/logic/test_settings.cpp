// The settings screens without windows: the rights tree and its texts, the operator and branch
// editors' checks and statements, and the other-settings groups.

#include "common/refusals.h"
#include "settings/operatorlogic.h"
#include "settings/othersettingslogic.h"
#include "shell/systemparams.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a failing QString as readable text instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Writes one '1' or '0' per check, in order, so the loaded checks can be compared with a stored
// rights text.
QString checksText(const std::vector<bool>& checks) {
    QString out;
    for (bool on : checks)
        out += on ? u'1' : u'0';
    return out;
}

} // namespace

// ---- Rights tree ----

struct RightsCase {
    const char* what;
    RightArea area;
    // The rights text as held for the operator, which may be empty, short, long or hold other
    // characters.
    const char* stored;
    const char* checks; // the tree's children, in order
    // The expected state of the area's parent node after loading.
    operators::BranchCheck branch;
};

TEST(RightsTree, LoadsChecksFromStoredTextsAndSavesFullLength) {
    using B = operators::BranchCheck;
    // A position is on only where the stored character is '1'. Other characters and missing
    // positions load as off, and characters past the area's length are dropped. Sys_Setup's "1x2
    // 11111 " thus gives 1000111110. The branch is Checked with every child on, Unchecked with
    // none and Partial otherwise.
    const RightsCase cases[] = {
        {"a new operator", RightArea::M_Consume, "", "00000000000000", B::Unchecked},
        {"only 打印会员信息", RightArea::Member, "00010000000000000", "00010000000000000", B::Partial},
        {"shorter than its branch", RightArea::Goods, "11", "11000000", B::Partial},
        {"longer than its branch", RightArea::Report, "1111111111111", "111111111", B::Checked},
        {"other characters refuse", RightArea::Sys_Setup, "1x2 11111 ", "1000111110", B::Partial},
        {"all granted", RightArea::Sys_Setup, "1111111111", "1111111111", B::Checked},
    };
    for (const auto& c : cases) {
        // Tags every failure in this iteration with the case name.
        SCOPED_TRACE(c.what);
        const auto checks = operators::rightsChecks(c.area, q(c.stored));
        EXPECT_EQ(checksText(checks), q(c.checks));
        EXPECT_EQ(operators::branchCheck(checks), c.branch);
        // What is saved is always the area's full length, whatever was stored.
        const QString saved = operators::rightsText(c.area, checks);
        EXPECT_EQ(saved, q(c.checks));
        // The area's list of right names fixes the length that every saved text must have.
        EXPECT_EQ(std::size_t(saved.size()), rightArea(c.area).rights.size());
    }
}

TEST(RightsTree, NewOperatorGetsFiveTextsOfZerosOfTheAreasLengths) {
    // From empty input, one all-zero text per area, with lengths 14, 17, 9, 8 and 10 in the order
    // returned.
    const operators::RightsTexts texts = operators::fullRightsTexts({});
    const int lengths[] = {14, 17, 9, 8, 10};
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], QString(lengths[i], u'0')) << i;
    // The position of 打印会员信息 is the fourth of 会员管理.
    std::vector<bool> member(17, false);
    // Index 3 is the fourth right, so the saved text has its only '1' in the fourth character.
    member[3] = true;
    EXPECT_EQ(q(rightArea(RightArea::Member).rights[3]), q("打印会员信息"));
    EXPECT_EQ(operators::rightsText(RightArea::Member, member), q("00010000000000000"));
}

// ---- Operator editor ----

TEST(OperatorEditor, ChecksInTheOrderTheOperatorMeetsThem) {
    using F = operators::FormField;
    // A null text means the form must be accepted, and field is then not compared.
    struct Case {
        const char* what;
        operators::OperatorForm form;
        const char* text; // nullptr: accepted
        F field;
    };
    // The password comparison comes first. A mismatch is reported even when the name is empty, and
    // passwords are compared after trimming. Next a blank name is refused, and a false last member
    // then yields the branch refusal. Empty passwords pass.
    const Case cases[] = {
        {"passwords differ",
         {{}, q("甲"), q("1"), q("2"), true},
         "两次输入的密码不正确，请重新输入！",
         F::Password},
        {"passwords differ before the empty name",
         {{}, q(""), q("1"), q("2"), false},
         "两次输入的密码不正确，请重新输入！",
         F::Password},
        {"blank name", {{}, q("  "), q("1"), q("1"), true}, "操作员名称不能为空！", F::Name},
        {"no branch", {{}, q("甲"), q(""), q(""), false}, "请选择操作员的所属分店！", F::Branch},
        {"an empty password is fine", {{}, q("甲"), q(""), q(""), true}, nullptr, F::Name},
        {"blanks around the passwords do not count", {{}, q("甲"), q(" 1"), q("1 "), true}, nullptr, F::Name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The problem carries the message and the field to focus.
        const auto problem = operators::operatorFormProblem(c.form);
        if (!c.text) {
            EXPECT_FALSE(problem.has_value());
            continue;
        }
        // ASSERT leaves the test on an empty optional, so problem is never dereferenced empty.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->text, q(c.text));
        EXPECT_EQ(problem->field, c.field);
    }
}

TEST(OperatorEditor, NameCountLeavesTheEditedOperatorOut) {
    // The name is trimmed and its quote doubled in the counting statement.
    operators::OperatorForm adding{{}, q(" O'Neil "), {}, {}, true};
    EXPECT_EQ(operators::nameCountSql(adding), q("select count(*) from Users where U_Name='O''Neil'"));
    operators::OperatorForm editing = adding;
    // Setting an id turns the check into an edit. The count then leaves out that id, so the
    // operator's own row is not taken as a duplicate name.
    editing.id = q("1'2");
    EXPECT_EQ(operators::nameCountSql(editing),
              q("select count(*) from Users where U_Name='O''Neil' and id<>'1''2'"));
}

TEST(OperatorEditor, RefusalNamesItsReason) {
    // A negative code gets refusalText's message and ignores the given text. A positive code
    // passes the given text through. A code without text still names its number.
    EXPECT_EQ(operators::refusalReason(-11, q("ignored")), refusalText(-11));
    EXPECT_EQ(operators::refusalReason(1, q("库存不足")), q("库存不足"));
    EXPECT_TRUE(operators::refusalReason(-999).contains(u"-999"));
}

// ---- Branches ----

TEST(Branches, ChecksAndStatementsQuoteEveryText) {
    using F = operators::FormField;
    // A blank id is reported on the Id field, and a blank name with its own message. Both filled
    // pass.
    EXPECT_EQ(operators::branchProblem({q(" "), q("总店"), {}, {}})->field, F::Id);
    EXPECT_EQ(operators::branchProblem({q("01"), q(" "), {}, {}})->text, q("分店名称不能为空，请重新输入！"));
    EXPECT_FALSE(operators::branchProblem({q("01"), q("总店"), {}, {}}).has_value());

    // Id and name are trimmed, and every text has its quote doubled in each statement.
    const operators::Branch b{q(" 0'2 "), q(" 东'店 "), q("0571"), q("路'1号")};
    EXPECT_EQ(operators::branchExistsSql(b), q("select id from ChainSet where id='0''2'"));
    EXPECT_EQ(operators::insertBranchSql(b), q("insert into ChainSet (id,Chain_Name,Chain_TEL,Chain_Address) "
                                               "values ('0''2','东''店','0571','路''1号')"));
    EXPECT_EQ(operators::updateBranchSql(b),
              q("update ChainSet set Chain_Name='东''店',Chain_TEL='0571',Chain_Address='路''1号' where "
                "id='0''2'"));
    EXPECT_EQ(operators::deleteBranchSql(q("0'2")), q("delete from ChainSet where id='0''2'"));
}

// ---- Other settings ----

using namespace vs::client::othersettings;

TEST(OtherSettings, LookupFieldsAndTheirText) {
    Lookup l;
    // Eight flags in order give eight characters, '1' for on.
    l.fields = {true, false, false, true, false, false, false, true};
    EXPECT_EQ(lookupText(l), q("10010001"));
    // A stored text sets the boxes; an empty one leaves them.
    const std::array<bool, kLookupFields> current{true, true};
    EXPECT_EQ(lookupFields(q("10010001"), current), l.fields);
    EXPECT_EQ(lookupFields(QString(), current), current);
    // A shorter text sets the boxes it covers and clears the rest rather than keeping them. From
    // {true, true, …}, "01" gives {false, true, false, …}.
    EXPECT_EQ(lookupFields(q("01"), current), (std::array<bool, kLookupFields>{false, true}));

    // Fuzzy lookup needs a field; without fuzzy lookup none is fine.
    Lookup none;
    EXPECT_FALSE(lookupProblem(none).has_value());
    none.blurQuery = true;
    // A fuzzy-lookup problem comes back as bare text in an optional.
    EXPECT_EQ(lookupProblem(none), q("请选择查询条件！"));
    l.blurQuery = true;
    EXPECT_FALSE(lookupProblem(l).has_value());
}

TEST(OtherSettings, IcPasswordLengthFollowsTheCardKind) {
    struct Case {
        IcCard ic;
        const char* problem;
    };
    // The password is checked only when the first member is true. An empty one is refused first,
    // kind 0 needs 6 characters and kind 1 needs 12.
    const Case cases[] = {
        {{false, 1, 0, q("")}, nullptr},
        {{true, 0, 0, q("")}, "IC卡密码不能为空，请重新输入！"},
        {{true, 0, 0, q("ffffff")}, nullptr},
        {{true, 0, 0, q("ffffffffffff")}, "IC卡密码必须是6位，请重新输入！"},
        {{true, 1, 3, q("ffffff")}, "IC卡密码必须是12位，请重新输入！"},
        {{true, 1, 3, q("ffffffffffff")}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ic.password.toStdString() + " kind " + std::to_string(c.ic.kind));
        const auto problem = icProblem(c.ic);
        if (c.problem) {
            EXPECT_EQ(problem, q(c.problem));
        } else {
            EXPECT_FALSE(problem.has_value());
        }
    }
    // The hint names the starting password and the length for each kind.
    EXPECT_EQ(passwordHint(0), q("原始密码为：ffffff，长度必须是6位。"));
    EXPECT_EQ(passwordHint(1), q("原始密码为：ffffffffffff，长度必须是12位。"));
    EXPECT_EQ(readerHint(1), q("M1读卡器的型号是KRF-35或RF-EYE-U010。读卡快捷键为：F12"));
}

TEST(OtherSettings, AutoNumberLengthAndPadding) {
    // Lengths 2 and 10 are refused and 3 and 9 accepted; the two loops also differ in the second
    // member.
    for (int length : {2, 10})
        EXPECT_TRUE(autoCodeProblem({true, true, length}).has_value()) << length;
    for (int length : {3, 9})
        EXPECT_FALSE(autoCodeProblem({true, false, length}).has_value()) << length;
    // The number is padded with leading zeros to the length, and a longer number is kept whole:
    // 123456 at length 5 stays six digits.
    EXPECT_EQ(autoCodeNumber(42, 5), q("00042"));
    EXPECT_EQ(autoCodeNumber(123456, 5), q("123456"));
}

TEST(OtherSettings, GroupsFromTheSettingsRow) {
    // A one-row set with only the columns read here. append adds the row that setValue then fills.
    DataSet row({{q("Birthday"), FieldType::Boolean, 0},
                 {q("UpDay"), FieldType::Integer, 0},
                 {q("Int_Consume"), FieldType::Boolean, 0},
                 {q("Integral"), FieldType::Integer, 0},
                 {q("BlurQuery"), FieldType::Boolean, 0},
                 {q("Decimal_Digits"), FieldType::Integer, 0}});
    row.append();
    row.field(u"Birthday").setValue(false);
    row.field(u"UpDay").setValue(7);
    row.field(u"Int_Consume").setValue(false);
    row.field(u"Integral").setValue(100);
    row.field(u"BlurQuery").setValue(true);
    row.field(u"Decimal_Digits").setValue(1);
    // With Birthday and Int_Consume off, UpDay 7 and Integral 100 come through as 0. BlurQuery
    // feeds both the consume and the lookup groups.
    const Groups g = groupsFromRow(row);
    // Days ahead and the points rate show only while their switch is on.
    EXPECT_EQ(g.reminders.daysAhead, 0);
    EXPECT_EQ(g.consume.integral, 0);
    EXPECT_TRUE(g.consume.blurQuery);
    EXPECT_TRUE(g.lookup.blurQuery);
    EXPECT_EQ(g.consume.decimalDigits, 1);
    // This row keeps no auto-numbering: the server is older than the setting.
    EXPECT_FALSE(g.autoCode.known);
}

TEST(OtherSettings, SavedGroupsReachTheRunningClientAtOnce) {
    int changed = 0;
    // Counts the changed signals, to show that each apply call notifies once.
    const auto listening =
        QObject::connect(&parameterEvents(), &ParameterEvents::changed, [&changed] { ++changed; });
    // Starts nonzero, so the 0 read afterwards comes from applyReminders.
    Birthday = 5;
    // The first member is false, so Birthday becomes 0 even though 9 is passed.
    applyReminders({false, 9, true, false, true});
    EXPECT_EQ(Birthday, 0);
    EXPECT_TRUE(Everyday);
    EXPECT_TRUE(SMS_TX);

    Consume c;
    c.onlyBrush = true;
    c.intConsume = true;
    c.integral = 50;
    c.countLimit = 3;
    // countLimit lands in jckxz, and onlyBrush selects the swipe prompt.
    applyConsume(c);
    EXPECT_TRUE(Only_Brush);
    EXPECT_EQ(Integral, 50);
    EXPECT_EQ(jckxz, 3);
    EXPECT_EQ(MemberPrompt, q("请刷卡(F12)："));

    // With swiping off and fuzzy lookup on, the prompt asks for card number or name.
    c.onlyBrush = false;
    applyConsume(c);
    Lookup l;
    l.fields[0] = true;
    l.blurQuery = true;
    applyLookup(l);
    EXPECT_EQ(SelectTJ, q("10000000"));
    EXPECT_EQ(MemberPrompt, q("请输入会员卡号或姓名(F12)："));
    // Two consume applies, one reminders apply and one lookup apply.
    EXPECT_EQ(changed, 4);
    // Disconnects so the local counter is not touched by later tests.
    QObject::disconnect(listening);
}

TEST(OtherSettings, OnlyAdminClears) {
    // Only the exact lowercase admin may clear.
    EXPECT_TRUE(mayClearDatabase(q("admin")));
    for (const char* name : {"Admin", "张敏", ""})
        EXPECT_FALSE(mayClearDatabase(q(name))) << name;
    // The range ends on the given day and starts a month earlier, clamped to the shorter month:
    // 2026-03-31 gives 2026-02-28.
    const auto [from, to] = clearRangeAtOpen(QDate(2026, 3, 31));
    EXPECT_EQ(from, QDate(2026, 2, 28));
    EXPECT_EQ(to, QDate(2026, 3, 31));
}
