// The goods reports on each backend from a small month of two branches, figures worked out by
// hand: the goods sales summary and detail net of a return, their filters, the stock list and the
// stock movements, the rights they need and the cost fields left out without the cost right.

#include "common/refusals.h"
#include "methodfixture.h"

#include <map>

namespace vs {
namespace {

using test::MethodAnswer;

// Converts UTF-8 literals, which the Chinese goods names, sorts and branch names used throughout
// need.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Parses a money literal and throws on a malformed one, so a mistyped figure fails the test
// instead of reading as some other amount.
Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

// The report period; a sale at 2026-12-14 23:59:59 counts and one at 2026-12-15 00:00:00 does not,
// so the end date takes in its whole last day.
const QString kFrom = q("2026-12-01");
const QString kTo = q("2026-12-14");

// One summary row's figures.
struct Sold {
    double quantity;
    Currency amount, cost, profit;
    // Defaulted equality lets EXPECT_EQ compare whole maps of summary rows, and the operator<<
    // below prints both sides when they differ.
    friend bool operator==(const Sold&, const Sold&) = default;
};

std::ostream& operator<<(std::ostream& out, const Sold& s) {
    return out << s.quantity << " " << s.amount.toString().toStdString() << " "
               << s.cost.toString().toStdString() << " " << s.profit.toString().toStdString();
}

class GoodsReportFixture : public test::MethodFixture {
protected:
    GoodsReportFixture() : MethodFixture(server::registerGoodsReportMethods) {}

    void SetUp() override {
        MethodFixture::SetUp();
        // G1 and G2 are on sale (G_State 1) with stock 20 and 4. G3 is stopped (G_State 0) with
        // stock 7 and has no StockChange lines, so it shows up only in stock lists that take in
        // disabled goods and never in a sales report.
        exec("insert into Goods(G_id,G_Name,G_Shorthand,G_Sort,S_Amount,P_Price,Cost_Price,S_Price,G_State) "
             "values('G1',?,'KL',?,20,2,2.35,5,1)",
             {q("可乐"), q("饮料")});
        exec("insert into Goods(G_id,G_Name,G_Shorthand,G_Sort,S_Amount,P_Price,Cost_Price,S_Price,G_State) "
             "values('G2',?,'SP',?,4,3,3.33,9.9,1)",
             {q("薯片"), q("零食")});
        exec("insert into Goods(G_id,G_Name,G_Shorthand,G_Sort,S_Amount,P_Price,Cost_Price,S_Price,G_State) "
             "values('G3',?,'TS',?,7,1,1,2,0)",
             {q("停售糖"), q("零食")});
        // 总店 sells 3 cola at 4.50 (cost 2.35) and takes 1 back; 分店 sells 2 at 5.00; 总店 sells
        // one bag of crisps at 8.80 (cost 3.33). A cola sold the day after the period, a purchase
        // and a return to supplier do not count as sales.
        line(2, "2026-12-03 10:00:00", "G1", "4.5", "2.35", 0, 3, "总店");
        line(3, "2026-12-05 11:00:00", "G1", "4.5", "2.35", 1, 0, "总店");
        line(2, "2026-12-14 23:59:59", "G1", "5", "2.35", 0, 2, "分店");
        line(2, "2026-12-07 09:00:00", "G2", "8.8", "3.33", 0, 1, "总店");
        // The 12-15 sale lies outside the period, and the two lines dated 12-02 are kinds 0 and 1,
        // so of these seven lines the movements report counts six and the sales reports count
        // four.
        line(2, "2026-12-15 00:00:00", "G1", "4.5", "2.35", 0, 9, "总店");
        line(0, "2026-12-02 08:00:00", "G1", "2", "0", 30, 0, "总店");
        line(1, "2026-12-02 09:00:00", "G2", "3", "0", 0, 2, "总店");
    }

