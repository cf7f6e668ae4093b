// The points and count-card methods run in-process against a fresh shop database: what each
// refuses (and that a refusal changes nothing), the exact points, uses and stock after each
// operation, and the rows they leave for the reports and for deleting them again.

#include "methodfixture.h"
#include "server/points/exchange.h"
#include "server/points/pointsrefusal.h"
#include "server/rules/refusal.h"

#include <QDate>
#include <QRegularExpression>
#include <atomic>
#include <thread>

using namespace vs;
using namespace vs::server;
using members::CardRefusal;
using points::PointsRefusal;

namespace {

// The count-card type that members get unless MemberRow says otherwise. An empty countType leaves
// a member without a count card.
const QString kCountType = QStringLiteral("十次卡");

// Both refusal enums are turned into plain ints, so one case table can mix them and compare them
// with the int code of a method's answer.
int code(CardRefusal r) {
    return int(r);
}
int code(PointsRefusal r) {
    return int(r);
}

// The same yyyy-MM-dd form as the first ten characters of a stored Date_Time, which the tests
// compare against.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

struct MemberRow {
    QString id, name = QStringLiteral("测试会员"), countType = kCountType;
    int points = 0, uses = 0, state = 0;
};

// kind is written to Stock_State. In these tests, 0 is stocked goods with movements, and 1 (S1) is
// a service that gets no StockChange rows. pointsPerUnit becomes E_Integral.
struct GoodsRow {
    QString id, name;
    int pointsPerUnit = 10, kind = 0; // Stock_State
    double stock = 10;
    bool enabled = true, exchangeable = true;
};

struct Gift {
    const char* goodsId;
    double quantity;
    int clientPoints = 0; // what the counter claims the line costs; the server works it out itself
};

// The packet has the columns the counter sends for an exchange. Name, remark and cost are fixed.
// The remark is the value later expected back in ExchangeGoods.Exchange_Bz.
DataSet giftsPacket(std::initializer_list<Gift> gifts) {
    DataSet ds({{QStringLiteral("G_id"), FieldType::String, 20},
                {QStringLiteral("G_Name"), FieldType::String, 50},
                {QStringLiteral("Exchange_Amount"), FieldType::Float, 0},
                {QStringLiteral("Exchange_Integral"), FieldType::Integer, 0},
                {QStringLiteral("Exchange_Bz"), FieldType::String, 100},
                {QStringLiteral("Cost_Price"), FieldType::Float, 0}});
    for (const Gift& g : gifts)
        ds.appendRowValues({QString::fromLatin1(g.goodsId), QStringLiteral("礼品"), g.quantity,
                            g.clientPoints, QStringLiteral("生日礼品"), 0.0});
    return ds;
}

using Answer = test::MethodAnswer;

// Everything a refused call must leave as it was.
struct Snapshot {
    // Holds the member's points and uses, the row counts of bills, exchanges, stock movements,
    // point adjustments and work logs, and one goods' stock. The defaulted == compares every
    // field.
    int points, uses, bills, exchanges, movements, pointRows, logRows;
    double stock;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class PointsFixture : public test::MethodFixture {
protected:
    PointsFixture() : MethodFixture(registerPointsMethods, 4) {}

    // The shop data used by every test. 00001 has 100 points and 5 uses. 00002 has no count card
    // and 30 points. 00003 has state 1, which the refusals treat as disabled. G1 costs 40 points
    // with stock 3, G2 costs 7 with the default stock of 10, and S1 is a 20-point service. N1 is
    // not exchangeable and D1 is disabled.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        addMember({.id = "00001", .name = QStringLiteral("张三"), .points = 100, .uses = 5});
        addMember({.id = "00002", .name = QStringLiteral("李四"), .countType = QString(), .points = 30});
        addMember({.id = "00003", .name = QStringLiteral("王五"), .points = 500, .uses = 5, .state = 1});
        addGoods({.id = "G1", .name = QStringLiteral("保温杯"), .pointsPerUnit = 40, .stock = 3});
        addGoods({.id = "G2", .name = QStringLiteral("雨伞"), .pointsPerUnit = 7});
        addGoods(
            {.id = "S1", .name = QStringLiteral("洗车服务"), .pointsPerUnit = 20, .kind = 1, .stock = 0});
        addGoods({.id = "N1", .name = QStringLiteral("普通商品"), .exchangeable = false});
        addGoods({.id = "D1", .name = QStringLiteral("停用礼品"), .enabled = false});
    }

