// Sales, returns, held orders and bill deletion run in-process against a fresh shop database:
// what each refuses (and that a refusal changes nothing), what each does to the member, the
// stock and the bills, and that a deletion undoes exactly what the bill did.

#include "common/salepacket.h"
#include "methodfixture.h"
#include "server/checkout/billlines.h"
#include "server/checkout/bills.h"
#include "server/checkout/saleorder.h"
#include "server/rules/refusal.h"

#include <QSet>
#include <functional>

using namespace vs;
using namespace vs::server;

namespace {

// Drives the checkout code at two levels. The first covers pure functions for payment, points,
// limit periods and packet parsing. The second calls the sale, return, hold and delete methods
// through MethodFixture on a database that SalesFixture seeds for each test. Stocked goods get
// their opening quantity as a StockChange row, so after any sale the stock of G1 and G4 can be
// checked against the sum of their movements. Sale carries what the dialog sends and builds each
// method's argument list, and sell, giveBack, hold and remove reduce the answers. Refusal and
// Settlement cases are each crossed with test::kBackends.
const QString kMember = QStringLiteral("00001");
// SetUp sets M_State=1 for this member, and both a sale to it and a hold for it must be refused.
const QString kDisabled = QStringLiteral("00002");
// Holds the B2 card, whose C_Add of 200 and C_Encouragement of 20 show up in the spend-back test
// as a 20 credit once one bill reaches 200.
const QString kSpendBack = QStringLiteral("00003");
// SetUp does not insert this member, yet the tests read it and sell to it. It earns no points,
// keeps no remainder and is not held to purchase limits.
const QString kWalkIn = QStringLiteral("88888888");

// Amounts in the cases are written as decimal text and parsed into Currency, so expectations such
// as 0.019 are exact rather than the nearest double.
Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// ---- the arithmetic of a bill, without a database ---------------------------------------------

TEST(SalePayment, PartsMustSettleTheAmountWithPointsAsTheRemainder) {
    using checkout::Payment;
    // Points are allowed at 100 points to the unit: 19600 points settle 196 on their own.
    const checkout::PointsPayment rule{true, 100};
    struct Case {
        const char* what;
        Payment p;
        const char* amount;
        // The part of the amount the points are expected to cover, which is what checkPayment
        // returns.
        const char* byPoints; // nullptr: refused
    };
    // In "every part" the seven money parts add up to 191, leaving 5 for the 500 points. 1998
    // points settle the 19.99 left of 29.99, but 1997 do not. One point settles the 0.019 left of
    // 10.019. Overpaying, paying points when money already covers the amount, more points than the
    // rest needs, and any negative part or amount are all refused.
    const Case cases[] = {
        {"cash only", {.cash = m("196")}, "196", "0"},
        {"stored value only", {.storedValue = m("196")}, "196", "0"},
        {"every part", {m("50"), m("100"), m("20"), m("10"), m("5"), m("5"), m("1"), 500}, "196", "5"},
        {"points only", {.pointsPaid = 19600}, "196", "196"},
        {"points of a fraction of a yuan", {.cash = m("10"), .pointsPaid = 1}, "10.019", "0.019"},
        {"a floating client one point short of a whole product",
         {.cash = m("10"), .pointsPaid = 1998},
         "29.99",
         "19.99"},
        {"zero amount, nothing paid", {}, "0", "0"},
        {"paid more than the amount", {.cash = m("200")}, "196", nullptr},
        {"points do not cover the rest", {.cash = m("100"), .pointsPaid = 100}, "196", nullptr},
        {"points paid for nothing", {.cash = m("196"), .pointsPaid = 1}, "196", nullptr},
        {"too many points", {.cash = m("100"), .pointsPaid = 9601}, "196", nullptr},
        {"two points short", {.cash = m("10"), .pointsPaid = 1997}, "29.99", nullptr},
        {"a negative part", {.cash = m("-4"), .bankCard = m("200")}, "196", nullptr},
        {"negative points", {.cash = m("197"), .pointsPaid = -100}, "196", nullptr},
        {"negative amount", {.cash = m("-1")}, "-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null byPoints marks a case that must throw Refused instead of returning.
        if (c.byPoints)
            EXPECT_EQ(checkout::checkPayment(m(c.amount), c.p, rule), m(c.byPoints));
        else
            EXPECT_THROW(checkout::checkPayment(m(c.amount), c.p, rule), members::Refused);
    }
}

TEST(SalePayment, PayingWithPointsNeedsTheShopToAllowItAndARate) {
    const checkout::Payment p{.cash = m("96"), .pointsPaid = 10000};
    // 96 in cash plus 10000 points at 100 to the unit puts 100 on points, which settles 196.
    EXPECT_EQ(checkout::checkPayment(m("196"), p, {true, 100}), m("100"));
    // The same payment is refused once the shop disallows points.
    EXPECT_THROW(checkout::checkPayment(m("196"), p, {false, 100}), members::Refused);
    // With a zero rate the 100 left after cash cannot be turned into points, so a payment that
    // falls short is refused even though it pays no points.
    EXPECT_THROW(checkout::checkPayment(m("196"), {.cash = m("96")}, {true, 0}), members::Refused);
    // Without points in play the rule does not matter.
    EXPECT_EQ(checkout::checkPayment(m("196"), {.cash = m("196")}, {false, 0}), Currency());
}

TEST(SalePayment, PointsOfMoneyAndOfTheDialogAreWholeNumbers) {
    // Money times the rate with any fraction dropped: 0.019 at 100 is 1.9 and gives 1 point, and 5
    // at 3 gives 15.
    EXPECT_EQ(checkout::pointsForMoney(m("19.99"), 100), 1999);
    EXPECT_EQ(checkout::pointsForMoney(m("0.019"), 100), 1);
    EXPECT_EQ(checkout::pointsForMoney(m("5"), 3), 15);
    // wholePoints truncates toward zero (12.9 to 12, -3.5 to -3) and refuses NaN. pointsTakenBack
    // gives the size of a count whatever its sign.
    EXPECT_EQ(checkout::wholePoints(12.9), 12);
    EXPECT_EQ(checkout::wholePoints(-3.5), -3);
    EXPECT_EQ(checkout::pointsTakenBack(-7), 7);
    EXPECT_EQ(checkout::pointsTakenBack(7), 7);
    EXPECT_THROW(checkout::wholePoints(std::nan("")), members::Refused);
}

TEST(SaleLimits, APeriodStartsOnItsFirstDay) {
    // A Thursday in the middle of its week and month, so each period start differs from the day
    // itself.
    const QDate thursday(2026, 12, 17);
    struct Case {
        int period;
        QDate start;
    } cases[] = {{0, thursday},
                 {1, QDate(2026, 12, 14)},
                 {2, QDate(2026, 12, 1)},
                 {3, QDate(2026, 1, 1)},
                 {4, QDate()}};
    // Period 0 is the day itself, 1 the Monday of its week, 2 the first of the month and 3 the
    // first of the year. 4 has no start and gives a null date.
    for (const Case& c : cases)
        EXPECT_EQ(checkout::limitPeriodStart(c.period, thursday), c.start) << c.period;
    // Weeks run Monday to Sunday: a Monday is its own start, and the Sunday after it still maps
    // back to it.
    EXPECT_EQ(checkout::limitPeriodStart(1, QDate(2026, 12, 14)), QDate(2026, 12, 14)); // a Monday
    EXPECT_EQ(checkout::limitPeriodStart(1, QDate(2026, 12, 20)), QDate(2026, 12, 14)); // a Sunday
}

TEST(SaleLines, ThePacketOfTheDialogBecomesLines) {
    DataSet p({{QStringLiteral("G_id"), FieldType::String, 50},
               {QStringLiteral("g_name"), FieldType::String, 100},
               {QStringLiteral("Price"), FieldType::Float, 0},
               {QStringLiteral("Amount"), FieldType::Float, 0},
               {QStringLiteral("Rebate"), FieldType::Float, 0},
               {QStringLiteral("Member_Price"), FieldType::Float, 0},
               {QStringLiteral("Profit"), FieldType::Float, 0},
               {QStringLiteral("kssj"), FieldType::String, 20},
               {QStringLiteral("jssj"), FieldType::String, 20}});
    // The id has spaces around it and the amount is 1.5, so one row tests both trimming and
    // fractional quantities.
    p.appendRowValues({QStringLiteral(" G3 "), QStringLiteral("包间"), 60.0, 1.5, 0.9, 54.0, 0.0,
                       QStringLiteral("2026-12-14 10:00"), QStringLiteral("2026-12-14 11:10")});
    const auto lines = checkout::linesFromPacket(p, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].goodsId, QStringLiteral("G3"));
    // Quantities become whole thousandths: an Amount of 1.5 is stored as 1500.
    EXPECT_EQ(lines[0].quantity, 1500);
    EXPECT_EQ(lines[0].memberPrice, m("54"));
    EXPECT_EQ(lines[0].start, QStringLiteral("2026-12-14 10:00"));
    EXPECT_EQ(lines[0].end, QStringLiteral("2026-12-14 11:10"));
    // A timed line may still be at zero; an ordinary one may not.
    p.setValue(0, 3, 0.0);
    EXPECT_EQ(checkout::linesFromPacket(p, true).size(), 1u);
    EXPECT_THROW(checkout::linesFromPacket(p, false), members::Refused);
    // Columns 3 and 0 are Amount and G_id. The amount is made valid again, so the blank id alone
    // causes the refusal.
    p.setValue(0, 3, 1.0);
    p.setValue(0, 0, QStringLiteral(" "));
    EXPECT_THROW(checkout::linesFromPacket(p, false), members::Refused);
}

// ---- the methods against a shop database ------------------------------------------------------

struct TestLine {
    QString id;
    // The default price and cost match the S_Price of 98 and the Cost_Price of 45 that addGoods
    // writes for every goods row.
    double price = 98;
    double quantity = 1;
    double cost = 45;
    // Only timed packets carry these two.
    QString start, end; // timed lines
};

// Each row follows the column order of emptySaleLines(timed). The price appears again in a later
// column, and the line total is price times quantity. Timed packets add the start and end as two
// extra columns.
DataSet linesPacket(const std::vector<TestLine>& lines, bool timed) {
    DataSet ds = emptySaleLines(timed);
    for (const TestLine& l : lines) {
        std::vector<QVariant> row{l.id,
                                  QStringLiteral("商品") + l.id,
                                  QStringLiteral("个"),
                                  l.price,
                                  l.quantity,
                                  1.0,
                                  l.price,
                                  l.price * l.quantity,
                                  0.0,
                                  0.0,
                                  l.cost};
        if (timed) {
            row.push_back(l.start);
            row.push_back(l.end);
        }
        ds.appendRowValues(std::move(row));
    }
    return ds;
}

// An empty line list goes over the wire as a null variant, not as an empty packet.
RemoteVariant packetOrNull(const std::vector<TestLine>& lines, bool timed) {
    return lines.empty() ? RemoteVariant() : RemoteVariant(linesPacket(lines, timed));
}

// What the sale dialog sends: the amount and its parts, the points, the lines.
struct Sale {
    // The defaults make a valid sale: two G1 at 98 for an amount of 196, all paid in xj, earning a
    // jf of 1 and a syje of 0.5.
    QString member = kMember;
    // The bill number of a held order. When it is set, the sale settles that held order.
    QString held;
    // Kept as text so it parses exactly into Currency; consumeArgs sends it twice, as a double.
    const char* amount = "196";
    // The settlement test finds czk in the bill's Reserve, xj in Cash, xyk in Credit_Card, and
    // djq, zfb, wx and qt in the FK_ columns.
    const char *czk = "0", *xj = "196", *xyk = "0";
    // jfje is the points paid and jf the points the bill earns; the settlement cases pay 19600
    // points for 196. The walk-in test shows syje replacing the member's remainder.
    double jfje = 0, jf = 1, syje = 0.5;
    const char *djq = "0", *zfb = "0", *wx = "0", *qt = "0";
    // Ordinary lines go as the ordinary packet and timed ones as the timed packet. Each empty list
    // goes as null.
    std::vector<TestLine> lines{{.id = QStringLiteral("G1"), .quantity = 2}};
    std::vector<TestLine> timed;
    // The bill's Date_Time and the member's last day both come from this moment. The limit test
    // moves it back a day.
    QDateTime moment = QDateTime::currentDateTime();

