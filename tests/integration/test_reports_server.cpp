// The report figures of a small shop made at the counter, through a real server on each backend:
// two operators in two branches sell (every way of paying), take goods back, delete a bill, hold
// an order, use a count card, take recharges with a bonus, exchange points, buy from and return to
// the supplier and change points by hand. Every total the reports show is worked out below by hand
// and must come back to the cent: the shop's figures through the report methods and through the
// counter's own reads, one operator's handover, the member and stock lists and the sales profit.

#include "clientlink.h"
#include "common/reports/goodssales.h"
#include "common/reports/memberreport.h"
#include "common/reports/shiftfigures.h"
#include "common/reports/stockreport.h"
#include "common/salepacket.h"
#include "common/sqlquote.h"
#include "goods/purchaselogic.h"
#include "members/rechargelogic.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace vs;
using namespace vs::client;
using namespace vs::reports;
using vs::test::ServerProcess;

namespace {

Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// An operator at his counter: who he is and the branch he sells for.
struct Counter {
    QString id, name, branch, branchId;
};
const Counter kWang{QStringLiteral("11"), QStringLiteral("小王"), QStringLiteral("总店"),
                    QStringLiteral("01")};
const Counter kLi{QStringLiteral("12"), QStringLiteral("小李"), QStringLiteral("分店"), QStringLiteral("02")};

const QString kZhang = QStringLiteral("10001"); // stored value and count card
const QString kLiSi = QStringLiteral("10002");  // stored value only
const QString kWalkIn = QStringLiteral("88888888");

struct Line {
    const char* goods;
    double price = 0, quantity = 1;
};

// The settlement the sale dialog sends, amounts as text; points paid are a number of points.
struct Pay {
    const char* amount;
    const char *czk = "0", *xj = "0", *xyk = "0";
    double jfje = 0, jf = 0;
    const char *djq = "0", *zfb = "0", *wx = "0", *qt = "0";
};

QString momentText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Every figure of the shop's statistics by name, money with all four decimals.
std::vector<std::pair<std::string, std::string>> figureList(const ShiftFigures& f) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto money = [&](const char* name, Currency c) {
        out.emplace_back(name, c.toString(4).toStdString());
    };
    const auto number = [&](const char* name, double n) { out.emplace_back(name, std::to_string(n)); };
    for (const auto& [kind, s] : {std::pair{"sale ", &f.sales}, std::pair{"return ", &f.returns}}) {
        const std::string k = kind;
        number((k + "bills").c_str(), double(s->bills));
        money((k + "stored value").c_str(), s->reserve);
        money((k + "cash").c_str(), s->cash);
        money((k + "bank card").c_str(), s->creditCard);
        number((k + "points").c_str(), double(s->points));
        money((k + "voucher").c_str(), s->voucher);
        money((k + "WeChat").c_str(), s->weChat);
        money((k + "Alipay").c_str(), s->alipay);
        money((k + "other").c_str(), s->other);
    }
    money("on account", f.onAccount);
    money("rounded off", f.roundedOff);
    number("count bills", double(f.countBills));
    number("count uses", double(f.countUses));
    money("stored-value recharges", f.storedRecharge);
    money("count-card recharges", f.countRecharge);
    money("recharge bonus", f.discount);
    number("purchases", double(f.purchases.count));
    number("purchased quantity", f.purchases.quantity);
    money("purchase amount", f.purchases.amount);
    number("returns to supplier", double(f.supplierReturns.count));
    number("returned quantity", f.supplierReturns.quantity);
    money("returned amount", f.supplierReturns.amount);
    money("cash total", f.cashTotal());
    money("business total", f.businessTotal());
    return out;
}

