// Every report's query over one month and over "所有" on a big shop, through the member server
// (Select_SQL over HTTP, as the counter fetches it) side by side with the same SQL translated and
// run directly on the database, in one run; a table of the times at the end. Goals: a one-month
// report at most 1.5× direct and 300 ms, "所有" at most 2× direct.
//
//   bench_reports [--bills N] [--repeat R] [--postgres] [--plans]
//
// --bills: the shop's size (default 5,000,000 bills with about two lines each, a fifth as many
// members and a fiftieth as many goods: 1,000,000 members and 100,000 goods); a SQLite shop is
// made once under /tmp/vs_bench and reused. --postgres runs on a fresh PostgreSQL database of the
// tests' own cluster as well (filled on each run). --plans prints SQLite's plan of each query.
// The bills run from 2022-01-01 to 2026-11-30; the month is November 2026.

#include "benchshop.h"
#include "common/reports/memberreport.h"
#include "common/reports/shiftfigures.h"
#include "common/reports/stockreport.h"
#include "common/sqlquote.h"
#include "pgcluster.h"
#include "server/sql/dialect.h"
#include "server/storage/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vs;

namespace {

// ---- the shop --------------------------------------------------------------------------------

struct Size {
    // Default shop size. --bills replaces it, and every other count below is derived from it.
    std::int64_t bills = 5'000'000;
    // The floor keeps small shops usable. For example, --bills 2000 gives 400, which is raised to
    // 1000 members.
    std::int64_t members() const { return std::max<std::int64_t>(bills / 5, 1000); }
    // At the default size this is 5,000,000 / 50 = 100,000 goods. Below 10,000 bills the floor of
    // 200 applies.
    std::int64_t goods() const { return std::max<std::int64_t>(bills / 50, 200); }
    // Recharges, gift exchanges and manual points changes, in proportion.
    std::int64_t recharges() const { return bills / 10; }
    // At the default size there are 100,000 exchanges, 200,000 points changes and 50,000
    // purchases. With very few bills these counts can be zero, and their fill loops then insert
    // nothing.
    std::int64_t exchanges() const { return bills / 50; }
    std::int64_t pointChanges() const { return bills / 25; }
    std::int64_t purchases() const { return bills / 100; }
};

// Every generated moment falls between these two days, inclusive. The month range in runTable ends
// on kLastDay, so it covers the newest bills.
const QDate kFirstDay(2022, 1, 1);
const QDate kLastDay(2026, 11, 30);
// Operators are assigned in turn by index modulo 10, giving 操作员0 to 操作员9.
constexpr int kOperators = 10;
// Branches are assigned in turn by index modulo 3.
const QString kBranches[] = {QStringLiteral("总店"), QStringLiteral("东门店"), QStringLiteral("西湖店")};

// A small reproducible generator.
class Dice {
public:
    // A 64-bit linear congruential step that wraps modulo 2^64 through unsigned arithmetic. It
    // returns the top 31 bits, because the low bits of such a generator repeat quickly.
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }
    // n must be positive, since zero divides by zero. next() stays below 2^31, so larger n would
    // never be fully covered.
    std::int64_t below(std::int64_t n) { return std::int64_t(next() % std::uint64_t(n)); }

private:
    // The fixed seed makes every run and every cached file hold the same shop for a given size.
    std::uint64_t state_ = 20261130;
};

// Pads the number to a minimum width after the prefix. For example, code("G", 42, 6) gives
// "G000042", and a number wider than the width is not cut.
QString code(const char* prefix, std::int64_t i, int width) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
}
// Member ids are seven digits, so 1 gives "0000001" and 1,000,000 gives "1000000".
QString memberId(std::int64_t i) {
    return code("", i, 7);
}
QString goodsId(std::int64_t i) {
    return code("G", i, 6);
}
QString operatorName(std::int64_t i) {
    return QStringLiteral("操作员%1").arg(i);
}
// The i-th of n moments spread evenly over the shop's years, in order, as a shop writes them.
QString momentOf(std::int64_t i, std::int64_t n, Dice& dice) {
    // Counts both ends: 365+365+366+365+334 = 1795 days from 2022-01-01 to 2026-11-30.
    const std::int64_t days = kFirstDay.daysTo(kLastDay) + 1;
    // Spreads the indices evenly over the days in order. For i below n, i*days/n stays below days,
    // so the last index lands on kLastDay. At 5,000,000 bills the product stays under 10^10, which
    // fits easily in 64 bits.
    const QDate day = kFirstDay.addDays(i * days / std::max<std::int64_t>(n, 1));
    // The time of day falls between 08:00:00 and 20:59:59.
    const int second = int(8 * 3600 + dice.below(13 * 3600));
    // Splits the seconds into hours, minutes and seconds. For example, 30000 seconds gives
    // 08:20:00.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:%3")
                                                            .arg(second / 3600, 2, 10, QLatin1Char('0'))
                                                            .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                                            .arg(second % 60, 2, 10, QLatin1Char('0'));
}

