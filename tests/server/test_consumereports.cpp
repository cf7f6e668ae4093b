// The consumption report on each backend from a small shop with totals worked out by hand: a sale
// of three and the return of one of them, a deleted bill, a bill left partly on account, a
// count-card use, two members, two branches and two operators. The counter's queries run
// through the client's SQL as the screen sends them, and the report methods answer the same rows.
//
//   bill  day         member  branch    operator  amount  cash   debt  uses  lines
//   S1    12-10 10:00 C001    总店       admin      30.00  30.00   0     0    3 × G1 at 10 (cost 4)
//   R1    12-11 11:00 C001    总店       admin     -10.00 -10.00   0     0    1 × G1 back (State 3)
//   D1    12-11 12:00 C002    总店       admin     500.00 500.00   0     0    deleted
//   H1    12-12 09:00 C002    东城分店   小王       88.50  50.00 38.50  0    3 × G2 at 29.50 (cost 12)
//   K1    12-13 15:00 C001    东城分店   小王        0.00   0      0     2    none
//   O1    11-01 10:00 C002    总店       admin    1000.00 (before the period)
//
// Period 2026-12-10 to 2026-12-14: four bills, 108.50; lines net 5 pieces, 108.50, cost 44.00,
// profit 64.50 (G1 nets to 2 pieces, 20.00, cost 8.00, profit 12.00); ranking C002 88.50 (1 bill)
// before C001 20.00 (3 bills, 2 uses).

#include "common/refusals.h"
#include "common/reports/consumereport.h"
#include "methodfixture.h"
#include "server/core/clientsql.h"

namespace vs {
namespace {

// Converts a UTF-8 literal explicitly, so the Chinese names of members, branches and goods reach
// the database and filters unchanged.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Amounts are plain digits, so Latin-1 suffices, and parseOrThrow makes a malformed fixture amount
// throw during setup.
Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

// The period is given as bare dates. Lines and ranking take them as they are, while bills() widens
// them to 00:00:00 and 23:59:59 so the last day counts whole.
const QString kFrom = q("2026-12-10");
const QString kTo = q("2026-12-14");
// Name of user U9, the operator of H1 and K1, and the name signInClerk signs in under.
const char* const kClerk = "小王";

class ConsumeFixture : public test::MethodFixture {
protected:
    // Hands the consume report registration to the base fixture, which call() then dispatches to.
    ConsumeFixture() : MethodFixture(server::registerConsumeReportMethods) {}

    void SetUp() override {
        MethodFixture::SetUp();
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9',?,'','',?)",
             {q(kClerk), q("东城分店")});
        // C001 fills the three card-name columns that the level, stored and count filters match,
        // so 金卡, 储值A and 十次 pick its bills; C002 fills only the level.
        exec("insert into Member(M_id,M_Name,M_Shorthand,C_R_Name,C_B_Name,C_D_Name,C_Name) "
             "values('C001',?,'zs',?,?,?,?)",
             {q("张三"), q("金卡"), q("储值A"), q("十次"), q("总店")});
        exec("insert into Member(M_id,M_Name,M_Shorthand,C_R_Name,C_Name) values('C002',?,'ls',?,?)",
             {q("李四"), q("银卡"), q("东城分店")});
        exec("insert into Goods(G_id,G_Name,G_Shorthand,G_TM) values('G1',?,'kl','6901')", {q("可乐")});
        exec("insert into Goods(G_id,G_Name,G_Shorthand,G_TM) values('G2',?,'xfs','6902')", {q("洗发水")});
        // D1 passes del_zt 1 and K1 two uses; every omitted argument takes the defaults of debt 0,
        // no uses and not deleted.
        bill("S1", "2026-12-10 10:00:00", "C001", "总店", "admin", "30", "30");
        bill("R1", "2026-12-11 11:00:00", "C001", "总店", "admin", "-10", "-10");
        bill("D1", "2026-12-11 12:00:00", "C002", "总店", "admin", "500", "500", "0", 0, 1);
        bill("H1", "2026-12-12 09:00:00", "C002", "东城分店", kClerk, "88.5", "50", "38.5");
        bill("K1", "2026-12-13 15:00:00", "C001", "东城分店", kClerk, "0", "0", "0", 2);
        bill("O1", "2026-11-01 10:00:00", "C002", "总店", "admin", "1000", "1000");
        // D1 and K1 get no lines, so they weigh on bill totals but never on goods totals.
        line(2, "S1", "2026-12-10 10:00:00", "C001", "总店", "G1", "10", 3, "4");
        line(3, "R1", "2026-12-11 11:00:00", "C001", "总店", "G1", "10", 1, "4");
        line(2, "H1", "2026-12-12 09:00:00", "C002", "东城分店", "G2", "29.5", 3, "12");
        line(2, "O1", "2026-11-01 10:00:00", "C002", "总店", "G2", "29.5", 1, "12");
    }