    // C_D_Name takes the count-card type, M_Integral the points, M_Degree the uses and M_State the
    // state.
    void addMember(const MemberRow& m) {
        exec(
            "insert into Member(M_id,M_Name,C_R_Name,C_D_Name,M_Integral,M_Degree,M_State) "
            "values(?,?,'普通会员',?,?,?,?)",
            {m.id, m.name, m.countType, std::int64_t(m.points), std::int64_t(m.uses), std::int64_t(m.state)});
    }
    // A goods with its stock booked as an opening movement, as the goods editor does.
    void addGoods(const GoodsRow& g) {
        // S_Amount is set directly, and an opening movement records the same quantity. That way
        // stockOf and movementsOf agree from the start, and later tests compare both. Services and
        // zero stock get no movement.
        exec("insert into "
             "Goods(G_id,G_Name,G_State,Stock_State,S_Amount,Cost_Price,Exchange_State,E_Integral) "
             "values(?,?,?,?,?,12.5,?,?)",
             {g.id, g.name, g.enabled, std::int64_t(g.kind), g.stock, g.exchangeable,
              std::int64_t(g.pointsPerUnit)});
        if (g.kind == 0 && g.stock != 0)
            exec("insert into StockChange(State,StateBz,Date_Time,G_id,Amount_IN,Amount_OUT) "
                 "values(0,'期初建帐','2026-01-01 09:00:00',?,?,0)",
                 {g.id, g.stock});
    }
    // jckxz is the daily limit of count consumptions, where 0 means no limit. MinusStock allows
    // stock below zero.
    void setShop(int dailyLimit, bool minusStock) {
        exec("update Sys_Setup set jckxz=?,MinusStock=?", {std::int64_t(dailyLimit), minusStock});
    }

    // ASycs is deliberately nonsense: the server works the rest out itself.
    int consume(const QString& card, double uses) {
        // Only the answer code is returned. The operator argument is not what the bill stores (see
        // U_Name below).
        return call(MethodId::SaveCountConsume,
                    {card, QStringLiteral("收银员"), QStringLiteral("10001"), QStringLiteral("洗车"),
                     QStringLiteral("张三"), kCountType, QStringLiteral("总店"), uses, 999.0, false})
            .code;
    }
    int exchange(const QString& card, std::initializer_list<Gift> gifts) {
        return exchange(card, RemoteVariant(giftsPacket(gifts)));
    }
    // This overload lets a test send any RemoteVariant, including an empty one with no packet.
    int exchange(const QString& card, const RemoteVariant& v) {
        return call(MethodId::SaveExchange, {card, QStringLiteral("收银员"), v}).code;
    }
    // The whole Answer is returned so that tests can read the refusal reason.
    Answer deleteExchange(const QString& id) { return call(MethodId::Delete_Exchange, {QString(), id}); }
    int adjust(const QString& card, int change, const QString& remark = QString()) {
        return call(MethodId::UpdateMemberIntegral, {card, QStringLiteral("张三"), QStringLiteral("收银员"),
                                                     remark, std::int32_t(change), std::int32_t(0), false})
            .code;
    }

    int pointsOf(const QString& card) { return count("select M_Integral from Member where M_id=?", {card}); }
    int usesOf(const QString& card) { return count("select M_Degree from Member where M_id=?", {card}); }
    QString lastLog() { return scalar("select Content from Log_Work order by id desc limit 1").toString(); }
    // The stock checked defaults to G1, the goods most exchange cases touch.
    Snapshot snapshot(const QString& card, const QString& goods = QStringLiteral("G1")) {
        return {pointsOf(card),
                usesOf(card),
                count("select count(*) from M_Consume"),
                count("select count(*) from ExchangeGoods"),
                count("select count(*) from StockChange"),
                count("select count(*) from M_Integral"),
                count("select count(*) from Log_Work"),
                stockOf(goods)};
    }
};

// ---- count consumption ---------------------------------------------------------------------------

struct CountRefusal {
    const char* what;
    const char* card;
    double uses;
    int limit, expected;
};

// Each TEST_P below runs once per backend in kBackends, each time against a fresh shop.
class PointsMethods : public test::OnBackend<PointsFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, PointsMethods, test::kBackends, test::backendName);

