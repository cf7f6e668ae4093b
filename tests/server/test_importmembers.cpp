// Members imported in bulk: every row judged by the member form's rules, a refused row leaving
// nothing, a check-only call writing nothing, and only operators with the import right let in.

#include "methodfixture.h"

using namespace vs;
using namespace vs::server;

namespace {

// The defaults make a row the import accepts: a name and the 普通会员 level, with no stored-value
// type. Tests override only the field under test.
struct ImportRow {
    QString id, name = QStringLiteral("导入会员"), level = QStringLiteral("普通会员"), storedValue;
    Currency balance;
    int points = 0;
};

// Fields follow the import packet's column order, and each row's values are appended in that same
// order; birthday, operator, branch and zt are fixed.
DataSet membersPacket(const std::vector<ImportRow>& rows) {
    DataSet ds({{QStringLiteral("M_id"), FieldType::String, 50},
                {QStringLiteral("M_Name"), FieldType::String, 50},
                {QStringLiteral("C_R_Name"), FieldType::String, 50},
                {QStringLiteral("C_B_Name"), FieldType::String, 50},
                {QStringLiteral("M_Integral"), FieldType::Integer, 0},
                {QStringLiteral("M_Money"), FieldType::Currency, 0},
                {QStringLiteral("M_Birthday"), FieldType::String, 10},
                {QStringLiteral("U_Name"), FieldType::String, 50},
                {QStringLiteral("C_Name"), FieldType::String, 50},
                {QStringLiteral("zt"), FieldType::Integer, 0}});
    for (const ImportRow& r : rows)
        ds.appendRowValues({r.id, r.name, r.level, r.storedValue, r.points, QVariant::fromValue(r.balance),
                            QStringLiteral("05-01"), QStringLiteral("admin"), QStringLiteral("总店"), 0});
    return ds;
}

// result is 0 for an accepted row and 1 for a refused one, and reason holds the refusal text.
struct RowResult {
    int result;
    QString reason;
};

class ImportFixture : public test::MethodFixture {
protected:
    ImportFixture() : MethodFixture(registerImportMethods) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MethodFixture::SetUp());
        // 储值金卡 is the stored-value type a good row may name; 白金卡 is not present, so a row naming
        // it is refused.
        exec("insert into Bank_Card(id,C_B_Name,C_Percent) values('B1','储值金卡',1.1)");
        // A100 exists before each test, so a row with that id collides with a current member.
        ASSERT_EQ(importMembers({{.id = "A100", .name = QStringLiteral("老会员")}}, false).code, 0);
    }

    // The packet goes in argument 1 and checkOnly in argument 2; the per-row results come back in
    // argument 3.
    test::MethodAnswer importMembers(const std::vector<ImportRow>& rows, bool checkOnly) {
        return call(MethodId::ImportMembers,
                    {QString(), RemoteVariant(membersPacket(rows)), checkOnly, RemoteVariant()});
    }
    static std::vector<RowResult> resultsOf(const test::MethodAnswer& answer) {
        DataSet ds = std::get<RemoteVariant>(answer.args.at(3)).packet();
        std::vector<RowResult> out;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Rows are numbered from 1 in packet order, so the nth result belongs to the nth row
            // sent.
            EXPECT_EQ(ds.field(u"Row").asInteger(), int(out.size() + 1));
            out.push_back({int(ds.field(u"Result").asInteger()), ds.field(u"Result_Str").asString()});
        }
        return out;
    }
    // What an import may change: members, their opening money, the log.
    std::tuple<int, int, int> footprint() {
        // These three counts cover everything an import may change.
        return {count("select count(*) from Member"), count("select count(*) from M_Money"), logRows()};
    }
};

class ImportMembers : public test::OnBackend<ImportFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, ImportMembers, test::kBackends, test::backendName);

// Good rows, and rows refused for each reason; the reason names the card or the type.
const std::vector<ImportRow> kMixedRows = {
    {.id = "B001",
     .name = QStringLiteral("王五"),
     .storedValue = QStringLiteral("储值金卡"),
     .balance = Currency::fromYuan(100),
     .points = 30},
    {.id = "A100"},                                          // already a member
    {.id = "B001", .name = QStringLiteral("重复")},          // twice in the file
    {.id = "B002", .level = QStringLiteral("钻石会员")},     // unknown level
    {.id = "B003", .storedValue = QStringLiteral("白金卡")}, // unknown stored-value type
    {.id = "B004", .name = QString()},                       // no name
    {.id = "B005", .balance = Currency::fromYuan(-5)},       // negative balance
    {.id = "B006", .name = QStringLiteral("赵六")},
};
// Results line up with kMixedRows by position. B001 and B006 are accepted, and each refusal names
// its cause; the third names row 1, whose id it repeats.
const std::vector<std::pair<int, const char*>> kMixedExpected = {
    {0, ""},       {1, "A100"},         {1, "第1行重复"},  {1, "钻石会员"},
    {1, "白金卡"}, {1, "姓名不能为空"}, {1, "不能为负数"}, {0, ""},
};

