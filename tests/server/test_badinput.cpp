// A caller's malformed input is refused with 400 and its reason, never answered with 500: every
// method of the catalogue called through the dispatcher with each argument replaced by values out
// of range, texts that are no numbers, packets without fields or with fields that do not convert.

#include "common/callerinput.h"
#include "methodfixture.h"
#include "server/core/dispatcher.h"
#include "server/rules/refusal.h"
#include "shopchecks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <functional>

using namespace vs;
using namespace vs::server;

namespace {

// The client id every call in this file is dispatched under, and the one the fixture is built
// with.
const QString kClient = QStringLiteral("TESTCL-0001");

// A plausible value of each kind: the card "1", the goods "1", one of everything.
QJsonValue plainValue(WireKind kind) {
    // Each kind gets a value the methods accept, so a sweep that spoils one argument at a time
    // leaves the others harmless. VARIANT and CALLBACK get null.
    switch (kind) {
    case WireKind::TEXT:
        return QStringLiteral("1");
    case WireKind::INT32:
    case WireKind::DOUBLE:
        return 1;
    case WireKind::BOOL:
        return false;
    case WireKind::CURRENCY:
        return QStringLiteral("1.0000");
    case WireKind::DATETIME:
        return QStringLiteral("2026-01-01 10:00:00.000");
    case WireKind::VARIANT:
    case WireKind::CALLBACK:
        return QJsonValue::Null;
    }
    // Reached only when `kind` holds a value outside the listed enumerators.
    return QJsonValue::Null;
}

// The fields the counters' packets carry (members, recharges, goods, prices, stock orders, sale
// lines, held orders, exchanges, query lists).
const QStringList kPacketFields = {
    QStringLiteral("zt"),
    QStringLiteral("M_id"),
    QStringLiteral("M_Name"),
    QStringLiteral("Use_ID"),
    QStringLiteral("M_Sex"),
    QStringLiteral("M_Birthday"),
    QStringLiteral("BirState"),
    QStringLiteral("M_Tel"),
    QStringLiteral("M_Address"),
    QStringLiteral("M_Credentials"),
    QStringLiteral("M_Bz"),
    QStringLiteral("Add_Data"),
    QStringLiteral("End_Data"),
    QStringLiteral("C_R_Name"),
    QStringLiteral("C_B_Name"),
    QStringLiteral("C_D_Name"),
    QStringLiteral("AutoUp"),
    QStringLiteral("M_State"),
    QStringLiteral("M_Introducer"),
    QStringLiteral("ygmc"),
    QStringLiteral("OpenID"),
    QStringLiteral("NickName"),
    QStringLiteral("M_Money"),
    QStringLiteral("M_Integral"),
    QStringLiteral("M_Degree"),
    QStringLiteral("M_Pass"),
    QStringLiteral("C_Name"),
    QStringLiteral("Money_State"),
    QStringLiteral("Preferential_Money"),
    QStringLiteral("Money_Bz"),
    QStringLiteral("U_Name"),
    QStringLiteral("G_id"),
    QStringLiteral("G_Sort"),
    QStringLiteral("G_Name"),
    QStringLiteral("g_name"),
    QStringLiteral("G_Unit"),
    QStringLiteral("G_Bz"),
    QStringLiteral("G_TM"),
    QStringLiteral("Stock_State"),
    QStringLiteral("P_Price"),
    QStringLiteral("S_Price"),
    QStringLiteral("S_Rebate"),
    QStringLiteral("Price_State"),
    QStringLiteral("Special_offer"),
    QStringLiteral("Date_Time1"),
    QStringLiteral("Date_Time2"),
    QStringLiteral("Special_Goods"),
    QStringLiteral("G_Integral"),
    QStringLiteral("Exchange_State"),
    QStringLiteral("E_Integral"),
    QStringLiteral("S_Amount"),
    QStringLiteral("Cost_Price"),
    QStringLiteral("G_State"),
    QStringLiteral("Xzzt"),
    QStringLiteral("Xzsl"),
    QStringLiteral("Jssp_Zt"),
    QStringLiteral("Jssp_Je"),
    QStringLiteral("DJ_Rebate"),
    QStringLiteral("DJ_Price"),
    QStringLiteral("Price"),
    QStringLiteral("Amount"),
    QStringLiteral("Rebate"),
    QStringLiteral("Member_Price"),
    QStringLiteral("zje"),
    QStringLiteral("tsje"),
    QStringLiteral("tsjf"),
    QStringLiteral("Profit"),
    QStringLiteral("kssj"),
    QStringLiteral("jssj"),
    QStringLiteral("Debt"),
    QStringLiteral("Consume_BZ"),
    QStringLiteral("C_M_ID"),
    QStringLiteral("id"),
    QStringLiteral("Exchange_Amount"),
    QStringLiteral("Exchange_Bz"),
    QStringLiteral("SqlStr"),
};

// A packet of one row: every field of kPacketFields but `dropped`, of one type, holding value, or
// the value of `others` for the fields it names.
QJsonValue packetOf(const QString& type, const QJsonValue& value, const QString& dropped = {},
                    const QJsonObject& others = {}) {
    // The packet has the shape {"packet":{"fields":[{name,type}…],"rows":[[…]]}}. Its one row
    // follows the field order. For example, packetOf("float", 1, {}, {{"Amount", 1e300}}) declares
    // every field as float with 1 in each cell, except Amount, which holds 1e300. An empty
    // `dropped` matches no name in kPacketFields, so by default nothing is left out.
    QJsonArray fields, row;
    for (const QString& name : kPacketFields) {
        if (name == dropped) continue;
        fields.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}});
        row.append(others.contains(name) ? others.value(name) : value);
    }
    return QJsonObject{{QStringLiteral("packet"), QJsonObject{{QStringLiteral("fields"), fields},
                                                              {QStringLiteral("rows"), QJsonArray{row}}}}};
}

