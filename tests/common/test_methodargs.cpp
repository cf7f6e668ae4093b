// The argument structs generated from the catalogue, checked against the catalogue itself for
// every method: each takes exactly its parameters in order and kind, refuses a wrong count or
// kind naming the parameter, and gives back exactly its by-reference answers.

#include "common/methodargs.h"
#include "wirevalues.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace vs;

namespace {

using vs::test::sameValue;

// What the test drives for one method, instantiated for its struct.
struct StructOps {
    MethodId id;
    // decodeArgs then wireArgs: the values the struct's fields hold, in catalogue order.
    std::vector<WireValue> (*roundTrip)(std::vector<WireValue> wire);
    // decodeArgs then storeAnswers into values that are all empty.
    std::vector<WireValue> (*answers)(std::vector<WireValue> wire);
    // takeAnswers into an empty struct, then wireArgs.
    std::vector<WireValue> (*takenAnswers)(std::vector<WireValue> byRef);
};

// Any WireError from decodeArgs (wrong count or wrong kind) propagates to the caller, which is how
// the refusal tests see it. On success, the fields are turned back into wire values so they can be
// compared position by position with the input.
template <MethodArgs A> std::vector<WireValue> roundTrip(std::vector<WireValue> wire) {
    return wireArgs(decodeArgs<A>(wire));
}

template <MethodArgs A> std::vector<WireValue> answers(std::vector<WireValue> wire) {
    A a = decodeArgs<A>(wire);
    // Sized like the input so every catalogue position exists before storeAnswers writes.
    // OnlyByReferenceFieldsAreAnswered expects by-value positions to be left as they were
    // constructed.
    std::vector<WireValue> out(wire.size());
    storeAnswers(a, out);
    return out;
}

template <MethodArgs A> std::vector<WireValue> takenAnswers(std::vector<WireValue> byRef) {
    // Default-constructed, so fields that takeAnswers does not touch keep their defaults; the test
    // compares those against defaultWireValue of each kind.
    A a;
    takeAnswers(a, byRef);
    return wireArgs(a);
}

// Each VS_METHOD line in the two .def files expands to one row, so the table follows the catalogue
// file and then the extensions file. The first test checks that row i holds MethodId i.
const StructOps kStructs[] = {
#define VS_METHOD(name, ...)                                                                                 \
    {MethodId::name, roundTrip<args::name>, answers<args::name>, takenAnswers<args::name>},
#include "common/method_catalogue.def"
#include "common/method_extensions.def"
#undef VS_METHOD
};

// A value of the parameter's kind that no other parameter of the method carries, so a field
// read from the wrong position shows.
WireValue sampleValue(const ParamInfo& p, size_t i) {
    // TEXT samples are the parameter's own name and VARIANT samples that name's UTF-8 bytes, so
    // they differ whenever names differ. Numeric and date samples are offset by the index, e.g.
    // parameter 3 gets 1003, 3.25, 15.3456 or 08:00:03.
    const QString name = QString::fromLatin1(p.name);
    switch (p.kind) {
    case WireKind::TEXT:
        return name;
    case WireKind::INT32:
        return std::int32_t(1000 + i);
    case WireKind::DOUBLE:
        return 0.25 + double(i);
    case WireKind::BOOL:
        // A bool can only take two values, so bool samples alternate by position: even indexes
        // false, odd indexes true.
        return i % 2 == 1;
    case WireKind::CURRENCY:
        return Currency::fromDouble(12.3456 + double(i));
    case WireKind::DATETIME:
        return QDateTime(QDate(2026, 12, 14), QTime(8, 0)).addSecs(qint64(i));
    case WireKind::VARIANT:
        return RemoteVariant(name.toUtf8());
    case WireKind::CALLBACK:
        return std::monostate{};
    }
    // Reached only if kind holds a value outside the enumerators handled by the switch.
    return std::monostate{};
}

// Deterministic: two calls for the same method give equal values, which lets a test build its
// input and its expectation separately.
std::vector<WireValue> sampleArgs(const MethodInfo& m) {
    std::vector<WireValue> v;
    for (size_t i = 0; i < m.params.size(); ++i)
        v.push_back(sampleValue(m.params[i], i));
    return v;
}

// A value of another kind than the parameter's.
WireValue otherKind(const ParamInfo& p) {
    // A TEXT parameter gets an int32 7 and any other kind gets the text "7", so the replacement
    // never has the parameter's kind.
    return p.kind == WireKind::TEXT ? WireValue(std::int32_t(7)) : WireValue(QStringLiteral("7"));
}

// RemoteVariant has no equality of its own; the samples only hold bytes or nothing.
void expectSameValues(const MethodInfo& m, const std::vector<WireValue>& got,
                      const std::vector<WireValue>& want) {
    // ASSERT in a void helper returns from the helper only, so a size mismatch skips the
    // per-position checks but the caller's loop still goes on to the next method.
    ASSERT_EQ(got.size(), want.size()) << m.name;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(sameValue(got[i], want[i]))
            << m.name << " parameter " << i << " (" << m.params[i].name << ")";
}

// Returns the WireError's message so tests can compare the exact text. Other exception types
// escape to gtest. A call that throws nothing yields a sentinel text that does not match the
// expected messages built below.
std::string wireErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const WireError& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

} // namespace