// After this first consumption 4 uses remain, so asking for 5 is more than remaining. With limit
// 1, today's one bill reaches the limit. 00002 asks for 0 uses, so its refusal can only come from
// the missing count card.
TEST_P(PointsMethods, CountConsumptionsBreakingTheRulesAreRefusedAndChangeNothing) {
    // 00001 has 5 uses and already one count consumption today.
    ASSERT_EQ(consume("00001", 1), 0);
    const CountRefusal cases[] = {
        {"unknown card", "99999", 1, 0, code(CardRefusal::UnknownCard)},
        {"walk-in customer", "88888888", 1, 0, code(CardRefusal::DefaultMember)},
        {"disabled card", "00003", 1, 0, code(PointsRefusal::MemberDisabled)},
        {"no count card", "00002", 0, 0, code(PointsRefusal::NoCountCard)},
        {"more than remaining", "00001", 5, 0, code(PointsRefusal::NotEnoughUses)},
        {"negative uses", "00001", -1, 0, code(PointsRefusal::BadUses)},
        {"part of a use", "00001", 1.5, 0, code(PointsRefusal::BadUses)},
        {"daily limit reached", "00001", 1, 1, code(PointsRefusal::DailyLimitReached)},
    };
    for (const CountRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        setShop(c.limit, true);
        const QString card = QString::fromLatin1(c.card);
        const Snapshot before = snapshot(card);
        EXPECT_EQ(consume(card, c.uses), c.expected);
        EXPECT_EQ(snapshot(card), before);
    }
}

struct CountCase {
    double uses;
    int left;
};

TEST_P(PointsMethods, ACountConsumptionLowersTheUsesByExactlyWhatWasTaken) {
    // Uses go 5 → 3 → 3 → 0. The zero-use call still succeeds and writes a bill, which is why
    // three bills are counted.
    for (const CountCase& c : {CountCase{2, 3}, CountCase{0, 3}, CountCase{3, 0}}) {
        SCOPED_TRACE(c.uses);
        EXPECT_EQ(consume("00001", c.uses), 0);
        EXPECT_EQ(usesOf("00001"), c.left);
    }
    EXPECT_EQ(count("select count(*) from M_Consume where M_id='00001'"), 3);
    EXPECT_EQ(consume("00001", 1), code(PointsRefusal::NotEnoughUses));
    EXPECT_EQ(consume("00001", 0), 0) << "a card used up still records 0 uses";
}

TEST_P(PointsMethods, ACountConsumptionIsABillWithUsesAndNoMoney) {
    // The bill number is at least 15 digits and starts with today's yyyyMMdd. The bill carries 2
    // uses, zero money and zero points.
    ASSERT_EQ(consume("00001", 2), 0);
    DataSet b = row("select * from M_Consume where M_id='00001'");
    ASSERT_EQ(b.rowCount(), 1);
    const QString number = b.field(u"Consume_id").asString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{15,}$")).match(number).hasMatch())
        << number.toStdString();
    EXPECT_TRUE(number.startsWith(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(b.field(u"Date_Time").asString())
                    .hasMatch());
    EXPECT_EQ(b.field(u"Date_Time").asString().left(10), today());
    EXPECT_EQ(b.field(u"Consume_Degree").asInteger(), 2);
    EXPECT_EQ(b.field(u"Consume_Money").asCurrency(), Currency());
    EXPECT_EQ(b.field(u"R_Integral").asInteger(), 0);
    EXPECT_EQ(b.field(u"C_Gd").asInteger(), 0);
    EXPECT_EQ(b.field(u"del_zt").asInteger(), 0);
    EXPECT_EQ(b.field(u"U_Name").asString(), QStringLiteral("admin")) << "the signed-in operator";
    EXPECT_EQ(b.field(u"C_Name").asString(), QStringLiteral("总店"));
    EXPECT_EQ(b.field(u"Consume_BZ").asString(), QStringLiteral("洗车"));
    EXPECT_EQ(b.field(u"C_M_ID").asString(), QStringLiteral("10001"));
    EXPECT_EQ(scalar("select EndConsume from Member where M_id='00001'").toString(), today());
    // The log reports 3 uses left after taking 2 of 5.
    EXPECT_EQ(lastLog(), QStringLiteral("计次消费：会员 00001（张三）消费 2 次，剩余 3 次，单号 ") + number);
}

TEST_P(PointsMethods, DeletingACountBillGivesItsUsesBack) {
    // Delete_Consume belongs to the sale methods, so they are registered on top of the points
    // methods.
    registerSaleMethods(table);
    ASSERT_EQ(consume("00001", 2), 0);
    const QString number = scalar("select Consume_id from M_Consume where M_id='00001'").toString();
    const Answer a = call(MethodId::Delete_Consume,
                          {QString(), number, QStringLiteral("普通会员"), QStringLiteral("收银员"), false});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(usesOf("00001"), 5);
    EXPECT_EQ(pointsOf("00001"), 100);
    EXPECT_EQ(count("select count(*) from M_Consume where del_zt=0"), 0);
}

// Starting from 20 uses with limit 2: the 0-use call and two 1-use calls succeed, the next is
// refused, and 18 uses remain. So neither the zero-use bill nor the bill of yesterday nor the
// deleted one counted toward the 2.
TEST_P(PointsMethods, TheDailyLimitCountsOnlyTodaysLiveCountConsumptions) {
    exec("update Member set M_Degree=20 where M_id='00001'");
    // Yesterday's, a deleted one and one of 0 uses do not count against today's limit.
    exec("insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Degree,del_zt) values('Y1',?,'00001',1,0)",
         {QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) +
          QStringLiteral(" 23:59:59")});
    exec("insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Degree,del_zt) values('X1',?,'00001',1,1)",
         {today() + QStringLiteral(" 08:00:00")});
    setShop(2, true);
    EXPECT_EQ(consume("00001", 0), 0);
    EXPECT_EQ(consume("00001", 1), 0);
    EXPECT_EQ(consume("00001", 1), 0);
    EXPECT_EQ(consume("00001", 1), code(PointsRefusal::DailyLimitReached));
    EXPECT_EQ(usesOf("00001"), 18);
    setShop(0, true);
    EXPECT_EQ(consume("00001", 1), 0) << "0 means no limit";
}