// Rows go to the database a hundred at a time, each batch one statement with placeholders.
class Inserter {
public:
    // Keeps a reference to the connection, so an Inserter must not outlive it.
    Inserter(db::Connection& c, std::string table, std::vector<std::string> columns)
        : c_(c), table_(std::move(table)), columns_(std::move(columns)) {}
    // The last partial batch is written when the Inserter goes out of scope. noexcept(false) lets
    // an error from that final execute leave the destructor as an exception.
    ~Inserter() noexcept(false) { flush(); }
    // Values are appended flat, so each row must give one value per column in column order.
    // Nothing checks the count.
    void add(std::initializer_list<db::SqlParam> row) {
        params_.insert(params_.end(), row.begin(), row.end());
        if (++rows_ == kBatch) flush();
    }

private:
    static constexpr int kBatch = 100;
    // Builds the statement again for each batch, because the last batch may hold fewer rows. For
    // example, columns a,b with 2 rows give "insert into T(a,b) values (?,?),(?,?)".
    void flush() {
        if (rows_ == 0) return;
        std::string sql = "insert into " + table_ + "(";
        std::string one = "(";
        for (size_t i = 0; i < columns_.size(); ++i) {
            sql += (i ? "," : "") + columns_[i];
            one += i ? ",?" : "?";
        }
        sql += ") values ";
        for (int r = 0; r < rows_; ++r)
            sql += (r ? "," : "") + one + ")";
        c_.execute(sql, params_);
        // Clearing the parameters and the row count lets the next batch start empty.
        params_.clear();
        rows_ = 0;
    }
    db::Connection& c_;
    std::string table_;
    std::vector<std::string> columns_;
    db::SqlParams params_;
    int rows_ = 0;
};

// Converts hundredths to the currency's raw units. For example, yuan(500) is 5.00.
Currency yuan(std::int64_t hundredths) {
    return Currency::fromRaw(hundredths * (Currency::Scale / 100));
}

// Kept in memory so that bill lines and purchases use each item's own price and cost. Index g
// belongs to goodsId(g + 1).
struct GoodsRow {
    Currency price, cost;
};

std::vector<GoodsRow> fillGoods(db::Connection& c, const Size& size, Dice& dice) {
    std::vector<GoodsRow> goods;
    Inserter in(c, "Goods",
                {"G_id", "G_Sort", "G_Name", "G_Shorthand", "G_Unit", "G_State", "Stock_State", "P_Price",
                 "S_Price", "Cost_Price", "S_Amount"});
    for (std::int64_t i = 1; i <= size.goods(); ++i) {
        // Bought at six tenths of the price.
        const Currency price = yuan(500 + dice.below(50000));
        // The cost uses integer division on raw units, so it is truncated. Both P_Price and
        // Cost_Price receive this cost below.
        const GoodsRow& g = goods.emplace_back(GoodsRow{price, Currency::fromRaw(price.raw() * 6 / 10)});
        in.add({goodsId(i), QStringLiteral("类别%1").arg(i % 20), QStringLiteral("商品%1").arg(i),
                code("SP", i, 6), QStringLiteral("个"), std::int64_t(-1), std::int64_t(0), g.cost, g.price,
                g.cost, double(dice.below(500))});
    }
    // The Inserter flushes its last batch at scope exit, so the Goods table is complete before the
    // caller goes on to the bills.
    return goods;
}

void fillMembers(db::Connection& c, const Size& size, Dice& dice) {
    Inserter in(c, "Member",
                {"M_id", "M_Name", "M_Shorthand", "C_R_Name", "C_B_Name", "C_D_Name", "M_Money", "M_Consume",
                 "M_Integral", "M_Degree", "M_State", "Add_Data", "End_Data", "EndConsume", "C_Name",
                 "M_Tel"});
    for (std::int64_t i = 1; i <= size.members(); ++i) {
        // Even-numbered members hold a stored-value card with a balance. Every seventh member
        // holds a count card with up to 19 uses left.
        const bool stored = i % 2 == 0, counted = i % 7 == 0;
        // Add_Data keeps only the date and rises with the member number. EndConsume takes the date
        // of a random index, so last visits are spread over all the years.
        in.add({memberId(i), QStringLiteral("会员%1").arg(i), code("HY", i, 7), QStringLiteral("普通会员"),
                stored ? QStringLiteral("储值卡") : QString(), counted ? QStringLiteral("十次卡") : QString(),
                stored ? yuan(dice.below(200000)) : Currency(), yuan(dice.below(1000000)),
                std::int64_t(dice.below(5000)), std::int64_t(counted ? dice.below(20) : 0), std::int64_t(0),
                momentOf(i, size.members(), dice).left(10), QString(),
                momentOf(dice.below(size.members()), size.members(), dice).left(10), kBranches[i % 3],
                code("139", i, 8)});
    }
}