TEST(MethodArgs, OneStructPerCatalogueMethodInCatalogueOrder) {
    // One struct per catalogue method, and position i must hold MethodId i, so the expanded table
    // order and the enum agree.
    ASSERT_EQ(std::size(kStructs), methodCatalogue().size());
    for (size_t i = 0; i < std::size(kStructs); ++i)
        EXPECT_EQ(size_t(kStructs[i].id), i);
}

TEST(MethodArgs, EveryMethodTakesItsCatalogueArgumentsInOrder) {
    for (const StructOps& s : kStructs) {
        const MethodInfo& m = methodInfo(s.id);
        expectSameValues(m, s.roundTrip(sampleArgs(m)), sampleArgs(m));
    }
}

TEST(MethodArgs, WrongCountIsRefusedNamingTheMethod) {
    for (const StructOps& s : kStructs) {
        const MethodInfo& m = methodInfo(s.id);
        // Prefix shared by both messages. For example, a 3-parameter method X gives "X takes 3
        // parameters, " followed by "4 given" or "2 given".
        const std::string expected =
            std::string(m.name) + " takes " + std::to_string(m.params.size()) + " parameters, ";
        std::vector<WireValue> more = sampleArgs(m);
        more.push_back(QStringLiteral("extra"));
        EXPECT_EQ(wireErrorOf([&] { s.roundTrip(more); }), expected + std::to_string(more.size()) + " given");
        // A method without parameters has no shorter list to try; the one-extra case still ran for
        // it, expecting "takes 0 parameters, 1 given".
        if (m.params.empty()) continue;
        std::vector<WireValue> fewer = sampleArgs(m);
        fewer.pop_back();
        EXPECT_EQ(wireErrorOf([&] { s.roundTrip(fewer); }),
                  expected + std::to_string(fewer.size()) + " given");
    }
}

TEST(MethodArgs, WrongKindIsRefusedNamingTheParameter) {
    for (const StructOps& s : kStructs) {
        const MethodInfo& m = methodInfo(s.id);
        for (size_t i = 0; i < m.params.size(); ++i) {
            std::vector<WireValue> wire = sampleArgs(m);
            // Only position i is corrupted and the rest stay valid, so the error must name exactly
            // that position, its parameter name and its expected kind.
            wire[i] = otherKind(m.params[i]);
            EXPECT_EQ(wireErrorOf([&] { s.roundTrip(wire); }),
                      std::string(m.name) + ": parameter " + std::to_string(i) + " (" + m.params[i].name +
                          "): expected " + wireKindName(m.params[i].kind));
        }
    }
}

