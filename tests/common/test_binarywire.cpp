/*
 * Tests that the binary packet and answer forms carry data sets and method results unchanged, and
 * that they agree with the JSON form. Data sets built by everyType and manyRows go through
 * encodeBinaryPacket and decodeBinaryPacket. expectSame then compares the result with the original
 * cell by cell. The same packet sent through encodePacket and decodePacket must equal the binary
 * result too. Answers of a method with a by-reference parameter of every kind are encoded both
 * ways and read back by decodeResponse, which tells the two forms apart as isBinaryAnswer does.
 * Malformed bodies must raise WireError, and query batches must survive both forms.
 */
#include "common/binarywire.h"
#include "common/querybatch.h"
#include "wirevalues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vs;

namespace {

using vs::test::sameValue;

// Nine fields, one per field type, with a size only on the String key. Every row vector below must
// list nine values in this order.
const QList<FieldDef> kEveryType = {
    {"M_id", FieldType::String, 50}, {"nr", FieldType::Memo, 0},      {"n", FieldType::Integer, 0},
    {"big", FieldType::LargeInt, 0}, {"flag", FieldType::Boolean, 0}, {"money", FieldType::Currency, 0},
    {"rate", FieldType::Float, 0},   {"t", FieldType::DateTime, 0},   {"pic", FieldType::Blob, 0}};

// parseOrThrow throws on text that is no money, so a bad literal fails the test while the data is
// being built.
QVariant money(const char16_t* text) {
    return QVariant::fromValue(Currency::parseOrThrow(text));
}

// Rows that stress each type: extremes, Chinese and astral text, empty (not null) texts and
// blobs, NUL bytes, and a row of nulls.
DataSet everyType() {
    DataSet ds(kEveryType);
    // The explicit length 3 keeps the leading zero byte, which the char-pointer constructor alone
    // would stop at. qlonglong(1) << 40 is 1099511627776, past the int range, and 0.1 has no exact
    // binary form.
    ds.appendRowValues({QStringLiteral("O'Brien \"张\"\n\t\\"), QStringLiteral("长文本𠀀"), -5,
                        qlonglong(1) << 40, true, money(u"-12.3456"), 0.1,
                        QStringLiteral("2026-12-14 23:59:59"), QByteArray("\x00\xff\x01", 3)});
    // Nine default QVariants are invalid, so this whole row is null. It is read at the second
    // position further down.
    ds.appendRowValues(std::vector<QVariant>(9));
    // Empty but valid texts and blob, and the extremes of each numeric type. The money cell holds
    // the largest raw int64.
    ds.appendRowValues({QStringLiteral(""), QStringLiteral(""), std::numeric_limits<int>::min(),
                        std::numeric_limits<qlonglong>::max(), false,
                        QVariant::fromValue(Currency::fromRaw(std::numeric_limits<std::int64_t>::max())),
                        -1e300, QStringLiteral(""), QByteArray("")});
    ds.appendRowValues({QStringLiteral("会员"), QStringLiteral("备注"), std::numeric_limits<int>::max(),
                        qlonglong(-1), true, money(u"0.0001"), 123.456, QStringLiteral("2026-01-01 00:00:00"),
                        QByteArray(1000, '\0')});
    // The tests below read through field(), which uses the current row, so the cursor starts on
    // row 0.
    ds.first();
    return ds;
}

// Every seventh row (i % 7 == 3, so i = 3, 10, 17…) has a null memo, time and blob. Column 0 is
// zero-padded to seven digits, so i = 42 gives "0000042".
DataSet manyRows(int rows) {
    DataSet ds(kEveryType);
    ds.reserveRows(rows);
    for (int i = 0; i < rows; ++i) {
        const bool null = i % 7 == 3;
        // The money raw value i*137 - 5000 rises strictly with i, so an index on money has no
        // ties. i = 0 gives -5000 and i = 37 gives 69.
        ds.appendRowValues({QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')),
                            null ? QVariant() : QVariant(QStringLiteral("会员%1").arg(i)), i,
                            qlonglong(i) * 1000003, i % 2 == 0,
                            QVariant::fromValue(Currency::fromRaw(i * 137LL - 5000)), i / 3.0,
                            null ? QVariant() : QVariant(QStringLiteral("2026-01-01")),
                            null ? QVariant() : QVariant(QByteArray::number(i))});
    }
    ds.first();
    return ds;
}

// Equal fields and cells, with a null and an empty text told apart.
void expectSame(const DataSet& back, const DataSet& original) {
    // An ASSERT stops here on differing fields, before the cell loop indexes columns that may not
    // exist.
    ASSERT_EQ(back.fields(), original.fields());
    ASSERT_TRUE(back == original);
    for (int r = 0; r < original.rowCount(); ++r)
        for (int c = 0; c < original.fieldCount(); ++c) {
            const QVariant a = back.value(r, c), b = original.value(r, c);
            // Beyond ==, each cell's validity and meta type must match, with "row,column" in the
            // failure message.
            ASSERT_EQ(a.isValid(), b.isValid()) << r << "," << c;
            ASSERT_EQ(a.metaType(), b.metaType()) << r << "," << c;
        }
}

} // namespace

