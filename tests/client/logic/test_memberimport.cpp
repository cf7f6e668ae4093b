// The member import without widgets: which sheet rows are read, how a row becomes a member
// packet, and how the server's answers and the local refusals make the log.

#include "members/memberimportlogic.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client::memberimport;
using vs::sheets::Sheet;

namespace {

using Row = QList<QVariant>;

// Builds one sheet row in the cell order these tests use. Card and name come first. Birthday,
// points, balance and uses vary between tests, and sex, dates, phone, address and remark are
// fixed.
Row memberRow(const QString& card, const QString& name, const QVariant& birthday = {},
              const QVariant& points = {}, const QVariant& balance = {}, const QVariant& uses = {}) {
    return {card,
            name,
            QStringLiteral("男"),
            birthday,
            points,
            balance,
            QStringLiteral("2020-01-01"),
            uses,
            QStringLiteral("13800000000"),
            QStringLiteral("地址"),
            QString(),
            QStringLiteral("备注")};
}

// Puts the heading row from columnHeadings in front of the data rows and names the sheet
// kSheetName, as a filled template would be.
Sheet memberSheet(QList<Row> rows) {
    Row headings;
    for (const QString& heading : columnHeadings())
        headings << heading;
    rows.prepend(headings);
    return {QString::fromLatin1(kSheetName), rows};
}

// Operator and shop, expected in the packet as U_Name and C_Name.
const Importer kWho{QStringLiteral("收银员"), QStringLiteral("二分店")};
// The three card-type choices. The empty middle one must reach C_B_Name as an empty string.
const CardTypeChoice kTypes{QStringLiteral("金卡"), QString(), QStringLiteral("十次卡")};

// Rows are read below the heading until the first card that is blank after trimming. The row after
// it is not read even though its card is filled. A sheet with headings only gives no rows.
TEST(MemberImportRows, StopAtTheFirstEmptyCardNumber) {
    const Sheet sheet = memberSheet({memberRow(QStringLiteral(" 001 "), QStringLiteral("甲")),
                                     memberRow(QStringLiteral("002"), QStringLiteral("乙")),
                                     memberRow(QStringLiteral("  "), QStringLiteral("空卡号")),
                                     memberRow(QStringLiteral("004"), QStringLiteral("之后"))});
    const auto rows = importRows(sheet);
    ASSERT_EQ(rows.size(), 2);
    // cellTextOf takes a cell by its column, so rows[1] is the second data row.
    EXPECT_EQ(cellTextOf(rows[1], Name), QStringLiteral("乙"));
    EXPECT_TRUE(importRows(memberSheet({})).isEmpty());
}

// A workbook holding only the template's sheet passes. One with another sheet in front of it, or
// with no sheet at all, gets kNotOurFile.
TEST(MemberImportRows, OnlyTheTemplatesSheetIsAccepted) {
    EXPECT_EQ(workbookProblem({memberSheet({})}), QString());
    EXPECT_EQ(workbookProblem({{QStringLiteral("Sheet1"), {}}, memberSheet({})}),
              QString::fromUtf8(kNotOurFile));
    EXPECT_EQ(workbookProblem({}), QString::fromUtf8(kNotOurFile));
}

// Text in year-month-day form with or without leading zeros, with a time part or a leading blank,
// and a date cell all become MM-DD. Slashes, words, an impossible date, an empty cell or a
// non-date number give an empty birthday.
TEST(MemberImportRows, BirthdayBecomesMonthAndDay) {
    const struct {
        QVariant cell;
        const char* stored;
    } cases[] = {
        {QStringLiteral("1990-05-01"), "05-01"},
        {QStringLiteral("1990-5-1"), "05-01"},
        {QStringLiteral(" 1988-12-31 00:00:00"), "12-31"},
        {sheets::serialFromDate(QDate(1992, 2, 29)), "02-29"}, // a date cell
        {QStringLiteral("1990/05/01"), ""},
        {QStringLiteral("五月一日"), ""},
        {QStringLiteral("1990-02-30"), ""},
        {QVariant(), ""},
        {12.5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(birthdayOf(c.cell), QString::fromUtf8(c.stored)) << c.cell.toString().toStdString();
}

// Empty cells store 0. Numbers and trimmed numeric text are read, and the balance may have
// decimals. Text that is not a number, or points and uses that are not whole, refuse the row, and
// the reason names the column.
TEST(MemberImportRows, NumbersOfAPacketRow) {
    const struct {
        QVariant points, balance, uses;
        int storedPoints;
        const char* storedBalance;
        int storedUses;
        const char* refusal; // part of the reason, or nullptr when the row is read
    } cases[] = {
        {{}, {}, {}, 0, "0", 0, nullptr},
        {120.0, 88.5, 3.0, 120, "88.5", 3, nullptr},
        {QStringLiteral(" 15 "), QStringLiteral("100.25"), QStringLiteral("2"), 15, "100.25", 2, nullptr},
        {QStringLiteral("abc"), {}, {}, 0, "0", 0, "积分"},
        {{}, QStringLiteral("十元"), {}, 0, "0", 0, "卡内金额"},
        {{}, {}, QStringLiteral("2.5"), 0, "0", 0, "可用次数"},
        {12.5, {}, {}, 0, "0", 0, "积分"},
    };
    // Each case gets a fresh packet, so a refusal is checked against an empty data set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.toString().toStdString() + "/" + c.balance.toString().toStdString());
        DataSet packet(memberImportFields());
        const Row row =
            memberRow(QStringLiteral("A1"), QStringLiteral("甲"), {}, c.points, c.balance, c.uses);
        // A refused row throws std::invalid_argument and must leave the packet without a row, not
        // a half-filled one.
        if (c.refusal) {
            try {
                appendMember(packet, row, kTypes, kWho);
                ADD_FAILURE() << "read";
            } catch (const std::invalid_argument& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.refusal))) << e.what();
            }
            EXPECT_EQ(packet.rowCount(), 0);
            continue;
        }
        appendMember(packet, row, kTypes, kWho);
        ASSERT_EQ(packet.rowCount(), 1);
        EXPECT_EQ(packet.field(u"M_Integral").asInteger(), c.storedPoints);
        EXPECT_EQ(packet.field(u"M_Money").asCurrency(),
                  Currency::parseOrThrow(QString::fromLatin1(c.storedBalance)));
        EXPECT_EQ(packet.field(u"M_Degree").asInteger(), c.storedUses);
    }
}