// ---- the figures worked out by hand -----------------------------------------------------------
//
// Goods and their cost at the time of each sale:
//   G1 玫瑰精油 sells at 88: bought by 小王 20 @ 30.00 (cost 30.00); later by 小李 10 @ 38.40 while 18
//      are in stock: (18 × 30 + 10 × 38.40) / 28 = 924 / 28 = 33.00.
//   G2 面膜 sells at 25.50: bought by 小王 40 @ 12.50 (cost 12.50), 4 returned to the supplier.
//   S1 肩颈按摩, a service at 128 with a cost of 40.00; no stock.
//   L1 保温杯, a gift for 1000 points: bought by 小王 5 @ 20.00.
//
// Bills in the period (小王 at 总店, then 小李 at 分店):
//   S1 小王 张三 G1 2 × 88 = 176.00: stored value 176, earns 1 point
//   S2 小王 张三 G2 4 × 25.50 + S1 1 × 128 = 230.00: cash 100, bank card 130, earns 2 points
//   S3 小王 张三 G1 1 × 88 = 88.00: voucher 20, Alipay 30, 3800 points (38.00 at 100 points a yuan)
//   R1 小王 张三 returns G1 1 × 88 = 88.00: cash 50, stored value 38, takes back 1 point
//   D1 小王 张三 G2 2 × 25.50 = 51.00 in cash, deleted: counts nowhere
//   C1 小王 张三 uses 2 of his count card
//   S4 小李 walk-in G1 3 × 88 = 264.00: WeChat 200, other 64
//   S5 小李 李四 G2 2 × 25.50 = 51.00: stored value 51, earns 1 point
//   H1 小李 李四 holds G1 1 × 88: on account 88.00
//   R2 小李 李四 returns G2 1 × 25.50: stored value 25.50, takes back 1 point
// and one more bill three days before the period: O1 小王 张三 G2 1 × 25.50 in cash.
// Recharges: 小王 张三 300 stored value + 30 bonus and 100 for 10 uses; 小李 李四 200 + 20 bonus.
// Purchases: 小王 G1 20 @ 30 (600), G2 40 @ 12.50 (500), L1 5 @ 20 (100); 小李 G1 10 @ 38.40 (384).
// Return to supplier: 小王 G2 4 @ 12.50 = 50.

ShiftFigures wangFigures() {
    ShiftFigures f;
    f.sales = {.bills = 3,                                         // S1, S2, S3
               .reserve = m("176"),                                // S1
               .cash = m("100"),                                   // S2
               .creditCard = m("130"),                             // S2
               .points = 3800,                                     // S3
               .voucher = m("20"),                                 // S3
               .alipay = m("30")};                                 // S3
    f.returns = {.bills = 1, .reserve = m("38"), .cash = m("50")}; // R1
    f.countBills = 1;                                              // C1
    f.countUses = 2;
    f.storedRecharge = m("300");
    f.countRecharge = m("100");
    f.discount = m("30");
    f.purchases = {3, 65, m("1200")}; // 20 + 40 + 5; 600 + 500 + 100
    f.supplierReturns = {1, 4, m("50")};
    // cash total 300 + 100 + (100 − 50) = 450; business 450 + 130 + 20 + 30 = 630
    return f;
}

ShiftFigures liFigures() {
    ShiftFigures f;
    f.sales = {.bills = 3,                          // S4, S5, H1
               .reserve = m("51"),                  // S5
               .weChat = m("200"),                  // S4
               .other = m("64")};                   // S4
    f.onAccount = m("88");                          // H1
    f.returns = {.bills = 1, .reserve = m("25.5")}; // R2
    f.storedRecharge = m("200");
    f.discount = m("20");
    f.purchases = {1, 10, m("384")};
    // cash total 200 + 0 = 200; business 200 + 200 + 64 = 464
    return f;
}

// Both operators: every sum is 小王's plus 小李's.
ShiftFigures shopFigures() {
    const ShiftFigures w = wangFigures(), l = liFigures();
    ShiftFigures f;
    f.sales = {.bills = 6,
               .reserve = m("227"),
               .cash = m("100"),
               .creditCard = m("130"),
               .points = 3800,
               .voucher = m("20"),
               .weChat = m("200"),
               .alipay = m("30"),
               .other = m("64")};
    f.onAccount = m("88");
    f.returns = {.bills = 2, .reserve = m("63.5"), .cash = m("50")};
    f.countBills = 1;
    f.countUses = 2;
    f.storedRecharge = m("500");
    f.countRecharge = m("100");
    f.discount = m("50");
    f.purchases = {4, 75, m("1584")};
    f.supplierReturns = {1, 4, m("50")};
    // cash total 600 + 50 = 650; business 650 + 130 + 20 + 200 + 30 + 64 = 1094 = 630 + 464
    EXPECT_EQ(f.businessTotal(), w.businessTotal() + l.businessTotal());
    return f;
}

