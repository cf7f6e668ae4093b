// The sale and gift lists a counter keeps on the server, in-process on both backends: lines are
// added, changed, read back as the sale dialog's lines and cleared per member and operator; a line
// is touched only by its own operator; refusals answer their code and change nothing.

#include "common/refusals.h"
#include "methodfixture.h"
#include "server/members/cardchange.h"
#include "server/members/memberrecord.h"
#include "server/points/pointsrefusal.h"

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;
using points::PointsRefusal;

// Runs the list methods against a seeded database with a second counter signed in as "other", so
// each test can compare what admin's calls and the other counter's calls see.
class ListFixture : public test::MethodFixture {
protected:
    ListFixture() : MethodFixture(registerListMethods) {}

    void SetUp() override {
        // Wrapped so that a fatal failure in the base set-up stops here, before anything is
        // inserted.
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        // 00001 is the usable member. 00002 has M_State 1, which the sale and gift tests expect to
        // be refused as a disabled card.
        exec("insert into Member(M_id,M_Name,M_State,M_Integral) values('00001','张三',0,100),"
             "('00002','李四',1,100)");
        // G1 (price 3.5, cost 2, 2 points per unit, exchangeable for 7 points) is the goods most
        // cases use. G2 is special goods that cannot be exchanged. G3 has Stock_State 2 and is
        // refused as timed goods. G4 has G_State 0 and is refused as out of use.
        exec("insert into Goods(G_id,G_Name,G_Unit,G_State,Stock_State,S_Price,Cost_Price,G_Integral,"
             "Special_Goods,Exchange_State,E_Integral) values"
             "('G1','可乐','瓶',-1,0,3.5,2,2,0,-1,7),('G2','按摩','次',-1,1,50,10,0,-1,0,0),"
             "('G3','台球','小时',-1,2,30,0,0,0,0,0),('G4','旧货','个',0,0,1,1,0,0,-1,5)");
        // Calls from kOtherClient act as "other" whatever operator name their arguments carry,
        // which lets the tests tell the two counters' lists apart.
        sessions.signedIn(kOtherClient, QStringLiteral("other"));
    }

    static inline const QString kOtherClient = QStringLiteral("TESTCL-0002");

    // A call from the other counter, where "other" is signed in.
    Answer answerFromOther(MethodId id, std::vector<WireValue> args) {
        // Follows the same path as call() but with kOtherClient in the context. A pooled
        // connection is leased for the call, the handler is looked up in the method table and run
        // directly, and its return value is read as the int32 answer code.
        auto lease = database->acquire();
        CallContext ctx{methodInfo(id), kOtherClient, *lease, sessions};
        // The handler can write results back into args, as GetXfxm does with its RemoteVariant, so
        // the arguments are moved into the answer for the caller to read.
        const WireValue r = (*table.find(id))(ctx, args);
        return {std::get<std::int32_t>(r), std::move(args)};
    }
    std::int32_t callFromOther(MethodId id, std::vector<WireValue> args) {
        return answerFromOther(id, std::move(args)).code;
    }

    // Adds a sale line for admin. The arguments go in the order card, operator, goods, price,
    // rebate, quantity, member price and a final 2.0, and the defaults fit G1. A positive answer
    // is the new line's id, which the tests compare with later ids.
    std::int32_t addLine(const char* card, const char* goods, double quantity, double price = 3.5,
                         double rebate = 0.8, double memberPrice = 2.8) {
        return call(MethodId::AddConsumList, {QString(card), QStringLiteral("admin"), QString(goods), price,
                                              rebate, quantity, memberPrice, 2.0})
            .code;
    }
    // The card's list of the operator signed in (admin here, "other" on the other counter).
    DataSet lines(const char* card, bool onOtherCounter = false) {
        // The empty RemoteVariant is the out parameter that receives the list. The operator stays
        // "admin" even on the other counter, which still reads its own list.
        std::vector<WireValue> args{RemoteVariant(), QString(card), QStringLiteral("admin")};
        const Answer a =
            onOtherCounter ? answerFromOther(MethodId::GetXfxm, args) : call(MethodId::GetXfxm, args);
        EXPECT_EQ(a.code, 0);
        return std::get<RemoteVariant>(a.args.at(0)).packet();
    }
    // The 999 points proposed here are not stored; the gift test expects the goods' exchange
    // points instead.
    std::int32_t addGift(const char* goods, double quantity, const char* card = "00001") {
        return call(MethodId::AddExchangeList, {QString(goods), quantity, 999.0, QString(card),
                                                QStringLiteral("admin"), 0.0, QStringLiteral("生日")})
            .code;
    }
};

