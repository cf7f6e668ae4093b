// Count consumptions, gift exchanges and points adjustments through the client's proxy against a
// real server, read back with the queries the counter screens use.

#include "clientlink.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QDate>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

// The cashier every helper sends, and the user the goods packet is saved under.
const QString kCashier = QStringLiteral("admin");

// An exchangeable goods as the goods editor sends it, with its opening stock.
DataSet giftGoodsPacket(const QString& id, const QString& name, int points, double stock) {
    // One row per call: points is the per-unit exchange price stored as E_Integral, and stock the
    // opening S_Amount.
    DataSet ds({{QStringLiteral("G_id"), FieldType::String, 50},
                {QStringLiteral("G_Sort"), FieldType::String, 50},
                {QStringLiteral("G_Name"), FieldType::String, 200},
                {QStringLiteral("G_Unit"), FieldType::String, 50},
                {QStringLiteral("Stock_State"), FieldType::Integer, 0},
                {QStringLiteral("P_Price"), FieldType::Currency, 0},
                {QStringLiteral("S_Price"), FieldType::Currency, 0},
                {QStringLiteral("S_Rebate"), FieldType::Currency, 0},
                {QStringLiteral("Exchange_State"), FieldType::Boolean, 0},
                {QStringLiteral("E_Integral"), FieldType::Integer, 0},
                {QStringLiteral("S_Amount"), FieldType::Float, 0},
                {QStringLiteral("Cost_Price"), FieldType::Currency, 0},
                {QStringLiteral("G_State"), FieldType::Boolean, 0},
                {QStringLiteral("zt"), FieldType::Integer, 0},
                {QStringLiteral("U_Name"), FieldType::String, 50}});
    const auto money = [](double v) { return QVariant::fromValue(Currency::fromDouble(v)); };
    ds.appendRowValues({id, QStringLiteral("礼品"), name, QStringLiteral("个"), 0, money(20), money(39),
                        money(1), true, points, stock, money(20), true, 0, kCashier});
    return ds;
}

// The gift lines as the exchange dialog sends them.
DataSet giftLines(const std::vector<std::pair<QString, double>>& lines) {
    // Exchange_Integral goes out as 0; the server fills the points, since the list query later
    // reads 80 for two cups.
    DataSet ds({{QStringLiteral("G_id"), FieldType::String, 20},
                {QStringLiteral("G_Name"), FieldType::String, 50},
                {QStringLiteral("Exchange_Amount"), FieldType::Float, 0},
                {QStringLiteral("Exchange_Integral"), FieldType::Integer, 0},
                {QStringLiteral("Exchange_Bz"), FieldType::String, 100},
                {QStringLiteral("Cost_Price"), FieldType::Float, 0}});
    for (const auto& [id, quantity] : lines)
        ds.appendRowValues({id, QString(), quantity, 0, QString(), 20.0});
    return ds;
}

class PointsServer : public ::testing::TestWithParam<vs::Backend> {
protected:
    // Every test starts with member 00001 at 100 points and 5 uses, and cup L1 priced at 40 points
    // with 5 in stock.
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
        addMember(QStringLiteral("00001"), 100, 5);
        ASSERT_EQ(Server->Update_Good(
                      Result_Str,
                      RemoteVariant(giftGoodsPacket(QStringLiteral("L1"), QStringLiteral("保温杯"), 40, 5))),
                  0)
            << Result_Str.toStdString();
    }
    void TearDown() override {
        Server.reset();
        Con1.close();
    }

    // Inserts directly with SQL, so the server's member checks are skipped and points and uses
    // start exactly as given.
    void addMember(const QString& card, int points, int uses) {
        ASSERT_TRUE(
            Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,C_R_Name,C_D_Name,M_Integral,M_Degree,"
                                    "M_State) values('%1','会员%1','普通会员','十次卡',%2,%3,0)")
                         .arg(card)
                         .arg(points)
                         .arg(uses)));
    }
    // clientRest is the counter's own idea of the uses left; the tests pass wrong values to show
    // the server does not store it.
    int consume(const QString& card, double uses, double clientRest) {
        return Server->SaveCountConsume(card, kCashier, QString(), QStringLiteral("洗车"),
                                        QStringLiteral("会员"), QStringLiteral("十次卡"),
                                        QStringLiteral("总店"), uses, clientRest, false);
    }
    int exchange(const QString& card, const std::vector<std::pair<QString, double>>& lines) {
        return Server->SaveExchange(card, kCashier, RemoteVariant(giftLines(lines)));
    }
    // change is signed: positive adds points, negative takes them.
    int adjust(const QString& card, int change) {
        return Server->UpdateMemberIntegral(card, QStringLiteral("会员"), kCashier, QString(), change, 0,
                                            false);
    }
    DataSet select(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }
    int number(const QString& sql) { return select(sql).field(0).asInteger(); }
    // A missing card gives an empty set, which the readers here return as 0.
    int pointsOf(const QString& card) {
        return number(QStringLiteral("select M_Integral from Member where M_Id='%1'").arg(card));
    }
    double stockOfCup() {
        return select(QStringLiteral("select S_Amount from Goods where G_id='L1'")).field(0).asFloat();
    }
    // Sums every stock movement of the cup, so it must match stockOfCup whenever each change was
    // recorded as a movement.
    double cupMovements() {
        return select(
                   QStringLiteral("select sum(Amount_IN)-sum(Amount_OUT) from StockChange where G_id='L1'"))
            .field(0)
            .asFloat();
    }

    QTemporaryDir station_;
    ServerProcess server_{vs::test::serverArgsFor(GetParam())};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, PointsServer, vs::test::kServerBackends, vs::test::backendSuffix);