// Stock of enabled goods after everything: G1 20 − 2 − 1 + 1 + 10 − 3 − 1 = 24 at 33.00 and 88;
// G2 40 − 4 − 4 − 1 − 2 + 1 = 30 at 12.50 and 25.50 (D1's two came back); S1 none; L1 5 − 1 = 4 at
// 20.00 and 39.
constexpr double kStockQuantity = 24 + 30 + 4;
const char* const kStockAtCost = "1247";  // 24 × 33 + 30 × 12.50 + 4 × 20 = 792 + 375 + 80
const char* const kStockAtPrice = "3033"; // 24 × 88 + 30 × 25.50 + 4 × 39 = 2112 + 765 + 156

class ReportsServer : public ::testing::TestWithParam<vs::Backend> {
protected:
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
        const QDateTime now = QDateTime::currentDateTime();
        from_ = momentText(now.addSecs(-3600));
        to_ = momentText(now.addSecs(3600));
        ASSERT_NO_FATAL_FAILURE(openShop());
        ASSERT_NO_FATAL_FAILURE(wangsShift(now));
        ASSERT_NO_FATAL_FAILURE(lisShift(now));
        signIn(QStringLiteral("admin"));
    }
    void TearDown() override {
        Server.reset();
        Con1.close();
    }

    // ---- the shop as the counter makes it ------------------------------------------------------

    void openShop() {
        for (const char* sql : {
                 "insert into ChainSet(ID,Chain_Name) values('02','分店')",
                 "insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B1','储值卡',1,1)",
                 "insert into Degree_Card(id,C_D_Name,C_Expenditure,C_Degree) values('D1','十次卡',100,10)",
                 "insert into Member(M_id,M_Name,C_R_Name,C_B_Name,C_D_Name,M_Money,M_Integral,M_Degree,"
                 "M_State,C_Name) values('10001','张三','普通会员','储值卡','十次卡',500,20000,5,0,'总店')",
                 "insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_State,C_Name) "
                 "values('10002','李四','普通会员','储值卡',0,'分店')",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price) "
                 "values('G1','玫瑰精油','瓶',0,88)",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price) values('G2','面膜','片',0,25.5)",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Cost_Price) "
                 "values('S1','肩颈按摩','次',1,128,40)",
                 "insert into Goods(G_id,G_Name,G_Unit,Stock_State,S_Price,Exchange_State,E_Integral) "
                 "values('L1','保温杯','个',0,39,-1,1000)",
             })
            ASSERT_TRUE(Exec_SQL(QString::fromUtf8(sql))) << sql;
        signIn(QStringLiteral("admin"));
        for (const Counter& c : {kWang, kLi}) {
            const QString all[] = {QString(14, u'1'), QString(17, u'1'), QString(9, u'1'), QString(8, u'1'),
                                   QString(10, u'1')};
            ASSERT_EQ(Server->AddOperator(c.id, c.name, QString(), all[0], all[1], all[2], all[3], all[4],
                                          c.branchId, c.branch),
                      0);
        }
    }

    void wangsShift(const QDateTime& now) {
        atCounter(kWang);
        stockMove(purchase::Kind::Purchase, {{"G1", 30, 20}, {"G2", 12.5, 40}, {"L1", 20, 5}});
        stockMove(purchase::Kind::Return, {{"G2", 12.5, 4}});
        sell(kZhang, {.amount = "176", .czk = "176", .jf = 1}, {{"G1", 88, 2}});
        sell(kZhang, {.amount = "230", .xj = "100", .xyk = "130", .jf = 2}, {{"G2", 25.5, 4}, {"S1", 128}});
        sell(kZhang, {.amount = "88", .jfje = 3800, .djq = "20", .zfb = "30"}, {{"G1", 88}});
        giveBack(kZhang, {.amount = "88", .czk = "38", .xj = "50", .jf = -1}, {{"G1", 88}});
        const QString deleted = sell(kZhang, {.amount = "51", .xj = "51"}, {{"G2", 25.5, 2}});
        ASSERT_EQ(Server->Delete_Consume(Result_Str, deleted, QStringLiteral("普通会员"), kWang.name, false),
                  0)
            << Result_Str.toStdString();
        ASSERT_EQ(Server->SaveCountConsume(kZhang, kWang.name, QString(), QStringLiteral("护理"),
                                           QStringLiteral("张三"), QStringLiteral("十次卡"), kWang.branch, 2,
                                           3, false),
                  0);
        recharge(kZhang,
                 {.kind = rechargelogic::PaymentKind::StoredValue, .paid = m("300"), .credited = m("330")});
        recharge(kZhang, {.kind = rechargelogic::PaymentKind::Count, .paid = m("100"), .uses = 10});
        ASSERT_EQ(Server->UpdateMemberIntegral(kLiSi, QStringLiteral("李四"), kWang.name,
                                               QStringLiteral("开卡礼"), 500, 500, false),
                  0);
        // Before the period: counted by "所有" only.
        sell(kZhang, {.amount = "25.5", .xj = "25.5"}, {{"G2", 25.5}}, now.addDays(-3));
    }

    void lisShift(const QDateTime&) {
        atCounter(kLi);
        stockMove(purchase::Kind::Purchase, {{"G1", 38.4, 10}});
        sell(kWalkIn, {.amount = "264", .wx = "200", .qt = "64"}, {{"G1", 88, 3}});
        recharge(kLiSi,
                 {.kind = rechargelogic::PaymentKind::StoredValue, .paid = m("200"), .credited = m("220")});
        sell(kLiSi, {.amount = "51", .czk = "51", .jf = 1}, {{"G2", 25.5, 2}});
        hold(kLiSi, {{"G1", 88}});
        giveBack(kLiSi, {.amount = "25.5", .czk = "25.5", .jf = -1}, {{"G2", 25.5}});
        ASSERT_EQ(Server->SaveExchange(kZhang, kLi.name, RemoteVariant(giftLines("L1", 1))), 0);
        ASSERT_EQ(Server->UpdateMemberIntegral(kZhang, QStringLiteral("张三"), kLi.name,
                                               QStringLiteral("调整"), -200, 15002, false),
                  0);
    }

    // The operator signs in at his counter, as the sign-in dialog does.
    void signIn(const QString& name) {
        QString bh, q1, q2, q3, q4, q5, reason;
        ASSERT_TRUE(Server->CheckLogin(bh, q1, q2, q3, q4, q5, name, QString(), nullptr, QString(), false));
        ASSERT_EQ(Server->czydl(reason, name, sGUID, 0), 0) << reason.toStdString();
    }
    void atCounter(const Counter& c) {
        signIn(c.name);
        counter_ = c;
    }

    // The goods' cost as the sale dialog reads it when the goods are rung up.
    double costOf(const QString& goods) {
        return select(QStringLiteral("select Cost_Price from Goods where G_id=") + sqlQuote(goods))
            .field(0)
            .asCurrency()
            .toDouble();
    }
    RemoteVariant linesPacket(const std::vector<Line>& lines) {
        DataSet ds = emptySaleLines(false);
        for (const Line& l : lines) {
            const QString goods = QString::fromLatin1(l.goods);
            ds.appendRowValues({goods, goods, QStringLiteral("个"), l.price, l.quantity, 1.0, l.price,
                                l.price * l.quantity, 0.0, 0.0, costOf(goods)});
        }
        return RemoteVariant(ds);
    }

    QString sell(const QString& member, const Pay& p, const std::vector<Line>& lines,
                 const QDateTime& moment = QDateTime::currentDateTime()) {
        QString id;
        const double amount = m(p.amount).toDouble();
        EXPECT_EQ(Server->SaveConsume(moment, counter_.name, member, QStringLiteral("储值卡"), QString(),
                                      QString(), QStringLiteral("联合结帐"), QStringLiteral("普通会员"),
                                      QString(), counter_.branch, QString(), amount, amount,
                                      m(p.czk).toDouble(), m(p.xj).toDouble(), m(p.xyk).toDouble(), p.jfje,
                                      p.jf, 0.0, linesPacket(lines), id, QString(), false, false, m(p.djq),
                                      m(p.zfb), m(p.wx), m(p.qt), RemoteVariant()),
                  0)
            << "sale of " << p.amount;
        return id;
    }

    void giveBack(const QString& member, const Pay& p, const std::vector<Line>& lines) {
        QString id;
        const double amount = m(p.amount).toDouble();
        EXPECT_EQ(Server->SaveReturn(QDateTime::currentDateTime(), counter_.name, member,
                                     QStringLiteral("储值卡"), QString(), QString(), QStringLiteral("退货"),
                                     QStringLiteral("普通会员"), QString(), counter_.branch, amount, amount,
                                     m(p.czk).toDouble(), m(p.xj).toDouble(), m(p.xyk).toDouble(), p.jfje,
                                     p.jf, 0.0, 0.0, 0.0, m(p.djq).toDouble(), m(p.zfb).toDouble(),
                                     m(p.wx).toDouble(), m(p.qt).toDouble(), linesPacket(lines), QString(),
                                     false, false, id),
                  0)
            << "return of " << p.amount;
    }

    void hold(const QString& member, const std::vector<Line>& lines) {
        DataSet header = emptyHeldOrderHeader();
        double amount = 0;
        for (const Line& l : lines)
            amount += l.price * l.quantity;
        header.appendRowValues(
            {member, counter_.name, amount, QString(), QString(), QString(), counter_.branch});
        ASSERT_EQ(Server->Save_Gd(Result_Str, RemoteVariant(header), linesPacket(lines), RemoteVariant()), 0)
            << Result_Str.toStdString();
    }

    void recharge(const QString& member, const rechargelogic::Payment& p) {
        ASSERT_EQ(Server->Update_Member_Money_PC(Result_Str, RemoteVariant(rechargelogic::paymentPacket(
                                                                 member, p, counter_.name, counter_.branch))),
                  0)
            << Result_Str.toStdString();
    }

    // A purchase or a return to the supplier of (goods, price, quantity) lines.
    void stockMove(purchase::Kind kind, const std::vector<std::tuple<const char*, double, double>>& moves) {
        DataSet lines = purchase::emptyLines();
        for (const auto& [goods, price, quantity] : moves)
            purchase::appendLine(lines,
                                 {QString::fromLatin1(goods), QString::fromLatin1(goods),
                                  QStringLiteral("个"), 0, Currency::fromDouble(price),
                                  qint64(quantity * 1000)},
                                 counter_.name, counter_.branch);
        const RemoteVariant packet(lines);
        ASSERT_EQ(kind == purchase::Kind::Purchase ? Server->Update_Good_Cgjh(Result_Str, packet)
                                                   : Server->Update_Good_Cgth(Result_Str, packet, false),
                  0)
            << Result_Str.toStdString();
    }

    static DataSet giftLines(const QString& goods, double quantity) {
        DataSet ds({{QStringLiteral("G_id"), FieldType::String, 20},
                    {QStringLiteral("G_Name"), FieldType::String, 50},
                    {QStringLiteral("Exchange_Amount"), FieldType::Float, 0},
                    {QStringLiteral("Exchange_Integral"), FieldType::Integer, 0},
                    {QStringLiteral("Exchange_Bz"), FieldType::String, 100},
                    {QStringLiteral("Cost_Price"), FieldType::Float, 0}});
        ds.appendRowValues({goods, QString(), quantity, 0, QString(), 20.0});
        return ds;
    }

    // ---- reading the reports -----------------------------------------------------------------

    DataSet select(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }

    // The seven reads as the counter's statistics window runs them.
    ShiftFigures figuresRead(const QString& operatorName, FigureVariant variant) {
        std::array<DataSet, kFigureReads> answers;
        const auto reads = figureReads({from_, to_, operatorName, variant});
        for (size_t i = 0; i < answers.size(); ++i)
            answers[i] = select(reads[i]);
        return shiftFigures(answers);
    }

    // GetZhtj1_17 and GetZhtj18_31 for the period, as one list of 31 texts.
    std::vector<QString> statisticsMethods(const QString& named) {
        std::array<QString, 17> a;
        std::array<QString, 14> b;
        EXPECT_EQ(Server->GetZhtj1_17(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                      a[11], a[12], a[13], a[14], a[15], a[16], from_, to_, named, nullptr,
                                      QString(), false),
                  0);
        EXPECT_EQ(Server->GetZhtj18_31(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                                       b[11], b[12], b[13], from_, to_, named, nullptr, QString(), false),
                  0);
        std::vector<QString> out(a.begin(), a.end());
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }

    QTemporaryDir station_;
    ServerProcess server_{vs::test::serverArgsFor(GetParam())};
    Counter counter_;
    QString from_, to_;
};