class CounterLists : public test::OnBackend<ListFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, CounterLists, test::kBackends, test::backendName);

} // namespace

TEST_P(CounterLists, ASaleListIsKeptPerMemberAndOperatorAndReadsAsSaleLines) {
    // G1 at the default prices: 2 × member price 2.8 gives the zje of 5.6 read below.
    const std::int32_t first = addLine("00001", "G1", 2);
    ASSERT_GT(first, 0);
    // G2 is special goods, so its 1.5 × 50 = 75 shows up as tsje on the second row.
    const std::int32_t second = addLine("00001", "G2", 1.5, 50, 1, 50);
    ASSERT_GT(second, first);
    ASSERT_GT(addLine("88888888", "G1", 1), 0); // the walk-in customer buys too
    ASSERT_GT(callFromOther(MethodId::AddConsumList, {QStringLiteral("00001"), QStringLiteral("admin"),
                                                      QStringLiteral("G1"), 3.5, 1.0, 1.0, 3.5, 2.0}),
              0); // signed in as "other": his own list, whatever the call names

    // Only admin's two lines on 00001 come back, because the walk-in line and the other counter's
    // line are in other lists. Rows are expected in the order they were added.
    DataSet l = lines("00001");
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.field(u"id").asLargeInt(), first);
    EXPECT_EQ(l.field(u"g_name").asString(), QStringLiteral("可乐"));
    EXPECT_EQ(l.field(u"G_Unit").asString(), QStringLiteral("瓶"));
    EXPECT_DOUBLE_EQ(l.field(u"Amount").asFloat(), 2);
    EXPECT_DOUBLE_EQ(l.field(u"zje").asFloat(), 5.6);
    EXPECT_DOUBLE_EQ(l.field(u"tsjf").asFloat(), 4); // 2 × 2 points per unit
    EXPECT_DOUBLE_EQ(l.field(u"tsje").asFloat(), 0);
    EXPECT_DOUBLE_EQ(l.field(u"Profit").asFloat(), 2);
    l.next();
    EXPECT_DOUBLE_EQ(l.field(u"tsje").asFloat(), 75); // special goods: the line total
    EXPECT_EQ(lines("00001", true).rowCount(), 1);

    // Changing a line by id keeps its row; Price becomes 4 and zje moves from 5.6 to 6.
    ASSERT_EQ(call(MethodId::UpdateConsumListByID, {first, 4.0, 0.5, 3.0, 2.0}).code, 0);
    l = lines("00001");
    EXPECT_DOUBLE_EQ(l.field(u"Price").asFloat(), 4);
    EXPECT_DOUBLE_EQ(l.field(u"zje").asFloat(), 6);
    ASSERT_EQ(call(MethodId::DeleteConsumListByID, {second}).code, 0);
    EXPECT_EQ(lines("00001").rowCount(), 1);
    // Clearing names both card and operator, so the walk-in list and the other counter's list
    // checked below are untouched.
    ASSERT_EQ(call(MethodId::ClearConsumList, {QStringLiteral("00001"), QStringLiteral("admin")}).code, 0);
    EXPECT_EQ(lines("00001").rowCount(), 0);
    EXPECT_EQ(lines("00001", true).rowCount(), 1); // another counter's list stays
    EXPECT_EQ(lines("88888888").rowCount(), 1);
}

