// Sales, held orders, returns and bill deletion through the client's proxy against a real server:
// after each, the member's balance, points and accumulated consumption and the goods' stock are
// what the shop expects, to the cent; several counters selling to one member at once never lose
// an update nor overdraw the card.

#include "clientlink.h"
#include "common/salepacket.h"
#include "common/sqlquote.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

// The member inserted in SetUp; every sale, return and history query uses this card.
const QString kCard = QStringLiteral("10001");

// Parses exact decimal text and throws on text it cannot parse, so expected amounts carry no
// floating-point rounding.
Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

struct Line {
    QString id;
    double price = 88, quantity = 1;
    QString start, end; // timed lines
};

// Each row's values must follow the column order of emptySaleLines(timed); timed rows add start
// and end at the end. For P1 at 88 × 2, the eighth value is 176.
DataSet linesPacket(const std::vector<Line>& lines, bool timed) {
    DataSet ds = emptySaleLines(timed);
    for (const Line& l : lines) {
        std::vector<QVariant> row{l.id, l.id,    QStringLiteral("个"), l.price, l.quantity,
                                  1.0,  l.price, l.price * l.quantity, 0.0,     0.0,
                                  30.0};
        if (timed) {
            row.push_back(l.start);
            row.push_back(l.end);
        }
        ds.appendRowValues(std::move(row));
    }
    return ds;
}

// An empty list is sent as an empty RemoteVariant, not as an empty packet.
RemoteVariant packet(const std::vector<Line>& lines, bool timed = false) {
    return lines.empty() ? RemoteVariant() : RemoteVariant(linesPacket(lines, timed));
}

// The settlement the sale dialog sends, amounts as text.
struct Pay {
    const char* amount;
    const char *czk = "0", *xj = "0", *xyk = "0";
    double jfje = 0, jf = 0;
    const char *djq = "0", *zfb = "0", *wx = "0", *qt = "0";
};

struct Saved {
    std::int32_t result;
    QString consumeId;
};

// Total and payable are the same amount. A non-empty held id settles that held order, and timed
// lines travel in their own packet. id receives the new consume id.
Saved sell(TServerMethods1Client& server, const Pay& p, const std::vector<Line>& lines,
           const std::vector<Line>& timed = {}, const QString& held = {}) {
    QString id;
    const double amount = m(p.amount).toDouble();
    const std::int32_t r = server.SaveConsume(
        QDateTime::currentDateTime(), QStringLiteral("admin"), kCard, QStringLiteral("储值卡"), QString(),
        QString(), QStringLiteral("联合结帐"), QStringLiteral("普通会员"), QStringLiteral("张三"),
        QStringLiteral("总店"), held, amount, amount, m(p.czk).toDouble(), m(p.xj).toDouble(),
        m(p.xyk).toDouble(), p.jfje, p.jf, 0.0, packet(lines), id, QString(), false, false, m(p.djq),
        m(p.zfb), m(p.wx), m(p.qt), packet(timed, true));
    return {r, id};
}

Saved giveBack(TServerMethods1Client& server, const Pay& p, const std::vector<Line>& lines) {
    QString id;
    const double amount = m(p.amount).toDouble();
    const std::int32_t r = server.SaveReturn(
        QDateTime::currentDateTime(), QStringLiteral("admin"), kCard, QStringLiteral("储值卡"), QString(),
        QString(), QStringLiteral("储值卡结帐"), QStringLiteral("普通会员"), QStringLiteral("张三"),
        QStringLiteral("总店"), amount, amount, m(p.czk).toDouble(), m(p.xj).toDouble(), m(p.xyk).toDouble(),
        p.jfje, p.jf, 0.0, 0.0, 0.0, m(p.djq).toDouble(), m(p.zfb).toDouble(), m(p.wx).toDouble(),
        m(p.qt).toDouble(), packet(lines), QString(), false, false, id);
    return {r, id};
}

// The member as the checkout screen shows him, and the stocked goods' stock.
struct Shop {
    Currency balance, consumption;
    int points = 0;
    double stock = 0;
    // The defaulted == compares all four fields, so a single wrong cent, point or bottle fails the
    // check.
    bool operator==(const Shop&) const = default;
};

void PrintTo(const Shop& s, std::ostream* os) {
    *os << "balance " << s.balance.toString(2).toStdString() << ", consumption "
        << s.consumption.toString(2).toStdString() << ", points " << s.points << ", stock " << s.stock;
}

