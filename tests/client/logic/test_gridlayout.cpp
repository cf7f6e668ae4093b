// The grid's plain logic: layout lines of Grid.ini, cell and footer texts, page planning.

#include "shell/datagrid/gridlayout.h"
#include "shell/datagrid/gridprint.h"
#include "shell/datagrid/gridtext.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Readable QString values in failure messages (internal linkage: other test files print their own way).
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// ---- layout lines ----

TEST(GridLayoutLine, RoundTripsOrderWidthsAndVisibility) {
    // Three columns with distinct widths and mixed visibility, so one round trip checks order,
    // width and the shown flag at once.
    const QList<ColumnLayout> columns = {
        {q("M_id"), 90, true}, {q("M_Name"), 120, false}, {q("M_Money"), 75, true}};
    const QString line = formatColumnLayouts(columns);
    // Each column is written as field:width:flag, with the flag as 1 or 0, and the columns are
    // joined by commas in list order.
    EXPECT_EQ(line, q("M_id:90:1,M_Name:120:0,M_Money:75:1"));
    // Parsing the written line must give back an equal list, so formatColumnLayouts and
    // parseColumnLayouts stay inverse for every writable name.
    EXPECT_EQ(parseColumnLayouts(line), columns);
}

// Colon and comma are the separators of the line, so a name holding either one, or an empty name,
// is refused with std::invalid_argument rather than written out.
TEST(GridLayoutLine, RefusesFieldNamesThatCannotBeWritten) {
    for (const char* field : {"a:b", "a,b", ""})
        EXPECT_THROW(formatColumnLayouts({{q(field), 10, true}}), std::invalid_argument) << field;
}

TEST(GridLayoutLine, HandEditedLinesLoseOnlyTheirBadItems) {
    struct Case {
        const char* line;
        QList<ColumnLayout> expected;
    };
    // Spaces around parts are trimmed. An item with two or four parts, a non-numeric width or
    // flag, or a width of 0 or -5 is dropped alone. "m_ID" after "M_id" is a duplicate regardless
    // of case, so the first one is kept. A flag of 2 counts as shown, and empty items between
    // commas are skipped.
    const Case cases[] = {
        {"", {}},
        {"garbage", {}},
        {" M_id : 90 : 1 ,M_Name:120:0", {{q("M_id"), 90, true}, {q("M_Name"), 120, false}}},
        {"M_id:90,M_Name:120:0", {{q("M_Name"), 120, false}}},         // missing visibility
        {"M_id:wide:1,M_Name:120:x", {}},                              // not numbers
        {"M_id:0:1,M_Name:-5:1,M_Tel:30:1", {{q("M_Tel"), 30, true}}}, // no room to show
        {"M_id:90:1,m_ID:50:0", {{q("M_id"), 90, true}}},              // first one counts
        {"M_id:90:2,,", {{q("M_id"), 90, true}}},                      // any non-zero shows
        {"M_id:90:1:7", {}},                                           // too many parts
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColumnLayouts(q(c.line)), c.expected) << c.line;
}

