/*
 * Checks the method catalogue's lookup and method shapes, then the JSON wire codec. Data packets
 * must encode and decode back equal, requests carry every parameter under _parameters, and
 * responses decode to the by-reference values plus the result. Malformed bodies and out-of-range
 * cells must raise WireError with a message naming the problem. samplePacket supplies one row
 * covering every field type plus a row of nulls, and is reused by the packet and call tests.
 */
#include "common/jsonwriter.h"
#include "common/methodcatalogue.h"
#include "common/wirecodec.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace vs;

TEST(MethodCatalogue, KnowsEveryMethodWithItsParameters) {
    const auto& all = methodCatalogue();
    // MethodId::Count equals the number of methods, and each entry's id equals its position.
    ASSERT_EQ(all.size(), size_t(MethodId::Count));
    // The catalogue's 129 methods come first, then our own.
    EXPECT_EQ(std::string(all[128].name), "Select_wxSelectUser");
    EXPECT_NE(findMethod("VerifyMemberPassword"), nullptr);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(size_t(all[i].id), i);
    // GetSearchData's shape (by-reference first parameter, TEXT, VARIANT, INT32 result) is what
    // the call test below relies on.
    const MethodInfo* m = findMethod("GetSearchData");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->params.size(), 3u);
    EXPECT_TRUE(m->params[0].byRef);
    EXPECT_EQ(m->params[1].kind, WireKind::TEXT);
    EXPECT_EQ(m->params[2].kind, WireKind::VARIANT);
    EXPECT_EQ(m->result, WireKind::INT32);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(findMethod("getsearchdata"), nullptr);
    EXPECT_EQ(methodInfo(MethodId::GetZhtj1_17).byRefCount(), 17);
    EXPECT_EQ(methodInfo(MethodId::SaveConsume).params.size(), 29u);
    EXPECT_EQ(methodInfo(MethodId::GetMinusStock).params.size(), 0u);
    EXPECT_EQ(methodInfo(MethodId::CheckLogin).result, WireKind::BOOL);
}

namespace {
DataSet samplePacket() {
    // Each field is given as name, type and a size; only the string has a non-zero size.
    DataSet ds({{"M_id", FieldType::String, 50},
                {"nr", FieldType::Memo, 0},
                {"n", FieldType::Integer, 0},
                {"big", FieldType::LargeInt, 0},
                {"flag", FieldType::Boolean, 0},
                {"money", FieldType::Currency, 0},
                {"rate", FieldType::Float, 0},
                {"t", FieldType::DateTime, 0},
                {"pic", FieldType::Blob, 0}});
    ds.append();
    // The text holds a quote, double quotes, a newline, a tab and a backslash to exercise JSON
    // escaping. The large integer is 2^40, beyond int32, and the blob holds a zero byte and 0xff.
    const QVariant row[] = {QStringLiteral("O'Brien \"张\"\n\t\\"),
                            QStringLiteral("长文本"),
                            -5,
                            qlonglong(1) << 40,
                            true,
                            QVariant::fromValue(Currency::parseOrThrow(u"-12.3456")),
                            0.1,
                            QStringLiteral("2026-12-14 23:59:59"),
                            QByteArray("\x00\xff\x01", 3)};
    // Cells are set by column position, so row must list values in field order.
    for (int c = 0; c < 9; ++c)
        ds.setValue(0, c, row[c]);
    ds.append(); // a row of nulls
    // Moves back to the filled row so readers start there.
    ds.first();
    return ds;
}
} // namespace

TEST(WireCodec, DataPacketsRoundTripLosslessly) {
    const DataSet original = samplePacket();
    const QByteArray json = encodePacket(original);
    // Currency appears as the quoted text "-12.3456", not as a JSON number.
    EXPECT_TRUE(json.contains("\"-12.3456\"")); // currency travels as exact text
    DataSet back = decodePacket(json);
    EXPECT_EQ(back.fields(), original.fields());
    EXPECT_TRUE(back == original);
    // 0.1 must come back exactly equal.
    EXPECT_EQ(back.field(u"rate").asFloat(), 0.1);
    EXPECT_EQ(back.field(u"pic").asBytes(), QByteArray("\x00\xff\x01", 3));
    // The second row's string cell must decode as null, not as empty text.
    back.next();
    EXPECT_TRUE(back.field(u"M_id").isNull());
    // An empty result keeps its fields.
    DataSet empty(original.fields());
    // A packet with fields but no rows must still carry its field list.
    EXPECT_EQ(decodePacket(encodePacket(empty)).fields(), original.fields());
}

