/*
 * Checks how client SQL is rewritten for SQLite and PostgreSQL. Each Rewrite case compares the
 * exact text translate returns, and the suites are grouped by what the rewrite handles. Texts that
 * cannot be rewritten must throw DialectError on both backends. Separate tests cover
 * splitStatements and isQuery. The last fixture builds a fresh in-memory SQLite database from the
 * schema's create statements and runs translated queries, so the results, not only the text, must
 * match what the client dialect gives.
 */
#include "server/schema/schema.h"
#include "server/sql/dialect.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using vs::Backend;
using vs::sql::DialectError;
using vs::sql::translate;

namespace {

// One rewrite case. name becomes the test's suffix through caseName, input is client SQL, and
// expected is the exact text translate must return.
struct Rewrite {
    const char* name;
    const char* input;
    const char* expected;
};

// googletest finds this next to the parameter type, so a failing case prints the two SQL texts
// instead of the struct's raw bytes.
void PrintTo(const Rewrite& c, std::ostream* os) {
    *os << c.input << "  =>  " << c.expected;
}

std::string caseName(const testing::TestParamInfo<Rewrite>& info) {
    return info.param.name;
}

// Two fixtures over the same case type, so each backend's suites are instantiated and named
// separately.
class SQLiteRewrite : public testing::TestWithParam<Rewrite> {};
class PostgresRewrite : public testing::TestWithParam<Rewrite> {};

TEST_P(SQLiteRewrite, GivesExpectedText) {
    EXPECT_EQ(translate(GetParam().input, Backend::SQLite), GetParam().expected);
}

TEST_P(PostgresRewrite, GivesExpectedText) {
    EXPECT_EQ(translate(GetParam().input, Backend::PostgreSQL), GetParam().expected);
}

// Functions the target lacks are rewritten in place. right takes the tail with a start clamped to
// 1, so a count above the length gives the whole text, and len trims trailing spaces before
// counting. A cast to varchar(n) keeps at most n characters, and convert with style 120 keeps the
// first 10. Comments inside arguments are kept, and functions with no rewrite pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Functions, SQLiteRewrite,
    testing::Values(
        Rewrite{"Left", "select left(M_id,2) from Member", "select substr(M_id,1,2) from Member"},
        Rewrite{"LeftOfDate", "select * from M_Consume where left(Date_Time,10)>='2026-11-01'",
                "select * from M_Consume where substr(Date_Time,1,10)>='2026-11-01'"},
        Rewrite{"Right", "select right(M_Tel,4) from Member",
                "select substr(M_Tel,max(length(M_Tel)-(4)+1,1)) from Member"},
        Rewrite{"Len", "select max(m_id) from member where len(m_id)=5",
                "select max(m_id) from member where length(rtrim(m_id))=5"},
        Rewrite{"IsNull", "select isnull(M_Name,'') from Member", "select ifnull(M_Name,'') from Member"},
        Rewrite{"GetDate", "select getdate()", "select datetime('now','localtime')"},
        Rewrite{"CurrentTimestamp", "select current_timestamp", "select datetime('now','localtime')"},
        Rewrite{"Substring", "select substring(M_Tel,1,3) from Member",
                "select substr(M_Tel,1,3) from Member"},
        Rewrite{"CharIndex", "select charindex('-',M_Tel) from Member",
                "select instr(M_Tel,'-') from Member"},
        Rewrite{"ConvertDate", "select convert(varchar(10),getdate(),120)",
                "select substr(cast(datetime('now','localtime') as text),1,10)"},
        Rewrite{"CastToText", "select cast(M_Integral as varchar(20)) from Member",
                "select substr(cast(M_Integral as text),1,20) from Member"},
        Rewrite{"CastToInt", "select cast(M_id as int) from Member",
                "select cast(M_id as integer) from Member"},
        Rewrite{"NestedCalls", "select len(left(M_Name,3)) from Member",
                "select length(rtrim(substr(M_Name,1,3))) from Member"},
        Rewrite{"SpacedArguments", "select left( M_id , 2 ) from Member",
                "select substr(M_id,1,2) from Member"},
        Rewrite{"CommentInArgument", "select left(M_id /* card */,2) from Member",
                "select substr(M_id /* card */,1,2) from Member"},
        Rewrite{"UnknownFunctionKept", "select abs(M_Money),upper(M_Name) from Member",
                "select abs(M_Money),upper(M_Name) from Member"},
        Rewrite{"NotLess", "select * from Member where M_Money !< 10",
                "select * from Member where M_Money >= 10"}),
    caseName);

