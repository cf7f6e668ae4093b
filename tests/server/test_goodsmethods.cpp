// The goods methods run in-process against a fresh shop database: what each refuses, what it
// stores, and that a goods' stock is always the sum of its movements.

#include "methodfixture.h"
#include "server/goods/stockmoves.h"

using namespace vs;
using namespace vs::server;

namespace {

// Runs the packet-based goods methods in-process on each backend and checks refusal reasons,
// stored rows, the moving-average cost, and that stock equals the sum of StockChange movements.
// GoodsRow, linesPacket, levelPacket and pricePacket build the DataSets an editor sends.
// GoodsFixture wraps Update_Good, Update_Good_Cgjh and Update_Good_Cgth around them after adding
// the test level. WithGoodsFixture then seeds three goods, so most tests start from 00001 with 10
// in stock at cost 40. Two plain tests check goods::averagedCost alone and the demo database's
// stock balance.
const QString kLevel = QStringLiteral("测试金卡");

// Builds a Currency from decimal text, so the amounts in the cases are compared exactly rather
// than as doubles.
Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// One goods as the goods editor sends it.
struct GoodsRow {
    QString id, name = QStringLiteral("玫瑰精油"), sort = QStringLiteral("护肤品"),
                unit = QStringLiteral("瓶");
    QString barcode;
    // zt 0 saves a new goods and zt 1 edits the stored row with the same code, as the edit and
    // missing-code cases show.
    int kind = 0, zt = 0;
    Currency purchase = m("40"), sale = m("98"), rate = m("1");
    double stock = 0;
    Currency cost;

