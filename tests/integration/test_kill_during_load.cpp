// The server killed (SIGKILL, as a power cut) again and again while several counters sell, give
// back, recharge, transfer and delete bills. After every restart nothing a counter was told is lost
// and every figure of the shop equals its history: balances, points, accumulated consumption and
// stock; bill numbers are unique, no bill is half written and the SQLite file passes its integrity check.
// VS_FAULT_ROUNDS sets the number of kills (3 by default; run with more on demand).

#include "clientlink.h"
#include "common/salepacket.h"
#include "server/storage/sqliteconnection.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

// Four counters run at once, each on its own thread with its own connection to the one server.
constexpr int kCounters = 4;
// Members are K0001 to K0006: member() draws random_() % kMembers + 1, which always falls in 1..6.
constexpr int kMembers = 6;
// The opening balance is kept as text because it goes both into the seeding SQL and through
// Currency::parseOrThrow in the balance check, so both sides start from the same figure.
const QString kOpeningMoney = QStringLiteral("100000");
constexpr int kOpeningPoints = 1000;
constexpr double kOpeningStock = 1'000'000;
// The same price appears in each sale line, in the bill totals passed to SaveConsume and
// SaveReturn, and as S_Price 8.8 in the seeded Goods row.
constexpr double kPrice = 8.8;

QString card(int i) {
    // Pads to four digits with zeros: card(3) gives "K0003", which matches the "like 'K%'" filter
    // in the member check.
    return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
}

int rounds() {
    // qEnvironmentVariableIntValue yields 0 when the variable is unset or not a number, so
    // anything not positive falls back to 3 rounds.
    const int n = qEnvironmentVariableIntValue("VS_FAULT_ROUNDS");
    return n > 0 ? n : 3;
}

// What the counters were told: acknowledged bills, deletions and recharges, and every recharge
// tried (one whose answer was lost may or may not have landed).
struct Ledger {
    // The mutex guards the two sets and the two maps; the atomic counters below are bumped without
    // it.
    std::mutex mutex;
    std::set<QString> bills, deletions;
    // Per member: recharges counts answered recharges and rechargesTried counts every attempt, so
    // the recharge rows stored for a member must lie between the two.
    std::map<QString, int> recharges, rechargesTried;
    // acknowledged counts every call that returned success, transfers included; lost counts calls
    // that ended in RemoteError.
    std::atomic<int> acknowledged{0}, lost{0};
};

// One line of product P1 at kPrice; the same row serves both sales and returns.
DataSet oneLine() {
    DataSet lines = emptySaleLines(false);
    lines.appendRowValues({QStringLiteral("P1"), QStringLiteral("玫瑰精油"), QStringLiteral("瓶"), kPrice,
                           1.0, 1.0, kPrice, kPrice, 0.0, 0.0, 3.0});
    return lines;
}

DataSet rechargePacket(const QString& member) {
    // Builds a one-row money packet for a member: Money_State 1 with 50 paid plus 5 preferential.
    // The member check adds M_Money + Preferential_Money of Money_State=1 rows to the balance, so
    // each recharge that lands should add 55. The Money_Bz text is what expectAcknowledgedPresent
    // counts per member.
    DataSet payment({{QStringLiteral("M_id"), FieldType::String, 20},
                     {QStringLiteral("Money_State"), FieldType::Integer, 0},
                     {QStringLiteral("M_Money"), FieldType::Currency, 0},
                     {QStringLiteral("Preferential_Money"), FieldType::Currency, 0},
                     {QStringLiteral("Money_Bz"), FieldType::String, 100},
                     {QStringLiteral("U_Name"), FieldType::String, 20},
                     {QStringLiteral("C_Name"), FieldType::String, 20}});
    payment.appendRowValues({member, 1, QVariant::fromValue(Currency::parseOrThrow(QStringLiteral("50"))),
                             QVariant::fromValue(Currency::parseOrThrow(QStringLiteral("5"))),
                             QStringLiteral("断电测试充值"), QStringLiteral("admin"),
                             QStringLiteral("总店")});
    return payment;
}

