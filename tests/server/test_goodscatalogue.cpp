// The typed goods methods in-process on both backends: adding, editing and deleting goods, stock
// orders, the automatic code, sorts and units, the goods list and the level prices, each with its
// effect in the database and its refusals.

#include "common/refusals.h"
#include "resultfixture.h"

#include <functional>

using namespace vs;
using namespace vs::server;

namespace {

using Answer = test::MethodAnswer;

// Runs the typed goods methods through the fixture's call helper on each backend, checks each
// answer code, and then reads the Goods, StockChange, Goods_Sort, Grade_Rebate and Log_Work tables
// directly. TypedGoods holds one goods with defaults that a test overrides through designated
// initializers. It turns that goods into the positional argument lists of the add and edit
// methods. The fixture's SetUp adds one member level and sets MinusStock to 0, so a return beyond
// stock is refused unless a test changes the setting. Small helpers wrap each method id, and
// goodsList fetches GetGoodsInfo's packet so codes can read its goods codes in row order.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

// The level name every test uses. SetUp stores it in Rebate_Card with rate 0.9, so a member at
// this level pays 98 × 0.9 = 88.2 where the goods has no level price of its own.
const QString kLevel = q("金卡");

// One goods as a peer sends it to AddGoodsInfo or UpdateGoodsByID.
struct TypedGoods {
    // The defaults describe a stock goods with code 00001, purchase price 40, sale price 98 and
    // rate 1. A test changes only the fields its case needs, for example add({.stock = 5, .cost =
    // 30}).
    QString id = q("00001"), sort = q("护肤品"), name = q("玫瑰精油"), unit = q("瓶"), barcode;
    int kind = 0;
    bool special = false, exchangeable = false;
    // stock and cost are the opening stock and its cost. The edit test shows that UpdateGoodsByID
    // leaves both as stored for an existing goods, whatever values are sent here.
    double purchase = 40, sale = 98, rate = 1, points = 0, exchangePoints = 0, stock = 0, cost = 0;

    // The order must match AddGoodsInfo's parameters position by position. The empty QString()
    // slots, the false and the 0.0 are always sent as they stand, and no field of this struct
    // controls them.
    std::vector<WireValue> addArgs() const {
        return {id,      sort,      name,         unit,           q("备注"),
                barcode, QString(), QString(),    q("店员"),      std::int32_t(kind),
                false,   special,   exchangeable, purchase,       sale,
                rate,    0.0,       points,       exchangePoints, stock,
                cost};
    }
    // Holds the same fields in the order UpdateGoodsByID takes them, with the code near the end to
    // pick the row to edit. Moving any element sends its value into another parameter.
    std::vector<WireValue> updateArgs() const {
        return {sort,         name,           unit,    q("备注"), std::int32_t(kind), purchase, sale,
                rate,         false,          0.0,     QString(), QString(),          special,  points,
                exchangeable, exchangePoints, barcode, id,        q("店员"),          stock,    cost};
    }
};

// Builds the one-line order packet that PurchaseGoods and ReturGoods take: goods code, price and
// amount, with the operator admin and the branch name fixed.
DataSet linesPacket(const char* id, double price, double amount) {
    DataSet ds({{q("G_id"), FieldType::String, 20},
                {q("Price"), FieldType::Float, 0},
                {q("Amount"), FieldType::Float, 0},
                {q("U_Name"), FieldType::String, 20},
                {q("C_Name"), FieldType::String, 100}});
    ds.appendRowValues({q(id), price, amount, q("admin"), q("总店")});
    return ds;
}

// Wires the goods methods into the result fixture and seeds each test's database with one member
// level and no negative stock.
class GoodsCatalogueFixture : public test::ResultFixture {
protected:
    GoodsCatalogueFixture() : ResultFixture(registerGoodsMethods) {}

    // The base SetUp runs first, and a fatal failure there stops the test, so the inserts below
    // never run against a database that was not prepared.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        exec("insert into Rebate_Card(id,C_R_Name,C_Rebate) values('T9',?,0.9)", {kLevel});
        // With MinusStock=0 a return beyond stock is refused. Tests set it to -1 when negative
        // stock should be allowed.
        exec("update Sys_Setup set MinusStock=0");
    }

