// Goods, level prices, purchases and returns through the client's proxy against a real server.

#include "clientlink.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

// Parses a decimal literal into Currency. parseOrThrow throws on text it cannot read, so a bad
// literal stops the test.
Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// The goods packet in the editor's field order.
DataSet goodsPacket(const QString& id, const QString& name, const QString& barcode) {
    // Each entry is a field name, a type and a size, with size 0 for non-string fields. The 29
    // values appended below must follow this order and count.
    DataSet ds({{QStringLiteral("G_id"), FieldType::String, 50},
                {QStringLiteral("G_Sort"), FieldType::String, 50},
                {QStringLiteral("G_Name"), FieldType::String, 200},
                {QStringLiteral("G_Shorthand"), FieldType::String, 200},
                {QStringLiteral("G_Unit"), FieldType::String, 50},
                {QStringLiteral("G_Bz"), FieldType::String, 200},
                {QStringLiteral("Stock_State"), FieldType::Integer, 0},
                {QStringLiteral("P_Price"), FieldType::Currency, 0},
                {QStringLiteral("S_Price"), FieldType::Currency, 0},
                {QStringLiteral("S_Rebate"), FieldType::Currency, 0},
                {QStringLiteral("Price_State"), FieldType::Boolean, 0},
                {QStringLiteral("Special_offer"), FieldType::Currency, 0},
                {QStringLiteral("Date_Time1"), FieldType::String, 50},
                {QStringLiteral("Date_Time2"), FieldType::String, 50},
                {QStringLiteral("Special_Goods"), FieldType::Boolean, 0},
                {QStringLiteral("G_Integral"), FieldType::Integer, 0},
                {QStringLiteral("Exchange_State"), FieldType::Boolean, 0},
                {QStringLiteral("E_Integral"), FieldType::Integer, 0},
                {QStringLiteral("S_Amount"), FieldType::Currency, 0},
                {QStringLiteral("Cost_Price"), FieldType::Currency, 0},
                {QStringLiteral("G_State"), FieldType::Boolean, 0},
                {QStringLiteral("G_TM"), FieldType::String, 50},
                {QStringLiteral("zt"), FieldType::Integer, 0},
                {QStringLiteral("U_Name"), FieldType::String, 50},
                {QStringLiteral("C_Name"), FieldType::String, 100},
                {QStringLiteral("Xzzt"), FieldType::Integer, 0},
                {QStringLiteral("Xzsl"), FieldType::Integer, 0},
                {QStringLiteral("Jssp_Zt"), FieldType::Integer, 0},
                {QStringLiteral("Jssp_Je"), FieldType::Float, 0}});
    // Currency fields get Currency values wrapped in QVariant, so they match their
    // FieldType::Currency definitions.
    const auto money = [](const char* t) { return QVariant::fromValue(m(t)); };
    // Purchase price 40, sale price 98, rebate 1 and stock 0. The shorthand is sent empty because
    // the server fills it (00002 gets XMN below), and the barcode goes into G_TM.
    ds.appendRowValues({id,
                        QStringLiteral("护肤品"),
                        name,
                        QString(),
                        QStringLiteral("瓶"),
                        QString(),
                        0,
                        money("40"),
                        money("98"),
                        money("1"),
                        false,
                        money("0"),
                        QString(),
                        QString(),
                        false,
                        0,
                        false,
                        0,
                        money("0"),
                        money("0"),
                        true,
                        barcode,
                        0,
                        QStringLiteral("admin"),
                        QStringLiteral("总店"),
                        0,
                        0,
                        0,
                        0.0});
    return ds;
}