    // The field order and types must match what Update_Good reads. Stock is sent as a Currency in
    // S_Amount. G_Shorthand is sent empty, and the stored short code comes from the server, as the
    // shorthand checks show.
    DataSet packet() const {
        DataSet ds({{QStringLiteral("G_id"), FieldType::String, 50},
                    {QStringLiteral("G_Sort"), FieldType::String, 50},
                    {QStringLiteral("G_Name"), FieldType::String, 200},
                    {QStringLiteral("G_Shorthand"), FieldType::String, 200},
                    {QStringLiteral("G_Unit"), FieldType::String, 50},
                    {QStringLiteral("Stock_State"), FieldType::Integer, 0},
                    {QStringLiteral("P_Price"), FieldType::Currency, 0},
                    {QStringLiteral("S_Price"), FieldType::Currency, 0},
                    {QStringLiteral("S_Rebate"), FieldType::Currency, 0},
                    {QStringLiteral("Price_State"), FieldType::Boolean, 0},
                    {QStringLiteral("S_Amount"), FieldType::Currency, 0},
                    {QStringLiteral("Cost_Price"), FieldType::Currency, 0},
                    {QStringLiteral("G_State"), FieldType::Boolean, 0},
                    {QStringLiteral("G_TM"), FieldType::String, 50},
                    {QStringLiteral("zt"), FieldType::Integer, 0},
                    {QStringLiteral("U_Name"), FieldType::String, 50}});
        ds.appendRowValues({id, sort, name, QString(), unit, kind, QVariant::fromValue(purchase),
                            QVariant::fromValue(sale), QVariant::fromValue(rate), false,
                            QVariant::fromValue(Currency::fromDouble(stock)), QVariant::fromValue(cost), true,
                            barcode, zt, QStringLiteral("admin")});
        return ds;
    }
};

// price is decimal text. It is parsed with m() and then sent as a double in the Price field.
struct Line {
    const char* id;
    const char* price;
    double amount;
};

// One packet row per line, all by admin at the same branch. The same code may appear on several
// lines, and the return test relies on that.
DataSet linesPacket(std::initializer_list<Line> lines) {
    DataSet ds({{QStringLiteral("G_id"), FieldType::String, 20},
                {QStringLiteral("Price"), FieldType::Float, 0},
                {QStringLiteral("Amount"), FieldType::Float, 0},
                {QStringLiteral("U_Name"), FieldType::String, 20},
                {QStringLiteral("C_Name"), FieldType::String, 100}});
    for (const Line& l : lines)
        ds.appendRowValues({QString::fromLatin1(l.id), m(l.price).toDouble(), l.amount,
                            QStringLiteral("admin"), QStringLiteral("总店")});
    return ds;
}

// The cells are strings, so the tests can send a non-number, or the none text for a rate or price
// left empty.
DataSet levelPacket(const std::vector<std::array<QString, 3>>& rows) {
    DataSet ds({{QStringLiteral("C_R_Name"), FieldType::String, 50},
                {QStringLiteral("DJ_Rebate"), FieldType::String, 20},
                {QStringLiteral("DJ_Price"), FieldType::String, 20}});
    for (const auto& r : rows)
        ds.appendRowValues({r[0], r[1], r[2]});
    return ds;
}

// The price edit packet: purchase 40, sale 100, rate 0.95, an offer price of 79.9 with its two
// days, and offerOn sent as Price_State.
DataSet pricePacket(const QString& id, bool offerOn) {
    DataSet ds({{QStringLiteral("P_Price"), FieldType::Float, 0},
                {QStringLiteral("S_Price"), FieldType::Float, 0},
                {QStringLiteral("S_Rebate"), FieldType::Float, 0},
                {QStringLiteral("Price_State"), FieldType::Boolean, 0},
                {QStringLiteral("Special_offer"), FieldType::Float, 0},
                {QStringLiteral("Date_Time1"), FieldType::String, 20},
                {QStringLiteral("Date_Time2"), FieldType::String, 20},
                {QStringLiteral("G_id"), FieldType::String, 50}});
    ds.appendRowValues(
        {40.0, 100.0, 0.95, offerOn, 79.9, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"), id});
    return ds;
}

using Answer = test::MethodAnswer;

class GoodsFixture : public test::MethodFixture {
protected:
    GoodsFixture() : MethodFixture(registerGoodsMethods) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        exec("insert into Rebate_Card(id,C_R_Name,C_Rebate) values('T9',?,0.9)", {kLevel});
    }

    // The first argument is always sent empty, and the goods travel in the packet.
    Answer save(const GoodsRow& g) {
        return call(MethodId::Update_Good, {QString(), RemoteVariant(g.packet())});
    }
    Answer purchase(std::initializer_list<Line> lines) {
        return call(MethodId::Update_Good_Cgjh, {QString(), RemoteVariant(linesPacket(lines))});
    }
    // minusStock travels with the call as its third argument, and the last test here sets it to
    // allow a return below zero.
    Answer giveBack(std::initializer_list<Line> lines, bool minusStock = false) {
        return call(MethodId::Update_Good_Cgth, {QString(), RemoteVariant(linesPacket(lines)), minusStock});
    }
    Currency costOf(const char* id) {
        return row("select Cost_Price from Goods where G_id=?", {QString::fromLatin1(id)})
            .field(0)
            .asCurrency();
    }
};

// Three stock goods: 00001 with 10 in stock at cost 40, 00002 and 00003 empty.
class WithGoodsFixture : public GoodsFixture {
protected:
    // Three seeded goods: 00001 with barcode 6901, stock 10 and cost 40; 00002 with barcode 6902;
    // and 00003 with no barcode. Each save is asserted so that no test runs on a partial seed.
    void SetUp() override {
        GoodsFixture::SetUp();
        ASSERT_EQ(save({.id = "00001", .barcode = "6901", .stock = 10, .cost = m("40")}).code, 0);
        ASSERT_EQ(save({.id = "00002", .name = QStringLiteral("洗面奶"), .barcode = "6902"}).code, 0);
        ASSERT_EQ(save({.id = "00003", .name = QStringLiteral("面膜")}).code, 0);
    }
};

class GoodsMethods : public test::OnBackend<GoodsFixture> {};
class WithGoods : public test::OnBackend<WithGoodsFixture> {};
// Both suites run once per backend in test::kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, GoodsMethods, test::kBackends, test::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, WithGoods, test::kBackends, test::backendName);

} // namespace

// Opening stock 5.5 at cost 12.34 is stored as given and as one movement. The new unit and sort
// are registered, and exactly one log row is written.
TEST_P(GoodsMethods, ANewGoodsGetsItsShortCodeListsAndOpeningStockAsAMovement) {
    const int logsBefore = logRows();
    const Answer a = save({.id = "00001", .unit = QStringLiteral("支"), .stock = 5.5, .cost = m("12.34")});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    DataSet g = row("select G_Shorthand,S_Amount,Cost_Price,G_Sort from Goods where G_id=?",
                    {QStringLiteral("00001")});
    EXPECT_EQ(g.field(u"G_Shorthand").asString(), QStringLiteral("MGJY"));
    EXPECT_EQ(g.field(u"Cost_Price").asCurrency(), m("12.34"));
    EXPECT_DOUBLE_EQ(stockOf("00001"), 5.5);
    EXPECT_DOUBLE_EQ(movementsOf("00001"), 5.5);
    EXPECT_EQ(count("select count(*) from Goods_Unit where G_Unit=?", {QStringLiteral("支")}), 1);
    EXPECT_EQ(count("select count(*) from Goods_Sort where G_Sort=?", {QStringLiteral("护肤品")}), 1);
    EXPECT_EQ(logRows(), logsBefore + 1);
}

// The edit carries stock 0 and an empty cost, yet stock stays 10 and cost 40, while the short code
// follows the new name.
TEST_P(WithGoods, AnEditKeepsStockAndCostAndRenewsTheShortCode) {
    ASSERT_EQ(save({.id = "00001", .name = QStringLiteral("银行卡套"), .barcode = "6901", .zt = 1}).code, 0);
    DataSet g =
        row("select G_Name,G_Shorthand,Cost_Price from Goods where G_id=?", {QStringLiteral("00001")});
    EXPECT_EQ(g.field(u"G_Shorthand").asString(), QStringLiteral("YHKT"));
    EXPECT_EQ(g.field(u"Cost_Price").asCurrency(), m("40"));
    EXPECT_DOUBLE_EQ(stockOf("00001"), 10);
}

// Every case is refused with code 1 and a reason containing the given part. None may add a goods,
// give 00003 a barcode or write a log row.
TEST_P(WithGoods, RefusalsNameTheirReasonAndChangeNothing) {
    struct Refusal {
        const char* what;
        GoodsRow goods;
        const char* reasonPart;
    };
    const Refusal cases[] = {
        {"code taken", {.id = "00001", .name = QStringLiteral("另一个")}, "00001"},
        {"barcode taken", {.id = "00009", .barcode = "6902"}, "6902"},
        {"barcode taken on edit", {.id = "00003", .barcode = "6901", .zt = 1}, "6901"},
        {"edit of a missing code", {.id = "00009", .zt = 1}, "00009"},
        {"empty code", {.id = " "}, "商品编号不能为空"},
        {"plus in the code", {.id = "A+1"}, "+"},
        {"minus in the code", {.id = "A-1"}, "-"},
        {"empty name", {.id = "00009", .name = QString()}, "商品名称不能为空"},
        {"rate above 1", {.id = "00009", .rate = m("1.01")}, "销售折扣不正确"},
        {"rate below 0", {.id = "00009", .rate = m("-0.01")}, "销售折扣不正确"},
    };
    const int logsBefore = logRows();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = save(c.goods);
        // Code 1 is the refusal code for this method. The reason part is matched by contains, so
        // the rest of the text may change.
        EXPECT_EQ(a.code, 1);
        EXPECT_TRUE(a.reason().contains(QString::fromUtf8(c.reasonPart))) << a.reason().toStdString();
    }
    EXPECT_EQ(count("select count(*) from Goods"), 3);
    // 00003's barcode is still empty: the refused edit that tried to give it 6901 left it
    // untouched.
    EXPECT_EQ(row("select G_TM from Goods where G_id='00003'", {}).field(0).asString(), QString());
    EXPECT_EQ(logRows(), logsBefore);
    // The limits themselves are fine.
    EXPECT_EQ(save({.id = "00010", .rate = m("0")}).code, 0);
    EXPECT_EQ(save({.id = "00011", .rate = m("1")}).code, 0);
}

