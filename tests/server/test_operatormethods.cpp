// The operator methods in-process on both backends: who may call them, the rules of names, admin
// and the last operator manager, and that no answer carries a password or its hash.

#include "common/refusals.h"
#include "methodfixture.h"
#include "server/security/passwordhash.h"
#include "server/storage/secretcolumns.h"

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// The same client id is used for sessions.signedIn and for the direct CallContext in shown, so
// both see the same signed-in operator.
const QString kClient = QStringLiteral("TESTCL-0001");
// The placeholder answers return instead of a stored password; sending it back on update keeps the
// password.
const QString kMask = QString::fromLatin1(db::kSecretMask);

QString q(const char* s) {
    return QString::fromUtf8(s);
}

int code(Refusal r) {
    return int(r);
}

void registerOperatorsAndSettings(MethodTable& t) {
    registerOperatorMethods(t);
    registerSettingsMethods(t);

}

// The five right strings, in the order save passes them after the password. Stored rights are
// padded with zeros or trimmed to a fixed width per column.
struct Rights {
    QString consume, member, report, goods, setup;
};
// The full consume string, with "0" in every other column.
const Rights kCheckoutOnly{q("11111111111111"), q("0"), q("0"), q("0"), q("0")};
// Sys_Setup "0001" sets the fourth character, which the last-manager test shows as the
// operator-managing right.
const Rights kManager{q(""), q(""), q(""), q(""), q("0001")};
const Rights kNone{q("0"), q("0"), q("0"), q("0"), q("0")};

class OperatorFixture : public test::MethodFixture {
protected:
    OperatorFixture() : MethodFixture(registerOperatorsAndSettings) {}

    // Arguments are id, name, password, the five rights, then the branch id and name, stored as
    // C_ID and C_Name.
    Answer save(MethodId method, const QString& id, const QString& name, const QString& password,
                const Rights& r = kNone) {
        return call(method, {id, name, password, r.consume, r.member, r.report, r.goods, r.setup,
                             QStringLiteral("01"), q("总店")});
    }
    Answer add(const QString& id, const QString& name, const QString& password = {},
               const Rights& r = kNone) {
        return save(MethodId::AddOperator, id, name, password, r);
    }
    Answer update(const QString& id, const QString& name, const QString& password = {},
                  const Rights& r = kNone) {
        return save(MethodId::UpdateOperatorByID, id, name, password, r);
    }
    Answer remove(const QString& id) { return call(MethodId::DeleteOperatorByID, {id}); }
    void signIn(const QString& name) { sessions.signedIn(kClient, name); }
    QString stored(const char* column, const QString& id) {
        // The column name is spliced into the SQL, so pass only literal column names.
        return scalar(std::string("select ") + column + " from Users where id=?", {id}).toString();
    }
    QString storedRights(const char* column, const QString& id) {
        return scalar(std::string("select ") + column + " from UserPopedom where u_id=?", {id}).toString();
    }
    // Includes admin (id 01), so a fresh fixture counts 1.
    int operators() { return count("select count(*) from Users"); }
};

class OperatorMethods : public test::OnBackend<OperatorFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, OperatorMethods, test::kBackends, test::backendName);

TEST_P(OperatorMethods, AnOperatorIsSavedWithAHashedPasswordFullRightsAndOneLogRow) {
    const int logs = logRows();
    // "  张三 " is saved trimmed. The rights are padded to their column widths: "1" becomes 14 chars
    // for M_Consume, "0001" becomes 17 for Member, empty becomes 9 zeros for Report, "1" becomes 8
    // for Goods, and "11" becomes 10 for Sys_Setup.
    ASSERT_EQ(add(q("101010"), q("  张三 "), q("secret"), {q("1"), q("0001"), {}, q("1"), q("11")}).code, 0);
    EXPECT_EQ(stored("U_Name", q("101010")), q("张三"));
    EXPECT_TRUE(isPasswordHash(stored("U_Pass", q("101010")).toStdString()));
    EXPECT_TRUE(verifyPassword(stored("U_Pass", q("101010")).toStdString(), "secret"));
    EXPECT_EQ(stored("C_ID", q("101010")), q("01"));
    EXPECT_EQ(stored("C_Name", q("101010")), q("总店"));
    EXPECT_EQ(storedRights("M_Consume", q("101010")), q("10000000000000"));
    EXPECT_EQ(storedRights("Member", q("101010")), q("00010000000000000"));
    EXPECT_EQ(storedRights("Report", q("101010")), q("000000000"));
    EXPECT_EQ(storedRights("Goods", q("101010")), q("10000000"));
    EXPECT_EQ(storedRights("Sys_Setup", q("101010")), q("1100000000"));
    EXPECT_EQ(logRows(), logs + 1);

    // An empty password is allowed and stays empty; the id must be new.
    ASSERT_EQ(add(q("101011"), q("李四")).code, 0);
    EXPECT_EQ(stored("U_Pass", q("101011")), QString());
    EXPECT_EQ(add(q("101011"), q("王五")).code, code(Refusal::IdInUse));
}

