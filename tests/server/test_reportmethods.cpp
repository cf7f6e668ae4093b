// The shop's figures read on the server on each backend from a small day of two operators, with
// totals worked out by hand: the seven reads through the client's SQL, the comprehensive
// statistics methods and the handover record.

#include "common/reports/shiftfigures.h"
#include "methodfixture.h"
#include "server/core/clientsql.h"

#include <map>

namespace vs {
namespace {

using reports::FigureOptions;
using reports::FigureVariant;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Amounts are parsed from text, and bad text throws, so a typo in the fixture fails the test
// rather than becoming zero.
Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

// The period is inclusive at its end: B7 at 20:00:00 counts and B8 at 20:00:01 does not.
const QString kFrom = q("2026-12-14 08:00:00");
const QString kTo = q("2026-12-14 20:00:00");
const char* const kClerk = "小王";

class ReportFixture : public test::MethodFixture {
protected:
    ReportFixture() : MethodFixture(server::registerReportMethods) {}

    void SetUp() override {
        MethodFixture::SetUp();
        // U9 is the clerk. grantReport later gives U9 the rights the permission tests need.
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9',?,'','','总店')", {q(kClerk)});
        fillDay();
    }

    // degree fills Consume_Degree (a count-card use) and deleted fills del_zt. The cols map adds
    // further payment columns after the fixed six.
    void bill(const char* id, const char* time, const char* op, const char* money,
              std::map<std::string, db::SqlParam> cols, int degree = 0, int deleted = 0) {
        std::string names = "Consume_id,Date_Time,U_Name,Consume_Money,Consume_Degree,del_zt";
        std::string marks = "?,?,?,?,?,?";
        db::SqlParams params{q(id), q(time), q(op), m(money), std::int64_t(degree), std::int64_t(deleted)};
        // Names, placeholders and params grow together in one loop, so the nth ? always binds the
        // nth extra value.
        for (auto& [name, value] : cols) {
            names += "," + name;
            marks += ",?";
            params.push_back(value);
        }
        exec("insert into M_Consume(" + names + ") values(" + marks + ")", params);
    }
    // State 1 is a stored-value recharge and state 2 a count-card one. All recharges go to member
    // C001 at 11:00, inside the period.
    void recharge(int state, const char* money, const char* bonus, const char* op) {
        exec("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,Money_DateTime,U_Name) "
             "values('C001',?,?,?,'2026-12-14 11:00:00',?)",
             {std::int64_t(state), m(money), m(bonus), q(op)});
    }
    // State 0 is a purchase and state 1 a return to supplier. Amount_IN and Amount_OUT carry the
    // quantities.
    void movement(int state, const char* price, double in, double out, const char* op) {
        exec("insert into StockChange(State,Date_Time,G_id,Price,Amount_IN,Amount_OUT,U_Name) "
             "values(?,'2026-12-14 12:00:00','G1',?,?,?,?)",
             {std::int64_t(state), m(price), in, out, q(op)});
    }