class CheckoutServer : public ::testing::TestWithParam<vs::Backend> {
protected:
    // Balance 1000, points 50000, and 50 bottles of P1 with an opening 50-in stock movement, so
    // movements() starts equal to the stock. S1 has Stock_State 1 and T1 Stock_State 2, which make
    // them a service and a timed good.
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
        for (const char* sql : {
                 "insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B1','储值卡',1,1)",
                 "insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_State) "
                 "values('10001','张三','普通会员','储值卡',1000,50000,0)",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Cost_Price,S_Amount) "
                 "values('P1','玫瑰精油','瓶',0,88,30,50)",
                 "insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT) "
                 "values(0,'期初建帐','2026-01-01 09:00:00','P1',30,50,0)",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price) "
                 "values('S1','肩颈按摩','次',1,128)",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Jssp_Zt,Jssp_Je,S_G_Unit) "
                 "values('T1','足浴包间','小时',2,60,0,60,'小时')",
             })
            ASSERT_TRUE(Exec_SQL(QString::fromUtf8(sql))) << sql;
    }
    void TearDown() override {
        Server.reset();
        Con1.close();
    }

    // Positions the result on its first row, so callers can read fields at once.
    DataSet select(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }
    Shop shop() {
        DataSet r = select(QStringLiteral("select M_Money,M_Consume,M_Integral from Member where M_Id=") +
                           sqlQuote(kCard));
        return {r.field(u"M_Money").asCurrency(), r.field(u"M_Consume").asCurrency(),
                r.field(u"M_Integral").asInteger(),
                select(QStringLiteral("select S_Amount from Goods where G_id='P1'")).field(0).asFloat()};
    }
    // Stock in minus stock out for P1. expect() compares this with S_Amount, so every sale, return
    // or deletion must write a stock movement that matches its stock change.
    double movements() {
        return select(
                   QStringLiteral("select sum(Amount_IN)-sum(Amount_OUT) from StockChange where G_id='P1'"))
            .field(0)
            .asFloat();
    }
    // The consumption tab of the checkout screen.
    DataSet history() {
        return select(
            QStringLiteral("select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,"
                           "Reserve,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,FK_Djq,"
                           "FK_Zfb,FK_Wx,FK_Qt,C_Gd from M_Consume  where M_id=") +
            sqlQuote(kCard) + QStringLiteral(" and del_zt=0  order by Date_Time desc"));
    }
    void expect(const Shop& wanted) {
        EXPECT_EQ(shop(), wanted);
        EXPECT_DOUBLE_EQ(movements(), shop().stock);
    }
    int deleteBill(const QString& id) {
        return Server->Delete_Consume(Result_Str, id, QStringLiteral("普通会员"), QStringLiteral("admin"),
                                      false);
    }

    QTemporaryDir station_;
    // GetParam picks the backend. station_ is declared first, so it exists before the server
    // starts.
    ServerProcess server_{vs::test::serverArgsFor(GetParam())};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, CheckoutServer, vs::test::kServerBackends, vs::test::backendSuffix);

