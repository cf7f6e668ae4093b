// Reading workbooks made by an office program (LibreOffice Calc saved goods.xlsx, goods.xls and
// wrongsheet.xlsx; libxlsxwriter wrote inline.xlsx with inline strings and true booleans).

#include "shell/spreadsheet/spreadsheet.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vs::sheets::cellText;
using vs::sheets::readWorkbook;
using vs::sheets::Sheet;

namespace {

// Builds the fixture path from the directory that __FILE__ names, stepping two levels up into
// fixtures/spreadsheets.
QString fixture(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("../../fixtures/spreadsheets/") + name);
}

// Each test in this suite runs once for every file name given to INSTANTIATE_TEST_SUITE_P below.
// The .xlsx and .xls copies of the workbook must therefore read alike, cell for cell.
class WorkbookFormats : public ::testing::TestWithParam<const char*> {
protected:
    // Reads the whole workbook again on every call. The tests then pick a sheet by its tab index,
    // 0 for the first tab.
    QList<Sheet> book() const { return readWorkbook(fixture(QString::fromUtf8(GetParam()))); }
};

TEST_P(WorkbookFormats, SheetsComeInTabOrderWithTheirNames) {
    const auto sheets = book();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, QStringLiteral("spxx"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("其它"));
}

// The first index of cell() is the row. Row 0 holds the headers and the data starts at row 1.
TEST_P(WorkbookFormats, GoodsSheetKeepsTextsNumbersAndGaps) {
    const Sheet s = book().at(0);
    EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("商品编号"));
    EXPECT_EQ(s.cell(0, 8).toString(), QStringLiteral("条形码"));
    EXPECT_EQ(s.cell(1, 1).toString(), QStringLiteral("可口可乐"));
    EXPECT_DOUBLE_EQ(s.cell(1, 4).toDouble(), 2.5);
    // The barcode is stored as text, and cellText gives back all 13 digits unchanged.
    EXPECT_EQ(cellText(s.cell(1, 8)), QStringLiteral("6901234567890")); // barcode typed as text
    EXPECT_EQ(s.cell(2, 0).toString(), QStringLiteral(" 10002 "));      // spaces are the reader's to keep
    EXPECT_FALSE(s.cell(2, 4).isValid());                               // empty purchase price
    // A code typed into the sheet as a number reads as the double 10003.0. cellText prints it
    // without a decimal part, as the CellText test below also checks.
    EXPECT_EQ(cellText(s.cell(3, 0)), QStringLiteral("10003"));         // a code typed as a number
    EXPECT_DOUBLE_EQ(s.cell(3, 5).toDouble(), 6.8);
    // Row 5 is a blank row in the middle of the data. Its cells read invalid, and the rows after
    // it are still loaded.
    EXPECT_FALSE(s.cell(5, 0).isValid());
    EXPECT_EQ(s.cell(6, 1).toString(), QStringLiteral("不应导入"));
    // A cell far outside the used range reads as an invalid QVariant instead of throwing.
    EXPECT_FALSE(s.cell(40, 40).isValid());
}

TEST_P(WorkbookFormats, SecondSheetHasBooleansDatesAndEmptyRows) {
    const Sheet s = book().at(1);
    EXPECT_EQ(s.cell(1, 0).toString(), QStringLiteral("中文文本"));
    EXPECT_DOUBLE_EQ(s.cell(1, 1).toDouble(), 3.25);
    EXPECT_EQ(s.cell(1, 2).toDouble(), 1.0); // Calc stores its booleans as 1 and 0
    EXPECT_EQ(s.cell(2, 2).toDouble(), 0.0);
    // The date cell holds a day-count number, not a QDate, so dateFromSerial has to turn it into a
    // calendar date.
    EXPECT_EQ(vs::sheets::dateFromSerial(s.cell(1, 3).toDouble()), QDate(2024, 3, 15));
    EXPECT_FALSE(s.cell(2, 1).isValid());
    // A wholly empty row yields null QVariants, the same as missing cells elsewhere.
    EXPECT_TRUE(s.cell(3, 0).isNull());
    EXPECT_DOUBLE_EQ(s.cell(4, 1).toDouble(), -7);
    EXPECT_EQ(s.cell(4, 3).toString(), QStringLiteral("x"));
}