// A purchase of three lines stores three movements and averages the cost line by line. A return
// leaves the cost as it was and stores its own price on the outgoing movement.
TEST_P(WithGoods, PurchaseAndReturnKeepStockEqualToMovementsAndAverageTheCost) {
    Answer a = purchase({{"00001", "50", 10}, {"00002", "20", 2.5}, {"00001", "70", 5}});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(
        count("select count(*) from StockChange where State=0 and StateBz=?", {QStringLiteral("商品进货")}),
        3);
    // 10 at 40, then 10 at 50 -> 45; then 5 at 70 -> (20*45 + 5*70) / 25 = 50.
    EXPECT_EQ(costOf("00001"), m("50"));
    // P_Price takes the last line's price, 70, not the average.
    EXPECT_EQ(row("select P_Price from Goods where G_id='00001'", {}).field(0).asCurrency(), m("70"));
    EXPECT_EQ(costOf("00002"), m("20")); // an empty stock takes the price as it is

    // A return of 4 at price 45 leaves the average cost at 50. Its movement records 4 out at the
    // return's price.
    a = giveBack({{"00001", "45", 4}});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(costOf("00001"), m("50"));
    DataSet out = row("select Amount_IN,Amount_OUT,Price from StockChange where State=1", {});
    EXPECT_DOUBLE_EQ(out.field(u"Amount_OUT").asFloat(), 4);
    EXPECT_EQ(out.field(u"Price").asCurrency(), m("45"));

    for (const char* id : {"00001", "00002", "00003"}) {
        SCOPED_TRACE(id);
        EXPECT_DOUBLE_EQ(stockOf(id), movementsOf(id));
    }
    // For 00001: 10 + 10 + 5 − 4 = 21.
    EXPECT_DOUBLE_EQ(stockOf("00001"), 21);
    EXPECT_DOUBLE_EQ(stockOf("00002"), 2.5);
}