// For literal JSON that does not parse to an object, QJsonDocument::object() gives an empty
// object.
QJsonValue rawPacket(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// One bad value for a parameter: a label for the failure report, the JSON to send, and whether the
// lean sweep uses it.
struct Shape {
    std::string what;
    QJsonValue value;
    bool always = false; // in every run; the others only with VS_SWEEP_ALL set
};

// Names the third member in the brace lists below, so an unmarked shape runs only in the full
// sweep.
constexpr bool kAlways = true;

// Values of a parameter's own JSON type that are out of its range or do not mean anything, and
// amounts inside the range whose sums are not.
std::vector<Shape> badValuesOf(WireKind kind) {
    // Each kind gets values of its own JSON type. TEXT gets strings that overflow a number parser,
    // are not numbers, or are empty. Only the first shape of each kind, and a few more, are marked
    // to run on every run.
    switch (kind) {
    case WireKind::TEXT:
        return {{"text 1e308", QStringLiteral("1e308"), kAlways},
                {"empty text", QString()},
                {"text -1e308", QStringLiteral("-1e308")},
                {"text NaN", QStringLiteral("NaN")},
                {"text inf", QStringLiteral("inf")},
                {"text of a huge integer", QStringLiteral("99999999999999999999")},
                {"text -1", QStringLiteral("-1")},
                {"text abc", QStringLiteral("abc")}};
    case WireKind::INT32:
        // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not
        // fit an int.
        return {{"largest int", 2147483647, kAlways}, {"smallest int", -2147483647 - 1, kAlways}, {"-1", -1}};
    case WireKind::DOUBLE:
        // 9e14 and -9e14 are meant to be within range on their own; once added to another amount
        // of the same size they give 1.8e15 and go past it.
        return {{"1e308", 1e308, kAlways},
                {"9e14", 9e14, kAlways},
                {"-9e14", -9e14, kAlways},
                {"-1e308", -1e308},
                {"largest double", 1.7976931348623157e308},
                {"9.3e18", 9.3e18},
                {"smallest double", 5e-324},
                {"-1", -1}};
    case WireKind::CURRENCY:
        // The largest and smallest currency texts carry the digits of the largest and smallest
        // signed 64-bit integers, with four decimals.
        return {{"currency 1e308", QStringLiteral("1e308"), kAlways},
                {"currency 9e14", QStringLiteral("900000000000000"), kAlways},
                {"currency -1e308", QStringLiteral("-1e308")},
                {"largest currency", QStringLiteral("922337203685477.5807")},
                {"smallest currency", QStringLiteral("-922337203685477.5808")},
                {"currency NaN", QStringLiteral("NaN")},
                {"currency empty", QString()}};
    case WireKind::BOOL:
        // BOOL has only true, because the plain value is already false.
        return {{"true", true}};
    case WireKind::DATETIME:
        return {{"last date", QStringLiteral("9999-12-31 23:59:59.999"), kAlways},
                {"empty date", QString()},
                {"first date", QStringLiteral("0001-01-01 00:00:00.000")},
                {"not a date", QStringLiteral("garbage")}};
    case WireKind::VARIANT: {
        // The shapes run on every run cover a row with no fields, text cells, float, currency and
        // integer cells at their extremes, and the 9e14 cells whose sums overflow.
        std::vector<Shape> shapes = {
            {"packet of a row without fields", rawPacket(R"({"packet":{"fields":[],"rows":[[]]}})"), kAlways},
            {"texts abc", packetOf(QStringLiteral("string"), QStringLiteral("abc")), kAlways},
            {"floats 1e308", packetOf(QStringLiteral("float"), 1e308), kAlways},
            {"floats 9e14", packetOf(QStringLiteral("float"), 9e14), kAlways},
            {"quantities past the range",
             packetOf(QStringLiteral("float"), 1, {},
                      {{QStringLiteral("Amount"), 1e300},
                       {QStringLiteral("Exchange_Amount"), 1e300},
                       {QStringLiteral("S_Amount"), 1e300}}),
             kAlways},
            {"currency cells 1e308", packetOf(QStringLiteral("currency"), 1e308), kAlways},
            {"largest integers", packetOf(QStringLiteral("integer"), 2147483647), kAlways},
            {"large integers 9.3e18", packetOf(QStringLiteral("largeint"), 9.3e18), kAlways},
            {"no packet", QJsonValue::Null},
            {"bytes that are no base64", QJsonObject{{QStringLiteral("bytes"), QStringLiteral("@@")}}},
            {"packet without fields or rows", rawPacket(R"({"packet":{"fields":[],"rows":[]}})")},
            {"packet of fields without rows", rawPacket(R"({"packet":{"fields":[{"name":"M_id"}]}})")},
            {"texts 1e308", packetOf(QStringLiteral("string"), QStringLiteral("1e308"))},
            {"texts -1e308", packetOf(QStringLiteral("string"), QStringLiteral("-1e308"))},
            {"texts NaN", packetOf(QStringLiteral("string"), QStringLiteral("NaN"))},
            {"empty texts", packetOf(QStringLiteral("string"), QString())},
            {"floats -1e308", packetOf(QStringLiteral("float"), -1e308)},
            {"floats -9e14", packetOf(QStringLiteral("float"), -9e14)},
            {"currency cells 9e14", packetOf(QStringLiteral("currency"), 9e14)},
            {"currency cells of text 1e308", packetOf(QStringLiteral("currency"), QStringLiteral("1e308"))},
            {"nulls", packetOf(QStringLiteral("string"), QJsonValue::Null)},
        };
        // One packet per field, each leaving that field out, so a handler that reads a field
        // without checking for it is caught.
        for (const QString& field : kPacketFields)
            shapes.push_back({"packet without " + field.toStdString(),
                              packetOf(QStringLiteral("string"), QStringLiteral("1"), field)});
        return shapes;
    }
    case WireKind::CALLBACK:
        // Callback parameters get no bad values, and the sweep adds no wrong types for them
        // either, so they are never spoiled.
        return {};
    }
    return {};
}

// Values of another JSON type than the parameter's.
std::vector<Shape> wrongTypes() {
    // Values of another JSON type than the parameter's. Only the empty object runs in the lean
    // sweep. 1e308 counts as a wrong type only where the parameter is not numeric.
    return {
        {"object", QJsonObject(), kAlways}, {"number 1e308 for any kind", 1e308}, {"array", QJsonArray()}};
}

// Serves the whole method table, so any catalogue method can be dispatched against a shop seeded
// in SetUp.
class BadInputFixture : public test::MethodFixture {
protected:
    BadInputFixture() : MethodFixture([](MethodTable& t) { t = buildMethodTable(); }, 2, kClient) {}

    // Member "1" and goods "1" exist, so the plain "1" arguments find real rows and the calls get
    // past their lookups to the checks under test.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        exec("insert into Member(M_id,M_Name,C_R_Name,C_B_Name,M_Money,M_Integral,M_Consume,Remain_Money,"
             "AutoUp,M_State) values('1','会员1','普通会员','储值卡',500,1000,0,0,0,0)");
        exec("insert into Goods(G_id,G_Name,Stock_State,S_Price,Cost_Price,S_Amount,Xzzt,Xzsl) "
             "values('1','商品1',0,98,45,10,0,0)");
    }

    // Sends the arguments the way a caller's body does: a compact JSON object whose "_parameters"
    // array holds them in order. Each call builds a new Dispatcher over the fixture's database,
    // table and sessions.
    Reply dispatch(const MethodInfo& method, const QJsonArray& params) {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), params}})
                                    .toJson(QJsonDocument::Compact);
        return Dispatcher(*database, table, sessions).call(method.name, kClient, body);
    }
};

