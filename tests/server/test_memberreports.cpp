// The member reports read on the server on each backend from a small shop with one change of
// points of every kind, worked out by hand: the points changes with their type filter and member
// text, member tracking by each mode, the member payments, and the caller's condition that must be
// one condition only.

#include "common/refusals.h"
#include "methodfixture.h"

#include <QDate>
#include <set>

namespace vs {
namespace {

// Turns a UTF-8 literal into a QString, for the Chinese names and remarks.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

// Gives today's date moved by days, as yyyy-MM-dd. Tracking is measured from today, so those
// members are dated relative to today, while the period reports use fixed dates.
QString daysFromToday(int days) {
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

// The period runs to 23:59:59 on the 14th, so the change at 09:00 that day is inside, while the
// bill of 2026-11-30 is outside.
const QString kFrom = q("2026-12-08");
const QString kTo = q("2026-12-14 23:59:59");

class MemberReportFixture : public test::MethodFixture {
protected:
    MemberReportFixture() : MethodFixture(server::registerMemberReportMethods) {}

    void SetUp() override {
        MethodFixture::SetUp();
        // Adds the clerk 小王 (U9) with no rights yet. The rights test gives U9 its rights and signs
        // it in.
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9',?,'','','总店')", {q("小王")});
        member("T1", "张三", "ZS");
        member("T2", "李四", "LS");
        fillPoints();
        fillPayments();
    }

    // Empty texts and zero defaults leave a member without a last consumption, an end date, a
    // stored-value type or a count type. Every id inserted here is recorded in mine_ so tracking
    // can ignore other members.
    void member(const char* id, const char* name, const char* initials, const char* endConsume = "",
                const char* endDate = "", const char* money = "0", const char* storedType = "", int uses = 0,
                const char* countType = "") {
        exec("insert into "
             "Member(M_id,M_Name,M_Shorthand,EndConsume,End_Data,M_Money,C_B_Name,M_Degree,C_D_Name,"
             "M_State) values(?,?,?,?,?,?,?,?,?,0)",
             {q(id), q(name), q(initials), q(endConsume), q(endDate), m(money), q(storedType),
              std::int64_t(uses), q(countType)});
        mine_.insert(q(id));
    }

    // One change of every kind in the week, the latest first: 张三 (T1) earns 12 and pays 30 with
    // a bill, exchanges 50 for a gift and loses 8 by hand; 李四 (T2) gets 20 with a recharge and 15
    // by hand. Increases 12 + 20 + 15 = 47, decreases 30 + 50 + 8 = 88. A bill of last month and a
    // bill without points add nothing.
    void fillPoints() {
        // X1 carries both sides of one bill: R_Integral 12 earned and Integral 30 paid, which
        // makes two report rows. X2 is in November and X3 has no points, so neither adds a row.
        exec("insert into "
             "M_Consume(Consume_id,Date_Time,M_id,Consume_Money,R_Integral,Integral,U_Name,Consume_BZ,"
             "del_zt) values('X1','2026-12-09 10:00:00','T1',?,12,30,'admin',?,0)",
             {m("80"), q("午餐")});
        exec("insert into "
             "M_Consume(Consume_id,Date_Time,M_id,Consume_Money,R_Integral,Integral,U_Name,del_zt) "
             "values('X2','2026-11-30 10:00:00','T1',?,99,0,'admin',0)",
             {m("990")});
        exec("insert into "
             "M_Consume(Consume_id,Date_Time,M_id,Consume_Money,R_Integral,Integral,U_Name,del_zt) "
             "values('X3','2026-12-09 11:00:00','T2',?,0,0,'admin',0)",
             {m("5")});
        exec("insert into "
             "ExchangeGoods(M_id,G_id,Date_Time,Exchange_Amount,Exchange_Integral,Exchange_Bz,U_Name) "
             "values('T1','G1','2026-12-12 09:00:00',1,50,?,'admin')",
             {q("兑换毛巾")});
        exec("insert into M_Integral(M_id,Date_Time,Integral,Integral_bz,U_Name) values('T2','2026-12-13 "
             "10:00:00',"
             "15,?,'admin')",
             {q("活动赠送")});
        exec("insert into M_Integral(M_id,Date_Time,Integral,Integral_bz,U_Name) values('T1','2026-12-14 "
             "09:00:00',"
             "-8,?,'admin')",
             {q("扣分")});
    }

    // 李四 pays 200 on his stored-value card (bonus 20, 20 points), 张三 100 on a count card.
    void fillPayments() {
        // The count payment of T1 has Integral 0, so it adds no points row. Only the recharge of
        // T2 shows among the points changes.
        exec("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
             "Money_DateTime,U_Name) values('T2',1,?,?,0,20,?,'2026-12-11 15:00:00','admin')",
             {m("200"), m("20"), q("充值送分")});
        exec("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
             "Money_DateTime,U_Name) values('T1',2,?,?,10,0,'','2026-12-10 15:00:00','admin')",
             {m("100"), m("0")});
    }

    // Every report returns its rows as a packet in the first argument. first() puts the cursor on
    // the first row before the set is handed back.
    static DataSet rowsOf(const test::MethodAnswer& a) {
        DataSet ds = std::get<RemoteVariant>(a.args[0]).packet();
        ds.first();
        return ds;
    }
    // On a failed call an empty DataSet is returned, so the row checks after it fail instead of
    // reading a null packet.
    DataSet pointsChanges(int type, const char* key = "") {
        const auto a = call(MethodId::GetJfbd, {RemoteVariant(), kFrom, kTo, std::int32_t(type), q(key),
                                                std::monostate(), QString(), false});
        EXPECT_EQ(a.code, 0);
        return a.code == 0 ? rowsOf(a) : DataSet();
    }
    // The members of the test that the mode lists.
    std::set<QString> tracked(int mode, int value) {
        const auto a = call(MethodId::GetHygztj, {RemoteVariant(), std::int32_t(mode), std::int32_t(value),
                                                  std::monostate(), QString(), false});
        EXPECT_EQ(a.code, 0);
        std::set<QString> ids;
        if (a.code != 0) return ids;
        const DataSet ds = rowsOf(a);
        for (int row = 0; row < ds.rowCount(); ++row) {
            const QString id = ds.value(row, u"M_id").toString();
            if (mine_.count(id)) ids.insert(id);
        }
        return ids;
    }
    test::MethodAnswer payments(int kind, const char* key = "") {
        return call(MethodId::GetHyJftj, {RemoteVariant(), kFrom, kTo, std::int32_t(kind), q(key),
                                          std::monostate(), QString(), false});
    }
    test::MethodAnswer paymentsWhere(const QString& condition) {
        return call(MethodId::GetCzjl, {RemoteVariant(), condition, std::monostate(), QString(), false});
    }
    void signInClerkWithReportRights(const char* rights) {
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1','1',?,'1','1')",
             {q(rights)});
        // Signs the clerk in, so the calls that follow are checked against U9's rights.
        sessions.signedIn(QStringLiteral("TESTCL-0001"), q("小王"));
    }

private:
    std::set<QString> mine_; // the members of the test (a new shop has its walk-in member too)
};

class MemberReports : public test::OnBackend<MemberReportFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, MemberReports, test::kBackends, test::backendName);

TEST_P(MemberReports, PointsChangesListEverySourceLatestFirstWithHandWorkedTotals) {
    const DataSet all = pointsChanges(0);
    // Six rows: the earn and pay of X1, the exchange, the recharge and the two changes by hand.
    // Increases add up to 12 + 20 + 15 = 47 and decreases to 30 + 50 + 8 = 88.
    ASSERT_EQ(all.rowCount(), 6);
    EXPECT_EQ(all.sumInteger(u"jfzj"), 47);
    EXPECT_EQ(all.sumInteger(u"jfjs"), 88);
    const struct {
        const char* date;
        const char* member;
        int type, increase, decrease;
        const char* remark;
    } expected[] = {
        {"2026-12-14 09:00:00", "T1", 6, 0, 8, "扣分"},
        {"2026-12-13 10:00:00", "T2", 5, 15, 0, "活动赠送"},
        {"2026-12-12 09:00:00", "T1", 4, 0, 50, "兑换毛巾"},
        {"2026-12-11 15:00:00", "T2", 3, 20, 0, "充值送分"},
    };
    for (int row = 0; row < int(std::size(expected)); ++row) {
        const auto& e = expected[row];
        EXPECT_EQ(all.value(row, u"Date_Time").toString(), q(e.date)) << row;
        EXPECT_EQ(all.value(row, u"M_id").toString(), q(e.member)) << row;
        EXPECT_EQ(all.value(row, u"lxzt").toInt(), e.type) << row;
        EXPECT_EQ(all.value(row, u"jfzj").toInt(), e.increase) << row;
        EXPECT_EQ(all.value(row, u"jfjs").toInt(), e.decrease) << row;
        EXPECT_EQ(all.value(row, u"bz").toString(), q(e.remark)) << row;
        EXPECT_EQ(all.value(row, u"czy").toString(), q("admin")) << row;
    }
    // The bill earned and paid at the same moment: one row each, its number and remark together.
    for (int row : {4, 5}) {
        EXPECT_EQ(all.value(row, u"bz").toString(), q("X1;午餐"));
        EXPECT_EQ(all.value(row, u"m_name").toString(), q("张三"));
    }
}

TEST_P(MemberReports, PointsChangeTypeAndMemberTextNarrowTheList) {
    const DataSet exchanges = pointsChanges(4);
    ASSERT_EQ(exchanges.rowCount(), 1);
    EXPECT_EQ(exchanges.value(0, u"lx").toString(), q("兑换积分减少"));
    EXPECT_EQ(exchanges.value(0, u"jfjs").toInt(), 50);

    // Each type from 1 to 6 matches exactly one row. Index 0 holds the full count of 6 and is not
    // read by the loop.
    const int perType[] = {6, 1, 1, 1, 1, 1, 1};
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(pointsChanges(type).rowCount(), perType[type]) << type;

    // "张" matches only 张三: four rows with increases of 12 and decreases of 30 + 50 + 8 = 88.
    const DataSet zhang = pointsChanges(0, "张");
    EXPECT_EQ(zhang.rowCount(), 4);
    EXPECT_EQ(zhang.sumInteger(u"jfzj"), 12);
    EXPECT_EQ(zhang.sumInteger(u"jfjs"), 88);
    // "ls" matches the initials LS of 李四 in lower case: the recharge and the +15 by hand.
    EXPECT_EQ(pointsChanges(0, "ls").rowCount(), 2); // initials, any case
    // A quote and a comment marker in the member text find nothing, and the call still answers 0.
    EXPECT_EQ(pointsChanges(0, "'; --").rowCount(), 0);
}

TEST_P(MemberReports, TrackingByEachMode) {
    member("N1", "从未消费", "CWXF");
    member("N2", "也未消费", "YWXF", "");
    member("R1", "最近来过", "ZJLG", qPrintable(daysFromToday(-3) + q(" 10:00:00")));
    member("O1", "很久没来", "HJML", qPrintable(daysFromToday(-40) + q(" 10:00:00")));
    member("E0", "今天到期", "JTDQ", "", qPrintable(daysFromToday(0)));
    member("E6", "六天到期", "LTDQ", "", qPrintable(daysFromToday(6)));
    member("E7", "七天到期", "QTDQ", "", qPrintable(daysFromToday(7)));
    member("EX", "已经过期", "YJGQ", "", qPrintable(daysFromToday(-1)));
    member("B1", "余额不多", "YEBD", "", "", "49.99", "储值卡");
    member("B2", "余额很多", "YEHD", "", "", "50.01", "储值卡");
    member("B3", "没有储值卡", "MYCZK", "", "", "0");
    member("D1", "次数不多", "CSBD", "", "", "0", "", 2, "计次卡");
    member("D2", "次数很多", "CSHD", "", "", "0", "", 3, "计次卡");

    // Every member of the test but these four has no last consumption either.
    auto only = [](std::set<QString> ids, std::set<QString> of) {
        std::set<QString> kept;
        for (const QString& id : ids)
            if (of.count(id)) kept.insert(id);
        return kept;
    };
    const std::set<QString> consumers{q("N1"), q("N2"), q("R1"), q("O1")};
    // Mode 0 lists members with no consumption within the given number of days. At 30 days, R1,
    // seen 3 days ago, is left out while O1, seen 40 days ago, is listed. At 2 days, R1 is listed
    // too.
    EXPECT_EQ(only(tracked(0, 30), consumers), (std::set<QString>{q("N1"), q("N2"), q("O1")}));
    EXPECT_EQ(only(tracked(0, 2), consumers), (std::set<QString>{q("N1"), q("N2"), q("O1"), q("R1")}));
    // Mode 1 lists end dates coming within the given days. With 0 days nothing is listed, not even
    // E0. With 7 days E0 and E6 are listed, while E7 and the expired EX are not.
    EXPECT_TRUE(tracked(1, 0).empty());
    EXPECT_EQ(tracked(1, 7), (std::set<QString>{q("E0"), q("E6")}));
    // Mode 2 needs a stored-value type: 49.99 is listed, 50.01 is not, and B3, T1 and T2 have a
    // balance of 0 but no type. Mode 3 likewise needs a count type and lists 2 uses but not 3.
    EXPECT_EQ(tracked(2, 50), (std::set<QString>{q("B1")}));
    EXPECT_EQ(tracked(3, 2), (std::set<QString>{q("D1")}));
}

TEST_P(MemberReports, PaymentsOfThePeriodByKindAndMember) {
    const struct {
        int kind;
        const char* key;
        int rows;
        const char* paid;
    } cases[] = {
        {0, "", 2, "300"}, {1, "", 1, "200"}, {2, "", 1, "100"}, {0, "ZS", 1, "100"}, {2, "李", 0, "0"}};
    for (const auto& c : cases) {
        const auto a = payments(c.kind, c.key);
        ASSERT_EQ(a.code, 0) << c.kind << c.key;
        const DataSet ds = rowsOf(a);
        EXPECT_EQ(ds.rowCount(), c.rows) << c.kind << c.key;
        EXPECT_EQ(ds.sumCurrency(u"M_Money"), m(c.paid)) << c.kind << c.key;
    }
    const DataSet all = rowsOf(payments(0));
    EXPECT_EQ(all.value(0, u"M_id").toString(), q("T2")); // the latest first
    EXPECT_EQ(all.sumCurrency(u"Preferential_Money"), m("20"));
    // Kind 3 is outside the payment kinds and is refused.
    EXPECT_NE(payments(3).code, 0);
}

TEST_P(MemberReports, PaymentsByTheCallersConditionAndOnlyAConditionIsTaken) {
    // The condition names its columns through M_Money, for example M_Money.M_Degree, and only the
    // count payment of T1 meets it. An empty condition lists both payments.
    const auto counted = paymentsWhere(q("Money_State=2 and M_Money.M_Degree>=10"));
    ASSERT_EQ(counted.code, 0);
    EXPECT_EQ(rowsOf(counted).rowCount(), 1);
    EXPECT_EQ(rowsOf(paymentsWhere(QString())).rowCount(), 2);
    // An "or" of the caller's stays inside its own parentheses.
    EXPECT_EQ(rowsOf(paymentsWhere(q("M_Money.M_id='T1' or M_Money.M_id='T2'"))).rowCount(), 2);

    const int members = count("select count(*) from Member");
    // Each text tries to go beyond one condition: a second statement, a union, a comment, breaking
    // out of the parentheses, or a subquery. Each is refused with NotACondition and no packet. The
    // unchanged member count shows that the delete never ran.
    for (const char* bad : {"1=1; delete from Member", "1=1 union select U_Pass,U_Name from Users", "-- x",
                            "1=1 /* x */", "1=1) or (1=1", "M_Money.M_id in (select M_id from Member)"}) {
        const auto a = paymentsWhere(q(bad));
        EXPECT_EQ(a.code, int(Refusal::NotACondition)) << bad;
        EXPECT_TRUE(std::get<RemoteVariant>(a.args[0]).isNull()) << bad;
    }
    EXPECT_FALSE(refusalText(int(Refusal::NotACondition)).isEmpty());
    EXPECT_EQ(count("select count(*) from Member"), members);
}

TEST_P(MemberReports, EachReportNeedsItsRight) {
    // Report rights: 2 payments, 4 tracking, 5 points changes.
    signInClerkWithReportRights("101111111");
    EXPECT_NE(payments(0).code, 0);
    EXPECT_NE(paymentsWhere(QString()).code, 0);
    EXPECT_EQ(call(MethodId::GetHygztj,
                   {RemoteVariant(), std::int32_t(0), std::int32_t(0), std::monostate(), QString(), false})
                  .code,
              0);
    exec("update UserPopedom set Report='111011111' where u_id='U9'");
    EXPECT_NE(call(MethodId::GetHygztj,
                   {RemoteVariant(), std::int32_t(0), std::int32_t(0), std::monostate(), QString(), false})
                  .code,
              0);
    EXPECT_EQ(payments(0).code, 0);
    exec("update UserPopedom set Report='111101111' where u_id='U9'");
    const auto refused = call(MethodId::GetJfbd, {RemoteVariant(), kFrom, kTo, std::int32_t(0), QString(),
                                                  std::monostate(), QString(), false});
    EXPECT_NE(refused.code, 0);
    // A call refused for want of a right returns no packet.
    EXPECT_TRUE(std::get<RemoteVariant>(refused.args[0]).isNull());
}

TEST_P(MemberReports, ArgumentsOutsideTheirChoicesAreRefused) {
    // Type 7 lies beyond the types 0 to 6, a date not written as yyyy-MM-dd is refused, and
    // tracking mode 4 lies beyond the modes 0 to 3.
    EXPECT_NE(call(MethodId::GetJfbd, {RemoteVariant(), kFrom, kTo, std::int32_t(7), QString(),
                                       std::monostate(), QString(), false})
                  .code,
              0);
    EXPECT_NE(call(MethodId::GetJfbd, {RemoteVariant(), q("12/08/2026"), kTo, std::int32_t(0), QString(),
                                       std::monostate(), QString(), false})
                  .code,
              0);
    EXPECT_NE(call(MethodId::GetHygztj,
                   {RemoteVariant(), std::int32_t(4), std::int32_t(0), std::monostate(), QString(), false})
                  .code,
              0);
}

} // namespace
} // namespace vs