// The card is trimmed, but the name keeps its blanks. The birthday is converted, and the choices
// and operator are filled in. zt, AutoUp and BirState take fixed values, and M_Pass is an empty
// string.
TEST(MemberImportRows, PacketCarriesTheChoiceAndTheOperator) {
    DataSet packet(memberImportFields());
    appendMember(packet,
                 memberRow(QStringLiteral(" 00077 "), QStringLiteral(" 王五 "), QStringLiteral("1990-05-01")),
                 kTypes, kWho);
    // The import packet ends with C_M_ID and has no OpenID field.
    EXPECT_FALSE(packet.hasField(u"OpenID"));
    EXPECT_EQ(packet.fields().last().name, QStringLiteral("C_M_ID"));
    const std::pair<const char*, QVariant> expected[] = {
        {"M_id", QStringLiteral("00077")},
        {"M_Name", QStringLiteral(" 王五 ")},
        {"M_Birthday", QStringLiteral("05-01")},
        {"C_R_Name", QStringLiteral("金卡")},
        {"C_B_Name", QString()},
        {"C_D_Name", QStringLiteral("十次卡")},
        {"U_Name", QStringLiteral("收银员")},
        {"C_Name", QStringLiteral("二分店")},
        {"M_Tel", QStringLiteral("13800000000")},
        {"M_Bz", QStringLiteral("备注")},
        {"zt", 0},
        {"AutoUp", false},
        {"BirState", 0},
        {"M_Pass", QString()},
    };
    // Values are compared as text, so 0 and false match their string forms.
    for (const auto& [field, value] : expected)
        EXPECT_EQ(packet.fieldValue(QString::fromLatin1(field)).toString(), value.toString()) << field;
}