// One plain value per declared parameter, in declaration order, so index i of the array is
// method.params[i].
QJsonArray plainParams(const MethodInfo& method) {
    QJsonArray params;
    for (const ParamInfo& p : method.params)
        params.append(plainValue(p.kind));
    return params;
}

// ---- representative cases, on both backends ------------------------------------------------------

// A packet of one row of named cells, each {name, type, value}.
QJsonValue packet(std::initializer_list<std::tuple<const char*, const char*, QJsonValue>> cells) {
    // Unlike packetOf, this names only the given cells, and each cell carries its own type.
    QJsonArray fields, row;
    for (const auto& [name, type, value] : cells) {
        fields.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                                  {QStringLiteral("type"), QString::fromLatin1(type)}});
        row.append(value);
    }
    return QJsonObject{{QStringLiteral("packet"), QJsonObject{{QStringLiteral("fields"), fields},
                                                              {QStringLiteral("rows"), QJsonArray{row}}}}};
}

// One malformed call: a label, the method, the arguments to replace, and text the refusal must
// contain.
struct BadCall {
    const char* what;
    MethodId method;
    std::vector<std::pair<const char*, QJsonValue>> arguments; // by name; the others plain
    const char* reason;                                        // a part of the 400's text
};

// A single sale line whose price is 1e308.
const QJsonValue kSaleLine =
    packet({{"G_id", "string", QStringLiteral("1")}, {"Price", "float", 1e308}, {"Amount", "float", 1}});