    void bill(const char* id, const char* time, const char* member, const char* branch, const char* op,
              const char* money, const char* cash, const char* debt = "0", int uses = 0, int deleted = 0) {
        exec("insert into M_Consume(Consume_id,Date_Time,M_id,C_Name,U_Name,Consume_Money,Cash,Debt,"
             "Consume_Degree,del_zt) values(?,?,?,?,?,?,?,?,?,?)",
             {q(id), q(time), q(member), q(branch), q(op), m(money), m(cash), m(debt), std::int64_t(uses),
              std::int64_t(deleted)});
    }
    // A sale line (State 2, quantity out) or a return line (State 3, quantity in).
    void line(int state, const char* bill, const char* time, const char* member, const char* branch,
              const char* goods, const char* price, double quantity, const char* cost) {
        // The Profit column takes the cost argument, and the quantity goes to Amount_OUT for a
        // sale or Amount_IN for a return, the other getting zero. S1's 3 × 4 less R1's 1 × 4 plus
        // H1's 3 × 12 gives the 44.00 cost.
        exec("insert into StockChange(State,Consume_id,Date_Time,M_id,C_Name,G_id,Price,Member_Price,Profit,"
             "Amount_IN,Amount_OUT) values(?,?,?,?,?,?,?,?,?,?,?)",
             {std::int64_t(state), q(bill), q(time), q(member), q(branch), q(goods), m(price), m(price),
              m(cost), state == 3 ? quantity : 0.0, state == 2 ? quantity : 0.0});
    }

    // Runs the SQL the way a client's query arrives, on a connection leased for just this call.
    DataSet select(const QString& sql) {
        auto lease = database->acquire();
        return server::runClientQuery(*lease, sql);
    }
    static DataSet rowsOf(const test::MethodAnswer& a) { return std::get<RemoteVariant>(a.args[0]).packet(); }

    // Frames a method's parameters: an empty RemoteVariant in front, the slot rowsOf reads the
    // rows from, then a monostate, an empty string and false behind.
    static std::vector<WireValue> withTail(std::vector<WireValue> values) {
        values.insert(values.begin(), RemoteVariant());
        values.insert(values.end(), {std::monostate(), QString(), false});
        return values;
    }
    // The other value picks the kind of bill, as the cases show: 0 all, 1 no returns, 2 returns
    // only, 3 no debt, 4 with debt. The key matches a member name or shorthand.
    test::MethodAnswer bills(const char* level, const char* stored, const char* count, const char* op,
                             const char* key, int other) {
        return call(MethodId::GetHyxftj_xfhz,
                    withTail({kFrom + q(" 00:00:00"), kTo + q(" 23:59:59"), q(level), q(stored), q(count),
                              q(op), q(key), std::int32_t(other)}));
    }
    test::MethodAnswer lines(const char* card, const char* goods) {
        return call(MethodId::GetHyxftj_Xfmx, withTail({kFrom, kTo, q(card), q(goods)}));
    }
    test::MethodAnswer ranking(const char* key) {
        return call(MethodId::GetHyxftj_Xfph, withTail({kFrom, kTo, q(key)}));
    }
    // Sends a caller's WHERE text, which the server checks before using it.
    test::MethodAnswer billsWhere(const char* where) { return call(MethodId::GetXfjl, withTail({q(where)})); }

    // Grants U9 the given member and report right strings with the other rights set, then signs
    // the session in under the clerk's name, so later calls run under these rights.
    void signInClerk(const char* member, const char* report) {
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1',?,?,'1','1')",
             {q(member), q(report)});
        sessions.signedIn(QStringLiteral("TESTCL-0001"), q(kClerk));
    }
};