// Bills with their lines: mostly sales paid one way or another, some returns, count-card uses,
// held orders and deleted bills.
void fillBills(db::Connection& c, const Size& size, const std::vector<GoodsRow>& goods, Dice& dice) {
    Inserter bills(c, "M_Consume", {"Consume_id", "Date_Time", "M_id",    "Consume_Money", "Consume_Degree",
                                    "R_Integral", "Cash",      "Reserve", "Credit_Card",   "FK_Djq",
                                    "FK_Zfb",     "FK_Wx",     "FK_Qt",   "Debt",          "Integral",
                                    "C_Gd",       "del_zt",    "U_Name",  "C_Name",        "Consume_BZ"});
    Inserter lines(c, "StockChange",
                   {"State", "StateBz", "Date_Time", "G_id", "Price", "Amount_IN", "Amount_OUT",
                    "Member_Price", "Rebate", "Profit", "Consume_id", "M_id", "U_Name", "C_Name"});
    for (std::int64_t i = 0; i < size.bills; ++i) {
        const QString id = code("B", i, 10), moment = momentOf(i, size.bills, dice);
        // Every fifth bill goes to "88888888". memberId never produces eight digits at these
        // sizes, so reports that join Member leave these bills out, while the goods reports that
        // join only Goods keep their lines.
        const QString member =
            i % 5 == 0 ? QStringLiteral("88888888") : memberId(1 + dice.below(size.members()));
        const QString op = operatorName(i % kOperators), branch = kBranches[i % 3];
        // A roll from 0 to 99: 0–4 is a count-card use (5%), 5–7 a return (3%), 8 a held order, 9
        // a deleted bill, and the rest are plain sales.
        const int kind = int(dice.below(100));
        const bool countUse = kind < 5, back = kind >= 5 && kind < 8, held = kind == 8, deleted = kind == 9;
        Currency amount;
        // Count-card uses get no lines, so their amount stays zero. Every other bill gets one to
        // three lines.
        const int lineCount = countUse ? 0 : 1 + int(dice.below(3));
        for (int l = 0; l < lineCount; ++l) {
            const std::int64_t g = dice.below(std::int64_t(goods.size()));
            const double q = double(1 + dice.below(3));
            // The bill's amount is the sum of price times quantity over its lines, with quantities
            // from 1 to 3.
            amount += goods[size_t(g)].price.times(q);
            // A sale line is state 2 with the quantity in Amount_OUT. A return line is state 3
            // with the quantity in Amount_IN. Profit holds the item's cost.
            lines.add({std::int64_t(back ? 3 : 2),
                       back ? QStringLiteral("销售退货") : QStringLiteral("商品销售"), moment, goodsId(g + 1),
                       goods[size_t(g)].price, back ? q : 0.0, back ? 0.0 : q, goods[size_t(g)].price, 1.0,
                       goods[size_t(g)].cost, id, member, op, branch});
        }
        // Sales are paid by one kind each in turn; returns give back cash.
        std::array<Currency, 7> pay{}; // cash, stored value, bank card, voucher, Alipay, WeChat, other
        // A sale is paid in full by one column chosen by i modulo 7. For example, bill 12 puts its
        // amount in pay[5]. A return gives the amount back as negative cash. Held bills and
        // count-card uses pay nothing.
        if (!held && !countUse) pay[size_t(back ? 0 : i % 7)] = back ? -amount : amount;
        // The bill's money is negative for a return, so summing bills nets returns against sales.
        const Currency money = back ? -amount : amount;
        bills.add({id,
                   moment,
                   member,
                   money,
                   std::int64_t(countUse ? 1 : 0),
                   std::int64_t(back ? 0 : amount.raw() / 1000000),
                   pay[0],
                   pay[1],
                   pay[2],
                   pay[3],
                   pay[4],
                   pay[5],
                   pay[6],
                   held ? amount : Currency(),
                   std::int64_t(0),
                   std::int64_t(held ? 1 : 0),
                   std::int64_t(deleted ? 1 : 0),
                   op,
                   branch,
                   QString()});
    }
}