    // SaveConsume reads its arguments by position. The held id comes before the amounts, and the
    // money parts go as doubles, except djq, zfb, wx and qt, which go as Currency. The timed
    // packet comes last.
    std::vector<WireValue> consumeArgs() const {
        return {moment,
                QStringLiteral("admin"),
                member,
                QStringLiteral("储值优惠卡"),
                QStringLiteral("备注"),
                QString(),
                QStringLiteral("现金结帐"),
                QStringLiteral("普通会员"),
                QStringLiteral("张三"),
                QStringLiteral("总店"),
                held,
                m(amount).toDouble(),
                m(amount).toDouble(),
                m(czk).toDouble(),
                m(xj).toDouble(),
                m(xyk).toDouble(),
                jfje,
                jf,
                syje,
                packetOrNull(lines, false),
                QString(),
                QString(),
                false,
                false,
                m(djq),
                m(zfb),
                m(wx),
                m(qt),
                packetOrNull(timed, true)};
    }
    // SaveReturn takes a different order: no held id, two extra zeros after syje, every part as a
    // double, no timed packet and a trailing empty string.
    std::vector<WireValue> returnArgs() const {
        return {moment,
                QStringLiteral("admin"),
                member,
                QStringLiteral("储值优惠卡"),
                QString(),
                QString(),
                QStringLiteral("储值卡结帐"),
                QStringLiteral("普通会员"),
                QStringLiteral("张三"),
                QStringLiteral("总店"),
                m(amount).toDouble(),
                m(amount).toDouble(),
                m(czk).toDouble(),
                m(xj).toDouble(),
                m(xyk).toDouble(),
                jfje,
                jf,
                syje,
                0.0,
                0.0,
                m(djq).toDouble(),
                m(zfb).toDouble(),
                m(wx).toDouble(),
                m(qt).toDouble(),
                packetOrNull(lines, false),
                QString(),
                false,
                false,
                QString()};
    }
};

using Answer = test::MethodAnswer;

// The member columns a bill changes.
struct MemberState {
    // Read from M_Money, M_Consume and Remain_Money. Points come from M_Integral, uses from
    // M_Degree, the level from C_R_Name and the last day from EndConsume.
    Currency balance, consumption, remainder;
    qint64 points = 0;
    int uses = 0;
    QString level, lastDay;
    // Default equality compares every field, so one EXPECT_EQ shows that a refusal or a deletion
    // left the member as it was.
    bool operator==(const MemberState&) const = default;
};

// gtest picks this up to print a mismatched MemberState field by field.
void PrintTo(const MemberState& s, std::ostream* os) {
    *os << "balance " << s.balance.toString(4).toStdString() << ", consumption "
        << s.consumption.toString(4).toStdString() << ", remainder " << s.remainder.toString(4).toStdString()
        << ", points " << s.points << ", uses " << s.uses << ", level " << s.level.toStdString() << ", last "
        << s.lastDay.toStdString();
}

// Collects the server's warnings: a refused sale's reason goes there.
class WarningLog {
public:
    // The handler is a plain function pointer and cannot capture, so it appends to the static
    // list. Clearing the list here drops text from earlier tests. Every message type is kept, not
    // only warnings.
    WarningLog() {
        texts().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& msg) { texts() << msg; });
    }
    // Putting the previous handler back keeps later output out of this list.
    ~WarningLog() { qInstallMessageHandler(previous_); }
    static QStringList& texts() {
        static QStringList all;
        return all;
    }
    QString all() const { return texts().join(u'\n'); }