TEST_P(OperatorMethods, NamesMustBeGivenAndUnique) {
    ASSERT_EQ(add(q("101010"), q("张三")).code, 0);
    ASSERT_EQ(add(q("101011"), q("李四")).code, 0);
    const int logs = logRows();
    struct Case {
        MethodId method;
        const char* id;
        const char* name;
        int expected;
    } cases[] = {
        {MethodId::AddOperator, "101012", "  ", code(Refusal::OperatorNameEmpty)},
        {MethodId::AddOperator, "101012", "张三", code(Refusal::OperatorNameInUse)},
        {MethodId::AddOperator, "101012", " 张三 ", code(Refusal::OperatorNameInUse)},
        {MethodId::AddOperator, "101012", "admin", code(Refusal::OperatorNameInUse)},
        {MethodId::UpdateOperatorByID, "101011", "张三", code(Refusal::OperatorNameInUse)},
        {MethodId::UpdateOperatorByID, "101011", "", code(Refusal::OperatorNameEmpty)},
        {MethodId::UpdateOperatorByID, "999999", "赵六", code(Refusal::UnknownOperator)},
        {MethodId::UpdateOperatorByID, "101011", "李四", 0}, // his own name
        {MethodId::AddOperator, "101012", "张三丰", 0},      // exact match only
    };
    for (const Case& c : cases)
        EXPECT_EQ(save(c.method, q(c.id), q(c.name), {}).code, c.expected) << c.name;
    // admin, 101010, 101011 and the new 101012 make 4. The log grows by 2 because only the last
    // two cases succeed.
    EXPECT_EQ(operators(), 4);
    EXPECT_EQ(logRows(), logs + 2);
}

TEST_P(OperatorMethods, AdminIsNeverDeletedRenamedOrLimited) {
    EXPECT_EQ(remove(q("01")).code, code(Refusal::AdminFixed));
    EXPECT_EQ(refusalText(code(Refusal::AdminFixed)), q("admin为系统管理员不能删除！"));
    EXPECT_EQ(update(q("01"), q("boss")).code, code(Refusal::AdminRenamed));
    // His password and branch change; his rights stay whatever is sent.
    ASSERT_EQ(update(q("01"), q("admin"), q("new"), kNone).code, 0);
    EXPECT_TRUE(verifyPassword(stored("U_Pass", q("01")).toStdString(), "new"));
    // kNone was sent, yet admin's Sys_Setup stays all ones.
    EXPECT_EQ(storedRights("Sys_Setup", q("01")), q("1111111111"));
    EXPECT_EQ(operators(), 1);
}

TEST_P(OperatorMethods, DeletingRemovesTheRightsRowButNeverTheCallerHimself) {
    ASSERT_EQ(add(q("101010"), q("张三"), {}, kManager).code, 0);
    ASSERT_EQ(add(q("101011"), q("李四")).code, 0);
    signIn(q("张三"));
    // 张三 is signed in, so deleting his own id is refused with OwnOperator before any other check
    // applies.
    EXPECT_EQ(remove(q("101010")).code, code(Refusal::OwnOperator));
    EXPECT_EQ(remove(q("999999")).code, code(Refusal::UnknownOperator));
    const int logs = logRows();
    ASSERT_EQ(remove(q("101011")).code, 0);
    // The delete also removes the operator's UserPopedom row.
    EXPECT_EQ(count("select count(*) from UserPopedom where u_id='101011'"), 0);
    EXPECT_EQ(operators(), 2);
    EXPECT_EQ(logRows(), logs + 1);
}