// Twenty consumptions in quick succession must still get twenty distinct bill numbers.
TEST_P(PointsMethods, BillNumbersOfTheSameSecondStayUnique) {
    exec("update Member set M_Degree=50 where M_id='00001'");
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(consume("00001", 1), 0);
    EXPECT_EQ(count("select count(distinct Consume_id) from M_Consume"), 20);
}

// ---- gift exchange -------------------------------------------------------------------------------

struct ExchangeRefusal {
    const char* what;
    const char* card;
    std::vector<Gift> gifts;
    bool minusStock;
    int expected;
};

TEST_P(PointsMethods, ExchangesBreakingTheRulesAreRefusedAndChangeNothing) {
    // ZZ comes after a valid G2 line, so one bad line refuses the whole exchange. For "stock
    // short", two G1 lines of 2 each add up to 4 against a stock of 3 with minus stock off, so
    // lines of the same goods are summed.
    const ExchangeRefusal cases[] = {
        {"unknown card", "99999", {{"G2", 1}}, true, code(CardRefusal::UnknownCard)},
        {"walk-in customer", "88888888", {{"G2", 1}}, true, code(CardRefusal::DefaultMember)},
        {"disabled card", "00003", {{"G2", 1}}, true, code(PointsRefusal::MemberDisabled)},
        {"no lines", "00001", {}, true, code(PointsRefusal::NoGifts)},
        {"unknown goods", "00001", {{"G2", 1}, {"ZZ", 1}}, true, code(PointsRefusal::NotExchangeable)},
        {"goods not for exchange", "00001", {{"N1", 1}}, true, code(PointsRefusal::NotExchangeable)},
        {"disabled goods", "00001", {{"D1", 1}}, true, code(PointsRefusal::NotExchangeable)},
        {"less than a piece", "00001", {{"G2", 0.5}}, true, code(PointsRefusal::BadQuantity)},
        {"negative quantity", "00001", {{"G2", -2}}, true, code(PointsRefusal::BadQuantity)},
        {"one point short",
         "00001",
         {{"G1", 3}, {"G2", 23}, {"G2", 2, -1000}},
         true,
         code(PointsRefusal::NotEnoughPoints)}, // 120 + 161 + 14 = 295 of 294
        {"stock short", "00001", {{"G1", 2}, {"G1", 2}}, false, code(PointsRefusal::NotEnoughStock)},
    };
    exec("update Member set M_Integral=294 where M_id='00001'");
    for (const ExchangeRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        setShop(0, c.minusStock);
        const QString card = QString::fromLatin1(c.card);
        // The packet is built here from the case's vector, with an empty name and remark on each
        // line.
        DataSet packet = giftsPacket({});
        for (const Gift& g : c.gifts)
            packet.appendRowValues(
                {QString::fromLatin1(g.goodsId), QString(), g.quantity, g.clientPoints, QString(), 0.0});
        const Snapshot before = snapshot(card);
        EXPECT_EQ(exchange(card, RemoteVariant(packet)), c.expected);
        EXPECT_EQ(snapshot(card), before);
    }
    // A call that carries no packet at all is refused like an empty packet.
    EXPECT_EQ(exchange("00001", RemoteVariant()), code(PointsRefusal::NoGifts)) << "no packet at all";
}