void expectMixedResults(const std::vector<RowResult>& results) {
    ASSERT_EQ(results.size(), kMixedExpected.size());
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(results[i].result, kMixedExpected[i].first) << results[i].reason.toStdString();
        // An empty expected text matches any reason, since every string contains the empty one.
        EXPECT_TRUE(results[i].reason.contains(QString::fromUtf8(kMixedExpected[i].second)))
            << results[i].reason.toStdString();
    }
}

TEST_P(ImportMembers, CheckOnlyJudgesEveryRowAndWritesNothing) {
    const auto before = footprint();
    const auto answer = importMembers(kMixedRows, true);
    ASSERT_EQ(answer.code, 0) << answer.reason().toStdString();
    expectMixedResults(resultsOf(answer));
    // A check-only call judges every row as the real import does, yet members, opening money and
    // the log stay unchanged.
    EXPECT_EQ(footprint(), before);
}

TEST_P(ImportMembers, ImportsTheGoodRowsOnlyWithTheirOpeningMoney) {
    const auto [members, money, logs] = footprint();
    const auto answer = importMembers(kMixedRows, false);
    ASSERT_EQ(answer.code, 0) << answer.reason().toStdString();
    expectMixedResults(resultsOf(answer));
    // Two members are added, B001 and B006; one opening-money row, for B001's balance of 100; and
    // one log row for the whole call.
    EXPECT_EQ(footprint(), std::make_tuple(members + 2, money + 1, logs + 1));
    DataSet m = row("select M_Name,M_Integral,M_Money,C_B_Name,M_Birthday from Member where M_id='B001'");
    EXPECT_EQ(m.field(u"M_Name").asString(), QStringLiteral("王五"));
    EXPECT_EQ(m.field(u"M_Integral").asInteger(), 30);
    EXPECT_EQ(m.field(u"M_Money").asCurrency(), Currency::fromYuan(100));
    EXPECT_EQ(m.field(u"M_Birthday").asString(), QStringLiteral("05-01"));
    EXPECT_EQ(count("select count(*) from Member where M_id in ('B002','B003','B004','B005')"), 0);
    // A row colliding with A100 leaves the existing member's name as it was.
    EXPECT_EQ(scalar("select M_Name from Member where M_id='A100'").toString(), QStringLiteral("老会员"));
}

TEST_P(ImportMembers, RefusesAnEmptyCallWithoutWriting) {
    const auto before = footprint();
    const auto answer = call(MethodId::ImportMembers, {QString(), RemoteVariant(), false, RemoteVariant()});
    // A call with no packet is refused with code 1 and a reason, and nothing is written.
    EXPECT_EQ(answer.code, 1);
    EXPECT_FALSE(answer.reason().isEmpty());
    EXPECT_EQ(footprint(), before);
}

// Who may import: the import right of the member area decides; admin and an operator without
// a rights row have every right.
struct RightCase {
    const char* operatorName;
    const char* memberRights; // nullptr: no rights row
    bool allowed;
};

class ImportRights : public test::CasesOnBackend<ImportFixture, RightCase> {};

TEST_P(ImportRights, OnlyOperatorsWithTheImportRight) {
    const RightCase& c = testCase();
    exec("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values('U9','clerk','','','总店')");
    // The clerk gets a rights row only when memberRights is given; with nullptr it has none, which
    // grants every right.
    if (c.memberRights)
        exec("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) "
             "values('U9','1',?,'1','1','1')",
             {QString::fromLatin1(c.memberRights)});
    sessions.signedIn(QStringLiteral("TESTCL-0001"), QString::fromUtf8(c.operatorName));
    const auto before = footprint();
    const auto answer = importMembers({{.id = "C001"}}, false);
    // Among these cases, only a '0' in the seventh place of the member rights refuses a clerk; an
    // empty or unknown operator name is refused as well.
    EXPECT_EQ(answer.code == 0, c.allowed) << answer.reason().toStdString();
    EXPECT_EQ(count("select count(*) from Member where M_id='C001'"), c.allowed ? 1 : 0);
    // Checked only on refusal, since an allowed import adds C001 and a log row.
    if (!c.allowed) {
        EXPECT_EQ(footprint(), before);
    }
}

// Every rights case runs on both SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRights,
                         ::testing::Combine(::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                                            ::testing::Values(RightCase{"admin", "00000000000000000", true},
                                                              RightCase{"clerk", nullptr, true},
                                                              RightCase{"clerk", "11111101111111111", false},
                                                              RightCase{"clerk", "11111111111111111", true},
                                                              RightCase{"", nullptr, false},
                                                              RightCase{"ghost", nullptr, false})),
                         test::caseOnBackendName<RightCase>);

} // namespace