TEST_P(WithGoods, AReturnBeyondStockIsRefusedNamingTheGoodsUnlessNegativeStockIsAllowed) {
    const int movesBefore = count("select count(*) from StockChange");
    const int logsBefore = logRows();
    // The same goods on two lines counts as one quantity: 6 + 6 > 10.
    Answer a = giveBack({{"00001", "40", 6}, {"00001", "40", 6}, {"00002", "20", 1}});
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.reason().contains(QStringLiteral("玫瑰精油"))) << a.reason().toStdString();
    EXPECT_TRUE(a.reason().contains(QStringLiteral("洗面奶"))) << a.reason().toStdString();
    EXPECT_EQ(count("select count(*) from StockChange"), movesBefore);
    EXPECT_EQ(logRows(), logsBefore);
    EXPECT_DOUBLE_EQ(stockOf("00001"), 10);
    EXPECT_DOUBLE_EQ(stockOf("00002"), 0);

    // With minusStock true, the same return of 1 from an empty stock is stored and leaves −1,
    // which the movements match.
    a = giveBack({{"00002", "20", 1}}, true);
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_DOUBLE_EQ(stockOf("00002"), -1);
    EXPECT_DOUBLE_EQ(movementsOf("00002"), -1);
}

TEST_P(WithGoods, StockOrdersWithBadLinesAreRefusedWhole) {
    // Makes 00003 a service, so a line for it is refused as not a stock goods.
    exec("update Goods set Stock_State=1 where G_id='00003'");
    struct Bad {
        const char* what;
        std::initializer_list<Line> lines;
        const char* reasonPart;
    };
    // Each bad line sits beside a good 00001 line, and the whole order is still refused. An amount
    // of 0.0001 gets the zero-quantity reason.
    const Bad cases[] = {
        {"no lines", {}, "请先选择商品"},
        {"unknown goods", {{"00001", "1", 1}, {"99999", "1", 1}}, "99999"},
        {"service goods", {{"00001", "1", 1}, {"00003", "1", 1}}, "面膜"},
        {"quantity 0", {{"00001", "1", 1}, {"00002", "1", 0.0001}}, "不能为0"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = purchase(c.lines);
        EXPECT_EQ(a.code, 1);
        EXPECT_TRUE(a.reason().contains(QString::fromUtf8(c.reasonPart))) << a.reason().toStdString();
    }
    EXPECT_DOUBLE_EQ(stockOf("00001"), 10);
    EXPECT_EQ(count("select count(*) from StockChange"), 1); // the opening stock only
}

// A price edit stores the goods prices and the offer, and one Grade_Rebate row per level with its
// mode. A second edit with no level packet removes those rows and clears the offer price.
TEST_P(WithGoods, PriceAdjustmentStoresLevelModesAndReplacesOldRows) {
    exec("insert into Rebate_Card(id,C_R_Name,C_Rebate) values('T8','测试银卡',0.95)");
    exec("insert into Rebate_Card(id,C_R_Name,C_Rebate) values('T7','测试普卡',1)");
    const QString none = QStringLiteral("无");
    // Three levels: one with rate 0.80, one with price 88.00, and one with neither value.
    Answer a =
        call(MethodId::Update_Sptj, {QString(), RemoteVariant(pricePacket("00001", true)),
                                     RemoteVariant(levelPacket({{kLevel, "0.80", none},
                                                                {QStringLiteral("测试银卡"), none, "88.00"},
                                                                {QStringLiteral("测试普卡"), none, none}}))});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    DataSet g =
        row("select S_Price,S_Rebate,Special_offer,Date_Time2,Price_State from Goods where G_id='00001'", {});
    EXPECT_EQ(g.field(u"S_Price").asCurrency(), m("100"));
    EXPECT_EQ(g.field(u"S_Rebate").asCurrency(), m("0.95"));
    EXPECT_EQ(g.field(u"Special_offer").asCurrency(), m("79.9"));
    EXPECT_EQ(g.field(u"Date_Time2").asString(), QStringLiteral("2026-01-31"));
    struct Expected {
        QString level;
        int mode;
        const char* rate;
        const char* price;
    };
    // A rate is stored with DJ_ZT 0 and price 0. A price is stored with DJ_ZT 1 and rate 1.
    // Neither value gives DJ_ZT 2 with rate 1 and price 0.
    for (const Expected& e :
         {Expected{kLevel, 0, "0.8", "0"}, Expected{QStringLiteral("测试银卡"), 1, "1", "88"},
          Expected{QStringLiteral("测试普卡"), 2, "1", "0"}}) {
        SCOPED_TRACE(e.level.toStdString());
        DataSet r = row("select DJ_ZT,DJ_Rebate,DJ_Price from Grade_Rebate where G_ID='00001' and C_R_Name=?",
                        {e.level});
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r.field(u"DJ_ZT").asInteger(), e.mode);
        EXPECT_EQ(r.field(u"DJ_Rebate").asCurrency(), m(e.rate));
        EXPECT_EQ(r.field(u"DJ_Price").asCurrency(), m(e.price));
    }

    // Unticked box: no level rows; the offer switched off clears its price and days.
    a = call(MethodId::Update_Sptj, {QString(), RemoteVariant(pricePacket("00001", false)), RemoteVariant()});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(count("select count(*) from Grade_Rebate where G_ID='00001'"), 0);
    EXPECT_EQ(row("select Special_offer from Goods where G_id='00001'", {}).field(0).asCurrency(),
              Currency());
}