    // The clerk's day: a cash sale, a stored-value sale paid partly in points, a bank-card sale
    // with WeChat and rounding off, a cash return, a bill deleted at checkout, a count-card use
    // that carries an amount, a sale on the last second of the period and one a second after it;
    // recharges of 200 (bonus 20) and 100 on a count card; two purchases and a return to supplier.
    // admin sells 700 in cash and buys goods in the same period.
    void fillDay() {
        // The clerk's cash comes to 101.01: B1's 100 plus B7's 1.01. B6's 25 counts as a
        // count-card use, not cash, and deleted B5 is not counted.
        bill("B1", "2026-12-14 09:00:00", kClerk, "100", {{"Cash", m("100")}});
        bill("B2", "2026-12-14 09:30:00", kClerk, "50.25",
             {{"Reserve", m("50.25")}, {"Integral", std::int64_t(30)}});
        // 80.88 by card plus 8 by WeChat make the 88.88 total. EraseMoney is shown as the
        // rounded-off amount and Debt as the held amount.
        bill("B3", "2026-12-14 10:00:00", kClerk, "88.88",
             {{"Credit_Card", m("80.88")}, {"FK_Wx", m("8")}, {"EraseMoney", m("0.12")}, {"Debt", m("5.5")}});
        bill("B4", "2026-12-14 10:30:00", kClerk, "-30", {{"Cash", m("-30")}});
        bill("B5", "2026-12-14 11:00:00", kClerk, "500", {{"Cash", m("500")}}, 0, 1);
        bill("B6", "2026-12-14 11:30:00", kClerk, "25", {{"Cash", m("25")}}, 2);
        bill("B7", "2026-12-14 20:00:00", kClerk, "1.01", {{"Cash", m("1.01")}});
        bill("B8", "2026-12-14 20:00:01", kClerk, "999", {{"Cash", m("999")}});
        bill("A1", "2026-12-14 10:00:00", "admin", "700", {{"Cash", m("700")}});
        recharge(1, "200", "20", kClerk);
        recharge(2, "100", "0", kClerk);
        recharge(1, "1000", "0", "admin");
        movement(0, "2.5", 10, 0, kClerk);
        movement(0, "3.35", 3, 0, kClerk);
        movement(1, "2.5", 0, 4, kClerk);
        movement(0, "100", 1, 0, "admin");
        // G1's stock of 2.6 at cost 4 and price 10 gives the statistics' 10.40 and 26.00. G2 has
        // G_State 0, so it is left out of stock.
        exec("insert into Goods(G_id,G_Name,S_Amount,Cost_Price,S_Price) values('G1','可乐',2.6,4,10)");
        exec("insert into Goods(G_id,G_Name,S_Amount,Cost_Price,S_Price,G_State) "
             "values('G2','停售',100,1,1,0)");
    }

    // Every read that figureReads produces runs on one leased connection through the same
    // client-SQL path the server uses. The answers then go to shiftFigures in the order of the
    // reads.
    reports::ShiftFigures figuresOf(const FigureOptions& options) {
        std::array<DataSet, reports::kFigureReads> answers;
        const auto reads = reports::figureReads(options);
        auto lease = database->acquire();
        for (size_t i = 0; i < answers.size(); ++i)
            answers[i] = server::runClientQuery(*lease, reads[i]);
        return reports::shiftFigures(answers);
    }
    // caption -> text over every group; a caption shown twice (退货单数：) keeps both, in order.
    std::multimap<QString, QString> shown(const FigureOptions& options) {
        std::multimap<QString, QString> texts;
        for (const auto& group : reports::figureGroups(figuresOf(options), options.variant))
            for (const auto& [caption, text] : group.rows)
                texts.emplace(caption, text);
        return texts;
    }

    // The statistics calls start with one empty string per figure, 17 or 14, followed by the
    // period, the operator, an empty variant value, an empty string and false.
    static std::vector<WireValue> statisticsArgs(int figures, const QString& op) {
        std::vector<WireValue> values(static_cast<size_t>(figures), WireValue(QString()));
        values.insert(values.end(), {kFrom, kTo, op, std::monostate(), QString(), false});
        return values;
    }
    // Only the Report rights string varies; the other rights are all granted.
    void grantReport(const char* rights) {
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1','1',?,'1','1')",
             {q(rights)});
    }
};

class ReportMethods : public test::OnBackend<ReportFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, ReportMethods, test::kBackends, test::backendName);