// The 31 texts of the two statistics methods for hand-worked figures and stock.
std::vector<QString> statisticsTexts(const ShiftFigures& f, double stock, Currency atCost, Currency atPrice) {
    return {billsText(f.sales.bills),
            moneyText(f.sales.reserve),
            moneyText(f.sales.cash),
            moneyText(f.sales.creditCard),
            pointsText(f.sales.points),
            moneyText(f.onAccount),
            billsText(f.returns.bills),
            moneyText(f.returns.reserve),
            moneyText(f.returns.cash),
            moneyText(f.returns.creditCard),
            pointsText(f.returns.points),
            billsText(f.countBills),
            usesText(f.countUses),
            moneyText(f.storedRecharge),
            moneyText(f.countRecharge),
            moneyText(f.discount),
            moneyText(f.allRecharges()),
            billsText(f.purchases.count),
            quantityText(f.purchases.quantity),
            moneyText(f.purchases.amount),
            billsText(f.supplierReturns.count),
            quantityText(f.supplierReturns.quantity),
            moneyText(f.supplierReturns.amount),
            moneyText(f.movementTotal()),
            moneyText(f.cashTotal()),
            moneyText(f.netStoredValue()),
            moneyText(f.netCreditCard()),
            moneyText(f.businessTotal()),
            wholeQuantityText(stock),
            moneyText(atCost),
            moneyText(atPrice)};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, ReportsServer, vs::test::kServerBackends, vs::test::backendSuffix);