// First stores rate 0.8 for kLevel. Every refused call below must leave that row as it was.
TEST_P(WithGoods, PriceAdjustmentRefusalsKeepTheOldLevelPrices) {
    const QString none = QStringLiteral("无");
    ASSERT_EQ(call(MethodId::Update_Sptj, {QString(), RemoteVariant(pricePacket("00001", false)),
                                           RemoteVariant(levelPacket({{kLevel, "0.8", none}}))})
                  .code,
              0);
    struct Bad {
        const char* what;
        QString goods;
        std::vector<std::array<QString, 3>> levels;
        const char* reasonPart;
    };
    // Covers an unknown goods or level, a rate above 1, text that is not a number, and a row with
    // both a rate and a price.
    const Bad cases[] = {
        {"unknown goods", "99999", {}, "99999"},
        {"unknown level", "00001", {{QStringLiteral("黑卡"), "0.5", none}}, "黑卡"},
        {"rate above 1", "00001", {{kLevel, "1.2", none}}, "单项折扣不正确"},
        {"not a number", "00001", {{kLevel, "abc", none}}, "abc"},
        {"both rate and price", "00001", {{kLevel, "0.5", "10"}}, "只能设置"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = call(MethodId::Update_Sptj, {QString(), RemoteVariant(pricePacket(c.goods, false)),
                                                      RemoteVariant(levelPacket(c.levels))});
        EXPECT_EQ(a.code, 1);
        EXPECT_TRUE(a.reason().contains(QString::fromUtf8(c.reasonPart))) << a.reason().toStdString();
    }
    EXPECT_EQ(row("select DJ_Rebate from Grade_Rebate where G_ID='00001'", {}).field(0).asCurrency(),
              m("0.8"));
}

// The list replaces the stored sorts. The unused 旧类别 is dropped and the repeated 彩妆 is stored
// once. A later list without 护肤品, which the seeded goods still use, is refused and the reason
// names that sort.
TEST_P(WithGoods, SortListAddsAndDropsButKeepsSortsInUse) {
    exec("insert into Goods_Sort(G_Sort) values('旧类别')");
    DataSet list({{QStringLiteral("G_Sort"), FieldType::String, 50}});
    list.appendRowValues({QStringLiteral("护肤品")});
    list.appendRowValues({QStringLiteral("彩妆")});
    list.appendRowValues({QStringLiteral("彩妆")});
    Answer a = call(MethodId::Update_Good_Sort, {QString(), RemoteVariant(list)});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(count("select count(*) from Goods_Sort"), 2);
    EXPECT_EQ(count("select count(*) from Goods_Sort where G_Sort='旧类别'"), 0);

    DataSet without({{QStringLiteral("G_Sort"), FieldType::String, 50}});
    without.appendRowValues({QStringLiteral("彩妆")});
    a = call(MethodId::Update_Good_Sort, {QString(), RemoteVariant(without)});
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.reason().contains(QStringLiteral("护肤品"))) << a.reason().toStdString();
    EXPECT_EQ(count("select count(*) from Goods_Sort"), 2);
}