TEST_P(CounterLists, SaleListLinesAgainstTheRulesAreRefused) {
    const std::int32_t line = addLine("00001", "G1", 1);
    ASSERT_GT(line, 0);
    // The other counter adds with an empty operator name, and the line is still "other"'s, which
    // the refusals on update and delete below rely on.
    const int otherLine =
        callFromOther(MethodId::AddConsumList,
                      {QStringLiteral("00001"), QString(), QStringLiteral("G1"), 1.0, 1.0, 1.0, 1.0, 0.0});
    ASSERT_GT(otherLine, 0);
    // Each case breaks one rule on an otherwise valid line; the expected answer is the stated
    // code, with no row added.
    struct Case {
        const char* what;
        const char* card;
        const char* goods;
        double quantity, price, rebate, memberPrice;
        Refusal code;
    } adds[] = {
        {"unknown card", "99999", "G1", 1, 1, 1, 1, Refusal::UnknownCard},
        {"disabled card", "00002", "G1", 1, 1, 1, 1, Refusal::MemberDisabled},
        {"unknown goods", "00001", "G9", 1, 1, 1, 1, Refusal::GoodsUnavailable},
        {"goods out of use", "00001", "G4", 1, 1, 1, 1, Refusal::GoodsUnavailable},
        {"timed goods", "00001", "G3", 1, 1, 1, 1, Refusal::GoodsUnavailable},
        {"no quantity", "00001", "G1", 0, 1, 1, 1, Refusal::InvalidValue},
        {"negative price", "00001", "G1", 1, -1, 1, 1, Refusal::InvalidValue},
        {"negative member price", "00001", "G1", 1, 1, 1, -0.01, Refusal::InvalidValue},
        {"negative rate", "00001", "G1", 1, 1, -0.5, 1, Refusal::InvalidValue},
    };
    for (const auto& c : adds)
        EXPECT_EQ(addLine(c.card, c.goods, c.quantity, c.price, c.rebate, c.memberPrice), int(c.code))
            << c.what;
    // A negative third update value is refused like a negative add. The checks at the end show the
    // row kept its values.
    EXPECT_EQ(call(MethodId::UpdateConsumListByID, {line, 1.0, 1.0, -1.0, 1.0}).code,
              int(Refusal::InvalidValue));
    EXPECT_EQ(call(MethodId::UpdateConsumListByID, {std::int32_t(otherLine), 1.0, 1.0, 1.0, 1.0}).code,
              int(Refusal::RowGone)); // another operator's line
    // Admin deleting another operator's line answers the same RowGone as an id that never existed,
    // such as 9999.
    EXPECT_EQ(call(MethodId::DeleteConsumListByID, {std::int32_t(otherLine)}).code, int(Refusal::RowGone));
    EXPECT_EQ(call(MethodId::DeleteConsumListByID, {std::int32_t(9999)}).code, int(Refusal::RowGone));
    // Only the two lines added at the start exist, so none of the refused adds wrote a row.
    EXPECT_EQ(count("select count(*) from Consume_List"), 2);
    EXPECT_DOUBLE_EQ(scalar("select Amount from Consume_List where id=?", {std::int64_t(line)}).toDouble(),
                     1);
}