TEST(BinaryWire, PacketsRoundTripExactlyAndAgreeWithTheJsonForm) {
    // A packet with all nine fields but no rows, kept separate from DataSet(), which has no fields
    // at all.
    DataSet emptyWithFields(kEveryType);
    const struct {
        const char* name;
        DataSet packet;
    } cases[] = {
        {"every type, extremes and nulls", everyType()},
        {"no rows", emptyWithFields},
        {"no fields", DataSet()},
        {"many rows", manyRows(20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = encodeBinaryPacket(c.packet);
        const DataSet back = decodeBinaryPacket(bytes);
        expectSame(back, c.packet);
        // The JSON round trip is compared with the binary result, not only with the original, so
        // the two forms must agree with each other.
        expectSame(decodePacket(encodePacket(c.packet)), back);
    }
    // Money is exact to the ten-thousandth; empty texts stay texts; NULs in blobs survive.
    DataSet back = decodeBinaryPacket(encodeBinaryPacket(everyType()));
    // After decoding, the cursor is on row 0, which holds the first everyType row.
    EXPECT_EQ(back.field(u"money").asCurrency(), Currency::parseOrThrow(u"-12.3456"));
    EXPECT_EQ(back.field(u"rate").asFloat(), 0.1);
    EXPECT_EQ(back.field(u"nr").asString(), QStringLiteral("长文本𠀀"));
    EXPECT_EQ(back.field(u"pic").asBytes(), QByteArray("\x00\xff\x01", 3));
    // Moves to the all-null row.
    back.next();
    EXPECT_TRUE(back.field(u"M_id").isNull());
    EXPECT_TRUE(back.field(u"money").isNull());
    // Third row: QString() compares equal to an empty text, so the isNull check is what tells
    // empty apart from null.
    back.next();
    EXPECT_FALSE(back.field(u"M_id").isNull());
    EXPECT_EQ(back.field(u"M_id").asString(), QString());
    EXPECT_FALSE(back.field(u"pic").isNull());
    EXPECT_EQ(back.field(u"money").asCurrency().raw(), std::numeric_limits<std::int64_t>::max());
}

// setIndex changes the order the rows are shown in. Row r of the decoded packet must match row r
// as ds shows it, compared by the padded key in column 0.
TEST(BinaryWire, AnIndexedDataSetTravelsInItsShownOrder) {
    DataSet ds = manyRows(50);
    ds.setIndex(QStringLiteral("money"), true);
    const DataSet back = decodeBinaryPacket(encodeBinaryPacket(ds));
    ASSERT_EQ(back.rowCount(), 50);
    for (int r = 0; r < 50; ++r)
        EXPECT_EQ(back.value(r, 0).toString(), ds.value(r, 0).toString());
}

namespace {

// A method with a by-reference parameter of every kind (and a callback, which carries nothing).
const MethodInfo kEveryKind{MethodId::EchoString,
                            "EveryKind",
                            WireKind::CURRENCY,
                            {{"s", WireKind::TEXT, true},
                             {"i", WireKind::INT32, true},
                             {"d", WireKind::DOUBLE, true},
                             {"b", WireKind::BOOL, true},
                             {"c", WireKind::CURRENCY, true},
                             {"t", WireKind::DATETIME, true},
                             {"none", WireKind::DATETIME, true},
                             {"cb", WireKind::CALLBACK, false},
                             {"p", WireKind::VARIANT, true},
                             {"bytes", WireKind::VARIANT, true},
                             {"nothing", WireKind::VARIANT, true},
                             {"in", WireKind::TEXT, false}}};

} // namespace

TEST(BinaryWire, AnswersCarryEveryKindAsTheJsonFormDoes) {
    // Twelve values, one per parameter in order. std::monostate fills the callback slot, and the
    // last one is the plain "in" text.
    const std::vector<WireValue> args{QStringLiteral("提示 \"x\""),
                                      std::int32_t(-42),
                                      2.5e-7,
                                      true,
                                      Currency::parseOrThrow(u"-0.0001"),
                                      QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 123)),
                                      QDateTime(),
                                      std::monostate{},
                                      RemoteVariant(everyType()),
                                      RemoteVariant(QByteArray("\x89PNG\x00", 5)),
                                      RemoteVariant(),
                                      QStringLiteral("not sent back")};
    const WireValue result = Currency::parseOrThrow(u"12345.6789");
    const QByteArray binary = encodeBinaryResponse(kEveryKind, args, result);
    // Both forms are built from the same arguments and result, so the two decodes can be compared
    // pairwise.
    const QByteArray json = encodeResponse(kEveryKind, args, result);
    EXPECT_TRUE(isBinaryAnswer(binary));
    EXPECT_FALSE(isBinaryAnswer(json));
    const DecodedResponse fromBinary = decodeResponse(kEveryKind, binary),
                          fromJson = decodeResponse(kEveryKind, json);
    // Ten comes from twelve parameters minus the callback and the one not passed by reference.
    ASSERT_EQ(fromBinary.byRef.size(), 10u);
    ASSERT_EQ(fromJson.byRef.size(), 10u);
    // Maps decoded position k to its argument index, skipping 7 (the callback) and 11 ("in"). For
    // example k = 7 is args[8], the data-set variant.
    const size_t byRefArgs[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(sameValue(fromBinary.byRef[k], args[byRefArgs[k]]));
        EXPECT_TRUE(sameValue(fromBinary.byRef[k], fromJson.byRef[k]));
    }
    EXPECT_TRUE(sameValue(fromBinary.result, result));
}