// The second row is refused locally for its points. The third repeats card 001 of the first row
// and is refused with that row's 1-based number. Only the other three reach the packet.
TEST(MemberImportLog, LocalAndServerRefusalsNameEachRow) {
    const QList<Row> rows = {
        memberRow(QStringLiteral("001"), QStringLiteral("甲")),
        memberRow(QStringLiteral("002"), QStringLiteral("乙"), {}, QStringLiteral("abc")),
        memberRow(QStringLiteral("001"), QStringLiteral("丙")),
        memberRow(QStringLiteral("003"), QStringLiteral("丁")),
        memberRow(QStringLiteral("004"), QStringLiteral("戊")),
    };
    PreparedImport prepared = prepareImport(rows, kTypes, kWho);
    ASSERT_EQ(prepared.packet.rowCount(), 3); // 甲, 丁, 戊 go to the server
    // Maps each packet row back to its sheet row, so the server's answers can be logged against
    // the right member.
    EXPECT_EQ(prepared.sheetRowOfPacketRow, (QList<int>{0, 3, 4}));

    // The server answers for a part holding the last two packet rows.
    DataSet results({{QStringLiteral("Row"), FieldType::Integer, 0},
                     {QStringLiteral("Result"), FieldType::Integer, 0},
                     {QStringLiteral("Result_Str"), FieldType::String, 200}});
    // Result 1 is a refusal with Result_Str as its reason, and Result 0 is a success. The last
    // argument places this part's rows within the packet.
    results.appendRowValues({1, 1, QStringLiteral("会员卡号“003”已经存在，请重新输入！")});
    results.appendRowValues({2, 0, QString()});
    applyServerResults(prepared, results, 1);
    // The first row is outside this part, yet it still counts as a success in the log.
    const ImportLog log = importLog(rows, prepared.outcomes);
    EXPECT_EQ(log.succeeded, 2);
    EXPECT_EQ(log.failed, 3);
    // Seven lines: one heading, one line for each of the five sheet rows in sheet order, and one
    // closing line with the totals 2 and 3.
    ASSERT_EQ(log.lines.size(), 7);
    EXPECT_EQ(log.lines[0], QStringLiteral("开始导入数据"));
    EXPECT_EQ(log.lines[1], QStringLiteral("导入会员：甲成功"));
    EXPECT_TRUE(log.lines[2].startsWith(QStringLiteral("导入会员：乙失败，失败原因：")))
        << log.lines[2].toStdString();
    EXPECT_TRUE(log.lines[2].contains(QStringLiteral("abc")));
    EXPECT_EQ(log.lines[3], QStringLiteral("导入会员：丙失败，失败原因：会员卡号“001”与第1行重复！"));
    EXPECT_EQ(log.lines[4],
              QStringLiteral("导入会员：丁失败，失败原因：会员卡号“003”已经存在，请重新输入！"));
    EXPECT_EQ(log.lines[5], QStringLiteral("导入会员：戊成功"));
    EXPECT_EQ(log.lines[6], QStringLiteral("导入会员完成；导入成功2人，导入失败3人"));

    // A result row numbered past the part's packet rows makes applyServerResults throw
    // std::runtime_error.
    DataSet stray = results;
    stray.appendRowValues({3, 0, QString()});
    EXPECT_THROW(applyServerResults(prepared, stray, 1), std::runtime_error);
}

// With no rows, only the heading and the zero totals are logged.
TEST(MemberImportLog, HeadingOnlyLogsNothingBetween) {
    EXPECT_EQ(importLog({}, {}).lines,
              (QStringList{QStringLiteral("开始导入数据"),
                           QStringLiteral("导入会员完成；导入成功0人，导入失败0人")}));
}

// packetPart takes the first and the last row, both included. Rows 3 to 4 give two rows whose
// second card is "4", and rows 0 to 2 have card "1" as their second row.
TEST(MemberImportParts, PartsCoverThePacketInOrder) {
    DataSet packet(memberImportFields());
    for (int i = 0; i < 5; ++i)
        appendMember(packet, memberRow(QString::number(i), QStringLiteral("甲")), kTypes, kWho);
    DataSet tail = packetPart(packet, 3, 4);
    ASSERT_EQ(tail.rowCount(), 2);
    EXPECT_EQ(tail.value(1, u"M_id").toString(), QStringLiteral("4"));
    EXPECT_EQ(packetPart(packet, 0, 2).value(1, u"M_id").toString(), QStringLiteral("1"));
}

} // namespace