// Most cases spoil one value. Two spoil a sum instead: in the payments case three payments of
// 9e14, each in range, add up past it. In the recharge case 9e14 plus a 9e14 bonus would push
// member 1's balance of 500 past the range.
const BadCall kBadCalls[] = {
    {"a floating amount past the range", MethodId::Transfer, {{"AAmount", 1e308}}, "金额超出范围"},
    {"money as a text past the range",
     MethodId::UpdateBank_Card,
     {{"czkxf", QStringLiteral("1e308")}},
     "金额超出范围"},
    {"a currency cell past the range",
     MethodId::Update_Member_Money_PC,
     {{"Hyxx", packet({{"M_id", "string", QStringLiteral("1")}, {"M_Money", "currency", 1e308}})}},
     "金额超出范围"},
    {"a sale line's price past the range", MethodId::SaveConsume, {{"Vspxx", kSaleLine}}, "金额超出范围"},
    {"a member's balance that is no amount",
     MethodId::Update_Member_PC,
     {{"Hyxx",
       packet({{"M_id", "string", QStringLiteral("2")}, {"M_Money", "string", QStringLiteral("abc")}})}},
     "M_Money"},
    {"a quantity that is no number",
     MethodId::Update_Good_Cgjh,
     {{"Good", packet({{"G_id", "string", QStringLiteral("1")},
                       {"Price", "float", 1},
                       {"Amount", "string", QStringLiteral("NaN")}})}},
     "Amount"},
    {"a purchase line without its quantity",
     MethodId::Update_Good_Cgjh,
     {{"Good", packet({{"G_id", "string", QStringLiteral("1")}, {"Price", "float", 1}})}},
     "Amount"},
    {"a query list without its statements",
     MethodId::GetSearchDataList,
     {{"Statements", packet({{"Sql", "string", QStringLiteral("select 1")}})}},
     "SqlStr"},
    {"payments that add up past the range",
     MethodId::SaveConsume,
     {{"AYsze", 9e14}, {"Axj", 9e14}, {"ACzk", 9e14}, {"Vspxx", QJsonValue::Null}},
     "金额超出范围"},
    {"a recharge that takes the balance past the range",
     MethodId::Update_Member_Money_PC,
     {{"Hyxx", packet({{"M_id", "string", QStringLiteral("1")},
                       {"Money_State", "integer", 1},
                       {"M_Money", "float", 9e14},
                       {"Preferential_Money", "float", 9e14}})}},
     "金额超出范围"},
};