TEST_P(ReportsServer, TheShopsFiguresForAllOperatorsAreTheHandWorkedOnes) {
    const ShiftFigures want = shopFigures();
    EXPECT_EQ(figureList(figuresRead(QString(), FigureVariant::Comprehensive)), figureList(want));
    EXPECT_EQ(want.cashTotal(), m("650"));
    EXPECT_EQ(want.businessTotal(), m("1094"));

    DataSet stockAnswer = select(stockRead());
    const StockFigures stock = stockFigures(stockAnswer);
    EXPECT_DOUBLE_EQ(stock.quantity, kStockQuantity);
    EXPECT_EQ(stock.atCost, m(kStockAtCost));
    EXPECT_EQ(stock.atPrice, m(kStockAtPrice));

    const auto texts = statisticsTexts(want, kStockQuantity, m(kStockAtCost), m(kStockAtPrice));
    EXPECT_EQ(statisticsMethods(QStringLiteral("所有操作员")), texts);
    EXPECT_EQ(statisticsMethods(QString()), texts);
}

TEST_P(ReportsServer, OneOperatorsFiguresAndHandoverHoldHisWorkAndNoneOfTheOthers) {
    const struct {
        const Counter& who;
        ShiftFigures want;
        const char* business;
    } cases[] = {{kWang, wangFigures(), "630"}, {kLi, liFigures(), "464"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who.name.toStdString());
        EXPECT_EQ(c.want.businessTotal(), m(c.business));
        EXPECT_EQ(figureList(figuresRead(c.who.name, FigureVariant::Comprehensive)), figureList(c.want));
        EXPECT_EQ(figureList(figuresRead(c.who.name, FigureVariant::Handover)), figureList(c.want));
        // The stock group is the shop's whatever the operator.
        EXPECT_EQ(statisticsMethods(c.who.name),
                  statisticsTexts(c.want, kStockQuantity, m(kStockAtCost), m(kStockAtPrice)));
    }

    // 小王 hands over his own shift; the server keeps its trace with his business total.
    signIn(kWang.name);
    ASSERT_EQ(Server->PrintJbgl(from_, to_, QString()), 0);
    DataSet log = select(QStringLiteral("select Content,U_Name from Log_Work where Content like '交班%'"));
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_TRUE(log.field(u"Content").asString().contains(QStringLiteral("营业合计630.00元")))
        << log.field(u"Content").asString().toStdString();
    EXPECT_EQ(log.field(u"U_Name").asString(), kWang.name);
}