TEST(MethodArgs, OnlyByReferenceFieldsAreAnswered) {
    for (const StructOps& s : kStructs) {
        const MethodInfo& m = methodInfo(s.id);
        const std::vector<WireValue> sample = sampleArgs(m);
        // Starts with every position empty; only by-reference positions receive their sample,
        // since by-value positions must come back untouched.
        std::vector<WireValue> expected(sample.size());
        for (size_t i = 0; i < sample.size(); ++i)
            if (m.params[i].byRef) expected[i] = sample[i];
        expectSameValues(m, s.answers(sample), expected);
    }
}

TEST(MethodArgs, ByReferenceAnswersComeBackToTheirFields) {
    for (const StructOps& s : kStructs) {
        const MethodInfo& m = methodInfo(s.id);
        const std::vector<WireValue> sample = sampleArgs(m);
        std::vector<WireValue> byRef, expected;
        for (size_t i = 0; i < sample.size(); ++i) {
            // byRef packs only the by-reference samples, in catalogue order with no gaps. For
            // parameters [value, ref, value, ref] it holds two values, while expected keeps all
            // four positions with kind defaults at the by-value ones.
            if (m.params[i].byRef) byRef.push_back(sample[i]);
            expected.push_back(m.params[i].byRef ? sample[i] : defaultWireValue(m.params[i].kind));
        }
        expectSameValues(m, s.takenAnswers(byRef), expected);
        // One surplus value makes the count wrong. For example, "answers 2 by-reference
        // parameters, 3 given"; a method with none expects "0 ..., 1 given".
        byRef.push_back(QString());
        EXPECT_EQ(wireErrorOf([&] { s.takenAnswers(byRef); }),
                  std::string(m.name) + " answers " + std::to_string(m.byRefCount()) +
                      " by-reference parameters, " + std::to_string(byRef.size()) + " given");
    }
}

TEST(MethodArgs, FieldsAreNamedAndTypedAsTheCatalogueSays) {
    args::SaveConsume sale;
    // Compile-time checks on one struct: field names are the catalogue's parameter names as
    // written, each field's C++ type follows its wire kind, and Result follows the method's result
    // kind.
    static_assert(std::is_same_v<decltype(sale.AOptDatetime), QDateTime>);
    static_assert(std::is_same_v<decltype(sale.Axfze), double>);
    static_assert(std::is_same_v<decltype(sale.FK_Djq), Currency>);
    static_assert(std::is_same_v<decltype(sale.Vspxx), RemoteVariant>);
    static_assert(std::is_same_v<decltype(sale.AShow), bool>);
    static_assert(std::is_same_v<args::SaveConsume::Result, std::int32_t>);
    static_assert(std::is_same_v<args::CheckLogin::Result, bool>);
    static_assert(std::is_same_v<args::UpdateBank_Card::Result, Currency>);
    static_assert(std::is_same_v<args::GetAutoID::Result, QString>);
    static_assert(std::is_same_v<decltype(args::GetAllMemberInfo{}.cc), std::monostate>);
    // A packet moves into its field whole.
    DataSet lines({{QStringLiteral("G_id"), FieldType::String, 20}});
    // A one-row packet with a single string field. It replaces the bytes-only RemoteVariant that
    // sampleValue put at position 2, which decodes into the field V.
    lines.appendRowValues({QStringLiteral("G001")});
    std::vector<WireValue> wire = sampleArgs(methodInfo(MethodId::SaveExchange));
    wire[2] = RemoteVariant(lines);
    const args::SaveExchange exchange = decodeArgs<args::SaveExchange>(wire);
    ASSERT_TRUE(exchange.V.isPacket());
    EXPECT_EQ(exchange.V.packet().rowCount(), 1);
    // AMID is a TEXT parameter, so its sample is its own name; this shows the other fields still
    // decode correctly next to the packet.
    EXPECT_EQ(exchange.AMID, QStringLiteral("AMID"));
}