// Each tuple is a goods id, a unit price and a quantity. zje is their product; for example, 00002
// at 20 times 3.5 gives 70.
DataSet linesPacket(const std::vector<std::tuple<QString, double, double>>& lines) {
    DataSet ds({{QStringLiteral("G_id"), FieldType::String, 20},
                {QStringLiteral("G_name"), FieldType::String, 50},
                {QStringLiteral("Price"), FieldType::Float, 0},
                {QStringLiteral("Amount"), FieldType::Float, 0},
                {QStringLiteral("zje"), FieldType::Float, 0},
                {QStringLiteral("C_Name"), FieldType::String, 100},
                {QStringLiteral("U_Name"), FieldType::String, 20},
                {QStringLiteral("G_Unit"), FieldType::String, 20},
                {QStringLiteral("S_Amount"), FieldType::Float, 0}});
    for (const auto& [id, price, amount] : lines)
        ds.appendRowValues({id, QString(), price, amount, price * amount, QStringLiteral("总店"),
                            QStringLiteral("admin"), QStringLiteral("瓶"), 0.0});
    return ds;
}

// The suite runs once per server backend. SetUp adds the card level T9 so that level prices can
// refer to it by its name.
class GoodsServer : public ::testing::TestWithParam<vs::Backend> {
protected:
    void SetUp() override {
        vs::test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
        ASSERT_TRUE(Exec_SQL(
            QStringLiteral("insert into Rebate_Card(id,C_R_Name,C_Rebate) values('T9','测试金卡',0.9)")));
    }
    void TearDown() override {
        Server.reset();
        Con1.close();
    }

    int addGoods(const QString& id, const QString& name, const QString& barcode = QString()) {
        // Result_Str receives the server's message. The return value is the server code, 0 on
        // success.
        return Server->Update_Good(Result_Str, RemoteVariant(goodsPacket(id, name, barcode)));
    }
    DataSet select(const QString& sql) {
        DataSet ds;
        // EXPECT rather than ASSERT, because the helper returns a value. The dataset is put on its
        // first row before it is returned.
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        ds.first();
        return ds;
    }
    // Reads the first column of the first row as a float; used for counts and stock quantities.
    double number(const QString& sql) { return select(sql).field(0).asFloat(); }
    // Each goods' stock minus the sum of its movements; 0 everywhere when they agree.
    double worstStockGap() {
        // For each goods, the subquery sums its movements in minus out. coalesce makes goods with
        // no movements compare against 0 instead of null.
        DataSet gaps = select(QStringLiteral(
            "select G_id,S_Amount-(select coalesce(sum(Amount_IN),0)-coalesce(sum(Amount_OUT),0) from "
            "StockChange s where s.G_id=Goods.G_id) as gap from Goods"));
        double worst = 0;
        for (gaps.first(); !gaps.eof(); gaps.next())
            worst = std::max(worst, std::abs(gaps.field(u"gap").asFloat()));
        return worst;
    }

    QTemporaryDir station_;
    // The server is started with the arguments for this instance's backend.
    ServerProcess server_{vs::test::serverArgsFor(GetParam())};
};

} // namespace

// One instance is made per entry of kServerBackends, named with the suffix from backendSuffix.
INSTANTIATE_TEST_SUITE_P(Backends, GoodsServer, vs::test::kServerBackends, vs::test::backendSuffix);