private:
    QtMessageHandler previous_;
};

class SalesFixture : public test::MethodFixture {
protected:
    // Only the sale methods are registered for the calls these tests make.
    SalesFixture() : MethodFixture(registerSaleMethods) {}

    void SetUp() override {
        // A failed base setup must stop here, before the seed rows below are written.
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        // Two card types: B1 of class 1, and B2 of class 2, whose C_Add and C_Encouragement give
        // the spend-back credit.
        exec("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent) values('B1','储值优惠卡',1,1.1)");
        exec("insert into Bank_Card(id,C_B_Name,C_Class,C_Percent,C_Add,C_Encouragement) "
             "values('B2','消费返现卡',2,1,200,20)");
        // The main member starts with 500 and 30000 points, which the settlement expectations
        // count from.
        addMember(kMember, "储值优惠卡", "500", 30000);
        addMember(kDisabled, "储值优惠卡", "500", 1000);
        // M_State=1 is what the disabled refusals expect to be turned away.
        exec("update Member set M_State=1 where M_id=?", {kDisabled});
        addMember(kSpendBack, "消费返现卡", "1000", 0);
        // Kind 0 counts stock and kinds 1 and 2 do not. Only G1 and G4 get opening stock, and G4
        // is limited to 3.
        addGoods("G1", 0, 10, 0);  // stocked
        addGoods("G2", 1, 0, 0);   // a service, not counted in stock
        addGoods("G3", 2, 0, 0);   // timed
        addGoods("G4", 0, 100, 3); // stocked, three a day per member
    }

    void addMember(const QString& id, const char* card, const char* balance, int points) {
        // Every member starts at the same level, with zero consumption, a remainder of 2.5, AutoUp
        // at 0 and M_State at 0.
        exec("insert into "
             "Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_Consume,Remain_Money,AutoUp,"
             "M_State) values(?,?,'普通会员',?,?,?,0,2.5,0,0)",
             {id, QStringLiteral("会员") + id, QString::fromUtf8(card), m(balance), std::int64_t(points)});
    }
    // The opening stock comes in as a purchase, so stock is the sum of movements from the start.
    void addGoods(const char* id, int kind, int stock, int limitPerDay) {
        // Every goods row sells at 98 and costs 45, so the tests can work out amounts; Xzsl
        // carries the per-day limit.
        exec("insert into Goods(G_id,G_Name,Stock_State,S_Price,Cost_Price,S_Amount,Xzzt,Xzsl) "
             "values(?,?,?,98,45,?,0,?)",
             {QString::fromLatin1(id), QStringLiteral("商品") + QString::fromLatin1(id), std::int64_t(kind),
              std::int64_t(stock), std::int64_t(limitPerDay)});
        // Goods with no stock get no opening row, so their movements sum to zero.
        if (stock != 0)
            exec("insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT) "
                 "values(0,'期初建帐','2026-01-01 09:00:00',?,45,?,0)",
                 {QString::fromLatin1(id), std::int64_t(stock)});
    }

    // The new bill's number, or empty when refused.
    QString sell(const Sale& s) {
        // A non-negative code means success, and the bill number is read with text(20). A refusal
        // gives an empty string.
        Answer a = call(MethodId::SaveConsume, s.consumeArgs());
        return a.code >= 0 ? a.text(20) : QString();
    }
    QString giveBack(const Sale& s) {
        // A return's bill number is read with text(28).
        Answer a = call(MethodId::SaveReturn, s.returnArgs());
        return a.code >= 0 ? a.text(28) : QString();
    }
    Answer hold(const QString& member, const char* debt, const std::vector<TestLine>& lines,
                const std::vector<TestLine>& timed = {}, const QString& id = {}) {
        // The header row holds the member, the operator, the debt, a note, an empty column, the
        // held order to replace (empty makes a new one) and the shop.
        DataSet h = emptyHeldOrderHeader();
        h.appendRowValues({member, QStringLiteral("admin"), m(debt).toDouble(), QStringLiteral("挂单备注"),
                           QString(), id, QStringLiteral("总店")});
        // Ordinary and timed lines go as separate packets, each null when empty.
        return call(MethodId::Save_Gd,
                    {QString(), RemoteVariant(h), packetOrNull(lines, false), packetOrNull(timed, true)});
    }
    Answer remove(const QString& consumeId) {
        // Code 0 means deleted. The tests expect 1 for a refused deletion, with the reason in
        // text(0).
        return call(MethodId::Delete_Consume,
                    {QString(), consumeId, QStringLiteral("普通会员"), QStringLiteral("admin"), false});
    }

