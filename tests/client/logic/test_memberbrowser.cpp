// Member browser without its window: list statements, the introducer tree, the printed list.

#include "members/memberbrowserlogic.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;

namespace {

// Base statement handed to every builder below. Each expected string is kBase followed by the
// clauses the builder appends, so the builders must keep the base unchanged and only add to its
// end. The trailing blank plus a leading blank in each clause gives the double blank seen in the
// expected text.
const QString kBase = QStringLiteral("select M_id from Member where 0=0 ");

// Builds the expected tail of one like-comparison from a pattern that is already escaped. The
// backslash is the escape character, so like("%a%") gives " like '%a%' escape '\'".
QString like(const char* pattern) {
    return QStringLiteral(" like '%1' escape '\\'").arg(QString::fromUtf8(pattern));
}

} // namespace

// The search text is wrapped in % and compared against four columns with one shared pattern. Text
// that is only blanks adds no filter at all. showDisabled false appends M_State=0, and the
// ordering always comes last. Escaping traced for "50%_off\": each %, _ and backslash gets a
// backslash in front, giving %50\%\_off\\%. A single quote is doubled instead, so the
// injection-shaped text stays inside one literal.
TEST(MemberSearchSql, TextAndStateAndOrder) {
    // %1 is filled with the same like-tail for all four columns, so one arg call yields the whole
    // or-group.
    const QString all4 = QStringLiteral(" and (M_id%1 or M_Name%1 or M_Shorthand%1 or M_Tel%1)");
    struct Case {
        const char* text;
        bool showDisabled;
        QString expected;
    } cases[] = {
        {"", false, kBase + " and M_State=0 order by Add_Data desc"},
        {"   ", true, kBase + " order by Add_Data desc"},
        {"王", false, kBase + all4.arg(like("%王%")) + " and M_State=0 order by Add_Data desc"},
        // The text as typed (not trimmed) goes in; the operator's quote, % and _ match literally.
        {" 王 ", true, kBase + all4.arg(like("% 王 %")) + " order by Add_Data desc"},
        {"O'Neil", true, kBase + all4.arg(like("%O''Neil%")) + " order by Add_Data desc"},
        {"50%_off\\", true, kBase + all4.arg(like("%50\\%\\_off\\\\%")) + " order by Add_Data desc"},
        {"x' or '1'='1", false,
         kBase + all4.arg(like("%x'' or ''1''=''1%")) + " and M_State=0 order by Add_Data desc"},
    };
    // Streaming c.text labels a failing comparison with the case's input.
    for (const auto& c : cases)
        EXPECT_EQ(memberSearchSql(kBase, QString::fromUtf8(c.text), c.showDisabled), c.expected) << c.text;
}

// Each name must be followed by a comma or a blank in the base statement. This accepts both a
// column in the middle of the list and the last one before " from".
TEST(MemberSearchSql, BaseStatementListsEveryColumnTheBrowserShows) {
    const QString base = memberListBaseSql();
    // The statement must end in the always-true condition with a trailing blank, so that clauses
    // beginning with " and" can be appended directly.
    EXPECT_TRUE(base.endsWith(QStringLiteral(" from Member where 0=0 ")));
    for (const char* field : {"M_id", "M_Name", "M_Sex", "Add_Data", "M_Birthday", "C_R_Name", "C_B_Name",
                              "C_D_Name", "M_Consume", "M_Integral", "M_Money", "M_Degree", "M_Tel",
                              "M_Address", "M_Credentials", "M_State", "ygmc", "M_Bz", "C_Name"})
        EXPECT_TRUE(base.contains(QString::fromLatin1(field) + u',') ||
                    base.contains(QString::fromLatin1(field) + u' '))
            << field;
}

// The tree root uses the same state filter and ordering as the list search, but no text filter.
TEST(TreeStatements, RootDescendantsAndTreeSearch) {
    EXPECT_EQ(memberTreeRootSql(kBase, false), kBase + " and M_State=0 order by Add_Data desc");
    EXPECT_EQ(memberTreeRootSql(kBase, true), kBase + " order by Add_Data desc");
    // An empty card list gives no statement at all rather than an "in ()" clause, so the caller
    // must handle nullopt.
    EXPECT_EQ(introducedMembersSql(kBase, {}, false), std::nullopt);
    // Each card is quoted on its own, with an inner quote doubled ('a''b'), and the cards are
    // joined by commas without blanks.
    EXPECT_EQ(introducedMembersSql(kBase, {"00005", "a'b"}, false),
              kBase + " and M_ID in ('00005','a''b') and M_State=0 order by Add_Data desc");
    EXPECT_EQ(introducedMembersSql(kBase, {"00005"}, true),
              kBase + " and M_ID in ('00005') order by Add_Data desc");

    // The tree search does not look at the telephone.
    EXPECT_EQ(memberTreeSearchSql(QStringLiteral(" ")), QStringLiteral("select m_id,m_name from member"));
    // "1_'" shows the underscore escaped and the quote doubled. Only three columns are compared,
    // without M_Tel.
    EXPECT_EQ(memberTreeSearchSql(QStringLiteral("1_'")),
              QStringLiteral("select m_id,m_name from member where (M_id%1 or M_Name%1 or M_Shorthand%1)")
                  .arg(like("%1\\_''%")));
}