TEST_P(GoodsServer, GoodsWithLevelPricesThenPurchaseAndReturnKeepStockEqualToMovements) {
    EXPECT_EQ(Server->AddGood_Unit(QStringLiteral("瓶")), 0);
    ASSERT_EQ(addGoods(QStringLiteral("00001"), QStringLiteral("玫瑰精油"), QStringLiteral("6901")), 0)
        << Result_Str.toStdString();
    ASSERT_EQ(addGoods(QStringLiteral("00002"), QStringLiteral("洗面奶")), 0) << Result_Str.toStdString();
    // 00003 reuses the barcode of 00001, so it is refused, and the message names the duplicated
    // barcode.
    EXPECT_NE(addGoods(QStringLiteral("00003"), QStringLiteral("面膜"), QStringLiteral("6901")), 0);
    EXPECT_TRUE(Result_Str.contains(QStringLiteral("6901"))) << Result_Str.toStdString();
    EXPECT_EQ(select(QStringLiteral("select G_Shorthand from Goods where G_id='00002'")).field(0).asString(),
              QStringLiteral("XMN"));

    // The price packet for 00001. The levels packet gives the level added in SetUp a level price
    // of 88, sent as text.
    DataSet price({{QStringLiteral("P_Price"), FieldType::Float, 0},
                   {QStringLiteral("S_Price"), FieldType::Float, 0},
                   {QStringLiteral("S_Rebate"), FieldType::Float, 0},
                   {QStringLiteral("Price_State"), FieldType::Boolean, 0},
                   {QStringLiteral("Special_offer"), FieldType::Float, 0},
                   {QStringLiteral("Date_Time1"), FieldType::String, 20},
                   {QStringLiteral("Date_Time2"), FieldType::String, 20},
                   {QStringLiteral("G_id"), FieldType::String, 50}});
    price.appendRowValues({40.0, 98.0, 1.0, false, 0.0, QString(), QString(), QStringLiteral("00001")});
    DataSet levels({{QStringLiteral("C_R_Name"), FieldType::String, 50},
                    {QStringLiteral("DJ_Rebate"), FieldType::String, 20},
                    {QStringLiteral("DJ_Price"), FieldType::String, 20}});
    levels.appendRowValues({QStringLiteral("测试金卡"), QStringLiteral("无"), QStringLiteral("88.00")});
    ASSERT_EQ(Server->Update_Sptj(Result_Str, RemoteVariant(price), RemoteVariant(levels)), 0)
        << Result_Str.toStdString();
    // The level row is stored switched on (DJ_ZT 1) with the price as a currency value of 88.
    DataSet level = select(QStringLiteral("select DJ_ZT,DJ_Price from Grade_Rebate where G_ID='00001'"));
    EXPECT_EQ(level.field(u"DJ_ZT").asInteger(), 1);
    EXPECT_EQ(level.field(u"DJ_Price").asCurrency(), m("88"));

    // Three inbound lines: 00001 twice at 10 each (at 50 and at 60) and 00002 at 3.5.
    ASSERT_EQ(
        Server->Update_Good_Cgjh(Result_Str, RemoteVariant(linesPacket({{QStringLiteral("00001"), 50, 10},
                                                                        {QStringLiteral("00002"), 20, 3.5},
                                                                        {QStringLiteral("00001"), 60, 10}}))),
        0)
        << Result_Str.toStdString();
    // One return of 4 units of 00001 at 55.
    ASSERT_EQ(Server->Update_Good_Cgth(Result_Str,
                                       RemoteVariant(linesPacket({{QStringLiteral("00001"), 55, 4}})), false),
              0)
        << Result_Str.toStdString();
    // Worked through: 10 + 10 - 4 = 16 units of 00001 left.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select S_Amount from Goods where G_id='00001'")), 16);
    // State 0 counts the three purchase movements, and State 1 below counts the one return.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select count(*) from StockChange where State=0")), 3);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select count(*) from StockChange where State=1")), 1);
    // After the return the test expects the cost price to be 55, the return line's price.
    EXPECT_EQ(select(QStringLiteral("select Cost_Price from Goods where G_id='00001'")).field(0).asCurrency(),
              m("55"));
    EXPECT_EQ(worstStockGap(), 0.0);

    // Returning more than is left is refused, names the goods and changes nothing.
    const double movements = number(QStringLiteral("select count(*) from StockChange"));
    // The 00002 line alone would fit, but 00001 asks for 16.001 with only 16 left. The whole
    // packet is refused, so 00002's stock stays at 3.5 and only the short goods is named.
    EXPECT_NE(Server->Update_Good_Cgth(Result_Str,
                                       RemoteVariant(linesPacket({{QStringLiteral("00002"), 20, 1},
                                                                  {QStringLiteral("00001"), 55, 16.001}})),
                                       false),
              0);
    EXPECT_TRUE(Result_Str.contains(QStringLiteral("玫瑰精油"))) << Result_Str.toStdString();
    EXPECT_FALSE(Result_Str.contains(QStringLiteral("洗面奶"))) << Result_Str.toStdString();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select count(*) from StockChange")), movements);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select S_Amount from Goods where G_id='00002'")), 3.5);
    EXPECT_EQ(worstStockGap(), 0.0);
}