// Each block's braces end its Inserter, so each table's last batch is written before the next
// table starts.
void fillMovementsAndPoints(db::Connection& c, const Size& size, const std::vector<GoodsRow>& goods,
                            Dice& dice) {
    {
        Inserter moves(c, "StockChange",
                       {"State", "StateBz", "Date_Time", "G_id", "Price", "Amount_IN", "Amount_OUT",
                        "Member_Price", "U_Name", "C_Name"});
        for (std::int64_t i = 0; i < size.purchases(); ++i) {
            const std::int64_t g = dice.below(std::int64_t(goods.size()));
            // Every tenth movement is a return to the supplier: state 1 with the quantity in
            // Amount_OUT. The rest are purchases: state 0 with the quantity in Amount_IN.
            const bool back = i % 10 == 0;
            const double q = double(1 + dice.below(50));
            moves.add(
                {std::int64_t(back ? 1 : 0), back ? QStringLiteral("商品退货") : QStringLiteral("商品进货"),
                 momentOf(i, size.purchases(), dice), goodsId(g + 1), goods[size_t(g)].cost, back ? 0.0 : q,
                 back ? q : 0.0, goods[size_t(g)].cost, operatorName(i % kOperators), kBranches[i % 3]});
        }
    }
    {
        Inserter money(c, "M_Money",
                       {"M_id", "Money_State", "M_Money", "Preferential_Money", "M_Degree", "Integral",
                        "Money_Bz", "Money_DateTime", "U_Name", "C_Name"});
        for (std::int64_t i = 0; i < size.recharges(); ++i) {
            // Three recharges in four are stored value (state 1, with a bonus). Every fourth is a
            // count-card recharge (state 2, 10 uses, no bonus).
            const bool stored = i % 4 != 0;
            money.add({memberId(1 + dice.below(size.members())), std::int64_t(stored ? 1 : 2),
                       yuan(10000 + dice.below(100000)), stored ? yuan(dice.below(5000)) : Currency(),
                       std::int64_t(stored ? 0 : 10), std::int64_t(dice.below(100)), QString(),
                       momentOf(i, size.recharges(), dice), operatorName(i % kOperators), kBranches[i % 3]});
        }
    }
    {
        Inserter gifts(
            c, "ExchangeGoods",
            {"M_id", "G_id", "Date_Time", "Exchange_Amount", "Exchange_Integral", "Exchange_Bz", "U_Name"});
        for (std::int64_t i = 0; i < size.exchanges(); ++i)
            gifts.add({memberId(1 + dice.below(size.members())), goodsId(1 + dice.below(size.goods())),
                       momentOf(i, size.exchanges(), dice), 1.0, std::int64_t(100 + dice.below(2000)),
                       QString(), operatorName(i % kOperators)});
    }
    // This Inserter has no braces of its own, so its last batch is written when the function
    // returns.
    Inserter points(c, "M_Integral", {"M_id", "Date_Time", "Integral", "Integral_bz", "U_Name"});
    for (std::int64_t i = 0; i < size.pointChanges(); ++i)
        points.add({memberId(1 + dice.below(size.members())), momentOf(i, size.pointChanges(), dice),
                    std::int64_t(dice.below(1000) - 500), QStringLiteral("调整"),
                    operatorName(i % kOperators)});
}

// Goods come first, because bills and movements price their lines from them. One Dice is shared by
// all four fills, so every value depends on this call order and on the size.
void fillShop(db::Connection& c, const Size& size) {
    Dice dice;
    const auto goods = fillGoods(c, size, dice);
    fillMembers(c, size, dice);
    fillBills(c, size, goods, dice);
    fillMovementsAndPoints(c, size, goods, dice);
}

// ---- the reports' queries ----------------------------------------------------------------------

struct Range {
    const char* label;
    QString fromDay, toDay;
    // These bound whole days and feed the shift-figure reads. The other reports filter on day
    // strings through dayFilter.
    QString fromMoment() const { return fromDay + QStringLiteral(" 00:00:00"); }
    QString toMoment() const { return toDay + QStringLiteral(" 23:59:59"); }
};

// Compares the date part as text, inclusive at both ends. This works because moments are written
// yyyy-MM-dd HH:mm:ss, so text order matches date order. The result starts with " and", so it must
// follow a where clause. left() is converted for each backend by sql::translate.
QString dayFilter(const char* column, const Range& r) {
    const QString c = QString::fromLatin1(column);
    return QStringLiteral(" and left(%1,10)>=%2 and left(%1,10)<=%3")
        .arg(c, sqlQuote(r.fromDay), sqlQuote(r.toDay));
}