// All three detail statements double a quote inside the card number. Consumption rows are limited
// to del_zt=0, while payments have no such filter.
TEST(DetailStatements, QuoteTheCardNumber) {
    const QString card = QStringLiteral("0'1");
    EXPECT_TRUE(memberConsumptionSql(card).endsWith(
        QStringLiteral("from M_Consume where M_id='0''1' and del_zt=0 order by Date_Time desc")));
    EXPECT_TRUE(memberPaymentsSql(card).endsWith(
        QStringLiteral("from M_Money where M_id='0''1' order by Money_DateTime desc")));
    EXPECT_EQ(childCardsSql(card), QStringLiteral(" select * from Child_Member where M_ID='0''1'"));
}

// The card is compared as exact text: one digit more or a leading blank does not count as the
// default member.
TEST(DefaultMember, OnlyTheWalkInCard) {
    EXPECT_TRUE(isDefaultMember(QStringLiteral("88888888")));
    EXPECT_FALSE(isDefaultMember(QStringLiteral("888888880")));
    EXPECT_FALSE(isDefaultMember(QStringLiteral(" 88888888")));
}

// ---- introducer tree ------------------------------------------------------------------------

namespace {

// The tree as text: "name(card)" with children in brackets, e.g. "A(1)[B(2)],C(3)".
QString render(const QList<IntroducerNode>& nodes, const QList<TTree_NodeDate>& records) {
    // Helper for the tree tests. Siblings are joined by commas, and an empty node list renders as
    // an empty string, which the "empty" case relies on.
    QStringList parts;
    for (const auto& n : nodes) {
        // n.record is an index into records, not a card number, so records must be the same list
        // the tree was built from.
        QString s = treeNodeText(records.at(n.record));
        // Children are rendered recursively inside brackets, giving nested text such as
        // m1(1)[m2(2)[m3(3)]].
        if (!n.children.isEmpty()) s += u'[' + render(n.children, records) + u']';
        parts << s;
    }
    return parts.join(u',');
}

// Each pair is card and introducer. The name is "m" followed by the card, so a record for card 2
// renders as "m2(2)", and an empty introducer marks a root.
QList<TTree_NodeDate> records(std::initializer_list<std::pair<const char*, const char*>> cardAndIntroducer) {
    QList<TTree_NodeDate> out;
    for (const auto& [card, introducer] : cardAndIntroducer)
        out.push_back({QString::fromLatin1(card), QStringLiteral("m") + QString::fromLatin1(card),
                       QString::fromLatin1(introducer)});
    return out;
}

} // namespace

// Roots and children keep record order, not card order, and a child may come before its
// introducer. A member whose introducer is absent, in a circle, or himself is dropped together
// with everyone below him. A record with an empty card number is dropped as well.
TEST(IntroducerTree, BuiltFromIntroducerLinks) {
    struct Case {
        const char* name;
        QList<TTree_NodeDate> records;
        const char* tree;
    } cases[] = {
        {"empty", {}, ""},
        {"no introducers: one level in record order", records({{"3", ""}, {"1", ""}}), "m3(3),m1(1)"},
        {"children in record order, grandchildren below",
         records({{"1", ""}, {"2", "1"}, {"3", "2"}, {"4", "1"}, {"5", ""}}),
         "m1(1)[m2(2)[m3(3)],m4(4)],m5(5)"},
        {"child listed before its introducer", records({{"2", "1"}, {"1", ""}}), "m1(1)[m2(2)]"},
        {"introducer missing (disabled or unknown): he and everyone below are left out",
         records({{"1", ""}, {"2", "9"}, {"3", "2"}}), "m1(1)"},
        {"a circle never reaches the root", records({{"1", ""}, {"2", "3"}, {"3", "2"}}), "m1(1)"},
        {"introduced by himself", records({{"1", "1"}, {"2", ""}}), "m2(2)"},
        {"a record without a card number is left out", records({{"", ""}, {"2", ""}}), "m2(2)"},
    };
    // Each case is built and rendered from the same records list, because render indexes into it.
    for (const auto& c : cases)
        EXPECT_EQ(render(buildIntroducerTree(c.records), c.records), QString::fromUtf8(c.tree)) << c.name;
}

// Descendants are listed depth-first, in preorder. From card 1 this gives 2, then 2's child 3,
// then 3's child 5, and only then 1's second child 4. The member himself is never included, and a
// member with no children gives an empty list.
TEST(IntroducerTree, DescendantsDepthFirstWithoutTheMemberHimself) {
    const auto recs = records({{"1", ""}, {"2", "1"}, {"3", "2"}, {"4", "1"}, {"5", "3"}, {"6", ""}});
    const auto roots = buildIntroducerTree(recs);
    // Cards 1 and 6 are the only records without an introducer, so exactly two roots are expected.
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(descendantCards(roots[0], recs), (QStringList{"2", "3", "5", "4"}));
    EXPECT_EQ(descendantCards(roots[0].children[0], recs), (QStringList{"3", "5"}));
    EXPECT_EQ(descendantCards(roots[1], recs), QStringList());
}

