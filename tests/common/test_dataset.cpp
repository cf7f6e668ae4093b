#include "common/dataset.h"

#include <gtest/gtest.h>

using namespace vs;

namespace {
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
        if (*r[2]) ds.field(u"m_money").setValue(QString::fromUtf8(r[2]));
        ds.field(u"M_Integral").setValue(QString::fromUtf8(r[3]));
        ds.field(u"AutoUp").setValue(-1);
    }
    ds.first();
    return ds;
}
QStringList column(DataSet& ds, const char* f) {
    QStringList out;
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
    EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency::parseOrThrow(u"30.5"));
    EXPECT_EQ(ds.field(u"M_Integral").asInteger(), 7);
    EXPECT_TRUE(ds.field(u"AutoUp").asBoolean()); // -1 reads as true
    ds.last();
    EXPECT_TRUE(ds.field(u"M_Money").isNull());
    EXPECT_EQ(ds.field(u"M_Money").asCurrency(), Currency());
}

TEST(DataSet, CursorWalksAndStopsAtTheEnds) {
    DataSet ds = members();
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(ds.recNo(), 3);
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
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
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00010", "00002", "00003", "00001"})); // null first
    ds.locate(u"M_id", QStringLiteral("00002"));
    ds.setIndex(QStringLiteral("M_Money"), true);
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("00002"));
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00001", "00003", "00002", "00010"}));
    // Equal keys keep load order (stable).
    ds.setIndex(QStringLiteral("M_Integral"));
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00010", "00003", "00002", "00001"}));
    ds.setIndex(QString());
    EXPECT_EQ(column(ds, "M_id"), (QStringList{"00003", "00001", "00002", "00010"}));
}

TEST(DataSet, LocateEditDeleteAndSums) {
    DataSet ds = members();
    EXPECT_TRUE(ds.locate(u"M_Name", QStringLiteral("O'BRIEN"), {.caseInsensitive = true}));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_TRUE(ds.locate(u"M_id", QStringLiteral("0000"), {.partialKey = true}));
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_FALSE(ds.locate(u"M_id", QStringLiteral("99999")));
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.locate(u"M_Integral", 7));
    EXPECT_EQ(ds.sumCurrency(u"M_Money"), Currency::parseOrThrow(u"130.75"));
    EXPECT_EQ(ds.sumInteger(u"M_Integral"), 27);
    ds.locate(u"M_id", QStringLiteral("00001"));
    ds.deleteCurrent();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("00002"));
    EXPECT_EQ(ds.sumCurrency(u"M_Money"), Currency::parseOrThrow(u"30.75"));
    ds.last();
    ds.deleteCurrent();
    EXPECT_EQ(ds.field(u"M_id").asString(), QStringLiteral("00002"));
}