// The comprehensive figures add the stock read to the figure reads. An empty operator is passed
// for the comprehensive row, while the handover row names one operator.
std::vector<QString> shopFigureReads(const Range& r, const QString& op, reports::FigureVariant variant) {
    const auto reads = reports::figureReads({r.fromMoment(), r.toMoment(), op, variant});
    std::vector<QString> out(reads.begin(), reads.end());
    if (variant == reports::FigureVariant::Comprehensive) out.push_back(reports::stockRead());
    return out;
}

// %1 becomes the quantity column and %2 the sign, then the next arg fills %3 with the state. For
// example, state 3 gives "-Amount_IN as sl" and "State=3", so the union of sales and returns nets
// out returns.
QString consumeLinesSelect(int state, const Range& r) {
    const bool sold = state == 2;
    const QString q = sold ? QStringLiteral("Amount_OUT") : QStringLiteral("Amount_IN");
    const QString sign = sold ? QString() : QStringLiteral("-");
    return QStringLiteral(
               " select id,StockChange.G_id,G_Name,Price,%2%1 as sl,Rebate,Date_Time,StockChange.Chain_IC,"
               "G_TM,Consume_id,Price*Rebate as zhj,%2Member_Price*%1 as zje,StockChange.M_id,M_name,"
               "Member_Price,StockChange.C_Name,%2Profit*%1 as zcb,%2(Member_Price*%1-Profit*%1) as lr "
               "from StockChange,Goods,Member where StockChange.G_id=Goods.G_id and "
               "StockChange.M_id=Member.M_id and State=%3")
               .arg(q, sign)
               .arg(state) +
           dayFilter("Date_Time", r);
}

// The same as the consumption lines but without the Member join, so lines of bills to members not
// in Member are kept.
QString goodsDetailSelect(int state, const Range& r) {
    const bool sold = state == 2;
    const QString q = sold ? QStringLiteral("Amount_OUT") : QStringLiteral("Amount_IN");
    const QString sign = sold ? QString() : QStringLiteral("-");
    return QStringLiteral(
               "select id,StockChange.G_id,G_Name,Price,%2%1 as sl,Rebate,Date_Time,StockChange.C_Name,"
               "Consume_id,Price*Rebate as zhj,%2Member_Price*%1 as zje,Member_Price,%2Profit*%1 as zcb,"
               "%2(Member_Price*%1-Profit*%1) as lr from StockChange,Goods where "
               "StockChange.G_id=Goods.G_id and State=%3")
               .arg(q, sign)
               .arg(state) +
           dayFilter("Date_Time", r);
}

// One source of the points changes: its select, from and rows, with its own day filter.
QString pointsSource(const char* select, const char* fromWhere, const char* dateColumn, const Range& r) {
    // fromWhere must end in a where clause, because dayFilter starts with " and".
    return QString::fromUtf8(select) + QString::fromUtf8(fromWhere) + dayFilter(dateColumn, r);
}

// Six sources are joined with union all, and lxzt 1–6 tags which one each row came from. Each
// branch names its date column Date_Time (the recharge branch through an alias), so the final
// order by covers the whole union.
std::vector<QString> pointsChanges(const Range& r) {
    const QString sql =
        pointsSource(
            "select M_Consume.Date_Time,M_Consume.M_id,M_Name,R_Integral as jfzj,0 as jfjs,'会员消费增加' as "
            "lx,1 as lxzt,M_Consume.U_Name as czy,Consume_BZ as bz,Member.Chain_IC",
            " from M_Consume,Member where M_Consume.M_id=Member.M_id and R_Integral<>0",
            "M_Consume.Date_Time", r) +
        QStringLiteral(" union all ") +
        pointsSource(
            "select M_Consume.Date_Time,M_Consume.M_id,M_Name,0 as jfzj,Integral as jfjs,'积分消费减少' as "
            "lx,2 as lxzt,M_Consume.U_Name as czy,Consume_BZ as bz,Member.Chain_IC",
            " from M_Consume,Member where M_Consume.M_id=Member.M_id and Integral<>0", "M_Consume.Date_Time",
            r) +
        QStringLiteral(" union all ") +
        pointsSource(
            "select Money_DateTime as Date_Time,M_Money.M_id,M_Name,M_Money.Integral as jfzj,0 as jfjs,"
            "'充值积分增加' as lx,3 as lxzt,M_Money.U_Name as czy,Money_Bz as bz,Member.Chain_IC",
            " from M_Money,Member where M_Money.M_id=Member.M_id and M_Money.Integral<>0", "Money_DateTime",
            r) +
        QStringLiteral(" union all ") +
        pointsSource(
            "select ExchangeGoods.Date_Time,ExchangeGoods.M_id,M_Name,0 as jfzj,Exchange_Integral as jfjs,"
            "'兑换积分减少' as lx,4 as lxzt,ExchangeGoods.U_Name as czy,Exchange_Bz as bz,Member.Chain_IC",
            " from ExchangeGoods,Member where ExchangeGoods.M_id=Member.M_id and Exchange_Integral<>0",
            "ExchangeGoods.Date_Time", r) +
        QStringLiteral(" union all ") +
        pointsSource(
            "select M_Integral.Date_Time,M_Integral.M_id,M_Name,M_Integral.Integral as jfzj,0 as jfjs,"
            "'其它积分增加' as lx,5 as lxzt,M_Integral.U_Name as czy,Integral_bz as bz,Member.Chain_IC",
            " from M_Integral,Member where M_Integral.M_id=Member.M_id and M_Integral.Integral>0",
            "M_Integral.Date_Time", r) +
        QStringLiteral(" union all ") +
        pointsSource(
            "select M_Integral.Date_Time,M_Integral.M_id,M_Name,0 as jfzj,abs(M_Integral.Integral) as jfjs,"
            "'其它积分减少' as lx,6 as lxzt,M_Integral.U_Name as czy,Integral_bz as bz,Member.Chain_IC",
            " from M_Integral,Member where M_Integral.M_id=Member.M_id and M_Integral.Integral<0",
            "M_Integral.Date_Time", r) +
        QStringLiteral(" order by Date_Time DESC ");
    // The whole report is one statement.
    return {sql};
}