    MemberState member(const QString& id) {
        // Reads one member row; its fields fill MemberState in declaration order.
        DataSet r =
            row("select M_Money,M_Consume,Remain_Money,M_Integral,M_Degree,C_R_Name,EndConsume from Member "
                "where M_id=?",
                {id});
        return {r.field(u"M_Money").asCurrency(),      r.field(u"M_Consume").asCurrency(),
                r.field(u"Remain_Money").asCurrency(), r.field(u"M_Integral").asLargeInt(),
                r.field(u"M_Degree").asInteger(),      r.field(u"C_R_Name").asString(),
                r.field(u"EndConsume").asString()};
    }
    void expectStockIsItsMovements() {
        // Only G1 and G4 count stock, so G2 and G3 stay out of this check.
        for (const char* id : {"G1", "G4"})
            EXPECT_DOUBLE_EQ(stockOf(id), movementsOf(id)) << id;
    }
    // Deleted and held bills stay in M_Consume, so bill and bills still see them.
    DataSet bill(const QString& id) { return row("select * from M_Consume where Consume_id=?", {id}); }
    int bills() { return count("select count(*) from M_Consume"); }
};

// ---- refusals ----------------------------------------------------------------------------------

struct Refusal {
    const char* what;
    // Turns the default valid sale into one that must be refused, possibly after changing shop
    // settings through the fixture.
    std::function<void(SalesFixture&, Sale&)> prepare;
    // A fragment of the server's warning that must appear once the sale is refused.
    const char* reasonPart;
};

class SaleRefusals : public test::CasesOnBackend<SalesFixture, Refusal> {};

TEST_P(SaleRefusals, AnswerNegativeWithTheReasonLoggedAndChangeNothing) {
    Sale s;
    // Settings change before the snapshot, so only the sale call itself is measured.
    testCase().prepare(*this, s);
    const QString everyone[] = {kMember, kDisabled, kSpendBack, kWalkIn};
    std::vector<MemberState> before;
    for (const QString& id : everyone)
        before.push_back(member(id));
    const double g1 = stockOf("G1"), g4 = stockOf("G4");
    // Counting bills, stock lines and log rows as well shows that the refusal left no partial
    // write in any of these tables.
    const int billsBefore = bills(), logsBefore = logRows();
    const int linesBefore = count("select count(*) from StockChange");
    // Installed after the snapshots and right before the call, so the collected text is the call's
    // own output.
    WarningLog warnings;
    const Answer a = call(MethodId::SaveConsume, s.consumeArgs());
    EXPECT_LT(a.code, 0);
    // A refused call must not report a bill number.
    EXPECT_EQ(a.text(20), QString());
    EXPECT_TRUE(warnings.all().contains(QString::fromUtf8(testCase().reasonPart)))
        << warnings.all().toStdString();
    // All four members are compared, not only the one in the sale, so a refusal cannot leave
    // another card changed.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(member(everyone[i]), before[i]) << everyone[i].toStdString();
    EXPECT_DOUBLE_EQ(stockOf("G1"), g1);
    EXPECT_DOUBLE_EQ(stockOf("G4"), g4);
    EXPECT_EQ(bills(), billsBefore);
    EXPECT_EQ(count("select count(*) from StockChange"), linesBefore);
    EXPECT_EQ(logRows(), logsBefore);
}

void noMinusStock(SalesFixture& t) {
    // The fresh shop allows negative stock; this turns it off for the cases that need the stock
    // check.
    t.exec("update Sys_Setup set MinusStock=0");
}

// Stock short: 6 and then 5 of G1 each fit the 10 in stock, but 11 together do not, so the check
// sums the lines of the same goods. Past the limit: 4 of G4 exceed its 3 a day. Balance short: 600
// from a card holding 500. Points short: 40000 points against 30000.
INSTANTIATE_TEST_SUITE_P(Checks, SaleRefusals,
                         ::testing::Combine(test::kBackends,
                                            ::testing::Values(Refusal{"unknown member",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.member = QStringLiteral("99999");
                                                                      },
                                                                      "不存在"},
                                                              Refusal{"disabled member",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.member = kDisabled;
                                                                      },
                                                                      "该会员已经被禁用"},
                                                              Refusal{"balance short",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.amount = "600";
                                                                          s.czk = "600";
                                                                          s.xj = "0";
                                                                      },
                                                                      "卡内金额不足"},
                                                              Refusal{"points short",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.amount = "400";
                                                                          s.xj = "0";
                                                                          s.jfje = 40000;
                                                                      },
                                                                      "会员积分不足"},
                                                              Refusal{"stock short with negative stock off",
                                                                      [](SalesFixture& t, Sale& s) {
                                                                          noMinusStock(t);
                                                                          s.lines = {
                                                                              {.id = QStringLiteral("G1"),
                                                                               .quantity = 6},
                                                                              {.id = QStringLiteral("G1"),
                                                                               .quantity = 5}};
                                                                      },
                                                                      "销售数量大于库存量"},
                                                              Refusal{"past the purchase limit",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.lines = {
                                                                              {.id = QStringLiteral("G4"),
                                                                               .quantity = 4}};
                                                                      },
                                                                      "限购"},
                                                              Refusal{"paid more than the amount",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.xj = "200";
                                                                      },
                                                                      "大于应付金额"},
                                                              Refusal{"parts short of the amount",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          // No points are paid, so the 96 left after cash is
                                                                          // refused with a reason that mentions points.
                                                                          s.xj = "100";
                                                                      },
                                                                      "积分"},
                                                              Refusal{"a negative part",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          // The parts still add up to 196, so the refusal
                                                                          // comes from the negative cash alone.
                                                                          s.xj = "-4";
                                                                          s.xyk = "200";
                                                                      },
                                                                      "不能小于0"},
                                                              Refusal{"points payment switched off",
                                                                      [](SalesFixture& t, Sale& s) {
                                                                          t.exec("update Sys_Setup set "
                                                                                 "Int_Consume=0");
                                                                          // 96 in cash plus 10000 points would settle 196 if
                                                                          // paying by points were on.
                                                                          s.xj = "96";
                                                                          s.jfje = 10000;
                                                                      },
                                                                      "没有启用积分结帐"},
                                                              Refusal{
                                                                  "walk-in customer paying by stored value",
                                                                  [](SalesFixture&, Sale& s) {
                                                                      // The walk-in card can pay neither by stored value
                                                                      // nor by points.
                                                                      s.member = kWalkIn;
                                                                      s.xj = "0";
                                                                      s.czk = "196";
                                                                  },
                                                                  "默认的会员"},
                                                              Refusal{"walk-in customer paying by points",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.member = kWalkIn;
                                                                          s.xj = "96";
                                                                          s.jfje = 10000;
                                                                      },
                                                                      "默认的会员"},
                                                              Refusal{"held order that is not held",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          // X1 is not a bill at all, so it counts as not held.
                                                                          s.held = QStringLiteral("X1");
                                                                      },
                                                                      "已经结帐或已删除"},
                                                              Refusal{
                                                                  "negative points earned",
                                                                  [](SalesFixture&, Sale& s) { s.jf = -5; },
                                                                  "本次积分不能小于0"},
                                                              Refusal{"unknown goods",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          // The reason names the unknown goods id.
                                                                          s.lines = {
                                                                              {.id = QStringLiteral("G9")}};
                                                                      },
                                                                      "G9"},
                                                              Refusal{"zero quantity",
                                                                      [](SalesFixture&, Sale& s) {
                                                                          s.lines = {
                                                                              {.id = QStringLiteral("G1"),
                                                                               .quantity = 0}};
                                                                      },
                                                                      "数量必须大于0"})),
                         test::caseOnBackendName<Refusal>);