TEST_P(ReportsServer, TheMemberAndStockListsAddUpToTheHandWorkedTotals) {
    // 张三: balance 500 − 176 + 38 + 330 = 692; points 20000 + 1 + 2 − 3800 − 1 − 1000 − 200 = 15002;
    //       consumption 176 + 230 + 88 − 88 + 25.50 = 431.50 (D1 came and went); uses 5 − 2 + 10 = 13.
    // 李四: balance 220 − 51 + 25.50 = 194.50; points 500 + 1 − 1 = 500; consumption 51 − 25.50 = 25.50.
    // walk-in: consumption 264 (the held order is no consumption until it is settled).
    DataSet members = select(memberReportSql({}));
    EXPECT_EQ(members.rowCount(), 3);
    EXPECT_EQ(members.sumCurrency(u"M_Money"), m("886.5"));
    EXPECT_EQ(members.sumInteger(u"M_Integral"), 15502);
    EXPECT_EQ(members.sumCurrency(u"M_Consume"), m("721"));
    EXPECT_EQ(members.sumInteger(u"M_Degree"), 13);
    ASSERT_TRUE(members.locate(u"M_id", kZhang));
    EXPECT_EQ(members.field(u"M_Money").asCurrency(), m("692"));
    EXPECT_EQ(members.field(u"M_Integral").asInteger(), 15002);

    DataSet stock = select(stockReportSql({}));
    EXPECT_EQ(stock.rowCount(), 4);
    EXPECT_DOUBLE_EQ(stock.sumFloat(u"S_Amount"), kStockQuantity);
    EXPECT_EQ(stock.sumCurrency(u"cb"), m(kStockAtCost));
    EXPECT_EQ(stock.sumCurrency(u"xs"), m(kStockAtPrice));
}