TEST_P(PointsMethods, AnExchangeCostsTheGoodsPointsNotWhatTheCounterClaims) {
    // 1.5 umbrellas at 7 points are 10.5, charged as 10; the counter claims 1 point for it.
    ASSERT_EQ(exchange("00001", {{"G2", 1.5, 1}, {"G1", 2, 0}}), 0);
    // 100 points less 10 for the umbrellas and 2 × 40 = 80 for the cups.
    EXPECT_EQ(pointsOf("00001"), 100 - 10 - 80);
    DataSet e =
        row("select G_id,Exchange_Amount,Exchange_Integral,Exchange_Bz,U_Name,Date_Time from ExchangeGoods "
            "order by id");
    ASSERT_EQ(e.rowCount(), 2);
    EXPECT_EQ(e.field(u"G_id").asString(), QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(e.field(u"Exchange_Amount").asFloat(), 1.5);
    EXPECT_EQ(e.field(u"Exchange_Integral").asInteger(), 10);
    EXPECT_EQ(e.field(u"Exchange_Bz").asString(), QStringLiteral("生日礼品"));
    EXPECT_EQ(e.field(u"U_Name").asString(), QStringLiteral("admin"));
    EXPECT_EQ(e.field(u"Date_Time").asString().left(10), today());
    e.next();
    EXPECT_EQ(e.field(u"Exchange_Integral").asInteger(), 80);
    // Exchanges add no point-adjustment rows.
    EXPECT_EQ(count("select count(*) from M_Integral"), 0)
        << "the points report reads exchanges from ExchangeGoods";
    EXPECT_TRUE(lastLog().startsWith(QStringLiteral("积分兑换：会员 00001（张三）兑换 ")))
        << lastLog().toStdString();
}

TEST_P(PointsMethods, PointsEqualToTheSumAreEnoughAndLeaveNothing) {
    // 4 × 7 = 28 of 30 leaves 2. Then S1 at 20 is refused until the member holds exactly 20, after
    // which nothing is left.
    ASSERT_EQ(exchange("00002", {{"G2", 4}}), 0); // 28 of 30
    EXPECT_EQ(pointsOf("00002"), 2);
    ASSERT_EQ(exchange("00002", {{"S1", 1}}), code(PointsRefusal::NotEnoughPoints));
    exec("update Member set M_Integral=20 where M_id='00002'");
    ASSERT_EQ(exchange("00002", {{"S1", 1}}), 0);
    EXPECT_EQ(pointsOf("00002"), 0);
}

TEST_P(PointsMethods, StockGoodsLeaveTheShopAsAnExchangeMovementAndServicesDoNot) {
    exec("update Member set M_Integral=1000 where M_id='00001'");
    // 1 + 2 cups equal the stock of 3, so the stock and the movement sum both reach 0. The service
    // line leaves no movement at all.
    ASSERT_EQ(exchange("00001", {{"G1", 1}, {"G1", 2}, {"S1", 1}}), 0);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 0);
    EXPECT_DOUBLE_EQ(movementsOf("G1"), 0);
    EXPECT_EQ(count("select count(*) from StockChange where G_id='S1'"), 0);
    // Each movement is joined to its exchange row through Consume_id, which holds the
    // ExchangeGoods id as text.
    DataSet mv =
        row("select StockChange.State,StateBz,Amount_IN,Amount_OUT,Member_Price,Consume_id,StockChange.M_id,"
            "StockChange.U_Name,ExchangeGoods.Exchange_Amount from StockChange,ExchangeGoods "
            "where StockChange.Consume_id=cast(ExchangeGoods.id as text) and StockChange.G_id='G1' "
            "order by StockChange.id");
    ASSERT_EQ(mv.rowCount(), 2) << "one movement per line, tied to its exchange row";
    for (; !mv.eof(); mv.next()) {
        EXPECT_EQ(mv.field(u"State").asInteger(), points::kExchangeMove);
        EXPECT_EQ(mv.field(u"StateBz").asString(), QStringLiteral("积分兑换"));
        EXPECT_DOUBLE_EQ(mv.field(u"Amount_IN").asFloat(), 0);
        EXPECT_DOUBLE_EQ(mv.field(u"Amount_OUT").asFloat(), mv.field(u"Exchange_Amount").asFloat());
        // Member_Price carries the goods' cost price of 12.5 set by addGoods.
        EXPECT_EQ(mv.field(u"Member_Price").asCurrency(), Currency::fromDouble(12.5));
        EXPECT_EQ(mv.field(u"M_id").asString(), QStringLiteral("00001"));
        EXPECT_EQ(mv.field(u"U_Name").asString(), QStringLiteral("admin"));
    }
}