// ---- sales and their deletion ------------------------------------------------------------------

struct Settlement {
    const char* what;
    Sale sale;
    const char* balance; // afterwards; the member starts with 500.00 and 30000 points
    // Points after the sale: 30000, less the points paid, plus the points earned.
    qint64 points;
};

class SaleSettlements : public test::CasesOnBackend<SalesFixture, Settlement> {};

// Sells, then checks the member, the bill and the stock line. It then deletes the bill and checks
// that the member and stock come back, and that a second deletion is refused.
TEST_P(SaleSettlements, MoveMoneyPointsAndStockToTheCentAndADeletionPutsThemBack) {
    const Settlement& c = testCase();
    const MemberState before = member(kMember);
    const QString id = sell(c.sale);
    ASSERT_FALSE(id.isEmpty());
    // 18 characters: the moment as yyyyMMddhhmmss followed by a four-digit sequence.
    EXPECT_EQ(id.size(), 18);
    EXPECT_TRUE(id.startsWith(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"))));

    const MemberState after = member(kMember);
    EXPECT_EQ(after.balance, m(c.balance));
    EXPECT_EQ(after.points, c.points);
    // The member starts with zero consumption, so afterwards it equals the amount.
    EXPECT_EQ(after.consumption, m(c.sale.amount));
    // The remainder is replaced by the dialog's syje, not added to the seeded 2.5.
    EXPECT_EQ(after.remainder, Currency::fromDouble(c.sale.syje));
    EXPECT_EQ(after.lastDay, c.sale.moment.toString(QStringLiteral("yyyy-MM-dd")));
    // Two G1 leave 8 of the 10 in stock.
    EXPECT_DOUBLE_EQ(stockOf("G1"), 8);
    expectStockIsItsMovements();

    DataSet b = bill(id);
    EXPECT_EQ(b.field(u"Date_Time").asString(),
              c.sale.moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(b.field(u"M_id").asString(), kMember);
    EXPECT_EQ(b.field(u"Consume_Money").asCurrency(), m(c.sale.amount));
    EXPECT_EQ(b.field(u"Cash").asCurrency(), m(c.sale.xj));
    EXPECT_EQ(b.field(u"Reserve").asCurrency(), m(c.sale.czk));
    EXPECT_EQ(b.field(u"Credit_Card").asCurrency(), m(c.sale.xyk));
    EXPECT_EQ(b.field(u"FK_Djq").asCurrency(), m(c.sale.djq));
    EXPECT_EQ(b.field(u"FK_Zfb").asCurrency(), m(c.sale.zfb));
    EXPECT_EQ(b.field(u"FK_Wx").asCurrency(), m(c.sale.wx));
    EXPECT_EQ(b.field(u"FK_Qt").asCurrency(), m(c.sale.qt));
    // Points paid go to Integral and points earned to R_Integral. A bill that is not held keeps
    // Debt at zero and C_Gd at 0.
    EXPECT_EQ(b.field(u"Integral").asLargeInt(), qint64(c.sale.jfje));
    EXPECT_EQ(b.field(u"R_Integral").asLargeInt(), qint64(c.sale.jf));
    EXPECT_EQ(b.field(u"Debt").asCurrency(), Currency());
    EXPECT_EQ(b.field(u"C_Gd").asInteger(), 0);
    EXPECT_EQ(b.field(u"del_zt").asInteger(), 0);
    EXPECT_EQ(b.field(u"U_Name").asString(), QStringLiteral("admin"));
    EXPECT_EQ(b.field(u"C_Name").asString(), QStringLiteral("总店"));

    DataSet line = row("select * from StockChange where Consume_id=?", {id});
    // One ordinary line in the sale gives exactly one stock movement.
    ASSERT_EQ(line.rowCount(), 1);
    // State 2 marks a sale line; the return test expects State 3.
    EXPECT_EQ(line.field(u"State").asInteger(), 2);
    EXPECT_EQ(line.field(u"StateBz").asString(), QStringLiteral("商品销售"));
    EXPECT_DOUBLE_EQ(line.field(u"Amount_OUT").asFloat(), 2);
    EXPECT_EQ(line.field(u"Member_Price").asCurrency(), m("98"));
    EXPECT_EQ(line.field(u"Profit").asCurrency(), m("45")); // the unit cost the reports read
    EXPECT_EQ(line.field(u"M_id").asString(), kMember);

    const int logs = logRows();
    const Answer d = remove(id);
    ASSERT_EQ(d.code, 0) << d.text(0).toStdString();
    MemberState undone = member(kMember);
    undone.remainder = before.remainder; // the carried remainder is not a bill's to undo
    // The last day is not reset either, so only the other fields must match the state before the
    // sale.
    undone.lastDay = before.lastDay;
    EXPECT_EQ(undone, before);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 10);
    expectStockIsItsMovements();
    // The bill stays with del_zt set, its stock lines are removed outright, and one log row
    // records the deletion.
    EXPECT_EQ(bill(id).field(u"del_zt").asInteger(), 1);
    EXPECT_EQ(count("select count(*) from StockChange where Consume_id=?", {id}), 0);
    EXPECT_EQ(logRows(), logs + 1);

    const Answer twice = remove(id);
    // A second deletion answers 1 with a reason and must not pay the amount back again.
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(twice.text(0).contains(QStringLiteral("已经删除"))) << twice.text(0).toStdString();
    EXPECT_EQ(member(kMember).balance, before.balance);
}

INSTANTIATE_TEST_SUITE_P(
    Payments, SaleSettlements,
    ::testing::Combine(test::kBackends,
                       ::testing::Values(Settlement{"stored value", {.czk = "196", .xj = "0"}, "304", 30001},
                                         Settlement{"cash", {}, "500", 30001},
                                         Settlement{"bank card", {.xj = "0", .xyk = "196"}, "500", 30001},
                                         Settlement{
                                             "points", {.xj = "0", .jfje = 19600, .jf = 0}, "500", 10400},
                                         Settlement{"combined",
                                                    {.czk = "100.01",
                                                     .xj = "49.99",
                                                     .xyk = "20",
                                                     .jfje = 500,
                                                     .jf = 1,
                                                     .djq = "10",
                                                     .zfb = "5",
                                                     .wx = "5",
                                                     .qt = "1"},
                                                    "399.99",
                                                    29501})),
    test::caseOnBackendName<Settlement>);

// ---- the sale methods on each backend -------------------------------------------------------------

class Sales : public test::OnBackend<SalesFixture> {};
// Each Sales test runs once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, Sales, test::kBackends, test::backendName);

TEST_P(Sales, TheWalkInCustomerEarnsNoPointsAndKeepsNoRemainder) {
    const MemberState before = member(kWalkIn);
    // The dialog asks for 12 points and a remainder of 3; both must be ignored for the walk-in
    // card.
    const QString id = sell({.member = kWalkIn, .jf = 12, .syje = 3});
    ASSERT_FALSE(id.isEmpty());
    const MemberState after = member(kWalkIn);
    EXPECT_EQ(after.points, 0);
    EXPECT_EQ(after.balance, Currency());
    EXPECT_EQ(after.remainder, before.remainder);
    // Its consumption still grows by the whole 196.
    EXPECT_EQ(after.consumption, m("196"));
    EXPECT_EQ(bill(id).field(u"R_Integral").asInteger(), 0);
}

TEST_P(Sales, ServicesAndTimedGoodsAreNotCountedInStock) {
    // Negative stock is off, yet a service and a timed good with no stock both sell. 98 for G2
    // plus 60 for one hour of G3 makes the 158.
    exec("update Sys_Setup set MinusStock=0");
    Sale s{.amount = "158", .xj = "158"};
    s.lines = {{.id = QStringLiteral("G2"), .price = 98}};
    s.timed = {{.id = QStringLiteral("G3"),
                .price = 60,
                .quantity = 1,
                .cost = 0,
                .start = QStringLiteral("2026-12-14 10:00"),
                .end = QStringLiteral("2026-12-14 11:00")}};
    const QString id = sell(s);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_DOUBLE_EQ(stockOf("G2"), 0);
    EXPECT_DOUBLE_EQ(stockOf("G3"), 0);
    DataSet timed =
        row("select Jssp_Kssj,Jssp_Jssj,Amount_OUT from StockChange where Consume_id=? and G_id='G3'", {id});
    // The timed line keeps its start and end in Jssp_Kssj and Jssp_Jssj.
    EXPECT_EQ(timed.field(u"Jssp_Kssj").asString(), QStringLiteral("2026-12-14 10:00"));
    EXPECT_EQ(timed.field(u"Jssp_Jssj").asString(), QStringLiteral("2026-12-14 11:00"));
}

TEST_P(Sales, NegativeStockIsAllowedWhenTheShopSaysSo) {
    // 12 G1 at 98 is 1176, two more than the 10 in stock.
    Sale s{.amount = "1176", .xj = "1176"};
    s.lines = {{.id = QStringLiteral("G1"), .quantity = 12}};
    ASSERT_FALSE(sell(s).isEmpty()); // the new shop allows it
    // The stock goes to -2 and still equals the sum of its movements.
    EXPECT_DOUBLE_EQ(stockOf("G1"), -2);
    expectStockIsItsMovements();
}

TEST_P(Sales, BillNumbersAreUniqueWithinOneSecond) {
    // nextConsumeId reads the existing bills through the lease: inserting the first number moves
    // the next one to 0002.
    auto lease = database->acquire();
    const QDateTime moment(QDate(2026, 12, 14), QTime(9, 30, 5));
    const QString first = checkout::nextConsumeId(*lease, moment);
    // Fourteen digits of the moment, then a sequence starting at 0001.
    EXPECT_EQ(first, QStringLiteral("202612140930050001"));
    lease->execute("insert into M_Consume(Consume_id) values(?)", {first});
    EXPECT_EQ(checkout::nextConsumeId(*lease, moment), QStringLiteral("202612140930050002"));
    // Count-card bills carry a shorter sequence under the same prefix; they do not move ours.
    lease->execute("insert into M_Consume(Consume_id) values('20261214093005009')");
    // A 17-character id under the same prefix is not counted, so 0002 is still next.
    EXPECT_EQ(checkout::nextConsumeId(*lease, moment), QStringLiteral("202612140930050002"));
    QSet<QString> ids;
    // Five real sales in quick succession may share a second and must still get distinct numbers.
    for (int i = 0; i < 5; ++i)
        ids.insert(sell({}));
    EXPECT_EQ(ids.size(), 5);
}

TEST_P(Sales, PurchaseLimitsCountThePeriodNetOfReturnsAndIgnoreDeletedBills) {
    // Each bill buys q of G4 at 1. The amount stays 2 and jf 0, so only the quantity varies.
    const auto g4 = [](double q) {
        Sale s{.amount = "2", .xj = "2", .jf = 0};
        s.lines = {{.id = QStringLiteral("G4"), .price = 1, .quantity = q}};
        return s;
    };
    // 2 and then 1 reach the daily 3, so the next 1 is refused.
    ASSERT_FALSE(sell(g4(2)).isEmpty());
    const QString second = sell(g4(1));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(sell(g4(1)).isEmpty()); // 3 bought today
    // Yesterday's purchases are another day.
    Sale yesterday = g4(3);
    // A day earlier falls in another period and does not count against today.
    yesterday.moment = QDateTime::currentDateTime().addDays(-1);
    EXPECT_FALSE(sell(yesterday).isEmpty());
    // Deleting the bill of 1 brings today back to 2, so one more fits.
    ASSERT_EQ(remove(second).code, 0);
    EXPECT_FALSE(sell(g4(1)).isEmpty());
    Sale back{.amount = "1", .czk = "0", .xj = "1", .jf = 0};
    back.lines = {{.id = QStringLiteral("G4"), .price = 1, .quantity = 1}};
    // A return of 1 brings today's net down to 2 again, so one more sale fits and the next is
    // refused.
    ASSERT_FALSE(giveBack(back).isEmpty());
    EXPECT_FALSE(sell(g4(1)).isEmpty());
    EXPECT_TRUE(sell(g4(1)).isEmpty());
    // The walk-in card is shared by every customer without a card: no limit.
    Sale walkIn = g4(5);
    walkIn.member = kWalkIn;
    // 5 is over the limit, yet it sells.
    EXPECT_FALSE(sell(walkIn).isEmpty());
    expectStockIsItsMovements();
}

TEST_P(Sales, AHeldOrderHoldsItsStockIsHeldAgainAndIsSettledOnce) {
    // A timed line held with no end and zero quantity.
    const TestLine room{.id = QStringLiteral("G3"),
                        .price = 60,
                        .quantity = 0,
                        .cost = 0,
                        .start = QStringLiteral("2026-12-14 10:00")};
    // 3 G1 at 98 give the debt of 294.
    Answer a = hold(kMember, "294", {{.id = QStringLiteral("G1"), .quantity = 3}}, {room});
    ASSERT_EQ(a.code, 0) << a.text(0).toStdString();
    const QString held = row("select Consume_id from M_Consume where C_Gd=1").field(0).asString();
    ASSERT_FALSE(held.isEmpty());
    DataSet h = bill(held);
    EXPECT_EQ(h.field(u"Debt").asCurrency(), m("294"));
    EXPECT_EQ(h.field(u"Consume_Money").asCurrency(), m("294"));
    EXPECT_EQ(h.field(u"Consume_BZ").asString(), QStringLiteral("挂单备注"));
    // Holding already takes the 3 G1 out of stock.
    EXPECT_DOUBLE_EQ(stockOf("G1"), 7);
    EXPECT_EQ(member(kMember).consumption, Currency()); // holding is not buying
    expectStockIsItsMovements();

    // Holding again under the same id replaces the order: still one held bill, a debt of 98, and
    // only the new G1 and G3 lines. G1 goes back to 10 - 1 = 9.
    a = hold(kMember, "98", {{.id = QStringLiteral("G1"), .quantity = 1}}, {room}, held);
    ASSERT_EQ(a.code, 0) << a.text(0).toStdString();
    EXPECT_EQ(count("select count(*) from M_Consume where C_Gd=1"), 1);
    EXPECT_EQ(bill(held).field(u"Debt").asCurrency(), m("98"));
    EXPECT_EQ(count("select count(*) from StockChange where Consume_id=?", {held}), 2);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 9);

    // Settling names the held order: 1 G1 at 98 plus 1.5 of G3 at 60 makes 188.
    Sale settle{.held = held, .amount = "188", .xj = "188"};
    settle.lines = {{.id = QStringLiteral("G1"), .quantity = 1}};
    settle.timed = {{.id = QStringLiteral("G3"),
                     .price = 60,
                     .quantity = 1.5,
                     .cost = 0,
                     .start = QStringLiteral("2026-12-14 10:00"),
                     .end = QStringLiteral("2026-12-14 11:10")}};
    const QString id = sell(settle);
    ASSERT_FALSE(id.isEmpty());
    // The held bill and its stock lines are gone, and the new bill carries both lines. G1 stays at
    // 9, so the held stock is not taken twice.
    EXPECT_EQ(count("select count(*) from M_Consume where Consume_id=?", {held}), 0);
    EXPECT_EQ(count("select count(*) from StockChange where Consume_id=?", {held}), 0);
    EXPECT_EQ(count("select count(*) from StockChange where Consume_id=?", {id}), 2);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 9);
    // Only settling counts as consumption.
    EXPECT_EQ(member(kMember).consumption, m("188"));
    expectStockIsItsMovements();
    // Once settled, the held order can be neither settled again nor held again.
    EXPECT_TRUE(sell(settle).isEmpty()); // settled already
    EXPECT_EQ(hold(kMember, "98", {{.id = QStringLiteral("G1")}}, {}, held).code, 1);
}