// With jckxz set to 2, two count consumptions on the same day pass and the third is refused.
TEST_P(PointsServer, TheDailyCountLimitAllowsTwoAndRefusesTheThird) {
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set jckxz=2")));
    EXPECT_EQ(consume(QStringLiteral("00001"), 1, 4), 0);
    EXPECT_EQ(consume(QStringLiteral("00001"), 1, 3), 0);
    EXPECT_LT(consume(QStringLiteral("00001"), 1, 2), 0);
    // What the checkout screen counts before it opens the count dialog.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(number(QStringLiteral("select count(Consume_Degree) as Consume_Degree from M_Consume where "
                                    "M_id='00001' and Consume_Degree>0 and left(Date_Time,10)='%1'")
                         .arg(today)),
              2);
    // Only the two accepted consumptions are taken: 5 - 2 = 3.
    EXPECT_EQ(number(QStringLiteral("select M_Degree from Member where m_id='00001'")), 3);
}

TEST_P(PointsServer, ConsumingExactlyTheRemainingUsesLeavesNone) {
    // The counter's own rest (here wrong on purpose) is not what the server stores.
    EXPECT_EQ(consume(QStringLiteral("00001"), 5, 7), 0);
    // 5 of 5 uses leaves 0, whatever rest the counter claimed.
    EXPECT_EQ(number(QStringLiteral("select M_Degree from Member where m_id='00001'")), 0);
    // With no uses left, even one more is refused and writes no bill.
    EXPECT_LT(consume(QStringLiteral("00001"), 1, -1), 0);
    DataSet bills =
        select(QStringLiteral("select Consume_id,Consume_Degree,Consume_Money,Consume_BZ from M_Consume "
                              "where M_id='00001' and del_zt=0"));
    // Only the single accepted consumption appears, and it carries no money.
    ASSERT_EQ(bills.rowCount(), 1);
    EXPECT_EQ(bills.field(u"Consume_Degree").asInteger(), 5);
    EXPECT_EQ(bills.field(u"Consume_Money").asCurrency(), Currency());
    EXPECT_EQ(bills.field(u"Consume_BZ").asString(), QStringLiteral("洗车"));
}

TEST_P(PointsServer, AGiftExchangeAndItsDeletionGiveBackExactlyPointsAndStock) {
    // Two cups at 40 points cost 80, leaving 100 - 80 = 20 points and 5 - 2 = 3 cups.
    ASSERT_EQ(exchange(QStringLiteral("00001"), {{QStringLiteral("L1"), 2}}), 0);
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 20);
    EXPECT_DOUBLE_EQ(stockOfCup(), 3);
    // Opening stock and exchange each left a movement, so the movements also net to 3.
    EXPECT_DOUBLE_EQ(cupMovements(), 3);
    // The checkout screen's exchange list.
    DataSet list =
        select(QStringLiteral("select ExchangeGoods.id,ExchangeGoods.G_id,G_Name,Date_Time,Exchange_Amount,"
                              "Exchange_Integral,Exchange_Bz from ExchangeGoods,Goods where "
                              "ExchangeGoods.G_id=Goods.G_id and M_id='00001' order by Date_Time desc"));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.field(u"G_Name").asString(), QStringLiteral("保温杯"));
    EXPECT_EQ(list.field(u"Exchange_Integral").asInteger(), 80);
    const QString id = list.field(u"id").asString();

    // Deleting gives back the 80 points and the two cups, with a movement that brings the sum back
    // to 5.
    EXPECT_EQ(Server->Delete_Exchange(Result_Str, id), 0) << Result_Str.toStdString();
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 100);
    EXPECT_DOUBLE_EQ(stockOfCup(), 5);
    EXPECT_DOUBLE_EQ(cupMovements(), 5);
    // A second delete of the same exchange fails with a message and gives nothing back twice.
    EXPECT_NE(Server->Delete_Exchange(Result_Str, id), 0);
    EXPECT_FALSE(Result_Str.isEmpty());
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 100);
}

