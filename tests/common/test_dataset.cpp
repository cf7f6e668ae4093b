/*
 * Tests an in-memory table whose fields are typed and are found by name without regard to case. It
 * covers the cursor, sorting by index, locate, editing, deleting, sums and memory cost. members()
 * builds a five-field, four-row table by calling append() and then field().setValue() on the
 * current row, and it rewinds before returning. column() collects one field as text by walking
 * from first() to eof(), so it leaves the cursor at the end. For that reason, tests check the
 * current row before they call column().
 */
#include "common/dataset.h"

#include <gtest/gtest.h>

using namespace vs;

namespace {
// Rows load in the id order 00003, 00001, 00002, 00010. The last row has empty money text, so its
// money field is never set and stays null, which the null, sort and sum checks rely on.
DataSet members() {
    DataSet ds({{"M_id", FieldType::String, 50},
                {"M_Name", FieldType::String, 50},
                {"M_Money", FieldType::Currency, 0},
                {"M_Integral", FieldType::Integer, 0},
                {"AutoUp", FieldType::Boolean, 0}});
    const char* rows[][4] = {{"00003", "王五", "30.5", "7"},
                             {"00001", "张三", "100", "12"},
                             {"00002", "李四", "0.25", "7"},
                             {"00010", "o'brien", "", "1"}};
    for (auto& r : rows) {
        ds.append();
        ds.field(u"M_id").setValue(QString::fromUtf8(r[0]));
        ds.field(u"M_Name").setValue(QString::fromUtf8(r[1]));
        // The lower-case name still reaches M_Money because lookup ignores case. Skipping empty
        // text leaves the field null rather than zero.
        if (*r[2]) ds.field(u"m_money").setValue(QString::fromUtf8(r[2]));
        ds.field(u"M_Integral").setValue(QString::fromUtf8(r[3]));
        // Every row stores -1 in the Boolean field, and it reads back as true.
        ds.field(u"AutoUp").setValue(-1);
    }
    // Rewinding makes the first loaded row current, which the tests expect as recNo 0.
    ds.first();
    return ds;
}
QStringList column(DataSet& ds, const char* f) {
    QStringList out;
    // The walk ends with eof() true, so a caller must reposition before reading the current row
    // again.
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.field(QString::fromLatin1(f)).asString();
    return out;
}
} // namespace

TEST(DataSet, FieldsAreTypedAndFoundIgnoringCase) {
    DataSet ds = members();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.fieldIndex(u"m_NAME"), 1);
    EXPECT_EQ(ds.fieldIndex(u"nope"), -1);
    EXPECT_THROW(ds.field(u"nope"), DataSetError);
    // The stored text 30.5 must give the same Currency as parsing that text directly.
    EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency::parseOrThrow(u"30.5"));
    EXPECT_EQ(ds.field(u"M_Integral").asInteger(), 7);
    EXPECT_TRUE(ds.field(u"AutoUp").asBoolean()); // -1 reads as true
    ds.last();
    // The last row never had its money set, so it is null and reads as a default Currency.
    EXPECT_TRUE(ds.field(u"M_Money").isNull());
    EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency());
}

TEST(DataSet, CursorWalksAndStopsAtTheEnds) {
    DataSet ds = members();
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 4);
    // After the walk, eof() is true but recNo stays on the last index, 3, and does not move past
    // it.
    EXPECT_EQ(ds.recNo(), 3);
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    // A table built from another table's fields has no rows. Both ends hold at once, recNo is -1,
    // and reading a value gives a null instead of throwing.
    DataSet empty(ds.fields());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recNo(), -1);
    EXPECT_TRUE(empty.fieldValue(u"M_id").isNull());
}

TEST(DataSet, IndexSortsAscendingDescendingAndKeepsTheCurrentRow) {
    DataSet ds = members();
    ds.locate(u"M_id", QStringLiteral("00002"));
    ds.setIndex(QStringLiteral("M_Money"));
    // Money values 30.5, 100, 0.25 and null sort ascending as null, 0.25, 30.5, 100, which gives
    // this id order.
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00010", "00002", "00003", "00001"})); // null first
    ds.locate(u"M_id", QStringLiteral("00002"));
    ds.setIndex(QStringLiteral("M_Money"), true);
    // Changing the index keeps the cursor on the same row (00002), not on the same position.
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("00002"));
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00001", "00003", "00002", "00010"}));
    // Equal keys keep load order (stable).
    ds.setIndex(QStringLiteral("M_Integral"));
    // Integral values are 7, 12, 7, 1. Ascending puts 1 first, then the two 7s in load order
    // (00003 before 00002), then 12.
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00010", "00003", "00002", "00001"}));
    // An empty index name restores load order.
    ds.setIndex(QString());
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00003", "00001", "00002", "00010"}));
}