TEST_P(CheckoutServer, SalesPaidEveryWayMoveTheMemberAndTheStockToTheCent) {
    const Line p1{QStringLiteral("P1")};
    struct Step {
        const char* what;
        Pay pay;
        std::vector<Line> lines;
        Shop after;
    };
    // Traced: 2 × 88 from the card leaves 1000 − 176 = 824 and 48 bottles. S1 adds 128 to
    // consumption but takes no stock. 8800 points pay 88, so points fall to 41203. In the combined
    // step the paid parts add up to 258.75, and 525 points cover the last 5.25: the points fall to
    // 41203 − 525 + 2 = 40680 and the balance to 824 − 100.5 = 723.5.
    const Step steps[] = {
        {"stored value",
         {.amount = "176", .czk = "176", .jf = 1},
         {{QStringLiteral("P1"), 88, 2}},
         {m("824"), m("176"), 50001, 48}},
        {"cash", {.amount = "88", .xj = "88"}, {p1}, {m("824"), m("264"), 50001, 47}},
        {"bank card",
         {.amount = "216", .xyk = "216", .jf = 2},
         {p1, {QStringLiteral("S1"), 128}},
         {m("824"), m("480"), 50003, 46}},
        {"points", {.amount = "88", .jfje = 8800}, {p1}, {m("824"), m("568"), 41203, 45}},
        {"combined",
         {.amount = "264",
          .czk = "100.5",
          .xj = "63.25",
          .xyk = "50",
          .jfje = 525,
          .jf = 2,
          .djq = "20",
          .zfb = "10",
          .wx = "10",
          .qt = "5"},
         {{QStringLiteral("P1"), 88, 3}},
         {m("723.5"), m("832"), 40680, 42}},
    };
    QStringList ids;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const Saved saved = sell(*Server, s.pay, s.lines);
        ASSERT_GE(saved.result, 0);
        ASSERT_FALSE(saved.consumeId.isEmpty());
        ids << saved.consumeId;
        expect(s.after);
    }
    DataSet h = history();
    EXPECT_EQ(h.rowCount(), 5);
    // Sums over the five bills: card 176 + 100.5, cash 88 + 63.25, bank card 216 + 50, points
    // spent 8800 + 525, points earned 1 + 2 + 2.
    EXPECT_EQ(h.sumCurrency(u"Consume_Money"), m("832"));
    EXPECT_EQ(h.sumCurrency(u"Reserve"), m("276.5"));
    EXPECT_EQ(h.sumCurrency(u"Cash"), m("151.25"));
    EXPECT_EQ(h.sumCurrency(u"Credit_Card"), m("266"));
    EXPECT_EQ(h.sumInteger(u"Integral"), 9325);
    EXPECT_EQ(h.sumInteger(u"R_Integral"), 5);
    // The lines of the first bill as the screen reads them.
    DataSet lines =
        select(QStringLiteral("select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Consume_id,"
                              "Price*Rebate as zhj,Member_Price*Amount_OUT as zje,Member_Price from "
                              "StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and "
                              "Consume_id=") +
               sqlQuote(ids.first()));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.field(u"sl").asFloat(), 2);
    // The first bill's single line: 2 bottles with a line total of 176.
    EXPECT_EQ(lines.field(u"zje").asCurrency(), m("176"));

    // Refused: more stored value than the card holds; nothing changes.
    const Shop before = shop();
    // 800 is more than the 723.5 left on the card.
    EXPECT_LT(sell(*Server, {.amount = "800", .czk = "800"}, {p1}).result, 0);
    expect(before);
}

TEST_P(CheckoutServer, AHeldOrderWithTimedGoodsIsTakenUpAndSettled) {
    // The timed good began 70 minutes ago, long enough for a charge of 1.5 hours at settlement.
    const QString start =
        QDateTime::currentDateTime().addSecs(-70 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    DataSet header = emptyHeldOrderHeader();
    header.appendRowValues({kCard, QStringLiteral("admin"), 176.0, QStringLiteral("包间"), QString(),
                            QString(), QStringLiteral("总店")});
    ASSERT_EQ(Server->Save_Gd(Result_Str, RemoteVariant(header), packet({{QStringLiteral("P1"), 88, 2}}),
                              packet({{QStringLiteral("T1"), 60, 0, start}}, true)),
              0)
        << Result_Str.toStdString();
    // Holding the order takes the stock (48 bottles) but not the money: the balance is still 1000,
    // and the 176 is recorded as debt on the held bill.
    expect({m("1000"), m("0"), 50000, 48});
    DataSet h = history();
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.field(u"C_Gd").asInteger(), 1);
    EXPECT_EQ(h.field(u"Debt").asCurrency(), m("176"));
    const QString held = h.field(u"Consume_id").asString();

    // Taking it up reads its lines back, the timed one with its start.
    DataSet lines =
        select(QStringLiteral(" select StockChange.G_id,G_Name,G_Unit,Price,Amount_OUT,Rebate,Member_Price,"
                              "G_Integral,Special_Goods,Cost_Price,Stock_State,Jssp_Kssj,Jssp_Jssj,"
                              "S_G_Unit,Jssp_Zt,Jssp_Je from StockChange,Goods where "
                              "StockChange.G_id=Goods.G_id and Consume_id=") +
               sqlQuote(held));
    ASSERT_EQ(lines.rowCount(), 2);
    ASSERT_TRUE(lines.locate(u"G_id", QStringLiteral("T1")));
    EXPECT_EQ(lines.field(u"Jssp_Kssj").asString(), start);
    EXPECT_EQ(lines.field(u"Stock_State").asInteger(), 2);

    const QString end = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // 2 × 88 + 60 × 1.5 = 266. The stock stays at 48 because the held order already took the
    // bottles.
    const Saved saved =
        sell(*Server, {.amount = "266", .czk = "266", .jf = 2}, {{QStringLiteral("P1"), 88, 2}},
             {{QStringLiteral("T1"), 60, 1.5, start, end}}, held);
    ASSERT_GE(saved.result, 0);
    expect({m("734"), m("266"), 50002, 48});
    h = history();
    ASSERT_EQ(h.rowCount(), 1);
    // The settled bill replaces the held one in the history: one row, the new id, no longer held,
    // and no debt.
    EXPECT_EQ(h.field(u"Consume_id").asString(), saved.consumeId);
    EXPECT_EQ(h.field(u"C_Gd").asInteger(), 0);
    EXPECT_EQ(h.field(u"Debt").asCurrency(), Currency());
    EXPECT_EQ(select(QStringLiteral("select Jssp_Jssj from StockChange where G_id='T1'")).field(0).asString(),
              end);
    // Settled once only.
    EXPECT_LT(
        sell(*Server, {.amount = "266", .czk = "266"}, {{QStringLiteral("P1"), 88, 2}}, {}, held).result, 0);
    expect({m("734"), m("266"), 50002, 48});
}