// top n becomes a limit at the end of its own select. Inside a subquery the limit stays inside the
// parentheses, and before a union the first select is wrapped so the limit applies to it alone.
// Brackets become double quotes, N'' loses its prefix, and delete gains from in every statement of
// a batch. An unqualified column in a join is qualified with the table or alias the cases show,
// while an alias that shares a column's name is left alone.
INSTANTIATE_TEST_SUITE_P(
    Statements, SQLiteRewrite,
    testing::Values(
        Rewrite{"Top", "select top 10 M_id from Member order by M_Consume desc",
                "select M_id from Member order by M_Consume desc limit 10"},
        Rewrite{"TopDistinct", "SELECT DISTINCT TOP (3) M_Sex FROM Member",
                "SELECT DISTINCT M_Sex FROM Member LIMIT (3)"},
        Rewrite{
            "TopInSubquery",
            "select * from Member where M_id in (select top 1 M_id from M_Consume order by Date_Time desc)",
            "select * from Member where M_id in (select M_id from M_Consume order by Date_Time desc limit "
            "1)"},
        Rewrite{"TopBeforeUnion", "select top 2 M_id from Member union all select M_id from Child_Member",
                "select * from (select M_id from Member limit 2) union all select M_id from Child_Member"},
        Rewrite{"TopBeforeComment", "select top 1 M_id from Member -- newest",
                "select M_id from Member limit 1 -- newest"},
        Rewrite{"Brackets", "select [M_id] as [会员卡号] from [Member]",
                "select \"M_id\" as \"会员卡号\" from \"Member\""},
        Rewrite{"NationalLiteral", "select * from Member where M_Name=N'王芳'",
                "select * from Member where M_Name='王芳'"},
        Rewrite{"DeleteWithoutFrom", "delete Log_Work where Log_Time<'2024-01-01'",
                "delete from Log_Work where Log_Time<'2024-01-01'"},
        Rewrite{"DeleteWithFrom", "delete from M_Remind where id=3", "delete from M_Remind where id=3"},
        Rewrite{"TwoStatements", "DELETE Tel_Record; delete SMS_Record",
                "DELETE FROM Tel_Record; delete from SMS_Record"},
        Rewrite{"AmbiguousColumn",
                "select Chain_IC from StockChange,Member where StockChange.M_id=Member.M_id",
                "select StockChange.Chain_IC from StockChange,Member where StockChange.M_id=Member.M_id"},
        Rewrite{"AmbiguousByAlias", "select C_Name from M_Consume c,Member m where c.M_id=m.M_id",
                "select c.C_Name from M_Consume c,Member m where c.M_id=m.M_id"},
        Rewrite{"AliasNotQualified", "select M_Name C_Name from M_Consume,Member",
                "select M_Name C_Name from M_Consume,Member"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Literals, SQLiteRewrite,
    testing::Values(
        Rewrite{"FunctionInLiteral", "select 'left(a,1)+[x] top 5' from Member",
                "select 'left(a,1)+[x] top 5' from Member"},
        Rewrite{"QuotesInLiteral", "select * from Member where M_Name='O''Brien' and M_Bz='len(x)'",
                "select * from Member where M_Name='O''Brien' and M_Bz='len(x)'"},
        Rewrite{"LineComment", "select M_id -- left(x,1) + 'y'\nfrom Member",
                "select M_id -- left(x,1) + 'y'\nfrom Member"},
        Rewrite{"BlockComment", "select /* top 5 */ M_id from Member", "select /* top 5 */ M_id from Member"},
        Rewrite{"NestedBlockComment", "select /* a /* b */ c */ 1", "select /* a / * b * / c */ 1"},
        Rewrite{"DoubleQuotedName", "select \"M_id\" from Member", "select \"M_id\" from Member"}),
    caseName);

// + becomes || only when a side is known to be text: a literal, a text column or a function that
// gives text. Two numbers, or a text column and a number, keep +. A product next to || gets
// parentheses because in SQLite || binds tighter than *, so 'x'||M_Integral*2 would multiply the
// joined text.
INSTANTIATE_TEST_SUITE_P(
    Concatenation, SQLiteRewrite,
    testing::Values(
        Rewrite{"Literal", "select M_Name+'('+M_id+')' from Member",
                "select M_Name||'('||M_id||')' from Member"},
        Rewrite{"TextColumns", "select Consume_id+';'+Consume_BZ as bz from M_Consume",
                "select Consume_id||';'||Consume_BZ as bz from M_Consume"},
        Rewrite{"OnlyTextColumns", "select M_id+M_Name from Member", "select M_id||M_Name from Member"},
        Rewrite{"Numbers", "select M_Money+M_Consume from Member", "select M_Money+M_Consume from Member"},
        Rewrite{"TextColumnAndNumber", "select M_id+1 from Member", "select M_id+1 from Member"},
        Rewrite{"TextFunction", "select left(M_id,2)+M_Name from Member",
                "select substr(M_id,1,2)||M_Name from Member"},
        Rewrite{"IsNullOfText", "select isnull(M_Name,'')+M_id from Member",
                "select ifnull(M_Name,'')||M_id from Member"},
        Rewrite{"ProductGetsParentheses", "select 'x'+M_Integral*2 from Member",
                "select 'x'||(M_Integral*2) from Member"},
        Rewrite{"InCondition", "select * from Member where M_Tel like '%'+M_id+'%'",
                "select * from Member where M_Tel like '%'||M_id||'%'"},
        Rewrite{"ConcatInGroup", "select ('a'+M_id)+M_Money from Member",
                "select ('a'||M_id)||M_Money from Member"},
        Rewrite{"PlusInLiteralOnly", "select '1+1' from Member", "select '1+1' from Member"}),
    caseName);

// Comparisons of flag columns with 1, -1, true or 0, and <> against them, become (column<>0)=1 or
// =0, so a flag stored as -1 and one stored as 1 both read as set. Only conditions change; set
// assignments stay, as do a value such as 2, arithmetic on the right and integer columns like
// M_State. Whether a column is a flag depends on its table, so Use_ID is rewritten in Sys_Setup
// but not in Member.
INSTANTIATE_TEST_SUITE_P(
    Flags, SQLiteRewrite,
    testing::Values(
        Rewrite{"EqualsOne", "select * from Goods where G_State=1",
                "select * from Goods where (G_State<>0)=1"},
        Rewrite{"NotZero", "select * from Goods where G_State<>0",
                "select * from Goods where (G_State<>0)=1"},
        Rewrite{"MinusOne", "select * from Goods where Price_State=-1",
                "select * from Goods where (Price_State<>0)=1"},
        Rewrite{"Zero", "update Integral set Diploid=0 where Diploid = 0",
                "update Integral set Diploid=0 where (Diploid<>0)=0"},
        Rewrite{"NotOne", "select * from Goods where G_State<>1", "select * from Goods where (G_State<>0)=0"},
        Rewrite{"TrueWord", "select * from Goods where Exchange_State=true",
                "select * from Goods where (Exchange_State<>0)=1"},
        Rewrite{"LiteralFirst", "select * from Goods where 1=G_State",
                "select * from Goods where (G_State<>0)=1"},
        Rewrite{"Qualified", "select g.G_id from Goods g where g.G_State=1 and g.Stock_State=0",
                "select g.G_id from Goods g where (g.G_State<>0)=1 and g.Stock_State=0"},
        Rewrite{
            "AssignmentsKept",
            "update Goods set Price_State=0,Special_offer=0 where Date_Time2<'2026-12-01' and Price_State=-1",
            "update Goods set Price_State=0,Special_offer=0 where Date_Time2<'2026-12-01' and "
            "(Price_State<>0)=1"},
        Rewrite{"InSubquery", "select * from Member where M_id in (select M_id from Goods where G_State=1)",
                "select * from Member where M_id in (select M_id from Goods where (G_State<>0)=1)"},
        Rewrite{"IntegerColumnKept", "select * from Member where M_State=0",
                "select * from Member where M_State=0"},
        Rewrite{"OtherValueKept", "select * from Goods where G_State=2",
                "select * from Goods where G_State=2"},
        Rewrite{"ArithmeticKept", "select * from Goods where G_State=1+0",
                "select * from Goods where G_State=1+0"},
        Rewrite{"TextInMemberKept", "select * from Member where Use_ID=1",
                "select * from Member where Use_ID=1"},
        Rewrite{"FlagInSettings", "select Use_ID from Sys_Setup where Use_ID=1",
                "select Use_ID from Sys_Setup where (Use_ID<>0)=1"}),
    caseName);

// datediff by day compares the date parts only, so 2026-11-30 23:59:59 to 2026-12-02 gives 2 in
// the results test. dateadd cuts its result to the input's length, so a date-only input stays a
// date and one with a time keeps it.
INSTANTIATE_TEST_SUITE_P(
    Dates, SQLiteRewrite,
    testing::Values(
        Rewrite{"Year", "select year(Date_Time) from M_Consume",
                "select cast(substr(Date_Time,1,4) as integer) from M_Consume"},
        Rewrite{
            "DateDiffDays", "select datediff(day,Add_Data,'2026-12-01') from Member",
            "select cast(julianday(substr('2026-12-01',1,10))-julianday(substr(Add_Data,1,10)) as integer) "
            "from Member"},
        Rewrite{"DateAddDays", "select dateadd(dd,7,'2026-12-01')",
                "select substr(datetime('2026-12-01',(7)||' days'),1,length('2026-12-01'))"}),
    caseName);

// PostgreSQL folds unquoted names to lower case, so each plain selected column gets AS with its
// spelling in quotes, and order by refers to the quoted alias. * expands to the table's columns as
// the schema lists them. A like on a literal pattern becomes ilike with collate "C" and an empty
// escape. The case with an expression pattern and its own escape keeps that escape and gets no
// collation. In a union the names come from the first select.
INSTANTIATE_TEST_SUITE_P(
    Postgres, PostgresRewrite,
    testing::Values(
        Rewrite{"NamesAndLike", "select M_id,M_Name from Member where M_Name like '%王%'",
                "select M_id AS \"M_id\",M_Name AS \"M_Name\" from Member where M_Name ilike '%王%' collate "
                "\"C\" "
                "escape ''"},
        Rewrite{"LikeAnExpression", "select M_id from Member where M_Tel like '%'+M_id+'%' escape '!'",
                "select M_id AS \"M_id\" from Member where M_Tel ilike '%'||M_id||'%' escape '!'"},
        Rewrite{"QualifiedName", "select Member.M_id from Member",
                "select Member.M_id AS \"M_id\" from Member"},
        Rewrite{"QuotedAliasKeepsCase", "select count(*) as Cnt from Member",
                "select count(*) as \"Cnt\" from Member"},
        Rewrite{"ImplicitAliasAndOrderBy",
                "select sum(Consume_Money) zje from M_Consume group by M_id order by zje desc",
                "select sum(Consume_Money) AS \"zje\" from M_Consume group by M_id order by \"zje\" desc"},
        Rewrite{"StringAlias", "select M_id as '卡号' from Member", "select M_id as \"卡号\" from Member"},
        Rewrite{"ExpressionKept", "select count(*) from Member", "select count(*) from Member"},
        Rewrite{"Star", "select * from Goods_Sort", "select G_Sort AS \"G_Sort\" from Goods_Sort"},
        Rewrite{"QualifiedStar", "select Child_Member.* from Child_Member,Member",
                "select Child_Member.M_ID AS \"M_ID\", Child_Member.C_M_ID AS \"C_M_ID\", "
                "Child_Member.Add_Data AS \"Add_Data\" from Child_Member,Member"},
        Rewrite{"BracketsFoldToLowerCase", "select [M_id] from [Member]",
                "select \"m_id\" AS \"M_id\" from \"member\""},
        Rewrite{"Flag", "select G_id from Goods where G_State=1",
                "select G_id AS \"G_id\" from Goods where (G_State<>0)=true"},
        Rewrite{"Functions", "select isnull(M_Name,'')+right(M_Tel,4) from Member where len(M_Integral)>2",
                "select coalesce(M_Name,'')||right(M_Tel,4) from Member where length(rtrim(cast(M_Integral "
                "as text)))>2"},
        Rewrite{"GetDate", "select getdate()", "select to_char(localtimestamp,'YYYY-MM-DD HH24:MI:SS')"},
        Rewrite{"CharIndex", "select charindex('-',M_Tel) from Member",
                "select strpos(M_Tel,'-') from Member"},
        Rewrite{"Round", "select round(S_Amount,2) from Goods",
                "select round(cast(S_Amount as numeric),2) from Goods"},
        Rewrite{"Top", "select top 5 M_id from Member", "select M_id AS \"M_id\" from Member limit 5"},
        Rewrite{"Update", "update Goods set G_State=-1 where G_id='00001'",
                "update Goods set G_State=-1 where G_id='00001'"},
        Rewrite{"UnionNamesFromFirst",
                "select M_id from Member union all select C_M_ID from Child_Member order by M_id",
                "select M_id AS \"M_id\" from Member union all select C_M_ID from Child_Member order by "
                "\"M_id\""}),
    caseName);

// ---- errors ------------------------------------------------------------------------------------

class Unreadable : public testing::TestWithParam<const char*> {};

// Each text must be refused on both backends rather than passed through. The cases are unclosed
// literals, brackets, quoted names, parentheses and comments, a stray ), a wrong argument count,
// and forms such as top percent, convert to xml or datediff by hour.
TEST_P(Unreadable, ThrowsDialectError) {
    EXPECT_THROW(translate(GetParam(), Backend::SQLite), DialectError);
    EXPECT_THROW(translate(GetParam(), Backend::PostgreSQL), DialectError);
}

INSTANTIATE_TEST_SUITE_P(Texts, Unreadable,
                         testing::Values("select 'abc from Member", "select N'abc",
                                         "select [M_id from Member", "select \"M_id from Member", "select (1",
                                         "select 1)", "select 1 /* not closed",
                                         "select left(M_id) from Member",
                                         "select top 10 percent * from Member", "select top M_id from Member",
                                         "select convert(xml,M_Bz) from Member",
                                         "select datediff(hour,Add_Data,End_Data) from Member",
                                         "select cast(M_id int) from Member"));

// The opening quote of 'abc is the 35th character, so the reported position counts from 1.
TEST(DialectErrorMessage, TellsWhereTheLiteralStarts) {
    try {
        translate("select * from Member where M_Name='abc", Backend::SQLite);
        // Reached only if translate did not throw.
        FAIL() << "no error";
    } catch (const DialectError& e) {
        EXPECT_NE(std::string(e.what()).find("位置 35"), std::string::npos) << e.what();
    }
}

// ---- splitting and query detection -------------------------------------------------------------

TEST(SplitStatements, SplitsOnlyOnSemicolonsOutsideLiteralsAndComments) {
    const auto parts = vs::sql::splitStatements(
        "select ';' from Member; -- one; two\n update Goods set G_Bz='a;b' ;/* ; */ ; delete from Log_Work;");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "select ';' from Member");
    EXPECT_EQ(parts[1], "-- one; two\n update Goods set G_Bz='a;b'");
    EXPECT_EQ(parts[2], "delete from Log_Work");
}

TEST(SplitStatements, LeavesOutEmptyStatements) {
    // Segments holding only spaces, newlines or a comment give no part.
    EXPECT_TRUE(vs::sql::splitStatements("  ;\n; -- nothing\n").empty());
    EXPECT_EQ(vs::sql::splitStatements(" select 1 ").size(), 1u);
}

TEST(SplitStatements, ThrowsOnUnterminatedLiteral) {
    EXPECT_THROW(vs::sql::splitStatements("select 'a; select 2"), DialectError);
}

TEST(IsQuery, TellsQueriesFromStatements) {
    struct Case {
        const char* text;
        bool query;
    };
    // A query is text whose statement is a select once leading comments, parentheses and any with
    // clause are passed. A with clause ahead of delete does not make it one, and empty text is not
    // a query.
    const Case cases[] = {{"select 1", true},
                          {" -- the list\n SELECT * from Member", true},
                          {"(select 1) union all (select 2)", true},
                          {"with x as (select M_id from Member) select * from x", true},
                          {"with x(a) as (select 1), y as (select 2) select * from x,y", true},
                          {"with x as (select 1) delete from Member where M_id in (select a from x)", false},
                          {"update Goods set G_State=0", false},
                          {"insert into Tel_Record(M_id) select M_id from Member", false},
                          {"delete Log_Work", false},
                          {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(vs::sql::isQuery(c.text), c.query) << c.text;
}

// ---- results on a real SQLite database ---------------------------------------------------------

struct SqliteCloser {
    // Lets unique_ptr close the connection when the fixture is destroyed.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

class TranslatedOnSQLite : public testing::Test {
protected:
    // Each test gets its own in-memory database with the full SQLite schema, so one test's inserts
    // never reach another.
    void SetUp() override {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        db_.reset(raw);
        for (const auto& s : vs::schema::createStatements(Backend::SQLite))
            exec(s);
    }

    // The error text from sqlite3_exec is copied before sqlite3_free releases it. Because this is
    // a fatal assertion inside a helper, a failure ends only this call, not the test.
    void exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
    }

    // The first column of the first row of the translated query, as text ("NULL" for null).
    std::string firstValue(const std::string& tsql) {
        const std::string sql = translate(tsql, Backend::SQLite);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "prepare failed: " + std::string(sqlite3_errmsg(db_.get())) + " in " + sql;
        // Finalizes the statement on every return after a successful prepare.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        if (sqlite3_step(st) != SQLITE_ROW) return "no row";
        const auto* text = sqlite3_column_text(st, 0);
        // sqlite3_column_text gives null for a NULL value, which is reported as "NULL".
        return text ? reinterpret_cast<const char*>(text) : "NULL";
    }

    std::unique_ptr<sqlite3, SqliteCloser> db_;
};

TEST_F(TranslatedOnSQLite, FlagsStoredAsMinusOneAndOneAreBothTrue) {
    // A is stored as -1, B as 1 and C as 0, so every form meaning set counts 2 rows and every form
    // meaning clear counts 1.
    exec("insert into Goods(G_id,G_State) values('A',-1),('B',1),('C',0)");
    struct Case {
        const char* condition;
        const char* count;
    };
    const Case cases[] = {{"G_State=1", "2"},  {"G_State<>0", "2"},   {"G_State=-1", "2"},
                          {"G_State!=0", "2"}, {"G_State=true", "2"}, {"G_State=0", "1"},
                          {"G_State<>1", "1"}, {"G_State<>-1", "1"},  {"G_State=false", "1"},
                          {"1=G_State", "2"},  {"g.G_State=1", "2"}};
    for (const auto& c : cases)
        EXPECT_EQ(firstValue(std::string("select count(*) from Goods g where ") + c.condition), c.count)
            << c.condition;
}

TEST_F(TranslatedOnSQLite, StartUpUpdateClearsOnlyEndedOffersStoredEitherWay) {
    exec("insert into Goods(G_id,Price_State,Special_offer,Date_Time2) values"
         "('A',-1,5,'2026-11-30'),('B',1,5,'2026-11-30'),('C',-1,5,'2026-12-01')");
    // The flag rewrite lets B's stored 1 match Price_State=-1, so only C keeps its offer. The
    // checks below are translated too, so =-1 and =1 both count any nonzero value.
    exec(translate(
        "update Goods set Price_State=0,Special_offer=0 where Date_Time2<'2026-12-01' and Price_State=-1",
        Backend::SQLite));
    EXPECT_EQ(firstValue("select count(*) from Goods where Price_State=-1"), "1");
    EXPECT_EQ(firstValue("select G_id from Goods where Price_State=1"), "C");
}

TEST_F(TranslatedOnSQLite, FunctionsGiveTheClientDialectsResults) {
    struct Case {
        const char* expression;
        const char* value;
    };
    // Each value is what the client dialect gives. charindex starting at 2 finds the later a at 4,
    // datediff by month counts month boundaries so 11-30 to 01-01 is 2, and getdate gives the 19
    // characters of YYYY-MM-DD HH:MM:SS.
    const Case cases[] = {
        {"left('abc',2)", "ab"},
        {"left('abc',5)", "abc"},
        {"right('abcdef',2)", "ef"},
        {"right('abc',5)", "abc"},
        {"right('abc',0)", ""},
        {"len('ab  ')", "2"},
        {"len('')", "0"},
        {"isnull(null,'x')", "x"},
        {"substring('abcdef',2,3)", "bcd"},
        {"charindex('c','abc')", "3"},
        {"charindex('a','abca',2)", "4"},
        {"charindex('z','abc')", "0"},
        {"convert(varchar(3),'abcdef')", "abc"},
        {"convert(varchar(10),'2026-12-01 10:11:12',120)", "2026-12-01"},
        {"convert(varchar(8),'2026-12-01 10:11:12',112)", "20261201"},
        {"cast('12' as int)+1", "13"},
        {"year('2026-12-01')", "2026"},
        {"month('2026-12-01 10:00:00')", "12"},
        {"datediff(day,'2026-11-30 23:59:59','2026-12-02')", "2"},
        {"datediff(month,'2026-11-30','2027-01-01')", "2"},
        {"dateadd(day,3,'2026-11-30')", "2026-12-03"},
        {"dateadd(day,-1,'2026-12-01 08:00:00')", "2026-11-30 08:00:00"},
        {"'a'+'b'+'c'", "abc"},
        {"'No.'+cast(7 as varchar(5))", "No.7"},
        {"length(getdate())", "19"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstValue(std::string("select ") + c.expression), c.value) << c.expression;
}

TEST_F(TranslatedOnSQLite, ConcatenationOfColumnsJoinsTexts) {
    // Both columns are text, so + joins them: 00007 and 161203 give 00007161203 with the leading
    // zeros kept, not a numeric sum.
    exec("insert into M_Consume(Consume_id,Consume_BZ,M_id) values('161203','挂单','00007')");
    EXPECT_EQ(firstValue("select Consume_id+';'+Consume_BZ from M_Consume"), "161203;挂单");
    EXPECT_EQ(firstValue("select M_id+Consume_id from M_Consume"), "00007161203");
}

TEST_F(TranslatedOnSQLite, TopLimitsEachPartOfAUnion) {
    // top 2 keeps two of the three members and the union adds the one child, so the count is 3; a
    // limit over the whole union would give 2.
    exec("insert into Member(M_id) values('1'),('2'),('3')");
    exec("insert into Child_Member(C_M_ID) values('9')");
    EXPECT_EQ(firstValue("select count(*) from (select top 2 M_id from Member union all select C_M_ID from "
                         "Child_Member) x"),
              "3");
}

} // namespace