TEST(DataSet, LocateEditDeleteAndSums) {
    DataSet ds = members();
    // A case-insensitive match finds the stored lower-case name in row 3.
    EXPECT_TRUE(ds.locate(u"M_Name", QStringLiteral("O'BRIEN"), {.caseInsensitive = true}));
    EXPECT_EQ(ds.recNo(), 3);
    // A partial key matches by prefix. Every id starts with 0000, so the first row wins.
    EXPECT_TRUE(ds.locate(u"M_id", QStringLiteral("0000"), {.partialKey = true}));
    EXPECT_EQ(ds.recNo(), 0);
    // A failed locate leaves the cursor where it was.
    EXPECT_FALSE(ds.locate(u"M_id", QStringLiteral("99999")));
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.locate(u"M_Integral", 7));
    // The null is skipped, so 30.5 + 100 + 0.25 = 130.75. The integrals give 7 + 12 + 7 + 1 = 27.
    EXPECT_EQ(ds.sumCurrency(u"M_Money"), Currency::parseOrThrow(u"130.75"));
    EXPECT_EQ(ds.sumInteger(u"M_Integral"), 27);
    ds.locate(u"M_id", QStringLiteral("00001"));
    // Deleting row 1 (00001) moves the cursor onto the row that followed it, 00002.
    ds.deleteCurrent();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("00002"));
    // 130.75 minus the deleted 100 leaves 30.75.
    EXPECT_EQ(ds.sumCurrency(u"M_Money"), Currency::parseOrThrow(u"30.75"));
    ds.last();
    // The rows are now 00003, 00002, 00010. Deleting the last one leaves the cursor on the new
    // last row, 00002.
    ds.deleteCurrent();
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("00002"));
}

TEST(DataSet, TextsEditedOrDeletedInTheMiddleLeaveTheirNeighboursAlone) {
    // The edits below make texts longer, shorter or equal in UTF-8 bytes and set nulls. Every
    // untouched cell must keep its value.
    DataSet ds({{"s", FieldType::String, 0}, {"b", FieldType::Blob, 0}, {"n", FieldType::Integer, 0}});
    const QStringList texts{"一", "", "three", "四四四四", "five"};
    for (int i = 0; i < texts.size(); ++i)
        ds.appendRowValues({texts[i], texts[i].toUtf8(), i});
    ds.setValue(1, 0, QStringLiteral("二号会员")); // longer
    ds.setValue(2, 0, QStringLiteral("3"));        // shorter
    ds.setValue(3, 1, QVariant());                 // null
    // The text 42 is stored as an int because the column is Integer, as the type check below
    // confirms.
    ds.setValue(4, 2, QStringLiteral("42"));       // coerced to the field type
    ds.setValue(0, 0, QStringLiteral("1"));        // shorter in bytes: "一" is three
    ds.setValue(4, 0, QStringLiteral("FIVE"));     // as long
    EXPECT_EQ(column(ds, "s"), (QStringList{"1", "二号会员", "3", "四四四四", "FIVE"}));
    EXPECT_TRUE(ds.value(3, 1).isNull());
    EXPECT_EQ(ds.value(4, 1).toByteArray(), QByteArray("five"));
    EXPECT_EQ(ds.value(4, 2).typeId(), QMetaType::Int);
    EXPECT_EQ(ds.value(4, 2).toInt(), 42);
    ds.moveTo(1);
    ds.deleteCurrent();
    EXPECT_EQ(column(ds, "s"), (QStringList{"1", "3", "四四四四", "FIVE"}));
    // Row 3's blob was set to null and became row 2 after the delete.
    EXPECT_TRUE(ds.value(2, 1).isNull()); // the null moved up with its row
    EXPECT_FALSE(ds.value(0, 1).isNull());
    // After row 1 is deleted, the integers left are 0, 2, 3 and 42, the last coming from the
    // coerced edit.
    EXPECT_EQ(ds.sumInteger(u"n"), 0 + 2 + 3 + 42);
    // An empty text is not a null.
    ds.setValue(0, 0, QVariant());
    EXPECT_TRUE(ds.value(0, 0).isNull());
    ds.setValue(0, 0, QStringLiteral(""));
    EXPECT_FALSE(ds.value(0, 0).isNull());
    // Retyping converts what is held.
    ds.redefineField(0, {"s", FieldType::Integer, 0});
    EXPECT_EQ(ds.value(1, 0).toInt(), 3);
}

TEST(DataSet, AResultCostsLittleMoreThanItsValues) {
    DataSet ds(
        {{"card", FieldType::String, 50}, {"money", FieldType::Currency, 0}, {"note", FieldType::Memo, 0}});
    // Each row counts seven characters for the card and eight for the money value. The note is
    // null and counts nothing. Total storage must stay under three times that sum.
    constexpr int kRows = 10000;
    qsizetype valueBytes = 0;
    for (int i = 0; i < kRows; ++i) {
        const QString card = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
        ds.appendRowValues({card, QVariant::fromValue(Currency::fromYuan(i)), QVariant()});
        valueBytes += card.size() + 8;
    }
    EXPECT_LT(ds.memoryBytes(), 3 * valueBytes);
}
