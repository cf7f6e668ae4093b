// The operation log on both backends: GetLog lists the entries of a period whose text holds the
// filter literally, newest first, for operators with 查看日志; emptying the log through Exe_SQL
// needs 删除日志 however the statement is written.

#include "common/refusals.h"
#include "methodfixture.h"

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// Converts a UTF-8 literal so the Chinese entries and filters in this file reach QString
// unchanged.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

// The fixture's method table gets the system and settings methods; the tests here call only GetLog
// and Exe_SQL through it.
void registerLogMethods(MethodTable& t) {
    registerSystemMethods(t);
    registerSettingsMethods(t);
}

class LogFixture : public test::MethodFixture {
protected:
    LogFixture() : MethodFixture(registerLogMethods) {}

    void SetUp() override {
        MethodFixture::SetUp();
        // Empties the log before seeding, so every count below refers to exactly the eight entries
        // inserted here.
        exec("delete from Log_Work");
        // The first and last entries fall one second outside the period that getLog asks for, and
        // the bounds themselves are inclusive, so an unfiltered query lists 6 of the 8. AB_C
        // beside ABXC and 50% beside 500 show whether _ or % would act as wildcards.
        const char* entries[][3] = {
            {"2026-11-30 23:59:59", "前一天", "admin"},
            {"2026-12-01 00:00:00", "会员充值50%优惠", "admin"},
            {"2026-12-05 10:00:00", "会员充值500元", "clerk"},
            {"2026-12-08 09:00:00", "商品AB_C入库", "clerk"},
            {"2026-12-09 09:00:00", "商品ABXC入库", "clerk"},
            {"2026-12-10 12:00:00", "修改会员O'Brien", "admin"},
            {"2026-12-14 23:59:59", "删除商品", "admin"},
            {"2026-12-15 00:00:00", "后一天", "admin"},
        };
        for (const auto& e : entries)
            exec("insert into Log_Work(Log_Time,Content,U_Name) values(?,?,?)", {q(e[0]), q(e[1]), q(e[2])});
    }

    Answer getLog(const QString& filter) {
        // The first argument is the slot that comes back holding the data packet, which listed
        // reads from args[0]. Next come the period's start and end, then the filter.
        return call(MethodId::GetLog, {RemoteVariant(), q("2026-12-01 00:00:00"), q("2026-12-14 23:59:59"),
                                       filter, std::monostate{}, QString(), false});
    }
    // "time content operator" of each listed entry, in the answer's order.
    static QStringList listed(const Answer& a) {
        // std::get throws if args[0] does not hold a RemoteVariant.
        DataSet ds = std::get<RemoteVariant>(a.args[0]).packet();
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(u"Log_Time").asString() + u' ' + ds.field(u"Content").asString() + u' ' +
                       ds.field(u"U_Name").asString();
        return out;
    }
    Answer exeSql(const QString& sql) { return call(MethodId::Exe_SQL, {QString(), sql}); }
    int logRows() { return count("select count(*) from Log_Work"); }
    // With a null argument no UserPopedom row is written, which this fixture treats as all rights.
    // Otherwise the clerk gets '1' in four right columns and the given Sys_Setup string. Calls
    // then come from clerk on client TESTCL-0001.
    void signInClerk(const char* sysSetupRights) {
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9','clerk','','','总店')");
        if (sysSetupRights)
            exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
                 "values('U9','1','1','1','1',?)",
                 {QString::fromLatin1(sysSetupRights)});
        sessions.signedIn(QStringLiteral("TESTCL-0001"), q("clerk"));
    }
};

class OperationLog : public test::OnBackend<LogFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, OperationLog, test::kBackends, test::backendName);