TEST_P(ReportsServer, SalesProfitIsTheLinesCostNetOfReturns) {
    // The goods sales summary (one row per goods and branch) and its detail (every line, returns
    // negated) must both come to these.
    // Lines in the period: amount, cost, profit
    //   S1 G1 2 × 88 @ 30      176.00   60.00  116.00
    //   S2 G2 4 × 25.50 @ 12.5 102.00   50.00   52.00
    //   S2 S1 1 × 128 @ 40     128.00   40.00   88.00
    //   S3 G1 1 × 88 @ 30       88.00   30.00   58.00
    //   S4 G1 3 × 88 @ 33      264.00   99.00  165.00
    //   S5 G2 2 × 25.50 @ 12.5  51.00   25.00   26.00
    //   H1 G1 1 × 88 @ 33       88.00   33.00   55.00
    //   R1 G1 1 × 88 @ 30      −88.00  −30.00  −58.00
    //   R2 G2 1 × 25.50 @ 12.5 −25.50  −12.50  −13.00
    //   total                  783.50  294.50  489.00
    // and before the period O1 G2 1 × 25.50 @ 12.5: 25.50, 12.50, 13.00. D1's lines went with it.
    const struct {
        QString fromDay;
        const char *amount, *cost, *profit;
    } cases[] = {{from_.left(10), "783.5", "294.5", "489"},
                 {QStringLiteral("2000-01-01"), "809", "307", "502"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromDay.toStdString());
        const GoodsSalesFilter period{c.fromDay, to_.left(10), {}, {}, {}};
        for (DataSet sums : {select(goodsSalesSummarySql(period)), select(goodsSalesDetailSql(period))}) {
            EXPECT_EQ(sums.sumCurrency(u"zje"), m(c.amount));
            EXPECT_EQ(sums.sumCurrency(u"zcb"), m(c.cost));
            EXPECT_EQ(sums.sumCurrency(u"lr"), m(c.profit));
        }
    }
}