    Answer add(const TypedGoods& g) { return call(MethodId::AddGoodsInfo, g.addArgs()); }
    Answer update(const TypedGoods& g) { return call(MethodId::UpdateGoodsByID, g.updateArgs()); }
    Answer remove(const char* id) { return call(MethodId::DeleteGoodsByID, {q(id)}); }
    Answer purchase(const char* id, double price, double amount) {
        return call(MethodId::PurchaseGoods, {RemoteVariant(linesPacket(id, price, amount)), q("店员")});
    }
    // Every return is sent at price 40, the default purchase price, so only the amount varies
    // between calls.
    Answer giveBack(const char* id, double amount) {
        return call(MethodId::ReturGoods, {RemoteVariant(linesPacket(id, 40, amount)), q("店员")});
    }
    // GetGoodsInfo's rows as a packet.
    DataSet goodsList(const char* where, int selection, int page = 0, const char* member = "") {
        Answer a =
            call(MethodId::GetGoodsInfo, {RemoteVariant(), q(where), q(member), QString(), std::monostate(),
                                          QString(), std::int32_t(selection), false, std::int32_t(page)});
        // A failed call is recorded here and yields an empty packet. The caller's checks then
        // fail, instead of std::get throwing on an answer that carries no packet.
        EXPECT_EQ(a.code, 0);
        return a.code == 0 ? std::get<RemoteVariant>(a.args[0]).packet() : DataSet();
    }
    // Takes the packet by value because first/next move its cursor, and the caller's copy should
    // stay where it was.
    QStringList codes(DataSet ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(u"G_id").asString();
        return out;
    }
    // An operator whose Goods rights text is `goods`.
    void signInClerk(const char* goods) {
        // Adds clerk U9 and the clerk's rights row. Only the Goods rights text varies, and every
        // other right is '1'.
        exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9','clerk','','','')");
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1','1','1',?,'1')",
             {q(goods)});
        // Switches the session so the calls that follow run as this clerk instead of admin.
        sessions.signedIn(QStringLiteral("TESTCL-0001"), q("clerk"));
    }
    int goodsRows() { return count("select count(*) from Goods"); }
};

// Each TEST_P on this class runs once per backend in test::kBackends, named by test::backendName.
class GoodsCatalogue : public test::OnBackend<GoodsCatalogueFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, GoodsCatalogue, test::kBackends, test::backendName);

// The add stores opening stock 5 as one movement, registers the sort and writes one log row. The
// edit then renews the name, short code and sale price. It keeps stock 5, cost 30 and the G_State
// and Xzsl set in the database, although the call carries stock 99 and cost 1.
TEST_P(GoodsCatalogue, AnEditKeepsStockCostStateAndLimitsThatTheCallDoesNotCarry) {
    ASSERT_EQ(add({.stock = 5, .cost = 30}).code, 0);
    DataSet g = row("select G_Shorthand,S_Amount,Cost_Price,G_State from Goods where G_id='00001'");
    EXPECT_EQ(g.field(u"G_Shorthand").asString(), q("MGJY"));
    EXPECT_DOUBLE_EQ(stockOf(q("00001")), 5);
    EXPECT_DOUBLE_EQ(movementsOf(q("00001")), 5);
    EXPECT_TRUE(g.field(u"G_State").asBoolean());
    EXPECT_EQ(count("select count(*) from Goods_Sort where G_Sort=?", {q("护肤品")}), 1);
    EXPECT_EQ(count("select count(*) from Log_Work where U_Name='admin'"), 1);

    // These fields are set directly, outside the methods, so the test can see whether the edit
    // overwrites them.
    exec("update Goods set G_State=0,Xzzt=1,Xzsl=3 where G_id='00001'");
    ASSERT_EQ(update({.name = q("精油"), .sale = 88, .stock = 99, .cost = 1}).code, 0);
    g = row("select G_Name,G_Shorthand,S_Price,S_Amount,Cost_Price,G_State,Xzzt,Xzsl from Goods where "
            "G_id='00001'");
    EXPECT_EQ(g.field(u"G_Name").asString(), q("精油"));
    EXPECT_EQ(g.field(u"G_Shorthand").asString(), q("JY"));
    EXPECT_EQ(g.field(u"S_Price").asCurrency(), Currency::fromYuan(88));
    EXPECT_DOUBLE_EQ(g.field(u"S_Amount").asFloat(), 5);
    EXPECT_EQ(g.field(u"Cost_Price").asCurrency(), Currency::fromYuan(30));
    EXPECT_FALSE(g.field(u"G_State").asBoolean());
    EXPECT_EQ(g.field(u"Xzsl").asInteger(), 3);
}