TEST(BinaryWire, MalformedBodiesAreRefusedNeverMisread) {
    const MethodInfo& m = methodInfo(MethodId::GetSearchData);
    // A real answer carrying two texts, a data-set variant and a result of 0, so truncation can
    // land inside a packet.
    const QByteArray good =
        encodeBinaryResponse(m, {QString(), QString(), RemoteVariant(everyType())}, std::int32_t(0));
    // Every prefix from four bytes up to one byte short of the whole must throw, as must one
    // trailing extra byte. The decoder therefore needs the body to end exactly.
    ASSERT_NO_THROW(decodeResponse(m, good));
    // Every shorter body is truncated somewhere.
    for (qsizetype n = 4; n < good.size(); ++n)
        EXPECT_THROW(decodeResponse(m, good.left(n)), WireError) << n;
    EXPECT_THROW(decodeResponse(m, good + 'x'), WireError);
    QByteArray version = good;
    // The byte after the first four is treated as a version, and an unknown value there is
    // refused.
    version[4] = 9;
    EXPECT_THROW(decodeResponse(m, version), WireError);

    // A text column whose end offsets run backwards.
    DataSet one({{"s", FieldType::String, 0}});
    one.appendRowValues({QStringLiteral("ab")});
    one.appendRowValues({QStringLiteral("cd")});
    QByteArray packet = encodeBinaryPacket(one);
    // The first row's end lies before the second's, the byte count and "abcd".
    const qsizetype ends = packet.size() - 4 - 4 - 8;
    // A first end of 3 is still at most the second end of 4, so it decodes. A value of 5 passes
    // the second end and is refused.
    packet[ends] = 3; // 3, then 4: still in order
    EXPECT_NO_THROW(decodeBinaryPacket(packet));
    packet[ends] = 5; // past the next row's end
    EXPECT_THROW(decodeBinaryPacket(packet), WireError);
    // A boolean that is neither 0 nor 1, an unknown field type.
    DataSet flag({{"b", FieldType::Boolean, 0}});
    flag.appendRowValues({true});
    QByteArray flags = encodeBinaryPacket(flag);
    // The single boolean's value byte lies eight bytes before the packet's end. Writing 2 there
    // must be refused.
    flags[flags.size() - 8] = 2;
    EXPECT_THROW(decodeBinaryPacket(flags), WireError);
    flags = encodeBinaryPacket(flag);
    // 4 + 4 skips the packet's leading bytes and 1 skips the name "b", landing on the field-type
    // byte. 42 is an unknown type there.
    flags[4 + 4 + 1] = 42; // the type byte after the one-letter name
    EXPECT_THROW(decodeBinaryPacket(flags), WireError);
}