// Collects one field as text in row order, so a comparison checks both which rows came back and
// their order.
QStringList column(const DataSet& ds, const char* field) {
    QStringList values;
    for (int row = 0; row < ds.rowCount(); ++row)
        values << ds.value(row, QString::fromLatin1(field)).toString();
    return values;
}

class ConsumeReports : public test::OnBackend<ConsumeFixture> {};
// Each TEST_P below runs once per backend in test::kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, ConsumeReports, test::kBackends, test::backendName);

TEST_P(ConsumeReports, TheCountersQueriesAddUpToTheCent) {
    // Only the period is set. D1 is deleted and O1 precedes kFrom, leaving 30 − 10 + 88.5 + 0 =
    // 108.5, cash 30 − 10 + 50 = 70 and K1's two uses.
    const DataSet all = select(consumeBillsSql({kFrom, kTo}));
    EXPECT_EQ(column(all, "Consume_id"), (QStringList{"K1", "H1", "R1", "S1"})); // newest first
    EXPECT_EQ(all.sumCurrency(u"Consume_Money"), m("108.5"));
    EXPECT_EQ(all.sumCurrency(u"Cash"), m("70"));
    EXPECT_EQ(all.sumCurrency(u"Debt"), m("38.5"));
    EXPECT_EQ(all.sumInteger(u"Consume_Degree"), 2);

    ConsumeBillsFilter east{kFrom, kTo};
    east.branch = q("东城分店");
    EXPECT_EQ(column(select(consumeBillsSql(east)), "Consume_id"), (QStringList{"K1", "H1"}));

    // One row per goods line of S1, R1 and H1. The return counts against the sale, so pieces are 3
    // − 1 + 3 = 5 and profit 108.5 − 44 = 64.5.
    const DataSet goods = select(consumeLinesSql({kFrom, kTo}));
    EXPECT_EQ(goods.rowCount(), 3);
    EXPECT_DOUBLE_EQ(goods.sumFloat(u"sl"), 5);
    EXPECT_EQ(goods.sumCurrency(u"zje"), m("108.5"));
    EXPECT_EQ(goods.sumCurrency(u"zcb"), m("44"));
    EXPECT_EQ(goods.sumCurrency(u"lr"), m("64.5"));
    // A sale of three and a return of one of the same goods net to two.
    const DataSet cola = select(consumeLinesSql({kFrom, kTo, {}, q("kl")}));
    EXPECT_EQ(cola.rowCount(), 2);
    EXPECT_DOUBLE_EQ(cola.sumFloat(u"sl"), 2);
    EXPECT_EQ(cola.sumCurrency(u"zje"), m("20"));
    EXPECT_EQ(cola.sumCurrency(u"zcb"), m("8"));
    EXPECT_EQ(cola.sumCurrency(u"lr"), m("12"));
    EXPECT_EQ(column(select(consumeLinesSql({kFrom, kTo, {}, {}, q("东城分店")})), "Consume_id"),
              QStringList{"H1"});

    DataSet ranked = select(consumeRankingSql({kFrom, kTo}));
    // Sorted by zje with the flag true, C002's 88.5 comes ahead of C001's 20.
    ranked.setIndex(QStringLiteral("zje"), true);
    EXPECT_EQ(column(ranked, "M_id"), (QStringList{"C002", "C001"}));
    ranked.first();
    EXPECT_EQ(ranked.field(u"zje").asCurrency(), m("88.5"));
    ranked.last();
    EXPECT_EQ(ranked.field(u"zje").asCurrency(), m("20"));
    // xfcs counts K1's two uses and cs counts C001's three bills, S1, R1 and K1.
    EXPECT_EQ(ranked.field(u"xfcs").asInteger(), 2);
    EXPECT_EQ(ranked.field(u"cs").asInteger(), 3);
    // At 总店 only C001 remains, because C002's bills there are D1, which is deleted, and O1, which
    // is outside the period.
    EXPECT_EQ(column(select(consumeRankingSql({kFrom, kTo, {}, q("总店")})), "M_id"), QStringList{"C001"});
}