TEST_P(OperationLog, GetLogListsThePeriodNewestFirstWithTheFilterTakenLiterally) {
    const struct Case {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"",
         {q("2026-12-14 23:59:59 删除商品 admin"), q("2026-12-10 12:00:00 修改会员O'Brien admin"),
          q("2026-12-09 09:00:00 商品ABXC入库 clerk"), q("2026-12-08 09:00:00 商品AB_C入库 clerk"),
          q("2026-12-05 10:00:00 会员充值500元 clerk"), q("2026-12-01 00:00:00 会员充值50%优惠 admin")}},
        // % and _ are the operator's text, not patterns.
        {"50%", {q("2026-12-01 00:00:00 会员充值50%优惠 admin")}},
        {"  50%  ", {q("2026-12-01 00:00:00 会员充值50%优惠 admin")}},
        {"B_C", {q("2026-12-08 09:00:00 商品AB_C入库 clerk")}},
        {"O'Brien", {q("2026-12-10 12:00:00 修改会员O'Brien admin")}},
        {"\\", {}},
        {"一天", {}},
    };
    // "  50%  " shows the filter is trimmed. "\\" matches nothing, so no escape character is in
    // effect. "一天" only appears outside the period, so the period is applied as well as the
    // filter.
    for (const Case& c : cases) {
        const Answer a = getLog(q(c.filter));
        ASSERT_EQ(a.code, 0) << c.filter;
        EXPECT_EQ(listed(a), c.expected) << c.filter;
    }
}

TEST_P(OperationLog, DeletingFromTheLogInAnyFormEmptiesItAndOtherDeletesAreUntouched) {
    // The cases below show that the sixth Sys_Setup character is 删除日志 and the fifth is 查看日志; here
    // only the sixth is 0.
    signInClerk("1111101111"); // every right but 删除日志
    // Each form varies case, quoting, the WHERE clause, an omitted FROM, or a second statement,
    // and each must still be recognised as emptying Log_Work.
    const char* forms[] = {
        "delete from Log_Work",
        "DELETE FROM [log_work] where id>0",
        "delete Log_Work where Content like '%'",
        "update Goods_Unit set G_Unit=G_Unit where 1=0; delete from \"Log_Work\"",
    };
    for (const char* sql : forms) {
        const Answer a = exeSql(q(sql));
        EXPECT_EQ(a.code, 1) << sql;
        EXPECT_TRUE(a.reason().contains(q("删除日志"))) << a.reason().toStdString();
        // 8 means nothing was deleted, not even the two entries outside any listed period.
        EXPECT_EQ(logRows(), 8) << sql;
    }
    // A statement that reads the log but deletes elsewhere needs no log right.
    EXPECT_EQ(exeSql(q("delete from Goods_Unit where G_Unit in (select Content from Log_Work)")).code, 0);
    EXPECT_EQ(logRows(), 8);
}

struct RightCase {
    const char* sysSetup; // nullptr: the clerk has no rights row (all rights)
    bool mayView;
    bool mayDelete;
};

class OperationLogRights : public test::CasesOnBackend<LogFixture, RightCase> {};

TEST_P(OperationLogRights, ViewingAndEmptyingFollowTheOperatorsRights) {
    const RightCase& c = testCase();
    signInClerk(c.sysSetup);
    const Answer view = getLog(QString());
    // Refusing to view gives Refusal::NoRight, while refusing to delete answers code 1 with a text
    // reason.
    EXPECT_EQ(view.code, c.mayView ? 0 : int(Refusal::NoRight));
    if (c.mayView) {
        // 6 is the number of seeded entries inside the period.
        EXPECT_EQ(listed(view).size(), 6);
    }

    const Answer del = exeSql(q("delete from Log_Work"));
    EXPECT_EQ(del.code, c.mayDelete ? 0 : 1) << del.reason().toStdString();
    // Every entry goes, not only those of a listed period.
    EXPECT_EQ(logRows(), c.mayDelete ? 0 : 8);
    if (!c.mayDelete) {
        EXPECT_EQ(del.reason(), q("操作员“clerk”没有“系统设置－删除日志”的权限，不能使用该功能！"));
    }
}

// Combine runs every right case on every backend.
INSTANTIATE_TEST_SUITE_P(Cases, OperationLogRights,
                         ::testing::Combine(test::kBackends,
                                            ::testing::Values(RightCase{nullptr, true, true},
                                                              RightCase{"1111011111", false, true},
                                                              RightCase{"1111101111", true, false},
                                                              RightCase{"0000110000", true, true})),
                         test::caseOnBackendName<RightCase>);

// No signInClerk here, so the call runs without the clerk session the other tests set up.
TEST_P(OperationLog, AdminMayEmptyTheLog) {
    EXPECT_EQ(exeSql(q("delete from Log_Work where id>0")).code, 0);
    EXPECT_EQ(logRows(), 0);
}

} // namespace
