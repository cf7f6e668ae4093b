// Checkout at the scale of a big shop: 1,000,000 members, 100,000 goods, 5,000,000 bills (one
// goods line each), 1,000,000 recharges, 300,000 reminders and 300,000 exchanged gifts.
//  (a) what the checkout screen runs when a card is typed: the exact member lookup and the
//      history tabs (consumption, the lines of a bill, recharges, reminders, exchanged gifts),
//      through the server against the same query run directly on SQLite; all six one call
//      each (before) and as the screen asks for them now: the member, then the four history
//      tabs in one call, then the lines of the newest bill (goal: within 3x of the six direct);
//  (b) SaveConsume of a 10-line sale paid by stored value, end to end over HTTP, against the
//      same writes done directly on SQLite; sales per second with 1, 2 and 4 counters.
// The database is made once under /tmp/vs_bench and reused (every sale run adds bills to it).

#include "benchshop.h"
#include "common/querybatch.h"
#include "common/salepacket.h"
#include "common/sqlquote.h"
#include "server/storage/sqliteconnection.h"
#include "shell/serverlink.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <mutex>
#include <random>
#include <sqlite3.h>
#include <stdexcept>

using namespace vs;

namespace {

// Card numbers run from 1 to this count. cardNo pads to seven digits, so even the last card,
// 1000000, still fits.
constexpr int kMembers = 1'000'000;
constexpr int kGoods = 100'000;
// Bill i belongs to member (i*7919)%1000000+1, both in fillShop and in target, so a randomly drawn
// bill always leads back to its own card.
constexpr int kBills = 5'000'000;
constexpr int kLinesPerSale = 10;
// Size of the static client array in counter(); the sale benchmarks register at most 4 threads,
// and counters.at throws for a thread index of 4 or more.
constexpr int kMaxCounters = 4;

// Zero-padded to seven digits, for example 42 becomes "0000042", the same text printf('%07d',i)
// gives inside fillShop, so SQL-made and Qt-made card numbers compare equal.
QString cardNo(int i) {
    return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}
// Six digits, matching printf('%06d',i) in fillShop's Goods and StockChange rows.
QString goodsNo(int i) {
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Row generators: SQLite's recursive counting, so five million bills take seconds, not minutes.
std::string counting(int rows) {
    // Yields i from 1 to rows inclusive, for example 1,2,3 for rows=3; callers append their own
    // "select ... from n".
    return "with recursive n(i) as (select 1 union all select i+1 from n where i<" + std::to_string(rows) +
           ") ";
}

// Order matters: goods and sale lines must exist before the opening stock rows, and both before
// S_Amount is summed from StockChange.
void fillShop(db::Connection& c) {
    // A negative cache_size counts KiB, so about a gigabyte of page cache for the bulk inserts.
    c.execute("PRAGMA cache_size=-1000000");
    c.execute("update Sys_Setup set MinusStock=0"); // sales check the stock
    c.execute("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('01','储值卡',1,1)");
    // Sale price is (i%500)+1 and cost half of it; saleLines later prices goods g at g%500+1 yuan,
    // the same S_Price.
    c.execute(
        "insert into Goods(G_id,G_Name,G_Shorthand,G_Unit,G_State,Stock_State,S_Price,Cost_Price,S_Rebate,"
        "S_Amount) " +
        counting(kGoods) +
        "select printf('%06d',i),'商品'||i,'SP'||i,'个',-1,0,(i%500)+1,(i%500)/2,1,0 from n");
    // Each member starts with a balance of 1,000,000 on the stored-value card, the same sum as his
    // one recharge row below.
    c.execute("insert into Member(M_id,Use_ID,M_Name,M_Shorthand,C_R_Name,C_B_Name,M_Money,M_Integral,M_Tel,"
              "Add_Data,M_State) " +
              counting(kMembers) +
              "select printf('%07d',i),'U'||printf('%07d',i),'会员'||i,'HY'||i,'普通会员','储值卡',1000000,"
              "i%5000,'138'||printf('%08d',i),'2024-01-01',0 from n");
    // Five bills per member over a thousand days, one goods line each.
    const std::string bill = "'1999'||printf('%014d',i)";
    // 7919 shares no factor with 1,000,000, so every million consecutive i reach each member
    // exactly once, and five million bills give each member exactly five.
    const std::string member = "printf('%07d',(i*7919)%1000000+1)";
    // Day i%1000 after the start, hour 8+i%12, minute i%60, second (i/60)%60; for example i=61
    // falls on day 61 at 09:01:01.
    const std::string moment =
        "date('2024-01-01','+'||(i%1000)||' days')||' '||printf('%02d:%02d:%02d',8+i%12,i%60,(i/60)%60)";
    c.execute(
        "insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money,R_Integral,Cash,U_Name,C_Name) " +
        counting(kBills) + "select " + bill + "," + moment + "," + member +
        ",(i%300)+1,(i%300)/10,(i%300)+1,'admin','总店' from n");
    // One goods line per bill, carrying the same bill id, member and moment; State 2 is what the
    // bill-lines query filters on.
    c.execute("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,Member_Price,"
              "Rebate,Profit,Consume_id,M_id,U_Name,C_Name) " +
              counting(kBills) + "select 2,'商品销售'," + moment +
              ",printf('%06d',(i*31)%100000+1),(i%300)+1,0,1," + "(i%300)+1,1,0," + bill + "," + member +
              ",'admin','总店' from n");
    // Opening stock as a purchase, so every goods' stock is the sum of its movements.
    c.execute("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT) "
              "select 0,'期初建帐','2023-12-31 09:00:00',G_id,Cost_Price,1000000,0 from Goods");
    // 31 shares no factor with 100,000, so each goods is sold exactly 50 times, and its S_Amount
    // becomes 1,000,000 - 50 = 999,950.
    c.execute("update Goods set S_Amount=(select sum(Amount_IN)-sum(Amount_OUT) from StockChange s where "
              "s.G_id=Goods.G_id)");
    c.execute("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
              "Money_DateTime,U_Name,C_Name) " +
              counting(kMembers) +
              "select printf('%07d',i),1,1000000,0,0,0,'','2024-01-01 09:00:00','admin','总店' from n");
    // Multiplying by 3 maps distinct i to distinct members, so 300,000 members get exactly one
    // reminder each and the rest get none.
    c.execute("insert into M_Remind(M_id,Remind_Type,Remind_DateTime,Remind_bz,Remind_Content) " +
              counting(300'000) +
              "select printf('%07d',(i*3)%1000000+1),i%4,'2024-06-01 10:00','10:00','回访' from n");
    // Likewise 300,000 distinct members with one exchange each; goods i%100000+1 gives each goods
    // exactly three exchanges.
    c.execute(
        "insert into "
        "ExchangeGoods(M_id,G_id,Date_Time,Exchange_Amount,Exchange_Integral,Exchange_Bz,U_Name) " +
        counting(300'000) +
        "select printf('%07d',(i*7)%1000000+1),printf('%06d',i%100000+1),'2024-03-01 10:00:00',1,100,'',"
        "'admin' from n");
}

// The function-local static is built once, on first use, and shared by every benchmark; cachedShop
// gets fillShop to populate the file.
bench::BenchShop& fixture() {
    static bench::BenchShop shop(bench::cachedShop(QStringLiteral("checkout_1m.db"), fillShop));
    return shop;
}

// ---- (a) the checkout screen's queries -----------------------------------------------------------

// The member query of the checkout screen and its history tabs, for one card (and its newest bill).
std::string screenQuery(int which, const QString& card, const QString& billId) {
    // Quoted once and used in both the M_id and the Use_ID comparison.
    const QString c = sqlQuote(card);
    // The index follows kQueryNames; any value above 4 falls through to the exchanges query.
    switch (which) {
    // In the generated data Use_ID is 'U' plus the card number, so a typed card matches through
    // M_id only, giving one row.
    case 0:
        return (QStringLiteral(" select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,"
                               "M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,"
                               "BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,"
                               "NickName from Member where M_id=") +
                c + QStringLiteral(" or Use_ID=") + c)
            .toStdString();
    // Newest first; the generated data holds five bills per member.
    case 1:
        return (QStringLiteral(
                    "select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,"
                    "Reserve,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,FK_Djq,"
                    "FK_Zfb,FK_Wx,FK_Qt,C_Gd from M_Consume  where M_id=") +
                c + QStringLiteral(" and del_zt=0  order by Date_Time desc"))
            .toStdString();
    // Keyed by the bill, not the card; each generated bill has one line, joined to its goods for
    // the name.
    case 2:
        return (QStringLiteral("select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Consume_id,"
                               "Price*Rebate as zhj,Member_Price*Amount_OUT as zje,Member_Price from "
                               "StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and "
                               "Consume_id=") +
                sqlQuote(billId))
            .toStdString();
    // The generated data gives one recharge row per member.
    case 3:
        return (QStringLiteral(
                    "select M_Money.id,M_Money.M_id,Money_State,M_Money.M_Money,Preferential_Money,"
                    "M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from "
                    "M_Money where M_id=") +
                c + QStringLiteral(" order by Money_DateTime desc"))
            .toStdString();
    case 4:
        return (QStringLiteral("select * from M_Remind where M_id=") + c).toStdString();
    // Exchanged gifts joined to Goods for the gift name, newest first.
    default:
        return (QStringLiteral("select ExchangeGoods.id,ExchangeGoods.G_id,G_Name,Date_Time,Exchange_Amount,"
                               "Exchange_Integral,Exchange_Bz from ExchangeGoods,Goods where "
                               "ExchangeGoods.G_id=Goods.G_id and M_id=") +
                c + QStringLiteral(" order by Date_Time desc"))
            .toStdString();
    }
}

// Labels for the query indices; DenseRange(0,5) runs each of them.
const std::array<const char*, 6> kQueryNames{"member",    "consumption", "bill lines",
                                             "recharges", "reminders",   "exchanges"};

// The card of a member and one of his historical bills.
struct Target {
    QString card, bill;
};
// The int64 cast is needed because bill*7919 reaches about 3.96e10, beyond int. For example, bill
// 1 gives card "0007920" and bill id "1999" followed by fourteen zero-padded digits ending in 1.
Target target(std::mt19937& rng) {
    const int bill = int(rng() % kBills) + 1;
    return {cardNo(int((std::int64_t(bill) * 7919) % 1000000 + 1)),
            QStringLiteral("1999%1").arg(bill, 14, 10, QLatin1Char('0'))};
}

void BM_Screen_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    // The same seed as BM_Screen_Server, so both see the same sequence of targets.
    std::mt19937 rng(1);
    state.SetLabel(kQueryNames[size_t(state.range(0))]);
    for (auto _ : state) {
        const Target t = target(rng);
        benchmark::DoNotOptimize(bench::rawFetch(f.raw, screenQuery(int(state.range(0)), t.card, t.bill)));
    }
}

void BM_Screen_Server(benchmark::State& state) {
    auto& f = fixture();
    std::mt19937 rng(1);
    state.SetLabel(kQueryNames[size_t(state.range(0))]);
    QString result;
    for (auto _ : state) {
        const Target t = target(rng);
        RemoteVariant v;
        // A nonzero return stops the run and reports the server's result text.
        if (f.proxy->GetSearchData(
                result, QString::fromStdString(screenQuery(int(state.range(0)), t.card, t.bill)), v) != 0)
            state.SkipWithError(result.toStdString().c_str());
        else
            benchmark::DoNotOptimize(v.packet().rowCount());
    }
}

// All six as the counter runs them when a card is typed.
void BM_OpenMember_Server(benchmark::State& state) {
    auto& f = fixture();
    // Seed 2 is shared by the three open-member benchmarks, so they serve the same cards in the
    // same order.
    std::mt19937 rng(2);
    QString result;
    // CPU snapshot taken before the loop; countServerCpu reports the server's CPU use from here to
    // the end.
    const double serverCpu = bench::serverCpuSeconds();
    for (auto _ : state) {
        const Target t = target(rng);
        // Six separate round trips, one per query, in kQueryNames order.
        for (int q = 0; q < int(kQueryNames.size()); ++q) {
            RemoteVariant v;
            f.proxy->GetSearchData(result, QString::fromStdString(screenQuery(q, t.card, t.bill)), v);
        }
    }
    bench::countServerCpu(state, serverCpu);
}

// The member, then the history tabs in one call, then the lines of the bill.
void BM_OpenMember_Batched(benchmark::State& state) {
    auto& f = fixture();
    std::mt19937 rng(2);
    QString result;
    const double serverCpu = bench::serverCpuSeconds();
    for (auto _ : state) {
        const Target t = target(rng);
        // Builds query q for the current iteration's target.
        const auto sql = [&](int q) { return QString::fromStdString(screenQuery(q, t.card, t.bill)); };
        RemoteVariant member, history, lines;
        f.proxy->GetSearchData(result, sql(0), member);
        // The member lookup must return exactly one row; anything else marks the run as failed.
        if (member.packet().rowCount() != 1) state.SkipWithError("member not found");
        // Tabs 1, 3, 4 and 5 travel as one statements packet in a single call; the bill lines (2)
        // stay a separate call.
        f.proxy->GetSearchDataList(result, RemoteVariant(statementsPacket({sql(1), sql(3), sql(4), sql(5)})),
                                   history);
        benchmark::DoNotOptimize(answersOf(history.packet()).size());
        f.proxy->GetSearchData(result, sql(2), lines);
    }
    bench::countServerCpu(state, serverCpu);
}

// The floor main compares both server variants against: the same six queries on the direct
// connection.
void BM_OpenMember_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    std::mt19937 rng(2);
    for (auto _ : state) {
        const Target t = target(rng);
        for (int q = 0; q < int(kQueryNames.size()); ++q)
            benchmark::DoNotOptimize(bench::rawFetch(f.raw, screenQuery(q, t.card, t.bill)));
    }
}

// ---- (b) a 10-line sale ------------------------------------------------------------------------

struct SaleLine {
    int goods;
    Currency price;
};

// Goods drawn from 1 to kGoods, priced g%500+1 yuan to match its S_Price; for example goods 1234
// costs 235.
std::array<SaleLine, kLinesPerSale> saleLines(std::mt19937& rng) {
    std::array<SaleLine, kLinesPerSale> lines{};
    for (auto& l : lines) {
        l.goods = int(rng() % kGoods) + 1;
        l.price = Currency::fromYuan(l.goods % 500 + 1);
    }
    return lines;
}

// The amount charged to the stored-value card; both sale paths use it.
Currency total(const std::array<SaleLine, kLinesPerSale>& lines) {
    Currency sum;
    for (const auto& l : lines)
        sum += l.price;
    return sum;
}

// Values follow the column order of emptySaleLines(false); quantity 1 for each line, and the last
// value is half the price, as DirectSale writes for Profit.
DataSet linesPacket(const std::array<SaleLine, kLinesPerSale>& lines) {
    DataSet ds = emptySaleLines(false);
    for (const auto& l : lines)
        ds.appendRowValues({goodsNo(l.goods), QStringLiteral("商品%1").arg(l.goods), QStringLiteral("个"),
                            l.price.toDouble(), 1.0, 1.0, l.price.toDouble(), l.price.toDouble(), 0.0, 0.0,
                            l.price.toDouble() / 2});
    return ds;
}

// One proxy (one HTTP link) per counter.
client::TServerMethods1Client& counter(int index) {
    // Clients are made on first use and live until the process ends, so later thread counts and
    // repetitions reuse the same links.
    static std::array<std::unique_ptr<client::TServerMethods1Client>, kMaxCounters> counters;
    static std::mutex mutex;
    // The threads of BM_Sale_Server call this at the same time; the lock keeps a slot from being
    // built twice.
    std::lock_guard lock(mutex);
    auto& c = counters.at(size_t(index));
    if (!c) {
        auto& f = fixture();
        // Each counter logs in under its own name, which ends in the index, for example COUNTER2
        // for thread 2.
        c = std::make_unique<client::TServerMethods1Client>(
            client::makeHttpTransport({QStringLiteral("127.0.0.1"), f.server.portText(),
                                       QStringLiteral("Varnel-COUNTER%1").arg(index), f.server.password()}));
    }
    return *c;
}

void BM_Sale_Server(benchmark::State& state) {
    // Makes sure the shop and its server exist before counter() reads the port and password.
    fixture();
    auto& proxy = counter(state.thread_index());
    // Seeds differ per thread, so concurrent counters pick different goods and members.
    std::mt19937 rng(100 + state.thread_index());
    for (auto _ : state) {
        const auto lines = saleLines(rng);
        const double amount = total(lines).toDouble();
        QString id;
        // The total is passed three times, as the sale amount and as the stored-value payment
        // fields, with the ten lines as a DataSet packet.
        const int r = proxy.SaveConsume(
            QDateTime::currentDateTime(), QStringLiteral("admin"), cardNo(int(rng() % kMembers) + 1),
            QStringLiteral("储值卡"), QString(), QString(), QStringLiteral("储值卡结帐"),
            QStringLiteral("普通会员"), QStringLiteral("会员"), QStringLiteral("总店"), QString(), amount,
            amount, amount, 0, 0, 0, 0, 0, RemoteVariant(linesPacket(lines)), id, QString(), false, false, {},
            {}, {}, {}, RemoteVariant());
        // A negative result means the server refused the sale.
        if (r < 0) state.SkipWithError("sale refused");
    }
    // kIsRate divides the iteration count by elapsed time; with UseRealTime that is wall-clock
    // time.
    state.counters["sales/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same writes without the server: one prepared statement each, on a connection of one's own.
class DirectSale {
public:
    // Each DirectSale opens its own connection; the 10-second busy timeout makes concurrent
    // sellers wait for the write lock instead of failing at once.
    explicit DirectSale(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("open failed");
        sqlite3_busy_timeout(db_, 10000);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); // as the server runs
        // Statements are prepared once and reset after each use, so a sale only binds and steps.
        member_ = prepare("select M_Money,M_Integral,M_Consume,M_State from Member where M_id=?");
        goods_ = prepare("select Stock_State,S_Amount from Goods where G_id=?");
        // Bill ids of a counter and day share one prefix, so the highest id in the text range is
        // the last bill.
        last_ = prepare("select max(Consume_id) from M_Consume where Consume_id between ? and ?");
        bill_ =
            prepare("insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money,Reserve,U_Name,C_Name) "
                    "values(?,?,?,?,?,'admin','总店')");
        line_ = prepare("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,"
                        "Member_Price,Rebate,Profit,Consume_id,M_id,U_Name,C_Name) "
                        "values(2,'商品销售',?,?,?,0,1,?,1,?,?,?,'admin','总店')");
        stock_ = prepare("update Goods set S_Amount=? where G_id=?");
        charge_ = prepare("update Member set M_Money=?,M_Consume=?,EndConsume=? where M_id=?");
        log_ = prepare("insert into Log_Work(Log_Time,Content,U_Name) values(?,?,'admin')");
    }
    // All eight statements must be finalized before sqlite3_close can release the connection.
    ~DirectSale() {
        for (sqlite3_stmt* s : {member_, goods_, last_, bill_, line_, stock_, charge_, log_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void sell(const std::string& card, const std::array<SaleLine, kLinesPerSale>& lines, int counterNo) {
        // IMMEDIATE takes the write lock up front, so the balance and stock read below cannot
        // change before this sale writes them back.
        exec("BEGIN IMMEDIATE");
        const std::string moment =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
        bind(member_, 1, card);
        if (sqlite3_step(member_) != SQLITE_ROW) throw std::runtime_error("no member");
        const double balance = sqlite3_column_double(member_, 0),
                     consumed = sqlite3_column_double(member_, 2);
        // Reset so the statement can be bound again for the next sale.
        sqlite3_reset(member_);
        // Numbered inside the transaction, so the max read and the insert of that id are not split
        // by another writer.
        const std::string id = nextId(counterNo, moment);
        const double amount = total(lines).toDouble();
        bind(bill_, 1, id);
        bind(bill_, 2, moment);
        bind(bill_, 3, card);
        sqlite3_bind_double(bill_, 4, amount);
        sqlite3_bind_double(bill_, 5, amount);
        step(bill_);
        // For each line: read the stock, insert the sale line, then store the stock less one.
        for (const auto& l : lines) {
            const std::string g = goodsNo(l.goods).toStdString();
            bind(goods_, 1, g);
            if (sqlite3_step(goods_) != SQLITE_ROW) throw std::runtime_error("no goods");
            const double stock = sqlite3_column_double(goods_, 1);
            sqlite3_reset(goods_);
            bind(line_, 1, moment);
            bind(line_, 2, g);
            sqlite3_bind_double(line_, 3, l.price.toDouble());
            sqlite3_bind_double(line_, 4, l.price.toDouble());
            sqlite3_bind_double(line_, 5, l.price.toDouble() / 2);
            bind(line_, 6, id);
            bind(line_, 7, card);
            step(line_);
            // An absolute value computed from the read above, which the IMMEDIATE lock keeps
            // current.
            sqlite3_bind_double(stock_, 1, stock - 1);
            bind(stock_, 2, g);
            step(stock_);
        }
        // The balance and the running consumption total move by the same amount.
        sqlite3_bind_double(charge_, 1, balance - amount);
        sqlite3_bind_double(charge_, 2, consumed + amount);
        // The first ten characters of moment are the date part.
        bind(charge_, 3, moment.substr(0, 10));
        bind(charge_, 4, card);
        step(charge_);
        bind(log_, 1, moment);
        bind(log_, 2, "会员消费：单号" + id);
        step(log_);
        exec("COMMIT");
    }

private:
    // The next bill number of this counter and day, as the server finds its next number.
    std::string nextId(int counterNo, const std::string& moment) {
        const QString prefix =
            QStringLiteral("R%1-").arg(counterNo) + QString::fromStdString(moment.substr(0, 10));
        bind(last_, 1, (prefix + QStringLiteral("-000000")).toStdString());
        bind(last_, 2, (prefix + QStringLiteral("-999999")).toStdString());
        sqlite3_step(last_);
        const auto* last = reinterpret_cast<const char*>(sqlite3_column_text(last_, 0));
        // max() is NULL when the range has no bill yet, so numbering starts at 1; otherwise the
        // last six characters plus one, so "-000041" gives 42.
        const int next = last ? QString::fromUtf8(last).right(6).toInt() + 1 : 1;
        sqlite3_reset(last_);
        // Padded back to six digits so text order matches number order.
        return (prefix + QStringLiteral("-%1").arg(next, 6, 10, QLatin1Char('0'))).toStdString();
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as moment.substr(0, 10) may
    // die right after binding.
    static void bind(sqlite3_stmt* s, int n, const std::string& text) {
        sqlite3_bind_text(s, n, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        // Reset before checking the result, so the statement is reusable even after a failure.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *member_, *goods_, *last_, *bill_, *line_, *stock_, *charge_, *log_;
};

void BM_Sale_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    // Each thread gets its own connection, like a real counter.
    DirectSale direct(f.path);
    std::mt19937 rng(200 + state.thread_index());
    for (auto _ : state) {
        const auto lines = saleLines(rng);
        // The thread index serves as the counter number, so concurrent threads draw from separate
        // bill-id ranges.
        direct.sell(cardNo(int(rng() % kMembers) + 1).toStdString(), lines, state.thread_index());
    }
    state.counters["sales/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// DenseRange(0,5) runs one case per screen query index.
BENCHMARK(BM_Screen_RawSqlite)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Screen_Server)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMember_RawSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMember_Server)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMember_Batched)->Unit(benchmark::kMicrosecond);
// Several threads share the wall clock, so UseRealTime measures throughput rather than per-thread
// CPU time.
BENCHMARK(BM_Sale_RawSqlite)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sale_Server)->Threads(1)->Threads(2)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const std::string floor = "BM_OpenMember_RawSqlite";
    // Each entry gives a label, the benchmark measured, its floor and the ratio it must stay
    // within.
    return vs::bench::runBenchmarks(
        argc, argv,
        {{"member panel, six calls one after another (before)", "BM_OpenMember_Server", floor, 3.0},
         {"member panel, member + history in one call + lines (after)", "BM_OpenMember_Batched", floor,
          3.0}});
}