// Each case runs against the single goods added first. Afterwards the goods count, its name, the
// movements and the log must be unchanged, so no refusal may leave a partial write behind.
TEST_P(GoodsCatalogue, RefusalsChangeNothing) {
    ASSERT_EQ(add({}).code, 0);
    const int logs = logRows();
    const int refused = int(Refusal::GoodsRefused);
    struct Case {
        const char* what;
        std::function<Answer()> run;
        int expected;
    } cases[] = {
        {"same code twice", [&] { return add({.name = q("别的")}); }, refused},
        {"empty name", [&] { return add({.id = q("00002"), .name = q(" ")}); }, refused},
        {"points not whole", [&] { return add({.id = q("00002"), .special = true, .points = 1.5}); },
         refused},
        {"rate above 1", [&] { return update({.rate = 1.2}); }, refused},
        {"edit of an unknown goods", [&] { return update({.id = q("00009")}); }, int(Refusal::UnknownGoods)},
        {"delete of an unknown goods", [&] { return remove("00009"); }, int(Refusal::UnknownGoods)},
        {"purchase of an unknown goods", [&] { return purchase("00009", 10, 1); }, refused},
        {"return beyond stock", [&] { return giveBack("00001", 1); }, refused},
    };
    // The lambdas run only here. The streamed name tells which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.run().code, c.expected) << c.what;
    EXPECT_EQ(goodsRows(), 1);
    // field(0) is G_Name. The refused same-code add that carried another name must not have
    // overwritten it.
    EXPECT_EQ(row("select G_Name,S_Rebate from Goods").field(0).asString(), q("玫瑰精油"));
    // There are no movements at all: the default goods has stock 0, and neither the refused
    // purchase nor the refused return stored one.
    EXPECT_EQ(count("select count(*) from StockChange"), 0);
    EXPECT_EQ(logRows(), logs);
}

// A clerk whose rights text allows only viewing gets NoRight from every changing method, and the
// goods count and stock stay as they were. The list still answers, but without purchase and cost
// prices.
TEST_P(GoodsCatalogue, EachChangeNeedsItsGoodsRight) {
    ASSERT_EQ(add({}).code, 0);
    signInClerk("00000001"); // 查看商品信息 only
    const int noRight = int(Refusal::NoRight);
    EXPECT_EQ(add({.id = q("00002")}).code, noRight);
    EXPECT_EQ(update({.name = q("别的")}).code, noRight);
    EXPECT_EQ(purchase("00001", 40, 1).code, noRight);
    EXPECT_EQ(giveBack("00001", 1).code, noRight);
    EXPECT_EQ(remove("00001").code, noRight);
    EXPECT_EQ(goodsRows(), 1);
    EXPECT_DOUBLE_EQ(stockOf(q("00001")), 0);
    // Without 查看进价或成本价 the list leaves purchase and cost prices out.
    const DataSet list = goodsList("", 0);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_FALSE(list.hasField(u"P_Price"));
    EXPECT_FALSE(list.hasField(u"Cost_Price"));
    EXPECT_TRUE(list.hasField(u"S_Price"));
}

// 10 bought and 4 returned leave 6. A return of 7 is refused under MinusStock 0 and then accepted
// under -1, leaving 6 − 7 = −1, and the movements sum to the same −1.
TEST_P(GoodsCatalogue, StockOrdersKeepStockEqualToMovementsAndReturnsFollowTheShopSetting) {
    ASSERT_EQ(add({}).code, 0);
    ASSERT_EQ(purchase("00001", 40, 10).code, 0);
    EXPECT_DOUBLE_EQ(stockOf(q("00001")), 10);
    ASSERT_EQ(giveBack("00001", 4).code, 0);
    EXPECT_DOUBLE_EQ(stockOf(q("00001")), 6);
    EXPECT_EQ(giveBack("00001", 7).code, int(Refusal::GoodsRefused));
    exec("update Sys_Setup set MinusStock=-1");
    ASSERT_EQ(giveBack("00001", 7).code, 0);
    EXPECT_DOUBLE_EQ(stockOf(q("00001")), -1);
    EXPECT_DOUBLE_EQ(movementsOf(q("00001")), -1);
    // Both accepted returns are stored as State=1 movements by admin. The refused one stored none.
    EXPECT_EQ(count("select count(*) from StockChange where State=1 and U_Name='admin'"), 2);
}