TEST_P(CheckoutServer, AReturnAndDeletedBillsPutEverythingBack) {
    const Saved sale =
        sell(*Server, {.amount = "176", .czk = "176", .jf = 1}, {{QStringLiteral("P1"), 88, 2}});
    ASSERT_GE(sale.result, 0);
    // Returning one of two bottles: the balance goes to 824 + 88 = 912, consumption to 88, one
    // point back, and stock to 49.
    const Saved back =
        giveBack(*Server, {.amount = "88", .czk = "88", .jf = -1}, {{QStringLiteral("P1"), 88, 1}});
    ASSERT_GE(back.result, 0);
    expect({m("912"), m("88"), 50000, 49});
    DataSet h = history();
    ASSERT_TRUE(h.locate(u"Consume_id", back.consumeId));
    EXPECT_EQ(h.field(u"Consume_Money").asCurrency(), m("-88"));

    ASSERT_EQ(deleteBill(back.consumeId), 0) << Result_Str.toStdString();
    expect({m("824"), m("176"), 50001, 48});
    // A second deletion of the same bill is refused with a reason, and the shop stays the same.
    EXPECT_NE(deleteBill(back.consumeId), 0);
    EXPECT_FALSE(Result_Str.isEmpty());
    expect({m("824"), m("176"), 50001, 48});
    ASSERT_EQ(deleteBill(sale.consumeId), 0) << Result_Str.toStdString();
    expect({m("1000"), m("0"), 50000, 50});
    EXPECT_EQ(history().rowCount(), 0);
}

TEST_P(CheckoutServer, CountersSellingToOneMemberAtOnceNeitherLoseAnUpdateNorOverdraw) {
    // With 100 on the card, the 20 sales of 7.30 cannot all succeed, so the card must refuse some
    // of them.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Member set M_Money=100 where M_id='10001'")));
    constexpr int kCounters = 4, kSalesEach = 5;
    std::atomic<int> accepted{0}, refused{0}, failed{0};
    std::vector<std::thread> counters;
    for (int c = 0; c < kCounters; ++c)
        counters.emplace_back([&, c] {
            try {
                // Each thread has its own transport under its own user name, so the server sees
                // four separate counters.
                TServerMethods1Client counter(std::shared_ptr<MethodTransport>(
                    makeHttpTransport({QStringLiteral("127.0.0.1"), server_.portText(),
                                       QStringLiteral("Varnel-COUNTER%1").arg(c), server_.password()})));
                for (int i = 0; i < kSalesEach; ++i) {
                    const Saved s = sell(counter, {.amount = "7.3", .czk = "7.3", .jf = 1},
                                         {{QStringLiteral("P1"), 7.3, 1}});
                    (s.result >= 0 ? accepted : refused)++;
                }
            } catch (const std::exception&) {
                // An exception ends that counter's remaining sales. The sum check below then falls
                // short of 20.
                failed++;
            }
        });
    for (auto& t : counters)
        t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(accepted.load() + refused.load(), kCounters * kSalesEach);
    // 13 × 7.30 = 94.90 fits into 100.00; a fourteenth would overdraw.
    EXPECT_EQ(accepted.load(), 13);
    const Shop after = shop();
    // 100 − 94.90 = 5.10 left, 13 points added to 50000, and 50 − 13 = 37 bottles.
    EXPECT_EQ(after, (Shop{m("5.1"), m("94.9"), 50013, 37}));
    EXPECT_DOUBLE_EQ(movements(), after.stock);
    DataSet h = history();
    EXPECT_EQ(h.rowCount(), 13);
    EXPECT_EQ(h.sumCurrency(u"Reserve"), m("100") - after.balance);
    QSet<QString> ids;
    for (h.first(); !h.eof(); h.next())
        ids.insert(h.field(u"Consume_id").asString());
    // Thirteen distinct consume ids, so no two concurrent sales were given the same bill number.
    EXPECT_EQ(ids.size(), 13);
}