TEST_P(Sales, HoldingIsRefusedWithAReason) {
    struct Case {
        const char* what;
        QString member;
        std::vector<TestLine> lines;
        QString id;
        const char* reasonPart;
    } cases[] = {
        {"no lines", kMember, {}, {}, "商品"},
        {"disabled member", kDisabled, {{.id = QStringLiteral("G1")}}, {}, "禁用"},
        {"not a held order",
         kMember,
         {{.id = QStringLiteral("G1")}},
         QStringLiteral("X1"),
         "已经结帐或已删除"},
        {"unknown goods", kMember, {{.id = QStringLiteral("G9")}}, {}, "G9"},
    };
    // Each case must answer 1 with its reason in text(0), and none may create a bill.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = hold(c.member, "98", c.lines, {}, c.id);
        EXPECT_EQ(a.code, 1);
        EXPECT_TRUE(a.text(0).contains(QString::fromUtf8(c.reasonPart))) << a.text(0).toStdString();
    }
    EXPECT_EQ(bills(), 0);
    // Someone else's held order cannot be taken over.
    ASSERT_EQ(hold(kSpendBack, "98", {{.id = QStringLiteral("G1")}}).code, 0);
    // The only held order is kSpendBack's; the main member then tries to replace it by id.
    const QString other = row("select Consume_id from M_Consume where C_Gd=1").field(0).asString();
    EXPECT_TRUE(hold(kMember, "98", {{.id = QStringLiteral("G1")}}, {}, other)
                    .text(0)
                    .contains(QStringLiteral("不是该会员")));
}