// With one unknown name beside the kept sorts, the list is read as a rename of the one sort in
// use. 护肤品 becomes 面部护理, and every goods of that sort follows.
TEST_P(WithGoods, ASortInUseMayBeRenamedAndItsGoodsFollow) {
    auto sortList = [](std::initializer_list<const char*> names) {
        DataSet list({{QStringLiteral("G_Sort"), FieldType::String, 50}});
        for (const char* n : names)
            list.appendRowValues({QString::fromUtf8(n)});
        return list;
    };
    exec("insert into Goods_Sort(G_Sort) values('彩妆')");
    Answer a = call(MethodId::Update_Good_Sort, {QString(), RemoteVariant(sortList({"面部护理", "彩妆"}))});
    ASSERT_EQ(a.code, 0) << a.reason().toStdString();
    EXPECT_EQ(count("select count(*) from Goods where G_Sort='护肤品'"), 0);
    EXPECT_GT(count("select count(*) from Goods where G_Sort='面部护理'"), 0);

    // Two new names for one sort in use: which one is meant cannot be told, so nothing changes.
    a = call(MethodId::Update_Good_Sort,
             {QString(), RemoteVariant(sortList({"身体护理", "手部护理", "彩妆"}))});
    EXPECT_EQ(a.code, 1);
    EXPECT_EQ(count("select count(*) from Goods_Sort where G_Sort='面部护理'"), 1);
}