// Rows are read by the column names M_id, M_Name and M_Introducer. A null introducer becomes an
// empty string, which the tree treats as a root.
TEST(IntroducerTree, RecordsFromTheTreeQuery) {
    DataSet rows({{"M_id", FieldType::String, 10},
                  {"M_Name", FieldType::String, 10},
                  {"M_Introducer", FieldType::String, 10}});
    rows.appendRowValues({QStringLiteral("00001"), QStringLiteral("王芳"), QVariant()});
    rows.appendRowValues({QStringLiteral("00002"), QStringLiteral("李静"), QStringLiteral("00001")});
    const QList<TTree_NodeDate> expected{{"00001", "王芳", ""}, {"00002", "李静", "00001"}};
    EXPECT_EQ(treeRecords(rows), expected);
    // Node text is the name followed by the card in parentheses.
    EXPECT_EQ(treeNodeText(expected[1]), QStringLiteral("李静(00002)"));
}

// ---- printed member list --------------------------------------------------------------------

TEST(PrintedMemberList, ColumnsRowsAndClosingLine) {
    // M_Address is in the data set but not among the printed columns. Its "not printed" value
    // checks that the sheet picks columns by name, not by position.
    DataSet ds({{"M_id", FieldType::String, 10},
                {"M_Name", FieldType::String, 10},
                {"M_Sex", FieldType::String, 2},
                {"Add_Data", FieldType::String, 10},
                {"M_Birthday", FieldType::String, 5},
                {"C_R_Name", FieldType::String, 10},
                {"C_B_Name", FieldType::String, 10},
                {"C_D_Name", FieldType::String, 10},
                {"M_Consume", FieldType::Currency, 0},
                {"M_Money", FieldType::Currency, 0},
                {"M_Integral", FieldType::Integer, 0},
                {"M_Degree", FieldType::Integer, 0},
                {"M_Tel", FieldType::String, 20},
                {"M_Bz", FieldType::String, 50},
                {"M_Address", FieldType::String, 50}});
    // Each added row differs only in card, consumption and points. The balance is a zero Currency,
    // and the count column is always 0.
    auto add = [&](const char* id, const char* consume, int points) {
        ds.appendRowValues({QString::fromLatin1(id), QStringLiteral("n"), QStringLiteral("女"),
                            QStringLiteral("2024-01-01"), QStringLiteral("03-08"), QStringLiteral("金卡"),
                            QString(), QString(),
                            QVariant::fromValue(Currency::parseOrThrow(QString::fromLatin1(consume))),
                            QVariant::fromValue(Currency()), points, 0, QStringLiteral("138"), QString(),
                            QStringLiteral("not printed")});
    };
    add("00001", "0.1", 10);
    add("00002", "0.2", 20);
    // This index puts 00002 first, so the assertions below show the sheet follows the data set's
    // current order, not the order rows were added.
    ds.setIndex(QStringLiteral("M_id"), true); // printed in the list's order

    // memberListSheet reads each printed column by name from ds.
    const GridSheet sheet = memberListSheet(ds);
    QStringList titles;
    for (const auto& c : sheet.columns)
        titles << c.title;
    // Fourteen titles in a fixed order. The address column of the data set has no title here.
    EXPECT_EQ(titles.join(u','),
              QStringLiteral("会员卡号,会员姓名,性别,加入日期,出生日期,折扣卡,储值卡,计次卡,"
                             "累计消费,卡内余额,会员积分,剩余次数,联系电话,备注信息"));
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("00002"));
    // A Currency value prints with two decimals: 0.2 becomes "0.20".
    EXPECT_EQ(sheet.text(0, 8), QStringLiteral("0.20"));
    // Row 1 is 00001 after the index, and column 10 holds its points, 10.
    EXPECT_EQ(sheet.text(1, 10), QStringLiteral("10"));
    EXPECT_TRUE(sheet.columns[8].align & Qt::AlignRight); // amounts right, texts left
    EXPECT_TRUE(sheet.columns[1].align & Qt::AlignLeft);

    // Label cells sit directly left of their totals. The row count is 2 under the first column,
    // consumption 0.1+0.2 = 0.30 under column 8, and points 10+20 = 30 under column 10. Every
    // other footer cell is empty.
    ASSERT_TRUE(sheet.hasFooter);
    QStringList footer;
    for (const auto& c : sheet.columns)
        footer << c.footer;
    // Money totals exactly (0.1 + 0.2 is 0.30, not 0.30000000000000004).
    EXPECT_EQ(footer.join(u'|'), QStringLiteral("记录数：|2||||||消费合计：|0.30|积分合计：|30|||"));
}

// Any printed column missing from the data set makes building the sheet throw DataSetError rather
// than print a blank column.
TEST(PrintedMemberList, MissingColumnIsAnError) {
    DataSet ds({{"M_id", FieldType::String, 10}});
    EXPECT_THROW(memberListSheet(ds), DataSetError);
}