TEST_P(OperatorMethods, TheLastOperatorManagerKeepsHisRight) {
    // A shop whose admin row was lost: 张三 alone manages operators.
    ASSERT_EQ(add(q("101010"), q("张三"), {}, kManager).code, 0);
    // Removing admin leaves 张三 as the only holder of the manager right.
    exec("delete from UserPopedom where u_id='01'");
    exec("delete from Users where id='01'");
    signIn(q("张三"));
    // kCheckoutOnly's setup "0" would drop the fourth character, so the update is refused. The
    // stored value is still kManager's "0001" padded to 10.
    EXPECT_EQ(update(q("101010"), q("张三"), {}, kCheckoutOnly).code, code(Refusal::LastOperatorsManager));
    EXPECT_EQ(storedRights("Sys_Setup", q("101010")), q("0001000000"));
    // With a second manager he may give it up.
    ASSERT_EQ(add(q("101011"), q("李四"), {}, kManager).code, 0);
    EXPECT_EQ(update(q("101010"), q("张三"), {}, kCheckoutOnly).code, 0);
    EXPECT_EQ(storedRights("Sys_Setup", q("101010")), q("0000000000"));
}

TEST_P(OperatorMethods, NoAnswerCarriesAPasswordAndTheMaskKeepsIt) {
    ASSERT_EQ(add(q("101010"), q("张三"), q("secret"), kCheckoutOnly).code, 0);
    ASSERT_EQ(add(q("101011"), q("李四")).code, 0);
    const QString hash = stored("U_Pass", q("101010"));

    Answer all = call(MethodId::GetAllOperatorInfo, {RemoteVariant()});
    ASSERT_EQ(all.code, 0);
    DataSet ds = std::get<RemoteVariant>(all.args[0]).packet();
    // Three rows: admin and the two operators added above.
    ASSERT_EQ(ds.rowCount(), 3);
    ASSERT_TRUE(ds.locate(u"id", QStringLiteral("101010")));
    EXPECT_EQ(ds.field(u"U_Pass").asString(), kMask);
    EXPECT_EQ(ds.field(u"M_Consume").asString(), q("11111111111111"));
    ASSERT_TRUE(ds.locate(u"id", QStringLiteral("101011")));
    // An empty password is shown empty, not masked, so the editor can tell that none is set.
    EXPECT_EQ(ds.field(u"U_Pass").asString(), QString());

    // Calls GetUserPwdByID straight through the method table, because its result is the method's
    // QString return value rather than answer args. A pool lease is held for the call.
    auto shown = [&](const char* id) {
        auto lease = database->acquire();
        CallContext ctx{methodInfo(MethodId::GetUserPwdByID), kClient, *lease, sessions};
        std::vector<WireValue> args{q(id)};
        return std::get<QString>((*table.find(MethodId::GetUserPwdByID))(ctx, args));
    };
    EXPECT_EQ(shown("101010"), kMask);
    EXPECT_EQ(shown("101011"), QString());

    // The editor sends the mask back: the password stays; anything else replaces it.
    ASSERT_EQ(update(q("101010"), q("张三"), kMask, kCheckoutOnly).code, 0);
    EXPECT_EQ(stored("U_Pass", q("101010")), hash);
    ASSERT_EQ(update(q("101010"), q("张三"), QString(), kCheckoutOnly).code, 0);
    EXPECT_EQ(stored("U_Pass", q("101010")), QString());
    EXPECT_EQ(shown("101010"), QString());

    // Arguments are an operator name and the new password; the name must exist.
    ASSERT_EQ(call(MethodId::ModifyPwdByMC, {q("张三"), q("abc")}).code, 0);
    EXPECT_TRUE(verifyPassword(stored("U_Pass", q("101010")).toStdString(), "abc"));
    EXPECT_EQ(call(MethodId::ModifyPwdByMC, {q("无此人"), q("abc")}).code, code(Refusal::UnknownOperator));

    // Arguments are the id followed by five slots for the right strings. text(5) is
    // kCheckoutOnly's "0" padded to 10.
    Answer power =
        call(MethodId::GetPowerByID, {q("101010"), QString(), QString(), QString(), QString(), QString()});
    ASSERT_EQ(power.code, 0);
    EXPECT_EQ(power.text(1), q("11111111111111"));
    EXPECT_EQ(power.text(5), q("0000000000"));
}