// Each report by its window's name and the statements one query of it runs. The consumption,
// goods sales and points-change texts are the windows' own as the reports' description gives
// them; they move to their builders in the common library as those arrive there.
struct Report {
    const char* name;
    bool dated; // false: the report has no period (one run, shown under "所有")
    // Returns the statements for a range. The reports without a period ignore the range.
    std::function<std::vector<QString>(const Range&)> statements;
};

// The order here is the order of the printed table.
std::vector<Report> reportsTable() {
    using reports::FigureVariant;
    return {
        {"综合统计 (7 reads + stock)", true,
         [](const Range& r) { return shopFigureReads(r, {}, FigureVariant::Comprehensive); }},
        {"交班 (one operator)", true,
         [](const Range& r) { return shopFigureReads(r, operatorName(1), FigureVariant::Handover); }},
        {"会员消费 消费汇总 (bills)", true,
         [](const Range& r) {
             // Deleted bills are left out through del_zt=0.
             return std::vector<QString>{
                 QStringLiteral(
                     " select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,"
                     "R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,"
                     "Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from "
                     "M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0") +
                 dayFilter("Date_Time", r) + QStringLiteral(" order by Date_Time desc")};
         }},
        {"会员消费 消费明细 (lines)", true,
         [](const Range& r) {
             // " union all" has no trailing space. The join still works because consumeLinesSelect
             // starts with a space.
             return std::vector<QString>{consumeLinesSelect(2, r) + QStringLiteral(" union all") +
                                         consumeLinesSelect(3, r)};
         }},
        {"会员消费 消费排行 (ranking)", true,
         [](const Range& r) {
             return std::vector<QString>{
                 QStringLiteral(
                     " select M_Consume.M_id,M_name,sum(Consume_Money) as zje,sum(Consume_Degree) as "
                     "xfcs,count(*) as cs from M_Consume,Member where M_Consume.M_id=Member.M_id and "
                     "del_zt=0") +
                 dayFilter("Date_Time", r) + QStringLiteral(" group by M_Consume.M_id,M_name")};
         }},
        {"商品销售 汇总 (summary)", true,
         [](const Range& r) {
             // Only sale and return lines count (states 2 and 3), so purchase movements are left
             // out. Returns are subtracted through Amount_OUT-Amount_IN.
             return std::vector<QString>{
                 QStringLiteral(
                     " select StockChange.G_id,G_name,sum(Member_Price*Amount_OUT-Member_Price*Amount_IN) "
                     "as zje,sum(Amount_OUT-Amount_IN) as sl,StockChange.c_name,"
                     "sum(Profit*(Amount_OUT-Amount_IN)) as zcb,sum((Member_Price*Amount_OUT-Member_Price*"
                     "Amount_IN)-(Profit*(Amount_OUT-Amount_IN))) as lr from StockChange,Goods where "
                     "(State=2 or State=3) and StockChange.G_id=Goods.G_id") +
                 dayFilter("Date_Time", r) +
                 QStringLiteral(" group by StockChange.G_id,G_name,StockChange.c_name")};
         }},
        {"商品销售 明细 (detail)", true,
         [](const Range& r) {
             return std::vector<QString>{goodsDetailSelect(2, r) + QStringLiteral(" union all ") +
                                         goodsDetailSelect(3, r)};
         }},
        {"积分变动 (points changes)", true, pointsChanges},
        {"会员信息 (members)", false, [](const Range&) { return std::vector<QString>{memberReportSql({})}; }},
        {"库存 (stock)", false, [](const Range&) { return std::vector<QString>{stockReportSql({})}; }},
        {"会员跟踪 (30 days without a visit)", false,
         [](const Range&) {
             // The cutoff is 30 days before kLastDay, which is 2026-10-31, rather than today, so
             // the row count stays the same from run to run. Members with an empty EndConsume
             // match too.
             return std::vector<QString>{
                 QStringLiteral(
                     "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,"
                     "M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,"
                     "BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC "
                     "from Member where left(EndConsume,10)<=") +
                 sqlQuote(kLastDay.addDays(-30).toString(QStringLiteral("yyyy-MM-dd"))) +
                 QStringLiteral(" or EndConsume=''")};
         }},
    };
}