// Stops the counters between rounds so that the shop can be checked at rest.
struct Load {
    // stop ends every run loop, paused makes the loops idle, and busy counts the steps in flight.
    std::atomic<bool> stop{false}, paused{false};
    std::atomic<int> busy{0};
    void pause() {
        // Sets paused, then returns only once busy has dropped to zero, so the test can then look
        // at the database between steps.
        paused = true;
        while (busy > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

// One counter: random operations until told to stop; a call that fails (the server is down) is
// simply not acknowledged, and the counter goes on once the server is back.
class Counter {
public:
    Counter(int index, const ServerProcess& server, Ledger& ledger)
        : ledger_(ledger), random_(std::uint32_t(index * 7919 + 1)),
          server_(std::shared_ptr<MethodTransport>(
              makeHttpTransport({QStringLiteral("127.0.0.1"), server.portText(),
                                 QStringLiteral("Varnel-FAULT%1").arg(index), server.password()}))) {}

    void run(Load& load) {
        while (!load.stop) {
            if (load.paused) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // busy is raised before step() and lowered after it, also when a RemoteError was
            // caught, so pause() sees zero only between steps.
            load.busy++;
            try {
                step();
            } catch (const RemoteError&) {
                // A call that failed while the server was down is counted as lost and never
                // entered as acknowledged; the counter then waits 20 ms before drawing its next
                // operation.
                ledger_.lost++;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            load.busy--;
        }
    }

private:
    QString member() { return card(int(random_() % kMembers) + 1); }

    void step() {
        // pick runs 0..99: 40 sales, 10 returns, 20 recharges, 12 transfers, and the remaining 18
        // are deletions.
        const unsigned pick = random_() % 100;
        if (pick < 40) return bill(true);
        if (pick < 50) return bill(false);
        if (pick < 70) return recharge();
        if (pick < 82) return transfer();
        deleteOne();
    }

    // The bill number comes back through id; only a non-negative result enters the bill in the
    // ledger and in mine_. The return passes -1.0 where the sale passes 1.0.
    void bill(bool sale) {
        QString id, result;
        const QString m = member();
        const QDateTime now = QDateTime::currentDateTime();
        const RemoteVariant lines(oneLine());
        const std::int32_t r =
            sale ? server_.SaveConsume(now, QStringLiteral("admin"), m, QStringLiteral("储值卡"), QString(),
                                       QString(), QStringLiteral("储值卡结帐"), QStringLiteral("普通会员"), m,
                                       QStringLiteral("总店"), QString(), kPrice, kPrice, kPrice, 0.0, 0.0,
                                       0.0, 1.0, 0.0, lines, id, QString(), false, false, Currency(),
                                       Currency(), Currency(), Currency(), RemoteVariant())
                 : server_.SaveReturn(now, QStringLiteral("admin"), m, QStringLiteral("储值卡"), QString(),
                                      QString(), QStringLiteral("储值卡结帐"), QStringLiteral("普通会员"), m,
                                      QStringLiteral("总店"), kPrice, kPrice, kPrice, 0.0, 0.0, 0.0, -1.0,
                                      0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, lines, QString(), false, false, id);
        // A refused or unanswered bill stays out of the ledger, so expectAcknowledgedPresent does
        // not ask for it even if the server wrote it.
        if (r < 0) return;
        std::lock_guard lock(ledger_.mutex);
        ledger_.bills.insert(id);
        mine_.push_back(id);
        ledger_.acknowledged++;
    }

    void recharge() {
        const QString m = member();
        {
            std::lock_guard lock(ledger_.mutex);
            // Counted as tried before the call, so a recharge whose answer was lost to a kill
            // still sets the upper bound for that member.
            ledger_.rechargesTried[m]++;
        }
        QString result;
        if (server_.Update_Member_Money_PC(result, RemoteVariant(rechargePacket(m))) != 0) return;
        std::lock_guard lock(ledger_.mutex);
        ledger_.recharges[m]++;
        ledger_.acknowledged++;
    }

    void transfer() {
        const QString from = member(), to = member();
        // Both members come from the same draw range, so one time in six they match and nothing is
        // sent.
        if (from == to) return;
        // A transfer of 1.5 enters only the acknowledged count; the M_Money rows it leaves are
        // checked by the transfer sum in expectConsistent.
        if (server_.Transfer(from, to, QStringLiteral("admin"), QString(), QStringLiteral("总店"), 1.5) == 0)
            ledger_.acknowledged++;
    }

    void deleteOne() {
        // Takes this counter's newest bill and pops it before calling, so a deletion that fails or
        // is lost is not tried again. The id enters ledger.deletions only on a 0 result.
        if (mine_.empty()) return;
        const QString id = mine_.back();
        mine_.pop_back();
        QString result;
        if (server_.Delete_Consume(result, id, QStringLiteral("普通会员"), QStringLiteral("admin"), false) !=
            0)
            return;
        std::lock_guard lock(ledger_.mutex);
        ledger_.deletions.insert(id);
        ledger_.acknowledged++;
    }

    Ledger& ledger_;
    std::mt19937 random_;
    TServerMethods1Client server_;
    // Only this counter's thread touches mine_, so it needs no lock.
    std::vector<QString> mine_; // this counter's bills that it may delete
};

// One run per backend; server_ is built from the backend's arguments before SetUp runs.
class KillDuringLoad : public ::testing::TestWithParam<vs::Backend> {
protected:
    // Seeds one card type, product P1 with its opening stock, a matching opening StockChange row
    // so the stock check holds before any sale, and six members.
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
        QString sql =
            QStringLiteral("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B1','储值卡',1,1);"
                           "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Cost_Price,S_Amount) "
                           "values('P1','玫瑰精油','瓶',0,8.8,3,%1);"
                           "insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT) "
                           "values(0,'期初建帐','2026-01-01 09:00:00','P1',3,%1,0)")
                .arg(kOpeningStock, 0, 'f', 0);
        // The first .arg fills %1 with the card and %2 with the money, and the second .arg fills
        // %3 with the points: for i = 1 this gives
        // values('K0001','会员K0001','普通会员','储值卡',100000,1000,0).
        for (int i = 1; i <= kMembers; ++i)
            sql += QStringLiteral(
                       ";insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_State) "
                       "values('%1','会员%1','普通会员','储值卡',%2,%3,0)")
                       .arg(card(i), kOpeningMoney)
                       .arg(kOpeningPoints);
        ASSERT_TRUE(Exec_SQL(sql));
    }
    void TearDown() override {
        // Drops the client link and closes Con1 before the fixture's server process goes away.
        Server.reset();
        Con1.close();
    }

    DataSet select(const QString& sql) {
        // A failed query is reported but the test goes on, and the set is left on its first row.
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }

    // Every figure of the shop against its history, and the ledger against the shop.
    void expectConsistent(Ledger& ledger, int round) {
        SCOPED_TRACE("after kill " + std::to_string(round));
        // The server was restarted, so the old client link is dropped and a fresh one made before
        // querying.
        linkClient();
        expectEveryMemberAddsUp();
        // The stock held in Goods must equal everything that went in minus everything that went
        // out in StockChange for P1.
        EXPECT_EQ(
            select(QStringLiteral("select sum(Amount_IN)-sum(Amount_OUT) from StockChange where G_id='P1'"))
                .field(0)
                .asFloat(),
            select(QStringLiteral("select S_Amount from Goods where G_id='P1'")).field(0).asFloat());
        // count(*) minus count(distinct) is zero only when no Consume_id appears twice.
        EXPECT_EQ(select(QStringLiteral("select count(*)-count(distinct Consume_id) from M_Consume"))
                      .field(0)
                      .asInteger(),
                  0);
        // A bill is written whole: its goods line with it, and no line without its bill (deleting a
        // bill takes its lines away).
        EXPECT_EQ(select(QStringLiteral(
                             "select count(*) from M_Consume c where c.del_zt=0 and not exists (select 1 "
                             "from StockChange s where s.Consume_id=c.Consume_id)"))
                      .field(0)
                      .asInteger(),
                  0);
        // Rows whose Consume_id is null, like the opening row, make "<> ''" null and are not
        // checked.
        EXPECT_EQ(select(QStringLiteral("select count(*) from StockChange s where s.Consume_id<>'' and not "
                                        "exists (select 1 from M_Consume c where c.Consume_id=s.Consume_id)"))
                      .field(0)
                      .asInteger(),
                  0);
        // Transfers go out and in together.
        EXPECT_EQ(select(QStringLiteral("select sum(M_Money) from M_Money where Money_Bz like '转%'"))
                      .field(0)
                      .asCurrency(),
                  Currency());
        // Holding the mutex keeps the ledger still while it is compared.
        std::lock_guard lock(ledger.mutex);
        expectAcknowledgedPresent(ledger);
    }

    // Balance = opening + stored-value money rows − stored value of live bills; points = opening +
    // points of money rows + earned − paid of live bills; consumption = sum of live bills.
    void expectEveryMemberAddsUp() {
        // coalesce turns an empty sum into 0, so a member with no rows compares against its
        // opening figures. For example, two landed recharges and live bills whose Reserve sums to
        // 8.8 give 100000 + 110 - 8.8 = 100101.2.
        DataSet members = select(QStringLiteral(
            "select m.M_id,m.M_Money,m.M_Integral,m.M_Consume,"
            "(select coalesce(sum(M_Money+Preferential_Money),0) from M_Money r where r.M_id=m.M_id and "
            "r.Money_State=1) as paid,"
            "(select coalesce(sum(Integral),0) from M_Money r where r.M_id=m.M_id) as given,"
            "(select coalesce(sum(Reserve),0) from M_Consume c where c.M_id=m.M_id and c.del_zt=0) as spent,"
            "(select coalesce(sum(Consume_Money),0) from M_Consume c where c.M_id=m.M_id and c.del_zt=0) as "
            "consumed,"
            "(select coalesce(sum(R_Integral-Integral),0) from M_Consume c where c.M_id=m.M_id and "
            "c.del_zt=0) as earned from Member m where m.M_id like 'K%'"));
        // A failed ASSERT here ends only this helper; the caller goes on to its next check.
        ASSERT_EQ(members.rowCount(), kMembers);
        for (members.first(); !members.eof(); members.next()) {
            const QString id = members.field(u"M_id").asString();
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(members.field(u"M_Money").asCurrency(), Currency::parseOrThrow(kOpeningMoney) +
                                                                  members.field(u"paid").asCurrency() -
                                                                  members.field(u"spent").asCurrency());
            EXPECT_EQ(members.field(u"M_Integral").asLargeInt(), kOpeningPoints +
                                                                     members.field(u"given").asLargeInt() +
                                                                     members.field(u"earned").asLargeInt());
            EXPECT_EQ(members.field(u"M_Consume").asCurrency(), members.field(u"consumed").asCurrency());
        }
    }

    void expectAcknowledgedPresent(const Ledger& ledger) {
        // Each stored bill maps to whether it is marked deleted.
        DataSet bills = select(QStringLiteral("select Consume_id,del_zt from M_Consume"));
        std::map<QString, bool> stored;
        for (bills.first(); !bills.eof(); bills.next())
            stored[bills.field(u"Consume_id").asString()] = bills.field(u"del_zt").asInteger() != 0;
        int missing = 0, undeleted = 0;
        for (const QString& id : ledger.bills)
            missing += stored.count(id) == 0;
        for (const QString& id : ledger.deletions)
            undeleted += !stored[id];
        EXPECT_EQ(missing, 0) << "acknowledged bills lost";
        EXPECT_EQ(undeleted, 0) << "acknowledged deletions lost";
        // Every member with an attempt is checked: with 5 tried and 3 answered, between 3 and 5
        // tagged rows must be stored.
        for (const auto& [member, tried] : ledger.rechargesTried) {
            const int stored =
                select(
                    QStringLiteral("select count(*) from M_Money where M_id='%1' and Money_Bz='断电测试充值'")
                        .arg(member))
                    .field(0)
                    .asInteger();
            const auto acknowledged = ledger.recharges.find(member);
            EXPECT_GE(stored, acknowledged == ledger.recharges.end() ? 0 : acknowledged->second)
                << member.toStdString();
            EXPECT_LE(stored, tried) << member.toStdString();
        }
    }

    void linkClient() {
        // Same order as TearDown: drop the link, close Con1, then link again.
        Server.reset();
        Con1.close();
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
    }

    QTemporaryDir station_;
    ServerProcess server_{vs::test::serverArgsFor(GetParam())};
};

} // namespace

// Instantiates the suite once per backend in kServerBackends, with backendSuffix naming each run.
INSTANTIATE_TEST_SUITE_P(Backends, KillDuringLoad, vs::test::kServerBackends, vs::test::backendSuffix);

TEST_P(KillDuringLoad, NothingAcknowledgedIsLostAndEveryFigureEqualsItsHistory) {
    Ledger ledger;
    Load load;
    std::vector<std::thread> counters;
    // Each Counter is built inside its own thread, so its random generator, client and mine_ live
    // only there.
    for (int c = 0; c < kCounters; ++c)
        counters.emplace_back([&, c] {
            Counter counter(c, server_, ledger);
            counter.run(load);
        });
    // The fixed seed makes the kill times repeatable: 600 to 1499 ms after each resume.
    std::mt19937 random(42);
    for (int round = 1; round <= rounds(); ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600 + random() % 900));
        // Counters keep calling while the server is killed and restarted, so in-flight calls fail
        // as lost.
        server_.kill();
        server_.restart();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // calls again after the restart
        // Counters are paused only after they have run against the restarted server, and they
        // resume after the check.
        load.pause();
        expectConsistent(ledger, round);
        load.paused = false;
    }
    // Set stop before joining, or the threads would never leave run().
    load.stop = true;
    for (auto& t : counters)
        t.join();
    // With the default 3 rounds, more than 30 operations must have been acknowledged.
    EXPECT_GT(ledger.acknowledged.load(), rounds() * 10) << "the load hardly ran";
    if (GetParam() == vs::Backend::SQLite) {
        // The server is stopped first so the SQLite file is closed before it is opened directly
        // for the integrity check.
        server_.stop();
        db::SqliteConnection file(server_.databasePath().toStdString(), db::ConnectionLimits{});
        EXPECT_EQ(file.scalar("pragma integrity_check").toString(), QStringLiteral("ok"));
    }
    std::printf("%d operations acknowledged, %d calls lost to the kills\n", ledger.acknowledged.load(),
                ledger.lost.load());
}