TEST(WireCodec, CallsCarryByReferenceValuesThenTheResult) {
    const MethodInfo& m = methodInfo(MethodId::GetSearchData);
    const QByteArray req =
        encodeRequest(m, {QStringLiteral("old error"), QStringLiteral("select 1"), RemoteVariant()});
    // Every parameter, by reference or not, is sent in catalogue order, and an empty RemoteVariant
    // becomes null.
    EXPECT_EQ(req, QByteArray(R"({"_parameters":["old error","select 1",null]})"));
    auto args = decodeRequest(m, req);
    EXPECT_EQ(std::get<QString>(args[1]), QStringLiteral("select 1"));

    // Fill the by-reference slots as an answer would: the error text cleared and the packet placed
    // in the variant.
    args[0] = QString();
    args[2] = RemoteVariant(samplePacket());
    const QByteArray resp = encodeResponse(m, args, std::int32_t(0));
    const DecodedResponse r = decodeResponse(m, resp);
    // The response decodes to just the two by-reference values, positions 0 and 2 in order, plus
    // the result.
    ASSERT_EQ(r.byRef.size(), 2u);
    EXPECT_EQ(std::get<QString>(r.byRef[0]), QString());
    EXPECT_TRUE(std::get<RemoteVariant>(r.byRef[1]).packet() == samplePacket());
    EXPECT_EQ(std::get<std::int32_t>(r.result), 0);

    const MethodInfo& save = methodInfo(MethodId::SaveConsume);
    std::vector<WireValue> sargs;
    for (const auto& p : save.params)
        sargs.push_back(defaultWireValue(p.kind));
    // Milliseconds (123) and a currency at position 24 must survive an encode and decode
    // unchanged.
    sargs[0] = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 123));
    sargs[24] = Currency::parseOrThrow(u"12.5");
    const auto back = decodeRequest(save, encodeRequest(save, sargs));
    EXPECT_EQ(std::get<QDateTime>(back[0]), std::get<QDateTime>(sargs[0]));
    EXPECT_EQ(std::get<Currency>(back[24]), Currency::parseOrThrow(u"12.5"));
}

TEST(WireCodec, BadRequestsAreRefusedWithReadableTexts) {
    // Exe_SQL takes 2 parameters, the second named SqlStr, so a number there is reported by that
    // name.
    const MethodInfo& m = methodInfo(MethodId::Exe_SQL);
    struct Case {
        const char* body;
        const char* mentions;
    } cases[] = {
        {"{not json", "malformed JSON"},
        {"[1,2]", "expected a JSON object"},
        {R"({"_parameters":["a"]})", "takes 2 parameters, 1 given"},
        {R"({"_parameters":["a",5]})", "SqlStr"},
        {R"({"_parameters":"x"})", "_parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            decodeRequest(m, QByteArray(c.body));
            ADD_FAILURE() << "accepted";
        } catch (const WireError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // The cells of a packet and money texts past their range.
    const MethodInfo& list = methodInfo(MethodId::GetSearchDataList);
    // Builds a GetSearchDataList request whose second parameter is a one-field, one-row packet
    // with the given field type and raw JSON cell text.
    const auto withCell = [](const char* type, const char* cell) {
        return QByteArray(R"({"_parameters":["",{"packet":{"fields":[{"name":"F","type":")") + type +
               R"("}],"rows":[[)" + cell + "]]}},null]}";
    };
    // Currency past its range is refused whether sent as a number or as text, and non-numeric
    // currency text names the type. A largeint above 2^63 (9.3e18) or with a fraction, and an
    // integer of 2^31, each name "integer".
    const std::pair<QByteArray, const char*> cells[] = {
        {withCell("currency", "1e308"), "金额超出范围"},
        {withCell("currency", R"("-1e308")"), "金额超出范围"},
        {withCell("currency", R"("abc")"), "currency"},
        {withCell("largeint", "9.3e18"), "integer"},
        {withCell("largeint", "1.5"), "integer"},
        {withCell("integer", "2147483648"), "integer"},
    };
    for (const auto& [body, mentions] : cells) {
        SCOPED_TRACE(body.toStdString());
        try {
            decodeRequest(list, body);
            ADD_FAILURE() << "accepted";
        } catch (const WireError& e) {
            EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
        }
    }
    // -9007199254740992 is -2^53, the most negative integer a JSON double holds exactly; it must
    // come back as the same qlonglong.
    EXPECT_EQ(std::get<RemoteVariant>(decodeRequest(list, withCell("largeint", "-9007199254740992"))[1])
                  .packet()
                  .value(0, 0),
              QVariant(qlonglong(-9007199254740992)));
    const MethodInfo& money = methodInfo(MethodId::UpdateBank_Card);
    try {
        // A money text too large for Currency gets the same range message as the packet cells.
        decodeRequest(money, R"({"_parameters":["922337203685478",""]})");
        ADD_FAILURE() << "accepted";
    } catch (const WireError& e) {
        EXPECT_NE(std::string(e.what()).find("金额超出范围"), std::string::npos) << e.what();
    }
    const MethodInfo& transfer = methodInfo(MethodId::czydl);
    // czydl's last parameter must be a whole number that fits; a fraction and 2^32 are both
    // refused.
    EXPECT_THROW(decodeRequest(transfer, R"({"_parameters":["","admin","x",1.5]})"), WireError);
    EXPECT_THROW(decodeRequest(transfer, R"({"_parameters":["","admin","x",4294967296]})"), WireError);
    // Error texts with quotes round-trip, and decodeError returns a body that is not an encoded
    // error as it stands.
    EXPECT_EQ(decodeError(encodeError(QStringLiteral("表不存在 \"x\""))), QStringLiteral("表不存在 \"x\""));
    EXPECT_EQ(decodeError("plain text"), QStringLiteral("plain text"));
}