// ---- timing --------------------------------------------------------------------------------------

double elapsedMs(const QElapsedTimer& t) {
    // Converts nanoseconds to milliseconds.
    return double(t.nsecsElapsed()) / 1e6;
}

// A shop on one backend: the member server on it with a proxy, and a direct way to run SQL.
struct Target {
    const char* name;
    Backend backend;
    std::unique_ptr<test::ServerProcess> server;
    std::unique_ptr<client::TServerMethods1Client> proxy;
    // Runs the translated SQL outside the server and returns its row count.
    std::function<std::int64_t(const std::string&)> direct; // rows of the translated SQL

    // Must be called after server is set, because it reads the server's port and password.
    void link() {
        proxy = std::make_unique<client::TServerMethods1Client>(
            client::makeHttpTransport({QStringLiteral("127.0.0.1"), server->portText(),
                                       QStringLiteral("Varnel-BENCH"), server->password()}));
    }
    // Rows through Select_SQL's remote method, or nothing when the server refused.
    std::optional<std::int64_t> throughServer(const QString& sql, QString& why) {
        // GetSearchData fills why and v. Any result that is not a packet counts as a refusal, and
        // why carries the reason.
        RemoteVariant v;
        proxy->GetSearchData(why, sql, v);
        if (!v.isPacket()) return std::nullopt;
        return v.packet().rowCount();
    }
};

struct Timing {
    std::int64_t rows = 0;
    // Start far above any real time, so the first run's std::min replaces them.
    double server = 1e300, direct = 1e300; // best of the runs, ms
    QString failure;
};

// Each run times all statements through the server, then the same statements translated and run
// directly, and keeps the fastest time of each. A refusal ends the runs after the current one, and
// the caller then discards the times. rows comes from the last run.
Timing timeReport(Target& t, const std::vector<QString>& statements, int runs) {
    Timing best;
    for (int run = 0; run < runs && best.failure.isEmpty(); ++run) {
        QElapsedTimer clock;
        clock.start();
        std::int64_t rows = 0;
        for (const QString& sql : statements) {
            QString why;
            const auto n = t.throughServer(sql, why);
            if (!n) {
                best.failure = why;
                break;
            }
            rows += *n;
        }
        best.server = std::min(best.server, elapsedMs(clock));
        clock.restart();
        for (const QString& sql : statements)
            t.direct(sql::translate(sql.toStdString(), t.backend));
        best.direct = std::min(best.direct, elapsedMs(clock));
        best.rows = rows;
    }
    return best;
}