TEST_P(PointsServer, AnExchangeOfExactlyThePointsIsAllowedAndOneMoreIsRefused) {
    addMember(QStringLiteral("00002"), 80, 0);
    addMember(QStringLiteral("00003"), 79, 0);
    // 80 points pay exactly for 80 and leave 0; 79 are one short and the exchange is refused.
    EXPECT_EQ(exchange(QStringLiteral("00002"), {{QStringLiteral("L1"), 2}}), 0);
    EXPECT_EQ(pointsOf(QStringLiteral("00002")), 0);
    EXPECT_LT(exchange(QStringLiteral("00003"), {{QStringLiteral("L1"), 2}}), 0);
    EXPECT_EQ(pointsOf(QStringLiteral("00003")), 79);
    // Only 00002's exchange took stock, so 5 - 2 = 3.
    EXPECT_DOUBLE_EQ(stockOfCup(), 3);
}

TEST_P(PointsServer, PointsAreAddedAndTakenButNeverBelowZero) {
    // 100 + 50 = 150, then 150 - 30 = 120.
    EXPECT_EQ(adjust(QStringLiteral("00001"), 50), 0);
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 150);
    EXPECT_EQ(adjust(QStringLiteral("00001"), -30), 0);
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 120);
    // Taking 121 from 120 would go below zero and is refused; taking all 120 is allowed.
    EXPECT_LT(adjust(QStringLiteral("00001"), -121), 0);
    EXPECT_EQ(adjust(QStringLiteral("00001"), -120), 0);
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 0);
    EXPECT_LT(adjust(QStringLiteral("00001"), -1), 0);
    // The points report's "other points" rows.
    EXPECT_EQ(number(QStringLiteral("select count(*) from M_Integral where M_id='00001' and Integral>0")), 1);
    EXPECT_EQ(
        number(QStringLiteral("select sum(abs(Integral)) from M_Integral where M_id='00001' and Integral<0")),
        150);
}

// 200 points at 40 each allow five exchanges, and the cup's stock of 5 also allows five, so of the
// 18 attempts exactly 5 may pass.
TEST_P(PointsServer, CountersExchangingForOneMemberAtOnceNeverOverdrawHisPoints) {
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Member set M_Integral=200 where M_id='00001'")));
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set MinusStock=-1")));
    // Six counters, each its own client instance, try three exchanges of 40 points each.
    std::atomic<int> accepted{0};
    std::vector<std::thread> counters;
    for (int i = 0; i < 6; ++i)
        counters.emplace_back([&] {
            // A client of its own per thread, with its own client GUID, so the exchanges reach the
            // server as separate counters rather than through the shared proxy.
            TServerMethods1Client counter(std::shared_ptr<MethodTransport>(makeHttpTransport(
                {QStringLiteral("127.0.0.1"), server_.portText(), makeClientGuid(), server_.password()})));
            for (int k = 0; k < 3; ++k)
                if (counter.SaveExchange(QStringLiteral("00001"), kCashier,
                                         RemoteVariant(giftLines({{QStringLiteral("L1"), 1}}))) == 0)
                    ++accepted;
        });
    // All threads finish before the totals are read.
    for (auto& t : counters)
        t.join();
    EXPECT_EQ(accepted.load(), 5);
    // Points and stock both end at exactly 0, and the exchange rows add up to the 200 points
    // taken.
    EXPECT_EQ(pointsOf(QStringLiteral("00001")), 0);
    EXPECT_EQ(number(QStringLiteral("select sum(Exchange_Integral) from ExchangeGoods where M_id='00001'")),
              200);
    EXPECT_DOUBLE_EQ(stockOfCup(), 0);
    EXPECT_DOUBLE_EQ(cupMovements(), 0);
}