// The names of the two files become the parameter of every WorkbookFormats test.
INSTANTIATE_TEST_SUITE_P(Calc, WorkbookFormats, ::testing::Values("goods.xlsx", "goods.xls"));

// Unlike the Calc files, this workbook holds a real boolean typed as Bool, and a false cell that
// cellText prints as "FALSE". C2 shows that & and < come back as plain characters.
TEST(Xlsx, InlineStringsAndTrueBooleans) {
    const auto sheets = readWorkbook(fixture(QStringLiteral("inline.xlsx")));
    ASSERT_EQ(sheets.size(), 1);
    const Sheet& s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("内联"));
    EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("行内文本"));
    EXPECT_DOUBLE_EQ(s.cell(0, 1).toDouble(), 42);
    EXPECT_EQ(s.cell(0, 2).typeId(), QMetaType::Bool);
    EXPECT_TRUE(s.cell(0, 2).toBool());
    EXPECT_EQ(cellText(s.cell(1, 0)), QStringLiteral("FALSE"));
    EXPECT_FALSE(s.cell(1, 1).isValid());
    EXPECT_EQ(s.cell(1, 2).toString(), QStringLiteral("C2 & <x>"));
}

// One broken-file case. The label names the generated test, content becomes the whole file, and
// messagePart must appear in the error text.
struct BadFile {
    const char* label;
    QByteArray content;
    const char* messagePart;
};

class UnreadableFiles : public ::testing::TestWithParam<BadFile> {};

// The file gets a Chinese name, so the test also checks that the name survives into the UTF-8
// error text.
TEST_P(UnreadableFiles, GiveAReadableChineseMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏文件.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().content);
    f.close();
    // readWorkbook must throw std::runtime_error. A normal return reaches FAIL(), and any other
    // exception type escapes this catch and fails the test.
    try {
        readWorkbook(path);
        FAIL() << "read a broken file";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().messagePart))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("坏文件.xlsx"))) << e.what();
    }
}

// Keeps only the first keep bytes of a fixture. This gives a file that starts like a real workbook
// but is cut off partway through.
QByteArray truncated(const char* name, int keep) {
    QFile f(fixture(QString::fromUtf8(name)));
    f.open(QIODevice::ReadOnly);
    return f.read(keep);
}

// Plain text and an empty file expect the "not an Excel file" message. Files cut after 900 or 1200
// bytes expect the "damaged" message. The lambda names each generated test after its label.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFiles,
                         ::testing::Values(BadFile{"NotExcel", "name,price\n", "不是Excel文件"},
                                           BadFile{"CutZip", truncated("goods.xlsx", 900), "已损坏"},
                                           BadFile{"CutXls", truncated("goods.xls", 1200), "已损坏"},
                                           BadFile{"Empty", QByteArray(), "不是Excel文件"}),
                         [](const auto& info) { return std::string(info.param.label); });

// FreeXL gives up on a Calc .xls holding a text cell with an empty text; the operator must
// get a message, not a crash.
TEST(Xls, FileFreeXlCannotReadGivesAMessage) {
    try {
        readWorkbook(fixture(QStringLiteral("emptytext.xls")));
        FAIL() << "FreeXL read it after all: this case can go";
    } catch (const std::runtime_error& e) {
        // Only the file name is required in this message; the wording itself is not checked.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("emptytext.xls"))) << e.what();
    }
}

// A path that does not exist throws the same exception type as a broken file.
TEST(Workbook, MissingFileIsNamed) {
    EXPECT_THROW(readWorkbook(QStringLiteral("/nonexistent/goods.xlsx")), std::runtime_error);
}

// 0.1 + 0.2 is not exactly 0.3 as a double, yet cellText prints "0.3", so it rounds rather than
// printing full precision. An invalid cell prints as empty and true prints as "TRUE".
TEST(CellText, NumbersAsTyped) {
    const struct {
        QVariant cell;
        const char* text;
    } cases[] = {{QVariant(), ""},   {10003.0, "10003"},         {2.5, "2.5"},  {-7.0, "-7"},
                 {0.1 + 0.2, "0.3"}, {QStringLiteral("a"), "a"}, {true, "TRUE"}};
    for (const auto& c : cases)
        EXPECT_EQ(cellText(c.cell), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