TEST_P(ReportMethods, HandoverShowsTheClerksShiftToTheCent) {
    // The totals work out as follows. 现金合计 371.01 = cash 101.01 − return 30 + recharges 300. 营业合计
    // 459.89 = 371.01 + card 80.88 + WeChat 8.00. Purchases are 10×2.5 + 3×3.35 = 35.05, and less
    // the 4×2.5 = 10.00 returned they give 25.05.
    const auto texts = shown({kFrom, kTo, q(kClerk), FigureVariant::Handover});
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"消费单数：", "4单"},       {"储值卡消费：", "50.25元"}, {"现金消费：", "101.01元"},
        {"信用卡消费：", "80.88元"}, {"积分消费：", "30分"},      {"微信消费：", "8.00元"},
        {"代金券消费：", "0.00元"},  {"挂单金额：", "5.50元"},    {"抹零金额：", "0.12元"},
        {"现金退货：", "30.00元"},   {"储值卡退货：", "0.00元"},  {"积分退货：", "0分"},
        {"计次单数：", "1单"},       {"计次卡消费：", "2次"},     {"储值交费：", "200.00元"},
        {"计次交费：", "100.00元"},  {"优惠金额：", "20.00元"},   {"交费合计：", "300.00元"},
        {"进货单数：", "2单"},       {"进货数量：", "13"},        {"进货总额：", "35.05元"},
        {"退货数量：", "4"},         {"退货总额：", "10.00元"},   {"金额合计：", "25.05元"},
        {"现金合计：", "371.01元"},  {"储值卡合计：", "50.25元"}, {"信用卡合计：", "80.88元"},
        {"微信合计：", "8.00元"},    {"营业合计：", "459.89元"},
    };
    for (const auto& [caption, text] : expected) {
        const auto it = texts.find(q(caption));
        ASSERT_NE(it, texts.end()) << caption;
        EXPECT_EQ(it->second, q(text)) << caption;
    }
    // The sale bills' 退货单数 first, the supplier returns' second.
    const auto [first, last] = texts.equal_range(q("退货单数："));
    ASSERT_EQ(std::distance(first, last), 2);
    EXPECT_EQ(first->second, q("1单"));
    EXPECT_EQ(std::next(first)->second, q("1单"));
}

TEST_P(ReportMethods, AShiftWithoutBillsShowsZeros) {
    // An operator with no rows must still yield every figure, each as a zero in its own unit.
    const auto f = figuresOf({kFrom, kTo, q("无人"), FigureVariant::Handover});
    for (const auto& group : reports::figureGroups(f, FigureVariant::Handover))
        for (const auto& [caption, text] : group.rows)
            EXPECT_TRUE(text == q("0单") || text == q("0.00元") || text == q("0分") || text == q("0次") ||
                        text == q("0"))
                << caption.toStdString() << " " << text.toStdString();
}

TEST_P(ReportMethods, RefundsInVoucherAndOnlineMoneyAreTakenOffTheSales) {
    // A return bill stores its parts negative, as the checkout writes it: 20 back as 12 Alipay
    // and 8 voucher, against a sale of 50 paid 30 Alipay and 20 voucher.
    bill("Z1", "2026-12-14 09:00:00", "小赵", "50", {{"FK_Zfb", m("30")}, {"FK_Djq", m("20")}});
    bill("Z2", "2026-12-14 09:10:00", "小赵", "-20", {{"FK_Zfb", m("-12")}, {"FK_Djq", m("-8")}});
    // Each total nets the refund off the sale: Alipay 30 − 12 = 18 and voucher 20 − 8 = 12.
    // Together they make 营业合计 30.
    const auto texts = shown({kFrom, kTo, q("小赵"), FigureVariant::Handover});
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"支付宝消费：", "30.00元"}, {"支付宝退货：", "12.00元"}, {"支付宝合计：", "18.00元"},
        {"代金券消费：", "20.00元"}, {"代金券退货：", "8.00元"},  {"代金券合计：", "12.00元"},
        {"营业合计：", "30.00元"},
    };
    for (const auto& [caption, text] : expected) {
        const auto it = texts.find(q(caption));
        ASSERT_NE(it, texts.end()) << caption;
        EXPECT_EQ(it->second, q(text)) << caption;
    }
}