TEST_P(CounterLists, AGiftListCountsTheGoodsPointsAndRefusesWhatCannotBeExchanged) {
    const std::int32_t gift = addGift("G1", 1.5);
    ASSERT_GT(gift, 0);
    DataSet g =
        row("select Exchange_Amount,Exchange_Integral,Cost_Price,Exchange_Bz,U_Name from Exchange_List");
    // The quantity is stored as given; 1.5 × 7 = 10.5 points becomes the integer 10 below.
    EXPECT_DOUBLE_EQ(g.field(u"Exchange_Amount").asFloat(), 1.5);
    EXPECT_EQ(g.field(u"Exchange_Integral").asInteger(), 10); // 1.5 × 7, not what the counter said
    EXPECT_EQ(g.field(u"Cost_Price").asCurrency(), Currency::fromYuan(2));
    EXPECT_EQ(g.field(u"U_Name").asString(), QStringLiteral("admin"));

    // Codes come from two enums, PointsRefusal and Refusal, so the case keeps them as int. G4 is
    // refused as not exchangeable although its Exchange_State is -1, and the disabled member
    // answers PointsRefusal::MemberDisabled here but Refusal::MemberDisabled on the sale list.
    struct Case {
        const char* what;
        const char* goods;
        double quantity;
        const char* card;
        int code;
    } refused[] = {
        {"not exchangeable", "G2", 1, "00001", int(PointsRefusal::NotExchangeable)},
        {"out of use", "G4", 1, "00001", int(PointsRefusal::NotExchangeable)},
        {"unknown goods", "G9", 1, "00001", int(Refusal::GoodsUnavailable)},
        {"below one", "G1", 0.5, "00001", int(PointsRefusal::BadQuantity)},
        {"disabled card", "G1", 1, "00002", int(PointsRefusal::MemberDisabled)},
        {"walk-in customer", "G1", 1, "88888888", int(Refusal::DefaultMember)},
        {"unknown card", "G1", 1, "99999", int(Refusal::UnknownCard)},
    };
    for (const auto& c : refused)
        EXPECT_EQ(addGift(c.goods, c.quantity, c.card), c.code) << c.what;
    EXPECT_EQ(count("select count(*) from Exchange_List"), 1);

    const int others =
        callFromOther(MethodId::AddExchangeList,
                      {QStringLiteral("G1"), 1.0, 0.0, QStringLiteral("00001"), QString(), 0.0, QString()});
    ASSERT_GT(others, 0);
    // Admin cannot delete it. The answer is RowGone and the row stays, as the final count for
    // "other" shows.
    EXPECT_EQ(call(MethodId::DeleteExchangeById, {std::int32_t(others)}).code, int(Refusal::RowGone));
    // A second admin gift, so that after the first is deleted there is still a row for
    // ClearExchange to remove.
    ASSERT_GT(addGift("G1", 2), 0);
    EXPECT_EQ(call(MethodId::DeleteExchangeById, {gift}).code, 0);
    EXPECT_EQ(count("select count(*) from Exchange_List where U_Name='admin'"), 1);
    EXPECT_EQ(call(MethodId::ClearExchange, {QStringLiteral("00001"), QStringLiteral("admin")}).code, 0);
    EXPECT_EQ(count("select count(*) from Exchange_List where U_Name='admin'"), 0);
    EXPECT_EQ(count("select count(*) from Exchange_List where U_Name='other'"), 1);
}

TEST_P(CounterLists, ListsFollowACardChangeAndGoWithTheMember) {
    ASSERT_GT(addLine("00001", "G1", 1), 0);
    ASSERT_GT(addGift("G1", 1), 0);
    {
        auto lease = database->acquire();
        // The card change runs inside a transaction on a leased connection and is committed before
        // the lease goes back.
        db::Transaction t(*lease);
        members::changeCardNumber(*lease, {QStringLiteral("A0001"), QStringLiteral("00001"), QString(),
                                           QStringLiteral("admin"), QString()});
        t.commit();
    }
    EXPECT_EQ(lines("A0001").rowCount(), 1);
    EXPECT_EQ(count("select count(*) from Exchange_List where M_id='A0001'"), 1);
    {
        auto lease = database->acquire();
        db::Transaction t(*lease);
        // Deleting the member also removes its sale and gift lines. The counts below cover whole
        // tables, which held only this member's rows in this test.
        members::deleteMember(*lease, QStringLiteral("A0001"));
        t.commit();
    }
    EXPECT_EQ(count("select count(*) from Consume_List"), 0);
    EXPECT_EQ(count("select count(*) from Exchange_List"), 0);
}