    // Writes one StockChange line: price goes into both Price and Member_Price, the cost argument
    // into Profit, in and out into Amount_IN and Amount_OUT, and admin as the operator.
    void line(int state, const char* time, const char* goods, const char* price, const char* cost, double in,
              double out, const char* branch) {
        exec("insert into StockChange(State,Date_Time,G_id,Price,Member_Price,Profit,Amount_IN,Amount_OUT,"
             "C_Name,U_Name) values(?,?,?,?,?,?,?,?,?,'admin')",
             {std::int64_t(state), q(time), q(goods), m(price), m(price), m(cost), in, out, q(branch)});
    }

    // Adds operator U9 named clerk at 总店 with the given Report and Goods right strings and '1' for
    // every other area, then signs the test session in as that clerk; the id is fixed, so a second
    // call first needs the Users and UserPopedom rows deleted, as EachReportNeedsItsRight does.
    void signInClerk(const char* report, const char* goods = "11111111") {
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9','clerk','','',?)", {q("总店")});
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1','1',?,?,'1')",
             {QString::fromLatin1(report), QString::fromLatin1(goods)});
        sessions.signedIn(QStringLiteral("TESTCL-0001"), q("clerk"));
    }

    // Calls a sales report over kFrom..kTo with an optional sort and goods text; the rows come
    // back in out-argument 0.
    MethodAnswer sales(MethodId id, const QString& sort = {}, const QString& key = {}) {
        return call(id, {RemoteVariant(), kFrom, kTo, sort, key, std::monostate{}, QString(), false});
    }
    // Lists stock, with disabledToo deciding whether stopped goods such as G3 are included.
    MethodAnswer stock(const QString& sort, const QString& key, bool disabledToo) {
        return call(MethodId::GetKctj,
                    {RemoteVariant(), sort, key, disabledToo, std::monostate{}, QString(), false});
    }
    // Lists stock movements over the period; kinds is a comma-separated list of line states, empty
    // for all, and the rows come back in out-argument 5.
    MethodAnswer movements(const QString& sort, const QString& key, const QString& kinds) {
        return call(MethodId::GetSpbd,
                    {kFrom, kTo, sort, key, kinds, RemoteVariant(), std::monostate{}, QString(), false});
    }

    // std::get throws if the chosen out-argument does not hold a RemoteVariant.
    static DataSet rows(const MethodAnswer& a, size_t variant = 0) {
        return std::get<RemoteVariant>(a.args.at(variant)).packet();
    }
    // "goods@branch" -> figures of each summary row.
    static std::map<QString, Sold> summary(const MethodAnswer& a) {
        DataSet ds = rows(a);
        std::map<QString, Sold> out;
        // Keys each row as, for example, "G1@总店"; a second row with the same goods and branch
        // would overwrite the first, so the map holds one row per pair.
        for (ds.first(); !ds.eof(); ds.next())
            out[ds.field(u"G_id").asString() + u'@' + ds.field(u"C_Name").asString()] = {
                ds.field(u"sl").asFloat(), ds.field(u"zje").asCurrency(), ds.field(u"zcb").asCurrency(),
                ds.field(u"lr").asCurrency()};
        return out;
    }
};

// Each test below runs once per backend in test::kBackends, named by test::backendName.
class GoodsReports : public test::OnBackend<GoodsReportFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, GoodsReports, test::kBackends, test::backendName);

TEST_P(GoodsReports, SummaryNetsTheReturnPerGoodsAndBranch) {
    const MethodAnswer a = sales(MethodId::GetSpxstj_xshz);
    ASSERT_EQ(a.code, 0);
    // Worked for G1 at 总店: 3 sold minus 1 returned gives 2; amount 3 × 4.5 − 4.5 = 9; cost 2 ×
    // 2.35 = 4.7; profit 9 − 4.7 = 4.3. At 分店, 2 × 5 = 10 gives profit 5.3, and G2's 8.8 − 3.33
    // gives 5.47.
    const std::map<QString, Sold> expected = {
        {q("G1@总店"), {2, m("9"), m("4.7"), m("4.3")}},
        {q("G1@分店"), {2, m("10"), m("4.7"), m("5.3")}},
        {q("G2@总店"), {1, m("8.8"), m("3.33"), m("5.47")}},
    };
    EXPECT_EQ(summary(a), expected);
}