class BadCalls : public test::CasesOnBackend<BadInputFixture, BadCall> {};

// Checks the status, the reason text, and that the shop's data is unchanged.
TEST_P(BadCalls, AreRefusedWithTheirReasonAndChangeNothing) {
    const BadCall& c = testCase();
    const MethodInfo& method = methodInfo(c.method);
    QJsonArray params = plainParams(method);
    for (const auto& [name, value] : c.arguments) {
        const auto p = std::find_if(method.params.begin(), method.params.end(), [&](const ParamInfo& info) {
            return std::string_view(info.name) == name;
        });
        // A name missing from the method's parameters must fail the test, or the call would go out
        // with only plain values.
        ASSERT_NE(p, method.params.end()) << name;
        // The offset into method.params is also the index into params, because plainParams built
        // both in the same order.
        params[p - method.params.begin()] = value;
    }
    // Taken before the call and compared after it, so a refusal that left partial writes behind
    // fails the test.
    const QString before = test::shopFingerprint(*database->acquire());
    const Reply r = dispatch(method, params);
    EXPECT_EQ(r.status, 400) << c.what << ": " << decodeError(r.body).toStdString();
    EXPECT_TRUE(decodeError(r.body).contains(QString::fromUtf8(c.reason)))
        << decodeError(r.body).toStdString();
    EXPECT_EQ(test::shopFingerprint(*database->acquire()), before);
}

// Every BadCall runs on every backend in test::kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, BadCalls,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kBadCalls)),
                         test::caseOnBackendName<BadCall>);