TEST_P(OperatorMethods, AnOperatorChangesOnlyHisOwnPasswordKnowingThePresentOne) {
    ASSERT_EQ(add(q("101010"), q("张三"), q("old"), kCheckoutOnly).code, 0);
    signIn(q("张三"));
    auto change = [&](const char* who, const char* oldPwd) {
        // Arguments are an unused leading string, the operator name, the present password and the
        // new one.
        return call(MethodId::ChangeOperatorPassword, {QString(), q(who), q(oldPwd), q("new")});
    };
    const int logs = logRows();
    Answer wrong = change("张三", "bad");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.reason(), q("初始密码错误！"));
    Answer other = change("admin", "");
    // Changing another operator's password gives a negative code, unlike the code 1 for a wrong
    // present password. Neither failure writes a log row.
    EXPECT_LT(other.code, 0);
    EXPECT_FALSE(other.reason().isEmpty());
    EXPECT_EQ(logRows(), logs);
    Answer ok = change("张三", "old");
    EXPECT_EQ(ok.code, 0);
    EXPECT_TRUE(verifyPassword(stored("U_Pass", q("101010")).toStdString(), "new"));
    EXPECT_EQ(logRows(), logs + 1);
}

// An operator with the checkout rights only is refused every method of the operator and settings
// screens, and nothing changes.
TEST_P(OperatorMethods, ACheckoutOnlyOperatorIsRefusedOperatorsAndSettings) {
    ASSERT_EQ(add(q("101010"), q("张三"), {}, kCheckoutOnly).code, 0);
    signIn(q("张三"));
    const int logs = logRows();
    const int ops = code(Refusal::NoOperatorsRight), setup = code(Refusal::NoSettingsRight);
    // The requests try to grant the manager right and are refused all the same.
    const Rights r = kManager;
    struct Case {
        MethodId method;
        std::vector<WireValue> args;
        int expected;
    } cases[] = {
        {MethodId::AddOperator,
         {q("101011"), q("李四"), q(""), r.consume, r.member, r.report, r.goods, r.setup, q("01"), q("总店")},
         ops},
        {MethodId::UpdateOperatorByID,
         {q("101010"), q("张三"), q(""), r.consume, r.member, r.report, r.goods, r.setup, q("01"), q("总店")},
         ops},
        {MethodId::DeleteOperatorByID, {q("101010")}, ops},
        {MethodId::GetAllOperatorInfo, {RemoteVariant()}, ops},
        {MethodId::GetPowerByID, {q("01"), q(""), q(""), q(""), q(""), q("")}, ops},
        {MethodId::ModifyPwdByMC, {q("admin"), q("x")}, ops},
        {MethodId::SaveSetting1, {true, 3.0, true, true, true}, setup},
        {MethodId::SaveSetting2, {true, true, true, 2.0, true, true, true, true, true, true, 1.0}, setup},
        {MethodId::SaveSetting3, {q("11110000"), true}, setup},
        {MethodId::SaveSetting4, {false, 0, 0, q("")}, setup},
        {MethodId::SaveMemberAutoCodeSet, {1, 6}, setup},
        {MethodId::ClearDatabase, {1, q("2026-01-01"), q("2026-01-31"), q("张三")}, code(Refusal::AdminOnly)},
    };
    for (Case& c : cases)
        EXPECT_EQ(call(c.method, c.args).code, c.expected) << methodInfo(c.method).name;
    Answer consume = call(MethodId::SaveConsumeSettings,
                          {QString(), true, true, true, 2, true, true, true, true, true, true, 1, 1});
    EXPECT_EQ(consume.code, setup);
    EXPECT_TRUE(consume.reason().contains(q("其它设置"))) << consume.reason().toStdString();
    EXPECT_EQ(logRows(), logs);
    EXPECT_EQ(operators(), 2);
    // ClearDatabase was refused, so the one existing member row is still there.
    EXPECT_EQ(count("select count(*) from Member"), 1);

    // Nobody signed in on the client: refused too.
    signIn(QString());
    EXPECT_EQ(remove(q("101010")).code, code(Refusal::NotSignedIn));
}

} // namespace