TEST_P(Sales, DeletingAHeldOrderGivesItsStockBack) {
    // Holding 2 G1 takes the stock to 8.
    ASSERT_EQ(hold(kMember, "196", {{.id = QStringLiteral("G1"), .quantity = 2}}).code, 0);
    const QString held = row("select Consume_id from M_Consume where C_Gd=1").field(0).asString();
    EXPECT_DOUBLE_EQ(stockOf("G1"), 8);
    // Deleting it gives the 2 back and marks the bill deleted, after which it can no longer be
    // settled.
    ASSERT_EQ(remove(held).code, 0);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 10);
    EXPECT_EQ(bill(held).field(u"del_zt").asInteger(), 1);
    expectStockIsItsMovements();
    Sale settle{.held = held};
    EXPECT_TRUE(sell(settle).isEmpty());
}

TEST_P(Sales, AReturnPaysBackTakesItsPointsAndRestocks) {
    const MemberState before = member(kMember);
    // The 196 goes back as 150 to the card, 40 in cash and 600 points. A negative jf of -3 removes
    // 3 points.
    Sale r{.czk = "150", .xj = "40", .jfje = 600, .jf = -3};
    const QString id = giveBack(r);
    ASSERT_FALSE(id.isEmpty());
    const MemberState after = member(kMember);
    // 500 + 150 = 650; points are 30000 + 600 - 3 = 30597; consumption drops by 196 from zero.
    EXPECT_EQ(after.balance, m("650"));
    EXPECT_EQ(after.points, 30000 + 600 - 3);
    EXPECT_EQ(after.consumption, m("-196"));
    EXPECT_EQ(after.remainder, before.remainder);
    // The 2 G1 come back: 10 + 2 = 12.
    EXPECT_DOUBLE_EQ(stockOf("G1"), 12);
    expectStockIsItsMovements();
    DataSet b = bill(id);
    // A return's bill records the amount and each part as negatives.
    EXPECT_EQ(b.field(u"Consume_Money").asCurrency(), m("-196"));
    EXPECT_EQ(b.field(u"Reserve").asCurrency(), m("-150"));
    EXPECT_EQ(b.field(u"Cash").asCurrency(), m("-40"));
    EXPECT_EQ(b.field(u"Integral").asInteger(), -600);
    EXPECT_EQ(b.field(u"R_Integral").asInteger(), -3);
    DataSet line = row("select State,StateBz,Amount_IN,Amount_OUT from StockChange where Consume_id=?", {id});
    // State 3 marks a return line, with its quantity in Amount_IN.
    EXPECT_EQ(line.field(u"State").asInteger(), 3);
    EXPECT_EQ(line.field(u"StateBz").asString(), QStringLiteral("销售退货"));
    EXPECT_DOUBLE_EQ(line.field(u"Amount_IN").asFloat(), 2);

    ASSERT_EQ(remove(id).code, 0);
    // Unlike a sale, deleting a return makes the whole member state match, remainder and last day
    // included.
    EXPECT_EQ(member(kMember), before);
    EXPECT_DOUBLE_EQ(stockOf("G1"), 10);
    expectStockIsItsMovements();
}