// What fails inside the server stays a server failure; the caller's faults do not.
TEST(DispatcherFailures, OnlyTheCallersFaultsAnswer400) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        int status;
    };
    // The status follows the exception type, not its text. The overflow_error carries the same
    // text as the BadRequest above, yet must answer 500.
    const Case cases[] = {
        {"bad input", [] { throw BadRequest(QStringLiteral("金额超出范围")); }, 400},
        {"a malformed value", [] { throw WireError("parameter 0: expected text"); }, 400},
        {"a refusal of a method without a refusal code",
         [] { throw members::Refused(1, QStringLiteral("操作员不存在")); }, 400},
        {"money of the server's own data past the range", [] { throw std::overflow_error("金额超出范围"); },
         500},
        {"a field the server's own query lacks", [] { throw DataSetError("字段不存在：M_id"); }, 500},
        {"a failing database", [] { throw db::DatabaseError("disk I/O error"); }, 500},
        {"a method not built", [] { throw NotImplementedError("尚未实现"); }, 501},
    };
    // The SQLite database file lives in a temporary directory that is removed when `dir` goes out
    // of scope.
    QTemporaryDir dir;
    db::Database database(db::DatabaseConfig{
        db::Backend::SQLite, QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(), {}, 1});
    // The dispatcher needs a prepared database. If preparing fails, the test stops here.
    ASSERT_TRUE(database.prepare());
    Sessions sessions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table per case, holding only EchoString, whose handler throws this case's
        // exception. The lambda captures `c` by reference, which holds because the call happens
        // inside this iteration.
        MethodTable table;
        table.add<args::EchoString>([&](CallContext&, args::EchoString&) -> QString {
            c.raise();
            return {};
        });
        const Reply r =
            Dispatcher(database, table, sessions).call("EchoString", kClient, R"({"_parameters":["x"]})");
        EXPECT_EQ(r.status, c.status) << decodeError(r.body).toStdString();
        // Every failure status, 400, 500 or 501, must carry a decoded error text.
        EXPECT_FALSE(decodeError(r.body).isEmpty());
    }
}

// ---- the whole catalogue ----------------------------------------------------------------------

TEST(MethodTable, EveryCatalogueMethodIsServed) {
    // Any catalogue method the built table cannot find is listed, and implementedCount must equal
    // the catalogue's size.
    const MethodTable table = buildMethodTable();
    std::vector<std::string> missing;
    for (const MethodInfo& m : methodCatalogue())
        if (!table.find(m.id)) missing.push_back(m.name);
    EXPECT_TRUE(missing.empty()) << "answering 501: " << ::testing::PrintToString(missing);
    EXPECT_EQ(table.implementedCount(), int(methodCatalogue().size()));
}

// The lean sweep runs on SQLite; VS_SWEEP_ALL adds every shape and PostgreSQL (minutes).
class BadInputSweep : public test::OnBackend<BadInputFixture> {};

// Sends every method its plain arguments, then each parameter in turn with each bad shape. Only
// 500 answers are collected; 400 and any other status pass.
TEST_P(BadInputSweep, NoMalformedArgumentOfAnyMethodAnswersAServerFailure) {
    const bool everyShape = qEnvironmentVariableIsSet("VS_SWEEP_ALL");
    // PostgreSQL runs only in the full sweep.
    if (GetParam() == db::Backend::PostgreSQL && !everyShape) GTEST_SKIP() << "set VS_SWEEP_ALL";
    QStringList failures;
    int calls = 0;
    const auto check = [&](const MethodInfo& method, const QJsonArray& params, const std::string& what) {
        ++calls;
        const Reply r = dispatch(method, params);
        if (r.status == 500)
            failures << QStringLiteral("%1 %2: %3")
                            .arg(QString::fromLatin1(method.name), QString::fromStdString(what),
                                 decodeError(r.body));
    };
    for (const MethodInfo& method : methodCatalogue()) {
        // The plain call comes first, so a method that fails on good input shows up as a failure
        // of its own.
        check(method, plainParams(method), "plain arguments");
        for (size_t i = 0; i < method.params.size(); ++i) {
            const ParamInfo& p = method.params[i];
            std::vector<Shape> shapes = badValuesOf(p.kind);
            if (p.kind != WireKind::CALLBACK) {
                const auto wrong = wrongTypes();
                shapes.insert(shapes.end(), wrong.begin(), wrong.end());
            }
            for (const Shape& s : shapes) {
                // In the lean sweep only shapes marked kAlways are sent.
                if (!s.always && !everyShape) continue;
                // Each shape starts from fresh plain arguments, so exactly one argument is bad per
                // call.
                QJsonArray params = plainParams(method);
                params[qsizetype(i)] = s.value;
                check(method, params, std::string(p.name) + " = " + s.what);
            }
        }
    }
    // Printed so the size of the sweep is visible even when it passes.
    std::printf("%d calls, %d answered 500\n", calls, int(failures.size()));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, BadInputSweep, test::kBackends, test::backendName);

} // namespace