TEST_P(ConsumeReports, ABillShowsItsOwnGoodsAndAReturnBillItsReturnedOnes) {
    // The flag picks the bill's sale lines or, when true, its return lines.
    DataSet sold = select(billLinesSql(q("S1"), false));
    ASSERT_EQ(sold.rowCount(), 1);
    sold.first();
    EXPECT_DOUBLE_EQ(sold.field(u"sl").asFloat(), 3);
    EXPECT_EQ(sold.field(u"zje").asCurrency(), m("30"));
    DataSet returned = select(billLinesSql(q("R1"), true));
    ASSERT_EQ(returned.rowCount(), 1);
    returned.first();
    EXPECT_EQ(returned.field(u"G_Name").asString(), q("可乐"));
    EXPECT_DOUBLE_EQ(returned.field(u"sl").asFloat(), 1);
    EXPECT_EQ(returned.field(u"zje").asCurrency(), m("10"));
    // R1 has only a return line, so asking for its sale lines yields nothing.
    EXPECT_TRUE(select(billLinesSql(q("R1"), false)).isEmpty());
}

TEST_P(ConsumeReports, BillsOfTheAdvancedQuery) {
    struct Case {
        const char *level, *stored, *count, *op, *key;
        int other;
        QStringList bills;
        const char* total;
    };
    // The 所有 values filter nothing, the same as empty. Other 1 keeps K1, H1 and S1 for 0 + 88.5 +
    // 30 = 118.5, and other 3 keeps the debt-free K1, R1 and S1 for 20.
    const Case cases[] = {
        {"", "", "", "", "", 0, {"K1", "H1", "R1", "S1"}, "108.5"},
        {"所有", "所有", "所有", "所有", "", 0, {"K1", "H1", "R1", "S1"}, "108.5"},
        {"", "", "", "", "", 1, {"K1", "H1", "S1"}, "118.5"},
        {"", "", "", "", "", 2, {"R1"}, "-10"},
        {"", "", "", "", "", 3, {"K1", "R1", "S1"}, "20"},
        {"", "", "", "", "", 4, {"H1"}, "88.5"},
        {"", "", "", kClerk, "", 0, {"K1", "H1"}, "88.5"},
        {"金卡", "", "", "", "", 0, {"K1", "R1", "S1"}, "20"},
        {"", "储值A", "十次", "", "", 1, {"K1", "S1"}, "30"},
        {"", "", "", "", "李", 0, {"H1"}, "88.5"},
        {"", "", "", "", "zs", 2, {"R1"}, "-10"},
    };
    for (const Case& c : cases) {
        const auto a = bills(c.level, c.stored, c.count, c.op, c.key, c.other);
        ASSERT_EQ(a.code, 0) << c.level << c.op << c.key << c.other;
        const DataSet rows = rowsOf(a);
        EXPECT_EQ(column(rows, "Consume_id"), c.bills) << c.level << c.op << c.key << c.other;
        EXPECT_EQ(rows.sumCurrency(u"Consume_Money"), m(c.total)) << c.level << c.op << c.key << c.other;
    }
    // Other 5 lies past the kinds 0 to 4 and is refused as an invalid value.
    EXPECT_EQ(bills("", "", "", "", "", 5).code, int(Refusal::InvalidValue));
}