// Unit names are trimmed, so ' 盒 ' and '盒' give one row. An empty unit still answers 0 but stores
// nothing.
TEST_P(GoodsMethods, AUnitIsAddedOnceAndAnEmptyOneIsIgnored) {
    EXPECT_EQ(call(MethodId::AddGood_Unit, {QStringLiteral(" 盒 ")}).code, 0);
    EXPECT_EQ(call(MethodId::AddGood_Unit, {QStringLiteral("盒")}).code, 0);
    EXPECT_EQ(call(MethodId::AddGood_Unit, {QString()}).code, 0);
    EXPECT_EQ(count("select count(*) from Goods_Unit where G_Unit='盒'"), 1);
    EXPECT_EQ(count("select count(*) from Goods_Unit where G_Unit=''"), 0);
}

// Each case gives stock, cost, incoming quantity and price, then the expected cost. Zero or
// negative stock takes the price, a zero or negative quantity keeps the cost, and results round to
// four places: 2 at 1 plus 1 at 0 gives 2/3 = 0.6667.
TEST(AveragedCost, MovingWeightedAverageOverPositiveStock) {
    struct Case {
        double stock;
        const char* cost;
        double quantity;
        const char* price;
        const char* expected;
    };
    const Case cases[] = {
        {10, "40", 10, "50", "45"}, {0, "40", 3, "7.5", "7.5"},        {-2, "40", 3, "7.5", "7.5"},
        {10, "40", -2, "99", "40"}, {3, "1", 1, "2", "1.25"},          {3, "0.0001", 0, "9", "0.0001"},
        {2, "1", 1, "0", "0.6667"}, {1e6, "99999", 1e6, "1", "50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(goods::averagedCost(c.stock, m(c.cost), c.quantity, m(c.price)), m(c.expected));
    }
}

// Builds the demo database in a temporary SQLite file. It then checks that each stock goods
// (Stock_State 0) has S_Amount within 0.0001 of its movements, and that opening-stock movements
// exist.
TEST(DemoShop, StockOfEveryGoodsEqualsItsMovements) {
    QTemporaryDir dir;
    vs::db::Database database(vs::db::DatabaseConfig{
        vs::Backend::SQLite, dir.filePath(QStringLiteral("demo.db")).toStdString(), {}, 1});
    database.prepare();
    auto c = database.acquire();
    // The demo statements for SQLite run in order on one acquired connection, so the schema exists
    // before the checks below read it.
    for (const auto& s : vs::schema::demoStatements(vs::Backend::SQLite))
        c->execute(s);
    const QVariant off = c->scalar("select count(*) from Goods g where Stock_State=0 and abs(S_Amount - "
                                   "(select ifnull(sum(Amount_IN-Amount_OUT),0) "
                                   "from StockChange s where s.G_id=g.G_id))>0.0001");
    EXPECT_EQ(off.toInt(), 0);
    EXPECT_GT(c->scalar("select count(*) from StockChange where StateBz='期初建帐'").toInt(), 0);
}