TEST_P(Sales, AReturnNeverTakesPointsBelowZero) {
    // The member has only 2 points to give up.
    exec("update Member set M_Integral=2 where M_id=?", {kMember});
    // A jf of 5 is taken back, but only the 2 the member has can go: points stop at 0 and the bill
    // records -2, which the deletion restores.
    const QString id = giveBack({.czk = "196", .xj = "0", .jf = 5});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(member(kMember).points, 0);
    EXPECT_EQ(bill(id).field(u"R_Integral").asInteger(), -2);
    ASSERT_EQ(remove(id).code, 0);
    EXPECT_EQ(member(kMember).points, 2);
}

TEST_P(Sales, ADeletionThatWouldOverdrawTheCardIsRefused) {
    // Returning 196 to the card raises it to 696, and selling 600 by card then leaves 96.
    const QString back = giveBack({.czk = "196", .xj = "0", .jf = 0});
    ASSERT_FALSE(back.isEmpty());
    ASSERT_FALSE(
        sell({.amount = "600", .czk = "600", .xj = "0", .lines = {{.id = QStringLiteral("G2")}}}).isEmpty());
    EXPECT_EQ(member(kMember).balance, m("96"));
    // Undoing the return would take 196 from a card holding 96, so the deletion is refused; the
    // balance and the bill both stay as they were.
    const Answer a = remove(back);
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.text(0).contains(QStringLiteral("卡内金额"))) << a.text(0).toStdString();
    EXPECT_EQ(member(kMember).balance, m("96"));
    EXPECT_EQ(bill(back).field(u"del_zt").asInteger(), 0);
    // An unknown bill number is refused the same way.
    EXPECT_EQ(remove(QStringLiteral("NOPE")).code, 1);
}

TEST_P(Sales, ASpendBackCardIsCreditedWhenOnePurchaseReachesItsThreshold) {
    // 199.99 by card leaves 800.01 and earns no credit, being under the 200 threshold.
    Sale under{.member = kSpendBack, .amount = "199.99", .czk = "199.99", .xj = "0", .jf = 0};
    under.lines = {{.id = QStringLiteral("G2"), .price = 199.99}};
    ASSERT_FALSE(sell(under).isEmpty());
    EXPECT_EQ(member(kSpendBack).balance, m("800.01"));

    // Paid in cash, so the only change to the balance is the 20 credit at 200: 800.01 + 20 =
    // 820.01. The earlier 199.99 does not add towards the threshold.
    Sale reach{.member = kSpendBack, .amount = "200", .czk = "0", .xj = "200", .jf = 0};
    reach.lines = {{.id = QStringLiteral("G2"), .price = 200}};
    const QString id = sell(reach);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(member(kSpendBack).balance, m("820.01"));
    EXPECT_EQ(bill(id).field(u"R_Money").asCurrency(), m("20"));
    // The credit is also written as an M_Money row with a Preferential_Money of 20.
    EXPECT_EQ(count("select count(*) from M_Money where M_id=? and Preferential_Money=20", {kSpendBack}), 1);

    // Deleting takes the 20 back and leaves this member's credits summing to zero.
    ASSERT_EQ(remove(id).code, 0);
    EXPECT_EQ(member(kSpendBack).balance, m("800.01"));
    EXPECT_EQ(
        row("select sum(Preferential_Money) from M_Money where M_id=?", {kSpendBack}).field(0).asFloat(), 0);
}

TEST_P(Sales, TheIntroducerEarnsFromHisMembersPointsAndLosesThemWithTheBill) {
    // Introducer is set to 2 with Multilayer on, and the main member becomes kSpendBack's
    // introducer.
    exec("update Integral set Multilayer=-1,Introducer=2");
    exec("update Member set M_Introducer=? where M_id=?", {kMember, kSpendBack});
    Sale s{.member = kSpendBack, .jf = 5};
    const QString id = sell(s);
    ASSERT_FALSE(id.isEmpty());
    // A sale by kSpendBack earning 5 gives the introducer 2 points: 30000 + 2.
    EXPECT_EQ(member(kMember).points, 30002);
    DataSet b = bill(id);
    EXPECT_EQ(b.field(u"Introducer_ID").asString(), kMember);
    EXPECT_EQ(b.field(u"Introducer_Integral").asInteger(), 2);
    EXPECT_EQ(count("select count(*) from M_Integral where M_id=? and Integral=2", {kMember}), 1);
    // Deleting the bill takes the 2 back.
    ASSERT_EQ(remove(id).code, 0);
    EXPECT_EQ(member(kMember).points, 30000);
    // Switched off, nobody earns.
    exec("update Integral set Multilayer=0");
    ASSERT_FALSE(sell(s).isEmpty());
    EXPECT_EQ(member(kMember).points, 30000);
}

TEST_P(Sales, AnAutoUpMemberMovesWithHisConsumption) {
    // The first level ends at 999.99 and a second starts at 1000. With AutoUp on, a 1000 sale
    // crosses into the second level, and deleting it drops the member back.
    exec("update Rebate_Card set C_Down=999.99 where C_R_Name='普通会员'");
    exec("insert into Rebate_Card(id,C_R_Name,C_Rebate,C_Up,C_Down) "
         "values('02','银卡会员',0.95,1000,4999.99)");
    exec("update Member set AutoUp=-1 where M_id=?", {kMember});
    Sale big{.amount = "1000", .xj = "1000"};
    big.lines = {{.id = QStringLiteral("G2"), .price = 1000}};
    const QString id = sell(big);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(member(kMember).level, QStringLiteral("银卡会员"));
    ASSERT_EQ(remove(id).code, 0);
    EXPECT_EQ(member(kMember).level, QStringLiteral("普通会员"));
}

TEST_P(Sales, DeletingACountCardBillGivesItsUsesBack) {
    // A bill with a Consume_Degree of 2 is inserted directly; deleting it restores 3 + 2 = 5 uses.
    exec("update Member set M_Degree=3 where M_id=?", {kMember});
    exec("insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Degree) values('C1','2026-12-14 "
         "10:00:00',?,2)",
         {kMember});
    ASSERT_EQ(remove(QStringLiteral("C1")).code, 0);
    EXPECT_EQ(member(kMember).uses, 5);
}

} // namespace