// 00002's opening stock of 3 is a movement, so IsHaveStockChange answers true and its delete is
// refused with GoodsInUse. 00001 has no movement, so its delete succeeds and takes its
// Grade_Rebate row with it.
TEST_P(GoodsCatalogue, OnlyGoodsWithoutHistoryAreDeletedAndTheirLevelPricesGoWithThem) {
    ASSERT_EQ(add({}).code, 0);
    ASSERT_EQ(add({.id = q("00002"), .stock = 3, .cost = 10}).code, 0);
    exec("insert into Grade_Rebate(id,G_ID,C_R_Name,DJ_Rebate,DJ_Price,DJ_ZT) values('g1','00001',?,1,50,1)",
         {kLevel});
    const auto hasMoves = [&](const char* id) {
        return resultOf<bool>(MethodId::IsHaveStockChange, {q(id)});
    };
    EXPECT_FALSE(hasMoves("00001"));
    EXPECT_TRUE(hasMoves("00002"));

    EXPECT_EQ(remove("00002").code, int(Refusal::GoodsInUse));
    ASSERT_EQ(remove("00001").code, 0);
    EXPECT_EQ(count("select count(*) from Goods"), 1);
    EXPECT_EQ(count("select count(*) from Grade_Rebate"), 0);
}

// On an empty table the first code is 00001. After that the next code is one above the highest
// code of exactly five digits: 0004A, A0099, 123456 and 7 are skipped, so 00041 gives 00042. Once
// 99999 exists the answer is empty.
TEST_P(GoodsCatalogue, TheNextAutomaticCodeCountsOnlyFiveDigitCodes) {
    const auto autoId = [&] { return resultOf<QString>(MethodId::GetAutoID); };
    EXPECT_EQ(autoId(), q("00001"));
    for (const char* id : {"00041", "0004A", "A0099", "123456", "7"})
        exec("insert into Goods(G_id,G_Name) values(?,'x')", {q(id)});
    EXPECT_EQ(autoId(), q("00042"));
    exec("insert into Goods(G_id,G_Name) values('99999','x')");
    EXPECT_EQ(autoId(), QString()); // no five-digit code left
}

// Sort names are trimmed, so ' 饮料 ' and '饮料' give one row, and a blank name is refused. Only one
// log row results from the three calls.
TEST_P(GoodsCatalogue, SortsAndUnitsAreListedOnceAndUnitsByUse) {
    EXPECT_EQ(call(MethodId::AddGood_Sort, {q(" 饮料 ")}).code, 0);
    EXPECT_EQ(call(MethodId::AddGood_Sort, {q("饮料")}).code, 0);
    EXPECT_EQ(call(MethodId::AddGood_Sort, {q("  ")}).code, int(Refusal::GoodsRefused));
    EXPECT_EQ(count("select count(*) from Goods_Sort where G_Sort=?", {q("饮料")}), 1);
    EXPECT_EQ(logRows(), 1);

    // Each call counts one more use of a unit. 瓶 ends with Frequency 2 and is listed first, ahead
    // of 盒 with 1.
    for (const char* unit : {"盒", "瓶", "瓶"})
        EXPECT_EQ(call(MethodId::UpdateGood_Unit_FreByName, {q(unit)}).code, 0);
    Answer units = call(MethodId::GetGood_UnitInfo, {RemoteVariant(), QString()});
    ASSERT_EQ(units.code, 0);
    DataSet u = std::get<RemoteVariant>(units.args[0]).packet();
    ASSERT_EQ(u.rowCount(), 2);
    u.first();
    EXPECT_EQ(u.field(u"G_Unit").asString(), q("瓶"));
    EXPECT_EQ(u.field(u"Frequency").asInteger(), 2);

    // The second argument is a condition text. A second statement, or a subquery reading another
    // table, is refused as NotACondition.
    Answer sorts = call(MethodId::GetGood_SortInfo, {RemoteVariant(), q("G_Sort like '饮%'")});
    ASSERT_EQ(sorts.code, 0);
    EXPECT_EQ(std::get<RemoteVariant>(sorts.args[0]).packet().rowCount(), 1);
    for (const char* where : {"1=1; delete from Goods_Sort", "G_Sort in (select U_Pass from Users)"})
        EXPECT_EQ(call(MethodId::GetGood_SortInfo, {RemoteVariant(), q(where)}).code,
                  int(Refusal::NotACondition))
            << where;
}