// Prints the detail column (index 3) of each row that EXPLAIN QUERY PLAN returns for the
// translated SQL.
void printPlan(sqlite3* raw, const QString& sql) {
    const std::string translated = sql::translate(sql.toStdString(), Backend::SQLite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, ("explain query plan " + translated).c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("      %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// Reports with a period run over the month and then over everything. Reports without one run only
// under "所有".
void runTable(Target& t, int repeat, sqlite3* planOf) {
    const Range month{"一个月", QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30")};
    // Starts in 2000, before any generated bill, so the range covers the whole shop.
    const Range all{"所有", QStringLiteral("2000-01-01"), kLastDay.toString(QStringLiteral("yyyy-MM-dd"))};
    std::printf("\n%s\n%-36s %-6s %10s %11s %11s %7s  %s\n", t.name, "report", "range", "rows", "server ms",
                "direct ms", "ratio", "goal");
    for (const Report& report : reportsTable()) {
        for (const Range* r : {&month, &all}) {
            if (!report.dated && r == &month) continue;
            const auto statements = report.statements(*r);
            if (planOf)
                for (const QString& sql : statements)
                    printPlan(planOf, sql);
            // The month gets repeat runs, while everything gets one fewer with a minimum of 1. For
            // example, repeat 3 gives 3 and 2 runs, and repeat 1 gives 1 and 1.
            const Timing tm = timeReport(t, statements, r == &month ? repeat : std::max(1, repeat - 1));
            if (!tm.failure.isEmpty()) {
                std::printf("%-36s %-6s  server refused: %s\n", report.name, r->label,
                            qPrintable(tm.failure));
                continue;
            }
            const double ratio = tm.server / tm.direct;
            // For example, 120 ms through the server against 90 ms direct gives 1.33x, which meets
            // the month goal because it is also under 300 ms.
            const bool met = r == &month ? ratio <= 1.5 && tm.server <= 300 : ratio <= 2.0;
            std::printf("%-36s %-6s %10lld %11.1f %11.1f %6.2fx  %s\n", report.name, r->label,
                        static_cast<long long>(tm.rows), tm.server, tm.direct, ratio,
                        met ? "met" : "NOT MET");
        }
    }
}

struct Options {
    Size size;
    int repeat = 3;
    bool postgres = false, plans = false;
};

// An unknown flag, or --bills or --repeat without a value, throws. main does not catch it, so the
// program ends. --repeat is raised to at least 1, and a non-numeric value makes stoll or stoi
// throw.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--bills" && i + 1 < argc)
            o.size.bills = std::stoll(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc)
            o.repeat = std::max(1, std::stoi(argv[++i]));
        else if (a == "--postgres")
            o.postgres = true;
        else if (a == "--plans")
            o.plans = true;
        else
            throw std::invalid_argument(
                "usage: bench_reports [--bills N] [--repeat R] [--postgres] [--plans]");
    }
    return o;
}

void runOnSqlite(const Options& o) {
    QElapsedTimer clock;
    clock.start();
    // The bill count is part of the file name, so each size gets its own cached shop. The fill
    // runs only when the file has not been made yet.
    const QString path = bench::cachedShop(QStringLiteral("reports_%1.db").arg(o.size.bills),
                                           [&](db::Connection& c) { fillShop(c, o.size); });
    std::printf("SQLite shop %s ready in %.1f s\n", qPrintable(path), elapsedMs(clock) / 1000);
    sqlite3* raw = nullptr;
    // A separate read-only handle serves the direct runs and the plans.
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // An older shop file is brought up to date (its indexes too) when the server starts on it.
    Target t{"SQLite",
             Backend::SQLite,
             std::make_unique<test::ServerProcess>(QStringList{}, path),
             {},
             [raw](const std::string& sql) { return bench::rawFetch(raw, sql); }};
    // The server was started while t was being built, so the proxy can now link to its port.
    t.link();
    runTable(t, o.repeat, o.plans ? raw : nullptr);
    // Closed only after the whole table has used it.
    sqlite3_close(raw);
}

// Fills a new PostgreSQL database on every run, so unlike SQLite its fill time is paid each time.
void runOnPostgres(const Options& o) {
    QElapsedTimer clock;
    clock.start();
    const std::string conninfo = test::PgCluster::shared().createDatabase();
    db::Database database(db::DatabaseConfig{Backend::PostgreSQL, {}, conninfo, 1});
    if (!database.prepare()) throw std::runtime_error("the PostgreSQL database was not new");
    {
        auto c = database.acquire();
        // The whole fill is one transaction. The analyze after the commit gives the planner
        // statistics before any timing starts.
        db::Transaction tx(*c);
        fillShop(*c, o.size);
        tx.commit();
        c->execute("analyze");
    }
    std::printf("PostgreSQL shop filled in %.1f s\n", elapsedMs(clock) / 1000);
    Target t{"PostgreSQL",
             Backend::PostgreSQL,
             std::make_unique<test::ServerProcess>(
                 QStringList{QStringLiteral("--backend"), QStringLiteral("postgresql"),
                             QStringLiteral("--conninfo"), QString::fromStdString(conninfo)}),
             {},
             [&database](const std::string& sql) {
                 // The lambda holds database by reference. That is valid because t is declared
                 // after database and is destroyed first.
                 return std::int64_t(database.acquire()->query(sql).rowCount());
             }};
    t.link();
    runTable(t, o.repeat, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The options are parsed before anything is built, so bad flags fail at once.
    const Options o = parse(argc, argv);
    std::printf("%lld bills, %lld members, %lld goods\n", static_cast<long long>(o.size.bills),
                static_cast<long long>(o.size.members()), static_cast<long long>(o.size.goods()));
    runOnSqlite(o);
    // PostgreSQL runs only with --postgres and after the SQLite table.
    if (o.postgres) runOnPostgres(o);
    return 0;
}