TEST_P(PointsMethods, StockMayGoBelowZeroOnlyWhenTheShopAllowsIt) {
    exec("update Member set M_Integral=1000 where M_id='00001'");
    setShop(0, false);
    // With minus stock off, 4 of a stock of 3 is refused, while exactly 3 is allowed. With it on,
    // 2 more take the stock and the movements to -2.
    EXPECT_EQ(exchange("00001", {{"G1", 4}}), code(PointsRefusal::NotEnoughStock));
    EXPECT_EQ(exchange("00001", {{"G1", 3}}), 0) << "exactly the stock";
    setShop(0, true);
    EXPECT_EQ(exchange("00001", {{"G1", 2}}), 0);
    EXPECT_DOUBLE_EQ(stockOf("G1"), -2);
    EXPECT_DOUBLE_EQ(movementsOf("G1"), -2);
}

TEST_P(PointsMethods, DeletingAnExchangeGivesPointsAndStockBackExactlyOnce) {
    ASSERT_EQ(exchange("00001", {{"G1", 2}, {"G2", 1.5}}), 0);
    ASSERT_EQ(pointsOf("00001"), 100 - 80 - 10);
    const QString cup = scalar("select id from ExchangeGoods where G_id='G1'").toString();
    const int logs = count("select count(*) from Log_Work");
    // Deleting only the cup line returns its 80 points (10 → 90) and its 2 cups (1 → 3). The
    // umbrella line and its points stay.
    const Answer a = deleteExchange(cup);
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(a.reason(), QString());
    EXPECT_EQ(pointsOf("00001"), 90);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 3);
    EXPECT_DOUBLE_EQ(movementsOf("G1"), 3);
    // No movement of state 4 is left for G1, and the movement sum is back at 3.
    EXPECT_EQ(count("select count(*) from StockChange where State=4 and G_id='G1'"), 0);
    EXPECT_EQ(count("select count(*) from ExchangeGoods"), 1) << "the other line stays";
    EXPECT_EQ(count("select count(*) from Log_Work"), logs + 1);
    EXPECT_TRUE(lastLog().startsWith(QStringLiteral("删除兑换记录："))) << lastLog().toStdString();

    // A second delete of the same id, a non-numeric id and an empty id all answer code 1 with a
    // "does not exist" reason and change nothing.
    for (const QString& id : {cup, QStringLiteral("abc"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        const Snapshot before = snapshot(QStringLiteral("00001"));
        const Answer again = deleteExchange(id);
        EXPECT_EQ(again.code, 1);
        EXPECT_TRUE(again.reason().contains(QStringLiteral("不存在"))) << again.reason().toStdString();
        EXPECT_EQ(snapshot(QStringLiteral("00001")), before);
    }
}

TEST_P(PointsMethods, ExchangesFromSeveralCountersAtOnceNeverOverdraw) {
    // 100 points; each exchange costs 40, so only two of them can be paid.
    exec("update Goods set S_Amount=100 where G_id='G1'");
    std::vector<std::thread> counters;
    std::atomic<int> done{0};
    // Twelve attempts from four threads, each costing 40 of 100 points. Exactly two may succeed,
    // leaving 20 points and 80 in exchange rows. S_Amount is 100, so stock never refuses.
    for (int i = 0; i < 4; ++i)
        counters.emplace_back([&] {
            for (int k = 0; k < 3; ++k)
                if (exchange("00001", {{"G1", 1}}) == 0) ++done;
        });
    for (auto& t : counters)
        t.join();
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(pointsOf("00001"), 20);
    EXPECT_EQ(count("select sum(Exchange_Integral) from ExchangeGoods"), 80);
}

// ---- points adjustment ---------------------------------------------------------------------------

struct Adjustment {
    const char* what;
    const char* card;
    int change, expected, pointsAfter;
};

TEST_P(PointsMethods, AdjustmentsMovePointsButNeverBelowZero) {
    // The cases run in order on the same member: 100 +50 = 150, −30 = 120, −121 is refused, −120 =
    // 0, and 0 is no change. 00003's disabled state does not block an adjustment, giving 505.
    const Adjustment cases[] = {
        {"add", "00001", 50, 0, 150},
        {"take some", "00001", -30, 0, 120},
        {"take one more than there is", "00001", -121, code(PointsRefusal::NotEnoughPoints), 120},
        {"take exactly all", "00001", -120, 0, 0},
        {"nothing to change", "00001", 0, code(PointsRefusal::NoChange), 0},
        {"disabled cards may be adjusted", "00003", 5, 0, 505},
        {"unknown card", "99999", 5, code(CardRefusal::UnknownCard), 0},
        {"walk-in customer", "88888888", 5, code(CardRefusal::DefaultMember), 0},
    };
    for (const Adjustment& c : cases) {
        SCOPED_TRACE(c.what);
        const QString card = QString::fromLatin1(c.card);
        const Snapshot before = snapshot(card);
        EXPECT_EQ(adjust(card, c.change), c.expected);
        EXPECT_EQ(pointsOf(card), c.pointsAfter);
        // A refused adjustment must change nothing, so the snapshot is compared only then.
        if (c.expected != 0) {
            EXPECT_EQ(snapshot(card), before);
        }
    }
    // Four adjustments succeed: +50, −30, −120 and +5. The rows of 00001 sum to 50 − 30 − 120 =
    // −100.
    EXPECT_EQ(count("select count(*) from M_Integral"), 4);
    EXPECT_EQ(count("select sum(Integral) from M_Integral where M_id='00001'"), -100);
}

TEST_P(PointsMethods, AnAdjustmentIsOneRowWithTheOperatorsNoteOrADefault) {
    ASSERT_EQ(adjust("00001", 25, QStringLiteral("活动赠送")), 0);
    ASSERT_EQ(adjust("00001", 10), 0);
    // A remark of only spaces counts as none, so the default remark for a decrease is stored.
    ASSERT_EQ(adjust("00001", -5, QStringLiteral("  ")), 0);
    DataSet r = row("select Integral,Integral_bz,U_Name,Date_Time from M_Integral order by id");
    const std::pair<int, QString> expected[] = {
        {25, QStringLiteral("活动赠送")}, {10, QStringLiteral("积分增加")}, {-5, QStringLiteral("积分减少")}};
    for (const auto& [points, remark] : expected) {
        ASSERT_FALSE(r.eof());
        EXPECT_EQ(r.field(u"Integral").asInteger(), points);
        EXPECT_EQ(r.field(u"Integral_bz").asString(), remark);
        EXPECT_EQ(r.field(u"U_Name").asString(), QStringLiteral("admin"));
        EXPECT_EQ(r.field(u"Date_Time").asString().left(10), today());
        r.next();
    }
    // 100 + 25 + 10 − 5 = 130, which the last log line reports as the balance left.
    EXPECT_EQ(pointsOf("00001"), 130);
    EXPECT_EQ(lastLog(),
              QStringLiteral("会员积分减少：会员 00001（张三）减少 5 分，剩余积分 130 分，备注：积分减少"));
}

TEST(GiftPoints, AreQuantityTimesPointsTruncatedToWholePoints) {
    EXPECT_EQ(points::giftPoints(1.5, 7), 10);
    EXPECT_EQ(points::giftPoints(2, 40), 80);
    // 1.333 × 3 = 3.999, which truncates to 3 and is not rounded to 4.
    EXPECT_EQ(points::giftPoints(1.333, 3), 3);
    EXPECT_EQ(points::giftPoints(0.1, 10), 1) << "0.1 is held as a thousandth count, not as 0.0999…";
}

} // namespace