TEST_P(ConsumeReports, GoodsLinesAndRankingOfTheMethods) {
    struct Case {
        const char *card, *goods;
        double pieces;
        const char *amount, *cost, *profit;
    };
    // 李 with 6902 picks H1's 3 pieces at 88.5, with cost 3 × 12 = 36 and profit 52.5. C001 never
    // bought G2, so its sums are zero.
    const Case cases[] = {
        {"", "", 5, "108.5", "44", "64.5"}, {"C001", "", 2, "20", "8", "12"},
        {"", "可乐", 2, "20", "8", "12"},   {"李", "6902", 3, "88.5", "36", "52.5"},
        {"C001", "6902", 0, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        const auto a = lines(c.card, c.goods);
        ASSERT_EQ(a.code, 0) << c.card << c.goods;
        const DataSet rows = rowsOf(a);
        EXPECT_DOUBLE_EQ(rows.sumFloat(u"sl"), c.pieces) << c.card << c.goods;
        EXPECT_EQ(rows.sumCurrency(u"zje"), m(c.amount)) << c.card << c.goods;
        EXPECT_EQ(rows.sumCurrency(u"zcb"), m(c.cost)) << c.card << c.goods;
        EXPECT_EQ(rows.sumCurrency(u"lr"), m(c.profit)) << c.card << c.goods;
    }

    const DataSet ranked = rowsOf(ranking(""));
    EXPECT_EQ(column(ranked, "M_id"), (QStringList{"C002", "C001"}));
    EXPECT_EQ(column(ranked, "cs"), (QStringList{"1", "3"}));
    EXPECT_EQ(ranked.sumCurrency(u"zje"), m("108.5"));
    // 张 matches C001's name 张三, so only its 20 remains.
    const DataSet one = rowsOf(ranking("张"));
    EXPECT_EQ(column(one, "M_id"), QStringList{"C001"});
    EXPECT_EQ(one.sumCurrency(u"zje"), m("20"));
}

TEST_P(ConsumeReports, BillsUnderACallersConditionOnly) {
    // With no condition there is no period either, so O1 joins the four bills while the deleted D1
    // stays out.
    EXPECT_EQ(column(rowsOf(billsWhere("")), "Consume_id"), (QStringList{"K1", "H1", "R1", "S1", "O1"}));
    EXPECT_EQ(column(rowsOf(billsWhere("M_Consume.U_Name='小王' and Debt>0")), "Consume_id"),
              QStringList{"H1"});
    // Bracketed after the server's own conditions: the deleted bill of 500 stays out.
    EXPECT_EQ(column(rowsOf(billsWhere("Debt>0 or Cash>=500")), "Consume_id"), (QStringList{"H1", "O1"}));
    // Each text is refused as not a condition, with a null result; the last one tries to close the
    // server's bracket early.
    for (const char* bad : {"1=1 union select Consume_id from M_Consume", "1=1; delete from M_Consume",
                            "1=1 -- order", "M_id in (select U_Pass from Users)", "del_zt=1) or (1=1"}) {
        const auto a = billsWhere(bad);
        EXPECT_EQ(a.code, int(Refusal::NotACondition)) << bad;
        EXPECT_TRUE(std::get<RemoteVariant>(a.args[0]).isNull()) << bad;
    }
    // All six bills remain, so the delete text never ran.
    EXPECT_EQ(count("select count(*) from M_Consume"), 6);
    EXPECT_FALSE(refusalText(int(Refusal::NotACondition)).isEmpty());
}

TEST_P(ConsumeReports, TheRightsOpenTheReportAndShowItsCosts) {
    struct Case {
        const char *member, *report;
        bool allowed, costs;
    };
    // Access opens by the 12th place of the member string or the 3rd place of the report string.
    // Costs show in the second case, where the report string's 8th place is 1, and not in the last
    // two, where it is 0.
    const Case cases[] = {
        {"11111111111011111", "110111111", false, false}, // no 会员消费统计 anywhere
        {"11111111111011111", "111111111", true, true},   // the report page's right
        {"11111111111111111", "110111101", true, false},  // the members page's right, no cost right
        {"11111111111111111", "111111101", true, false},
    };
    for (const Case& c : cases) {
        // Clearing U9's rights first keeps each case to exactly one rights row.
        exec("delete from UserPopedom where u_id='U9'");
        signInClerk(c.member, c.report);
        // All four calls run here under the rights just granted, and each must pass or fail alike.
        const auto calls = {bills("", "", "", "", "", 0), lines("", ""), ranking(""), billsWhere("Debt>0")};
        for (const auto& a : calls) {
            EXPECT_EQ(a.code == 0, c.allowed) << c.member << " " << c.report;
            if (!c.allowed) {
                EXPECT_EQ(a.code, int(Refusal::NoRight));
            }
        }
        if (!c.allowed) continue;
        // Without the cost right the goods amount still comes back whole at 108.5, while the zcb
        // and lr columns are left out rather than zeroed.
        const DataSet goods = rowsOf(lines("", ""));
        EXPECT_TRUE(goods.hasField(u"zje"));
        EXPECT_EQ(goods.sumCurrency(u"zje"), m("108.5"));
        EXPECT_EQ(goods.hasField(u"zcb"), c.costs) << c.report;
        EXPECT_EQ(goods.hasField(u"lr"), c.costs) << c.report;
    }
}

} // namespace
} // namespace vs