TEST_P(GoodsReports, DetailListsSalesAndReturnsNegatedToTheSameTotals) {
    const MethodAnswer a = sales(MethodId::GetSpxstj_xsmx);
    ASSERT_EQ(a.code, 0);
    DataSet ds = rows(a);
    // Three sales and the return fall in the period. The totals are sl 3 − 1 + 2 + 1 = 5 and zje
    // 13.5 − 4.5 + 10 + 8.8 = 27.8, which are the sums of the summary rows.
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_DOUBLE_EQ(ds.sumFloat(u"sl"), 5);
    EXPECT_EQ(ds.sumCurrency(u"zje"), m("27.8"));
    EXPECT_EQ(ds.sumCurrency(u"zcb"), m("12.73"));
    EXPECT_EQ(ds.sumCurrency(u"lr"), m("15.07"));
    // The return row carries a negated quantity, amount, cost and profit, while its unit
    // Member_Price stays positive.
    ASSERT_TRUE(ds.locate(u"Date_Time", q("2026-12-05 11:00:00")));
    EXPECT_DOUBLE_EQ(ds.field(u"sl").asFloat(), -1);
    EXPECT_EQ(ds.field(u"zje").asCurrency(), m("-4.5"));
    EXPECT_EQ(ds.field(u"zcb").asCurrency(), m("-2.35"));
    EXPECT_EQ(ds.field(u"lr").asCurrency(), m("-2.15"));
    EXPECT_EQ(ds.field(u"Member_Price").asCurrency(), m("4.5"));
}

TEST_P(GoodsReports, SortAndGoodsTextNarrowBothAnswers) {
    struct Case {
        const char *sort, *key;
        int summaryRows, detailRows;
    };
    // G1 is in 饮料 and G2 in 零食. G1 has two branch rows and three detail lines, G2 one of each, and
    // G3 never sold. Sort and text filters combine, and a lone quote or percent sign matches no
    // goods instead of failing or matching all of them.
    const Case cases[] = {
        {"饮料", "", 2, 3}, {"零食", "", 1, 1},   {"", "KL", 2, 3}, {"", "薯", 1, 1},
        {"", "G", 3, 4},    {"饮料", "薯", 0, 0}, {"", "'", 0, 0},  {"", "%", 0, 0},
    };
    for (const Case& c : cases) {
        const MethodAnswer s = sales(MethodId::GetSpxstj_xshz, q(c.sort), q(c.key));
        const MethodAnswer d = sales(MethodId::GetSpxstj_xsmx, q(c.sort), q(c.key));
        ASSERT_EQ(s.code, 0) << c.sort << c.key;
        ASSERT_EQ(d.code, 0) << c.sort << c.key;
        EXPECT_EQ(rows(s).rowCount(), c.summaryRows) << c.sort << " " << c.key;
        EXPECT_EQ(rows(d).rowCount(), c.detailRows) << c.sort << " " << c.key;
    }
}

TEST_P(GoodsReports, CostAndProfitAreLeftOutWithoutTheCostRight) {
    // Set against the full Report string, this one has '0' in the eighth place, which is the cost
    // right in this test.
    signInClerk("111111101");
    for (MethodId id : {MethodId::GetSpxstj_xshz, MethodId::GetSpxstj_xsmx}) {
        DataSet ds = rows(sales(id));
        EXPECT_GT(ds.rowCount(), 0);
        EXPECT_TRUE(ds.hasField(u"zje"));
        EXPECT_FALSE(ds.hasField(u"zcb"));
        EXPECT_FALSE(ds.hasField(u"lr"));
    }
    // Without the cost right, the stock list keeps its sale-price columns and drops the purchase,
    // cost and total-cost columns; it has two rows because stopped goods are left out.
    DataSet goods = rows(stock({}, {}, false));
    EXPECT_EQ(goods.rowCount(), 2);
    EXPECT_TRUE(goods.hasField(u"S_Price"));
    EXPECT_TRUE(goods.hasField(u"xs"));
    for (const char16_t* cost : {u"P_Price", u"Cost_Price", u"cb"})
        EXPECT_FALSE(goods.hasField(cost));
}