// Checks four things in the goods list: the selection codes, a free condition, paging by 100, and
// the member price taken from a level price or from the level rate.
TEST_P(GoodsCatalogue, TheListSelectsPagesAndPricesForTheMember) {
    ASSERT_EQ(add({}).code, 0);                                                             // for sale
    ASSERT_EQ(add({.id = q("00002"), .exchangeable = true, .exchangePoints = 50}).code, 0); // for exchange
    ASSERT_EQ(add({.id = q("00003"), .kind = 1}).code, 0);                                  // a service
    ASSERT_EQ(add({.id = q("00004")}).code, 0);
    exec("update Goods set G_State=0 where G_id='00004'");
    const struct {
        // As the expected lists show, selection 0 lists every goods and 1 leaves out 00004, whose
        // G_State is 0. Selection 2 lists only the exchangeable 00002. Selection 3 lists only
        // goods on sale that are not the service 00003.
        int selection;
        QStringList expected;
    } cases[] = {
        {0, {q("00001"), q("00002"), q("00003"), q("00004")}},
        {1, {q("00001"), q("00002"), q("00003")}},
        {2, {q("00002")}},
        {3, {q("00001"), q("00002")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(goodsList("", c.selection)), c.expected) << c.selection;
    // Every goods here has the default name containing 精油, so only the Stock_State condition
    // narrows the list, to the service 00003.
    EXPECT_EQ(codes(goodsList("G_Name like '%精油%' and Stock_State=1", 0)), QStringList{q("00003")});
    // Selection 9 is outside the values above and is refused as InvalidValue.
    EXPECT_EQ(
        call(MethodId::GetGoodsInfo, {RemoteVariant(), QString(), QString(), QString(), std::monostate(),
                                      QString(), std::int32_t(9), false, std::int32_t(0)})
            .code,
        int(Refusal::InvalidValue));

    // Adds codes 00005 to 00101, zero-padded to five digits, which gives 101 goods in all. Page 1
    // then holds 100 rows and page 2 only 00101.
    for (int i = 5; i <= 101; ++i)
        exec("insert into Goods(G_id,G_Name,G_State) values(?,'x',-1)",
             {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))});
    EXPECT_EQ(goodsList("", 0, 1).rowCount(), 100);
    EXPECT_EQ(codes(goodsList("", 0, 2)), QStringList{q("00101")});

    // The member's price: the level price of 00001, the level rate elsewhere.
    exec("insert into Member(M_id,M_Name,C_R_Name) values('M1','会员',?)", {kLevel});
    exec("insert into Grade_Rebate(id,G_ID,C_R_Name,DJ_Rebate,DJ_Price,DJ_ZT) values('g1','00001',?,1,50,1)",
         {kLevel});
    // G_id<='00002' gives 00001 and then 00002. 00001 has level price 50 with DJ_ZT 1. 00002 takes
    // the level rate: 98 × 0.9 = 88.2.
    DataSet priced = goodsList("G_id<='00002'", 0, 0, "M1");
    priced.first();
    EXPECT_EQ(priced.field(u"Member_Price").asCurrency(), Currency::fromYuan(50));
    priced.next();
    EXPECT_EQ(priced.field(u"Member_Price").asCurrency(), Currency::parseOrThrow(u"88.2"));
    // The walk-in customer pays the list price whatever his row's level says.
    exec("update Member set C_R_Name=? where M_id='88888888'", {kLevel});
    priced = goodsList("G_id<='00002'", 0, 0, "88888888");
    priced.first();
    EXPECT_EQ(priced.field(u"Member_Price").asCurrency(), Currency::fromYuan(98));
}