TEST(BinaryWire, OnlyAnAcceptHeaderNamingTheFormAsksForIt) {
    EXPECT_TRUE(acceptsBinaryAnswer("application/x-vs-packet"));
    EXPECT_TRUE(acceptsBinaryAnswer("application/json, application/x-vs-packet"));
    EXPECT_FALSE(acceptsBinaryAnswer(""));
    EXPECT_FALSE(acceptsBinaryAnswer("*/*"));
    EXPECT_FALSE(acceptsBinaryAnswer("application/json"));
}

TEST(QueryBatch, StatementsAndAnswersSurviveBothWireForms) {
    const QStringList statements{QStringLiteral("select 1"), QStringLiteral("select '会员' as x"), QString()};
    // The list includes a null QString, which must come back as the same entry in both forms.
    EXPECT_EQ(statementsOf(statementsPacket(statements)), statements);
    EXPECT_EQ(statementsOf(decodePacket(encodePacket(statementsPacket(statements)))), statements);
    // statementsOf refuses a packet whose field is not its expected one, throwing DataSetError.
    EXPECT_THROW(statementsOf(DataSet({{"other", FieldType::String, 0}})), DataSetError);

    // Each answer is a result code, a message and its rows. The cases are a full data set, an
    // error with no fields, and fields with no rows.
    const std::vector<QueryAnswer> answers{{0, QString(), everyType()},
                                           {1, QStringLiteral("no such table: Nope"), DataSet()},
                                           {0, QString(), DataSet(kEveryType)}};
    // The same checks run on the packet after a JSON round trip and after a binary round trip.
    for (const DataSet& travelled : {decodePacket(encodePacket(answersPacket(answers))),
                                     decodeBinaryPacket(encodeBinaryPacket(answersPacket(answers)))}) {
        const auto back = answersOf(travelled);
        ASSERT_EQ(back.size(), answers.size());
        for (size_t i = 0; i < answers.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back[i].result, answers[i].result);
            EXPECT_EQ(back[i].message, answers[i].message);
            expectSame(back[i].rows, answers[i].rows);
        }
    }
}