// restoredColumnOrder puts saved names first, in saved order, and then the remaining current
// columns in their current order.
TEST(GridLayoutLine, RestoredOrderPutsSavedColumnsFirstAndKeepsNewOnes) {
    const QStringList current = {q("A"), q("B"), q("C"), q("D")};
    struct Case {
        QList<ColumnLayout> saved;
        QStringList expected;
    };
    // Case two: saved C,A gives C,A, then B and D. Case three: "gone" is ignored and "d" matches D
    // regardless of case, giving D,A,B,C. Case four: the hidden A is still placed, so visibility
    // plays no part in order.
    const Case cases[] = {
        {{}, current},
        {{{q("C"), 1, true}, {q("A"), 1, true}}, {q("C"), q("A"), q("B"), q("D")}},
        {{{q("gone"), 1, true}, {q("d"), 1, true}},
         {q("D"), q("A"), q("B"), q("C")}}, // unknown ignored, case
        {{{q("D"), 1, true}, {q("C"), 1, true}, {q("B"), 1, true}, {q("A"), 1, false}},
         {q("D"), q("C"), q("B"), q("A")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(restoredColumnOrder(current, c.saved), c.expected);
}

// ---- cells ----

TEST(GridCellText, FormatsByTypeAndPattern) {
    // 1234.5675 has four decimals, so rounding to two, three and zero places all round up:
    // 1234.57, 1234.568 and 1235.
    const QVariant money = QVariant::fromValue(Currency::parseOrThrow(u"1234.5675"));
    struct Case {
        QVariant value;
        FieldType type;
        const char* format;
        const char* expected;
    };
    // Currency with an empty pattern still shows two decimals, and -0.005 becomes -0.01. An
    // Integer takes decimals from "0.00", and String ignores the pattern. A null QVariant, or a
    // null one of QString type, gives empty text, and Boolean shows 是 or 否.
    const Case cases[] = {
        {money, FieldType::Currency, "", "1234.57"}, // money shows two decimals anyway
        {money, FieldType::Currency, "0.00", "1234.57"},
        {money, FieldType::Currency, "0.000", "1234.568"}, // halves away from zero
        {money, FieldType::Currency, "0", "1235"},
        {QVariant::fromValue(Currency::parseOrThrow(u"-0.005")), FieldType::Currency, "0.00", "-0.01"},
        {42, FieldType::Integer, "", "42"},
        {42, FieldType::Integer, "0.00", "42.00"},
        {qlonglong(9000000000LL), FieldType::LargeInt, "0", "9000000000"},
        {2.5, FieldType::Float, "", "2.5"},
        {2.5, FieldType::Float, "0.00", "2.50"},
        {1.0 / 3.0, FieldType::Float, "#,##0.0", "0.3"},
        {true, FieldType::Boolean, "", "是"},
        {false, FieldType::Boolean, "", "否"},
        {q("2026-12-14 09:30:00"), FieldType::DateTime, "", "2026-12-14 09:30:00"},
        {q("张三"), FieldType::String, "0.00", "张三"},
        {QVariant(), FieldType::Currency, "0.00", ""},
        {QVariant(QMetaType::fromType<QString>()), FieldType::String, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellText(c.value, c.type, q(c.format)), q(c.expected)) << c.expected;
}

TEST(GridCellText, FormatDecimals) {
    // Digits after the dot are counted, and # counts like 0, so "#,##0.0#" gives 2. "0." gives 0,
    // and an empty pattern gives -1.
    const std::pair<const char*, int> cases[] = {{"", -1},      {"0", 0},        {"#,##0", 0}, {"0.00", 2},
                                                 {"0.0000", 4}, {"#,##0.0#", 2}, {"0.", 0}};
    for (const auto& [format, decimals] : cases)
        EXPECT_EQ(formatDecimals(q(format)), decimals) << format;
}

// ---- footers ----

class GridFooterText : public ::testing::Test {
protected:
    // The six fields cover text, currency, float, integer, amounts kept as text, and a blob that
    // can't be summed.
    DataSet ds{{{q("Name"), FieldType::String, 20},
                {q("Money"), FieldType::Currency, 0},
                {q("Qty"), FieldType::Float, 0},
                {q("Times"), FieldType::Integer, 0},
                {q("Paid"), FieldType::String, 20},
                {q("Photo"), FieldType::Blob, 0}}};

    // Row i holds Money 1.005 for i<3 and 0.1 otherwise, Qty 0.1, Times i (so 0..9), Paid the same
    // amount as text, and a null Photo.
    void SetUp() override {
        // 0.1 ten times and 1.005 three times: floating sums drift, the shop's money must not.
        for (int i = 0; i < 10; ++i)
            ds.appendRowValues({q("x"),
                                QVariant::fromValue(Currency::parseOrThrow(i < 3 ? u"1.005" : u"0.1")), 0.1,
                                i, q(i < 3 ? "1.005" : "0.1"), QVariant()});
    }

    // Builds a GridColumn for one field with the given footer kind and patterns and the fixed text
    // 合计, then asks footerText for its value over the fixture's rows.
    QString footer(const char* field, FooterKind kind, const char* format = "",
                   const char* footerFormat = "") {
        GridColumn c;
        c.field = q(field);
        c.footer = kind;
        c.format = q(format);
        c.footerFormat = q(footerFormat);
        c.footerText = q("合计");
        return footerText(ds, c);
    }
};

TEST_F(GridFooterText, CountsSumsAndTexts) {
    // FooterKind::None gives a null QString, not the column's text.
    EXPECT_EQ(footer("Name", FooterKind::None), QString());
    EXPECT_EQ(footer("Name", FooterKind::Count), q("10"));
    EXPECT_EQ(footer("Name", FooterKind::Text), q("合计"));
    // 3 × 1.005 + 7 × 0.1 = 3.715 exactly: shown 3.72 (a double total of 3.7149999… would show 3.71).
    EXPECT_EQ(footer("Money", FooterKind::Sum), q("3.72"));
    // When both are set, footerFormat "0.0000" wins over the column format "0.00": 3.715 is shown
    // as 3.7150.
    EXPECT_EQ(footer("Money", FooterKind::Sum, "0.00", "0.0000"), q("3.7150"));
    EXPECT_EQ(footer("Paid", FooterKind::Sum), q("3.72")); // amounts kept as text add up exactly too
    // 0+1+…+9 = 45. With the column format "0.00" the integer sum gains decimals: 45.00.
    EXPECT_EQ(footer("Times", FooterKind::Sum), q("45"));
    EXPECT_EQ(footer("Times", FooterKind::Sum, "0.00"), q("45.00"));
    // Ten doubles of 0.1 sum to just under 1. With no pattern a Float sum shows two decimals, so
    // 1.00, and "0.000" gives 1.000.
    EXPECT_EQ(footer("Qty", FooterKind::Sum), q("1.00"));
    EXPECT_EQ(footer("Qty", FooterKind::Sum, "0.000"), q("1.000"));
}

TEST_F(GridFooterText, RefusesBinaryAndMissingFields) {
    // A Blob field and a field name missing from the data set both raise DataSetError.
    EXPECT_THROW(footer("Photo", FooterKind::Sum), DataSetError);
    EXPECT_THROW(footer("Nope", FooterKind::Sum), DataSetError);
}

TEST_F(GridFooterText, EmptyDataSetCountsZero) {
    // clearRows keeps the fields, so the footers still resolve: Count gives "0", and the Money sum
    // keeps currency's two decimals as "0.00".
    ds.clearRows();
    EXPECT_EQ(footer("Name", FooterKind::Count), q("0"));
    EXPECT_EQ(footer("Money", FooterKind::Sum), q("0.00"));
}

// ---- printing ----

TEST(GridPrintPlan, SplitsRowsAndPlacesTheFooterLine) {
    // rows is the row count, first and other are the capacities of the first and later pages, and
    // footer asks for a footer line. Each expected PrintPage lists its start row, end row
    // (exclusive) and whether the footer goes on it.
    struct Case {
        int rows, first, other;
        bool footer;
        QList<PrintPage> expected;
    };
    // Zero rows still give one page. With 10 rows and a first page holding 10, the footer moves to
    // an empty second page {10,10}. 34 rows fill 10+12+12, so the footer gets a fourth page, while
    // 33 leave room on the third page.
    const Case cases[] = {
        {0, 10, 12, false, {{0, 0, false}}},
        {0, 10, 12, true, {{0, 0, true}}},
        {5, 10, 12, true, {{0, 5, true}}},
        {10, 10, 12, false, {{0, 10, false}}},
        {10, 10, 12, true, {{0, 10, false}, {10, 10, true}}}, // full first page: footer on its own
        {11, 10, 12, true, {{0, 10, false}, {10, 11, true}}},
        {34, 10, 12, true, {{0, 10, false}, {10, 22, false}, {22, 34, false}, {34, 34, true}}},
        {33, 10, 12, true, {{0, 10, false}, {10, 22, false}, {22, 33, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planPages(c.rows, c.first, c.other, c.footer), c.expected) << c.rows << " rows";
}

TEST(GridPrintPlan, RefusesPagesWithoutRoom) {
    // A capacity of zero for the first page, or for the other pages, is refused with
    // std::invalid_argument.
    EXPECT_THROW(planPages(3, 0, 10, false), std::invalid_argument);
    EXPECT_THROW(planPages(3, 10, 0, false), std::invalid_argument);
}

TEST(GridPrintPlan, PageFooterText) {
    // The expected text shows page 1 of 3, then the print time as yyyy-MM-dd HH:mm:ss after five
    // spaces, ending in a trailing space.
    EXPECT_EQ(printFooterText(1, 3, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))),
              q("第1页/共3页     打印时间：2026-12-14 09:30:00 "));
}

} // namespace