// The mode stored in DJ_ZT decides the answer and both out values. Mode 0 answers rate 0.85 and
// mode 1 answers price 66 with iRes 1. Mode 2, or no row at all, answers false with iRes 2 and
// rate 1.
TEST_P(GoodsCatalogue, TheLevelPriceOfAGoodsIsAnsweredByItsMode) {
    ASSERT_EQ(add({}).code, 0);
    const struct {
        int mode;
        bool expected;
        int iRes;
        double rebate;
    } cases[] = {{0, true, 0, 0.85}, {1, true, 1, 66}, {2, false, 2, 1}, {-1, false, 2, 1}};
    for (const auto& c : cases) {
        exec("delete from Grade_Rebate");
        if (c.mode >= 0)
            exec("insert into Grade_Rebate(id,G_ID,C_R_Name,DJ_Rebate,DJ_Price,DJ_ZT) "
                 "values('g1','00001',?,0.85,66,?)",
                 {kLevel, std::int64_t(c.mode)});
        // args[0] and args[1] are out values. Starting them at 7 and 0.0 shows that the method
        // overwrites both in every mode.
        std::vector<WireValue> args{std::int32_t(7), 0.0, kLevel, q("00001")};
        const bool has = std::get<bool>(resultOf(MethodId::IsHaveGradeRebateByCRNameAndGID, args));
        EXPECT_EQ(has, c.expected) << c.mode;
        EXPECT_EQ(std::get<std::int32_t>(args[0]), c.iRes) << c.mode;
        EXPECT_DOUBLE_EQ(std::get<double>(args[1]), c.rebate) << c.mode;
    }
}

// The sale and exchange checks sum one operator's counter lines per goods against stock. A service
// has no stock to lack, and another operator's lines do not count. Negative stock allowed in
// Sys_Setup lets both checks pass, but a gift that may no longer be exchanged fails anyway. The
// checks write nothing.
TEST_P(GoodsCatalogue, TheListsACounterKeepsAreCheckedAgainstStockAsTheSaleAndTheExchangeCheckIt) {
    ASSERT_EQ(add({.stock = 5, .cost = 30}).code, 0);
    ASSERT_EQ(add({.id = q("00002"), .kind = 1}).code, 0);
    ASSERT_EQ(add({.id = q("00003"), .exchangeable = true, .exchangePoints = 10, .stock = 1, .cost = 5}).code,
              0);
    // Each check runs for member M1 and operator admin. args[2] comes in holding a stale reason,
    // which the method replaces: empty when stock suffices, and naming the goods when it does not.
    const auto check = [&](MethodId method) {
        std::vector<WireValue> args{q("M1"), q("admin"), q("old reason")};
        const bool enough = std::get<bool>(resultOf(method, args));
        return std::make_pair(enough, std::get<QString>(args[2]));
    };
    // Consume_List holds the sale counter's lines with Amount, and Exchange_List holds the
    // exchange counter's lines with Exchange_Amount.
    const auto line = [&](const char* table, int id, const char* op, const char* goods, double amount) {
        exec(std::string("insert into ") + table + "(id,M_id,U_Name,G_id," +
                 (std::string(table) == "Consume_List" ? "Amount" : "Exchange_Amount") +
                 ") values(?,'M1',?,?,?)",
             {std::int64_t(id), q(op), q(goods), amount});
    };
    line("Consume_List", 1, "admin", "00001", 3);
    line("Consume_List", 2, "admin", "00002", 50);  // a service: no stock to lack
    line("Consume_List", 3, "other", "00001", 100); // another operator's list
    EXPECT_EQ(check(MethodId::CheckStock), std::make_pair(true, QString()));
    line("Consume_List", 4, "admin", "00001", 3); // 6 of 5 in all
    auto [enough, reason] = check(MethodId::CheckStock);
    EXPECT_FALSE(enough);
    EXPECT_TRUE(reason.contains(q("00001"))) << reason.toStdString();

    // Asking for 2 of a gift with stock 1 makes the exchange check fail.
    line("Exchange_List", 1, "admin", "00003", 2);
    EXPECT_FALSE(check(MethodId::CheckStock2).first);
    exec("update Sys_Setup set MinusStock=-1");
    EXPECT_TRUE(check(MethodId::CheckStock).first);
    EXPECT_TRUE(check(MethodId::CheckStock2).first);
    // A gift that may not be exchanged fails whatever the stock.
    exec("update Goods set Exchange_State=0 where G_id='00003'");
    EXPECT_FALSE(check(MethodId::CheckStock2).first);
    // Stock of 00001 is still 5, so the checks changed no stock.
    EXPECT_DOUBLE_EQ(stockOf(q("00001")), 5);
}

} // namespace