TEST_P(GoodsReports, EachReportNeedsItsRight) {
    struct Case {
        const char *report, *goods;
        bool sales, stock, movements;
    };
    // Each case clears one place. A '0' sixth in Report refuses both sales reports, ninth in
    // Report refuses the stock list, and sixth in Goods refuses movements; the other calls still
    // answer 0.
    const Case cases[] = {
        {"111110111", "11111111", false, true, true},
        {"111111110", "11111111", true, false, true},
        {"111111111", "11111011", true, true, false},
    };
    for (const Case& c : cases) {
        // U9 is fixed, so the previous case's operator and rights rows are removed before the next
        // sign-in.
        exec("delete from UserPopedom");
        exec("delete from Users where id='U9'");
        signInClerk(c.report, c.goods);
        const int refused = int(Refusal::NoRight);
        EXPECT_EQ(sales(MethodId::GetSpxstj_xshz).code, c.sales ? 0 : refused) << c.report;
        EXPECT_EQ(sales(MethodId::GetSpxstj_xsmx).code, c.sales ? 0 : refused) << c.report;
        EXPECT_EQ(stock({}, {}, false).code, c.stock ? 0 : refused) << c.report;
        EXPECT_EQ(movements({}, {}, {}).code, c.movements ? 0 : refused) << c.goods;
    }
}

TEST_P(GoodsReports, StockListWithItsCostsAndFilters) {
    DataSet all = rows(stock({}, {}, true));
    // All three goods appear when disabled ones are included, and two when only goods on sale are
    // listed.
    EXPECT_EQ(all.rowCount(), 3);
    DataSet onSale = rows(stock({}, {}, false));
    EXPECT_EQ(onSale.rowCount(), 2);
    EXPECT_EQ(onSale.sumCurrency(u"cb"), m("60.32")); // 20 × 2.35 + 4 × 3.33
    EXPECT_EQ(onSale.sumCurrency(u"xs"), m("139.6")); // 20 × 5 + 4 × 9.9
    // 零食 holds G2 and the stopped G3; adding the text SP leaves only G2.
    EXPECT_EQ(rows(stock(q("零食"), {}, true)).rowCount(), 2);
    EXPECT_EQ(rows(stock(q("零食"), q("SP"), true)).rowCount(), 1);
}

TEST_P(GoodsReports, MovementsByKindSortAndGoods) {
    struct Case {
        const char *sort, *key, *kinds;
        int rows;
    };
    // Six lines fall in the period. Kinds 0 and 1 are the purchase and the supplier return, 2 the
    // three sales, 3 the customer return. 饮料 gives G1's four lines, SP gives G2's sale and
    // supplier return, and spaces around the kinds are accepted.
    const Case cases[] = {
        {"", "", "", 6},     {"", "", "0,1", 2}, {"", "", " 2 , 3 ", 4}, {"", "", "3", 1},
        {"饮料", "", "", 4}, {"", "SP", "", 2},  {"零食", "", "2", 1},
    };
    for (const Case& c : cases) {
        const MethodAnswer a = movements(q(c.sort), q(c.key), q(c.kinds));
        ASSERT_EQ(a.code, 0) << c.kinds;
        EXPECT_EQ(rows(a, 5).rowCount(), c.rows) << c.sort << " " << c.key << " " << c.kinds;
    }
    // G2's one sale in the period, 1 × 8.80, shows its amount as zje.
    DataSet sold = rows(movements({}, q("G2"), q("2")), 5);
    ASSERT_EQ(sold.rowCount(), 1);
    EXPECT_EQ(sold.field(u"zje").asCurrency(), m("8.8"));
}

TEST_P(GoodsReports, MovementKindsOtherThanWholeNumbersAreRefused) {
    // The kinds must be whole numbers joined by commas; a trailing comma, a sign, a decimal point,
    // a semicolon or letters each refuse the call with InvalidValue.
    for (const char* kinds : {"0) or (1=1", "1;2", "-1", "1.5", "0,", "a"})
        EXPECT_EQ(movements({}, {}, q(kinds)).code, int(Refusal::InvalidValue)) << kinds;
}

} // namespace
} // namespace vs
