// The caller's figures: what a packet row reads from each form a counter may send, and which
// values are the caller's fault.

#include "common/callerinput.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vs;

namespace {

// parseOrThrow throws on text that is no money, so a wrong literal fails at setup.
Currency money(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// A packet of one row holding value in the field F of the given type.
DataSet rowOf(FieldType type, const QVariant& value) {
    // One field named "F" with no size. The reads below ask for u"F", and first() makes the only
    // row current.
    DataSet p({{QStringLiteral("F"), type, 0}});
    p.appendRowValues({value});
    p.first();
    return p;
}

// Each case stores one value and lists what text(), number(), integer() and money() must read from
// it. 19.99 reads as 20 and 12.5 as 12, so integer() rounds, and this tie goes to the even
// neighbour.
TEST(PacketRow, ReadsEveryFormOfAGoodValue) {
    struct Case {
        const char* what;
        FieldType type;
        QVariant value;
        QString text;
        double number;
        int integer;
        Currency money;
    };
    // The text form keeps its spaces (" 12.5 ") while number() still reads 12.5. Money shows four
    // decimals ("-3.2500"). A null and an empty text both read as empty or zero.
    const Case cases[] = {
        {"a text of a number", FieldType::String, QStringLiteral(" 12.5 "), QStringLiteral(" 12.5 "), 12.5,
         12, money("12.5")},
        {"a float", FieldType::Float, 19.99, QStringLiteral("19.99"), 19.99, 20, money("19.99")},
        {"money", FieldType::Currency, QVariant::fromValue(money("-3.25")), QStringLiteral("-3.2500"), -3.25,
         -3, money("-3.25")},
        {"an integer", FieldType::Integer, 7, QStringLiteral("7"), 7, 7, money("7")},
        {"a null", FieldType::Float, QVariant(), QString(), 0, 0, Currency()},
        {"an empty text", FieldType::String, QString(), QString(), 0, 0, Currency()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DataSet p = rowOf(c.type, c.value);
        const PacketRow r(p);
        EXPECT_EQ(r.text(u"F"), c.text);
        EXPECT_DOUBLE_EQ(r.number(u"F"), c.number);
        EXPECT_EQ(r.integer(u"F"), c.integer);
        EXPECT_EQ(r.money(u"F"), c.money);
    }
}

// A field the packet lacks reads as empty or as the given default, for example 1.0 or money("1").
// require() refuses it instead.
TEST(PacketRow, AnAbsentFieldReadsAsEmptyUnlessRequired) {
    const DataSet p = rowOf(FieldType::String, QStringLiteral("x"));
    const PacketRow r(p);
    EXPECT_EQ(r.text(u"Other"), QString());
    EXPECT_EQ(r.money(u"Other", money("1")), money("1"));
    EXPECT_DOUBLE_EQ(r.number(u"Other", 1.0), 1.0);
    EXPECT_NO_THROW(r.require(u"f")); // names are matched without case
    try {
        // The BadRequest reason must name the missing field.
        r.require(u"Amount");
        FAIL() << "a missing field was accepted";
    } catch (const BadRequest& e) {
        EXPECT_TRUE(e.reason().contains(u"Amount"));
    }
}

// Each case reads one unusable value and expects a BadRequest whose reason contains either the
// offending text or the field name "F". No result is returned.
TEST(PacketRow, AValueThatDoesNotConvertIsTheCallersFaultNamingTheField) {
    struct Case {
        const char* what;
        FieldType type;
        QVariant value;
        std::function<void(const PacketRow&)> read;
        const char* reason;
    };
    const auto asMoney = [](const PacketRow& r) { r.money(u"F"); };
    const auto asNumber = [](const PacketRow& r) { r.number(u"F"); };
    const auto asInteger = [](const PacketRow& r) { r.integer(u"F"); };
    const Case cases[] = {
        {"a float past the money range", FieldType::Float, 1e308, asMoney, "金额超出范围"},
        {"a text past the money range", FieldType::String, QStringLiteral("1e308"), asMoney, "金额超出范围"},
        {"a text that is no money", FieldType::String, QStringLiteral("abc"), asMoney, "abc"},
        {"NaN as money", FieldType::String, QStringLiteral("NaN"), asMoney, "NaN"},
        {"NaN as a number", FieldType::String, QStringLiteral("NaN"), asNumber, "NaN"},
        {"inf as a number", FieldType::String, QStringLiteral("inf"), asNumber, "inf"},
        {"a text that is no number", FieldType::String, QStringLiteral("12kg"), asNumber, "12kg"},
        {"an integer past int", FieldType::LargeInt, qlonglong(1) << 40, asInteger, "F"},
        {"a float past int", FieldType::Float, 1e308, asInteger, "F"},
        {"a text that is no integer", FieldType::String, QStringLiteral("abc"), asInteger, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DataSet p = rowOf(c.type, c.value);
        try {
            c.read(PacketRow(p));
            ADD_FAILURE() << "accepted";
        } catch (const BadRequest& e) {
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.what();
        }
    }
}

TEST(CallerFigures, MoneyPastTheRangeIsTheCallersFault) {
    // callerMoney turns a double into money. Values past the range and NaN become BadRequest.
    EXPECT_EQ(callerMoney(19.99), money("19.99"));
    EXPECT_THROW(callerMoney(1e308), BadRequest);
    EXPECT_THROW(callerMoney(std::nan("")), BadRequest);
    const Currency big = money("900000000000000");
    // 900000000000000 doubled is 1.8e15, past the largest money of about 9.22e14, so the sum
    // overflows. withCallerFigures reports that as BadRequest, while big - big is zero and passes.
    EXPECT_THROW(withCallerFigures([&] { return big + big; }), BadRequest);
    EXPECT_EQ(withCallerFigures([&] { return big - big; }), Currency());
    // Only an amount past the range is the input's: other failures keep their own kind.
    EXPECT_THROW(withCallerFigures([] { throw DataSetError("字段不存在"); }), DataSetError);
}

} // namespace