TEST_P(ReportMethods, StatisticsOfEveryOperatorOrOne) {
    struct Case {
        const char* op;
        const char *bills, *cash, *recharges, *purchases, *business;
    };
    // "所有操作员" and an empty operator both cover everyone. That gives bills 4 + A1 = 5, cash 101.01
    // + 700 = 801.01, recharges 300 + 1000 = 1300, and purchases 2 + admin's 1 = 3. The business
    // total is 459.89 + 700 + 1000 = 2159.89.
    const Case cases[] = {
        {"所有操作员", "5单", "801.01元", "1300.00元", "3单", "2159.89元"},
        {"", "5单", "801.01元", "1300.00元", "3单", "2159.89元"},
        {kClerk, "4单", "101.01元", "300.00元", "2单", "459.89元"},
    };
    for (const Case& c : cases) {
        auto first = call(MethodId::GetZhtj1_17, statisticsArgs(17, q(c.op)));
        ASSERT_EQ(first.code, 0) << c.op;
        EXPECT_EQ(first.text(0), q(c.bills)) << c.op;
        EXPECT_EQ(first.text(2), q(c.cash)) << c.op;
        EXPECT_EQ(first.text(16), q(c.recharges)) << c.op;
        auto second = call(MethodId::GetZhtj18_31, statisticsArgs(14, q(c.op)));
        ASSERT_EQ(second.code, 0) << c.op;
        EXPECT_EQ(second.text(0), q(c.purchases)) << c.op;
        EXPECT_EQ(second.text(10), q(c.business)) << c.op;
        // Stock: enabled goods only, whatever the operator; the quantity as a whole number.
        EXPECT_EQ(second.text(11), q("3")) << c.op;
        EXPECT_EQ(second.text(12), q("10.40元")) << c.op;
        EXPECT_EQ(second.text(13), q("26.00元")) << c.op;
    }
}

TEST_P(ReportMethods, StatisticsNeedTheRightAndHideCostWithoutIt) {
    sessions.signedIn(QStringLiteral("TESTCL-0001"), q(kClerk));
    // With this Report string both statistics calls are refused.
    grantReport("111111011");
    EXPECT_NE(call(MethodId::GetZhtj1_17, statisticsArgs(17, {})).code, 0);
    EXPECT_NE(call(MethodId::GetZhtj18_31, statisticsArgs(14, {})).code, 0);

    // With this string the second call succeeds, but it shows the stock cost as 0.00 while the
    // sale value still shows.
    exec("update UserPopedom set Report='111111101' where u_id='U9'");
    const auto second = call(MethodId::GetZhtj18_31, statisticsArgs(14, {}));
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(second.text(12), q("0.00元"));
    EXPECT_EQ(second.text(13), q("26.00元"));
}

TEST_P(ReportMethods, HandoverRecordIsTheOperatorsOwnUnlessAdmin) {
    const int before = logRows();
    sessions.signedIn(QStringLiteral("TESTCL-0001"), q(kClerk));
    // A clerk asking for admin's record is refused and nothing is logged.
    EXPECT_NE(call(MethodId::PrintJbgl, {kFrom, kTo, q("admin")}).code, 0);
    EXPECT_EQ(logRows(), before);

    // The clerk's own record is logged with the shift's business total in its text.
    ASSERT_EQ(call(MethodId::PrintJbgl, {kFrom, kTo, q(kClerk)}).code, 0);
    EXPECT_EQ(logRows(), before + 1);
    EXPECT_TRUE(scalar("select Content from Log_Work order by id desc").toString().contains(q("459.89元")));

    sessions.signedIn(QStringLiteral("TESTCL-0001"), q("admin"));
    // Admin may print another operator's record, and that print is logged too.
    EXPECT_EQ(call(MethodId::PrintJbgl, {kFrom, kTo, q(kClerk)}).code, 0);
    EXPECT_EQ(logRows(), before + 2);
}

} // namespace
} // namespace vs
