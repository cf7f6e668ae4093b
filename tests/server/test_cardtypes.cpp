// Card types, member levels and the automatic level upgrade, called as the counter calls them:
// encoded requests through the dispatcher against a fresh shop database.

#include "common/wirecodec.h"
#include "methodfixture.h"
#include "server/core/dispatcher.h"
#include "server/members/levelupgrade.h"

#include <functional>

using namespace vs;
using namespace vs::server;
using members::LevelBand;

namespace {

// Result codes the card-type methods answer with; 0 means the row was saved. Each refusal case
// below expects one of these.
constexpr int kNameInUse = -11;
constexpr int kIdInUse = -12;
constexpr int kBadValue = -13;
constexpr int kNoSuchRow = -14;

const QString kClient = QStringLiteral("counter-1");
// The constructor hands this operator to the fixture, and lastLog requires the newest log row to
// carry it in U_Name.
const QString kOperator = QStringLiteral("店长");

// Builds amounts from decimal text. It is used both to insert currency columns and to compare what
// was stored, e.g. money("4999.99") against C_Down.
Currency money(const char* text) {
    return Currency::parseOrThrow(QString::fromUtf8(text));
}

class CardTypesFixture : public test::MethodFixture {
public: // the per-kind cases below drive the helpers
    // Only card-type methods are registered. The second argument is the connection count, the same
    // parameter GuardFixture names.
    CardTypesFixture() : MethodFixture(registerCardTypeMethods, 2, kClient, kOperator) {}

    // Calls a method as the counter does; by-reference answers land in byRef.
    Reply rawCall(const char* name, const std::vector<WireValue>& args) {
        // An unknown name throws before any request is encoded, so a misspelt method fails the
        // test at once instead of reaching the dispatcher.
        const MethodInfo* m = findMethod(name);
        if (!m) throw std::invalid_argument(name);
        // A dispatcher is built for each call over the fixture's database, method table and
        // sessions; only those three outlive the call.
        Dispatcher dispatcher(*database, table, sessions);
        return dispatcher.call(name, kClient, encodeRequest(*m, args));
    }
    int call(const char* name, const std::vector<WireValue>& args) {
        const Reply reply = rawCall(name, args);
        // Any status other than 200 fails the test with the decoded error text. It then returns
        // 999, which no case expects, so the caller's comparison fails too. byRef keeps the
        // previous call's values in that case.
        EXPECT_EQ(reply.status, 200) << decodeError(reply.body).toStdString();
        if (reply.status != 200) return 999;
        auto answer = decodeResponse(*findMethod(name), reply.body);
        byRef = answer.byRef;
        // The method's answer is a 32-bit int; std::get throws if the answer holds another type.
        return std::get<std::int32_t>(answer.result);
    }
    // Arguments in wire order: id, name, discount rate, then the lower and upper bound of the
    // consumption band.
    int addLevel(const QString& id, const QString& name, double rate, double from, double to) {
        return call("AddRebate_Card", {id, name, rate, from, to});
    }
    int updateLevel(const QString& id, const QString& name, double rate, double from, double to) {
        return call("UpdateRebate_CardByID", {id, name, rate, from, to});
    }
    // cardClass travels as std::int32_t so the 32-bit integer alternative of WireValue is chosen;
    // percent, threshold and credit travel as doubles.
    int addStoredValue(const QString& id, const QString& name, int cardClass, double percent,
                       double threshold, double credit, const QString& note = QStringLiteral("说明")) {
        return call("AddBank_Card", {id, name, std::int32_t(cardClass), percent, threshold, credit, note});
    }
    int addCount(const QString& id, const QString& name, double price, int uses,
                 const QString& note = QStringLiteral("说明")) {
        return call("AddDegree_Card", {id, name, price, std::int32_t(uses), note});
    }

    // Reads straight from a pooled connection, past the dispatcher, so the tests see what was
    // written rather than what the methods answer.
    DataSet query(const std::string& sql, const db::SqlParams& params = {}) {
        auto c = database->acquire();
        return c->query(sql, params);
    }
    QString lastLog() {
        // The newest log row by id. The U_Name check runs inside, so each call to lastLog also
        // asserts the operator.
        DataSet ds = query("select Content,U_Name from Log_Work order by id desc limit 1");
        EXPECT_EQ(ds.field(u"U_Name").asString(), kOperator);
        return ds.field(u"Content").asString();
    }
    // Inserts a member directly. Empty QStrings leave the stored-value and count-type names blank.
    // AutoUp defaults to false, and the upgrade tests show such a member is never moved.
    void addMember(const QString& id, const QString& level, const QString& storedValue = {},
                   const QString& countType = {}, const char* consumption = "0", bool autoUp = false) {
        exec("insert into Member(M_id,M_Name,C_R_Name,C_B_Name,C_D_Name,M_Consume,AutoUp) "
             "values(?,?,?,?,?,?,?)",
             {id, QStringLiteral("会员") + id, level, storedValue, countType, money(consumption), autoUp});
    }
    QString memberColumn(const QString& id, const char* column) {
        DataSet ds = query(std::string("select ") + column + " from Member where M_id=?", {id});
        return ds.isEmpty() ? QStringLiteral("<none>") : ds.field(0).asString();
    }

    // By-reference answers of the last call that returned 200.
    std::vector<WireValue> byRef;
};

class CardTypes : public test::OnBackend<CardTypesFixture> {};
// Each CardTypes test runs once per backend in test::kBackends, named by test::backendName.
INSTANTIATE_TEST_SUITE_P(Backends, CardTypes, test::kBackends, test::backendName);

// ---- saving and refusing ----------------------------------------------------------------------

TEST_P(CardTypes, LevelValuesAreCheckedBeforeAnythingIsWritten) {
    // Rates 0 and 1 both pass, and so does a band of 5 to 5, where the bounds are equal. Refused:
    // a rate outside 0..1, a lower bound above the upper, a negative bound, a name blank after
    // trimming, and a 51-character name.
    const struct {
        const char* what;
        QString name;
        double rate, from, to;
        int expected;
    } cases[] = {
        {"rate 1 and band 0-0", QStringLiteral("一级"), 1.0, 0, 0, 0},
        {"eight-tenths rate", QStringLiteral("二级"), 0.8, 100, 999.99, 0},
        {"free of charge", QStringLiteral("三级"), 0.0, 5, 5, 0},
        {"rate above 1", QStringLiteral("四级"), 1.01, 0, 0, kBadValue},
        {"rate below 0", QStringLiteral("五级"), -0.01, 0, 0, kBadValue},
        {"band upside down", QStringLiteral("七级"), 0.9, 500, 499.99, kBadValue},
        {"negative band", QStringLiteral("八级"), 0.9, -1, 10, kBadValue},
        {"blank name", QStringLiteral("   "), 0.9, 0, 10, kBadValue},
        {"name too long", QString(51, QChar(u'级')), 0.9, 0, 10, kBadValue},
    };
    // Each case gets its own id (101, 102, ...), so a refused case can never be read back as the
    // row of an earlier saved one.
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rowId = QString::number(++id);
        // The log count is taken per case. A saved level adds exactly one log row; a refusal adds
        // neither a table row nor a log row.
        const int logBefore = logRows();
        EXPECT_EQ(addLevel(rowId, c.name, c.rate, c.from, c.to), c.expected);
        const bool saved = c.expected == 0;
        EXPECT_EQ(count("select count(*) from Rebate_Card where id=?", {rowId}), saved ? 1 : 0);
        EXPECT_EQ(logRows(), logBefore + (saved ? 1 : 0));
    }
}

TEST_P(CardTypes, StoredValueTypesKeepEveryFieldWhateverTheClass) {
    // storedPercent is the percent read back for a saved type, or nullptr where the save must be
    // refused and no row may exist. Only classes 1 and 2 pass. A rate of 0 is stored as 1, and
    // class 2 keeps the rate it was sent.
    const struct {
        const char* what;
        int cardClass;
        double percent, threshold, credit;
        int expected;
        const char* storedPercent;
    } cases[] = {
        {"deposit bonus", 1, 1.1, 0, 0, 0, "1.1"},
        {"rate left at 0 means no bonus", 1, 0, 0, 0, 0, "1"},
        {"spend-back keeps the rate too", 2, 1, 100, 5.5, 0, "1"},
        {"unknown class", 3, 1, 0, 0, kBadValue, nullptr},
        {"class 0", 0, 1, 0, 0, kBadValue, nullptr},
        {"negative rate", 1, -1.1, 0, 0, kBadValue, nullptr},
        {"negative threshold", 2, 1, -100, 5, kBadValue, nullptr},
        {"negative credit", 2, 1, 100, -5, kBadValue, nullptr},
    };
    // Ids 201, 202, ..., one per case, as in the level test.
    int id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rowId = QString::number(++id);
        EXPECT_EQ(addStoredValue(rowId, QStringLiteral("储值") + rowId, c.cardClass, c.percent, c.threshold,
                                 c.credit, QStringLiteral("说明") + rowId),
                  c.expected);
        DataSet ds = query("select * from Bank_Card where id=?", {rowId});
        // ASSERT rather than EXPECT, so a missing row stops this case before the field reads
        // below.
        ASSERT_EQ(ds.rowCount(), c.storedPercent ? 1 : 0);
        if (!c.storedPercent) continue;
        EXPECT_EQ(ds.field(u"C_Class").asInteger(), c.cardClass);
        // The expected text is turned into a double, so "1.1" compares against the same double the
        // column should hold.
        EXPECT_DOUBLE_EQ(ds.field(u"C_Percent").asFloat(), QString::fromLatin1(c.storedPercent).toDouble());
        // Threshold and credit are kept for class 1 as well as class 2, each as the currency of
        // the double sent.
        EXPECT_EQ(ds.field(u"C_Add").asCurrency(), Currency::fromDouble(c.threshold));
        EXPECT_EQ(ds.field(u"C_Encouragement").asCurrency(), Currency::fromDouble(c.credit));
        EXPECT_EQ(ds.field(u"C_Bz").asString(), QStringLiteral("说明") + rowId);
    }
}

TEST_P(CardTypes, CountTypesRefuseNegativePriceOrUses) {
    // A zero price with zero uses is accepted. A negative price or use count is refused, and so is
    // a price of 1e20.
    const struct {
        const char* what;
        double price;
        int uses;
        int expected;
    } cases[] = {
        {"free package of no uses", 0, 0, 0},          {"ten uses", 299.5, 10, 0},
        {"negative price", -0.01, 10, kBadValue},      {"negative uses", 100, -1, kBadValue},
        {"price beyond any till", 1e20, 1, kBadValue},
    };
    // Ids 301, 302, ...; only accepted cases may leave a row.
    int id = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rowId = QString::number(++id);
        EXPECT_EQ(addCount(rowId, QStringLiteral("计次") + rowId, c.price, c.uses), c.expected);
        DataSet ds = query("select C_Expenditure,C_Degree from Degree_Card where id=?", {rowId});
        ASSERT_EQ(ds.rowCount(), c.expected == 0 ? 1 : 0);
        if (c.expected != 0) continue;
        // The price comes back as the currency of the double sent, 299.5 for the ten-use case.
        EXPECT_EQ(ds.field(u"C_Expenditure").asCurrency(), Currency::fromDouble(c.price));
        EXPECT_EQ(ds.field(u"C_Degree").asInteger(), c.uses);
    }
}

TEST_P(CardTypes, ALevelIsStoredExactlyWithItsNameTrimmedAndLogged) {
    // Leading and trailing spaces around the name are dropped before saving. The band bounds come
    // back as exact currency amounts.
    ASSERT_EQ(addLevel(QStringLiteral("120000"), QStringLiteral("  银卡会员 "), 0.95, 1000, 4999.99), 0);
    DataSet ds = query("select * from Rebate_Card where id='120000'");
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.field(u"C_R_Name").asString(), QStringLiteral("银卡会员"));
    EXPECT_DOUBLE_EQ(ds.field(u"C_Rebate").asFloat(), 0.95);
    EXPECT_EQ(ds.field(u"C_Up").asCurrency(), money("1000"));
    EXPECT_EQ(ds.field(u"C_Down").asCurrency(), money("4999.99"));
    // The log line names the trimmed name, the rate and both bounds with two decimals, so 1000
    // appears as 1000.00.
    EXPECT_EQ(lastLog(), QStringLiteral("增加折扣卡等级：银卡会员（折扣率0.95，等级区间1000.00至4999.99）"));
}

// The three kinds share the rules for names and ids; each case runs against each kind.
struct Kind {
    // nameColumn is the Member column that holds a member's type of this kind; a rename of the
    // type must follow into it.
    const char* table;
    const char* nameColumn;
    const char* addMethod;
    const char* updateMethod;
    // The arguments of a save; an update sends other values than the add did.
    std::vector<WireValue> (*args)(const QString& id, const QString& name, bool update);

    // Both helpers go through the fixture's call, so a non-200 reply fails the test. args gets
    // false for an add and true for an update.
    int add(CardTypesFixture& t, const QString& id, const QString& name) const {
        return t.call(addMethod, args(id, name, false));
    }
    int update(CardTypesFixture& t, const QString& id, const QString& name) const {
        return t.call(updateMethod, args(id, name, true));
    }
};

// Lets googletest print a Kind parameter as its table name.
void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.table;
}

// Runs each case on each backend paired with each Kind; testCase() gives the Kind.
class EachKind : public test::CasesOnBackend<CardTypesFixture, Kind> {};

// Updates send other values than adds, such as rebate 0.8 and upper bound 200 against 0.9 and 100,
// so a saved update really changes the row. The lambdas capture nothing, so they convert to the
// args pointer.
const Kind kKinds[] = {
    {"Rebate_Card", "C_R_Name", "AddRebate_Card", "UpdateRebate_CardByID",
     [](const QString& id, const QString& name, bool update) -> std::vector<WireValue> {
         return {id, name, update ? 0.8 : 0.9, 0.0, update ? 200.0 : 100.0};
     }},
    {"Bank_Card", "C_B_Name", "AddBank_Card", "UpdateBank_CardByID",
     [](const QString& id, const QString& name, bool update) -> std::vector<WireValue> {
         // The stored-value update switches class 1 to class 2, with threshold 100 and credit 5.
         if (update) return {id, name, std::int32_t(2), 1.0, 100.0, 5.0, QStringLiteral("返现")};
         return {id, name, std::int32_t(1), 1.1, 0.0, 0.0, QStringLiteral("优惠")};
     }},
    {"Degree_Card", "C_D_Name", "AddDegree_Card", "UpdateDeGree_Card",
     [](const QString& id, const QString& name, bool update) -> std::vector<WireValue> {
         if (update) return {id, name, 150.0, std::int32_t(20), QStringLiteral("二十次")};
         return {id, name, 100.0, std::int32_t(10), QStringLiteral("十次")};
     }},
};

INSTANTIATE_TEST_SUITE_P(CardTypes, EachKind,
                         ::testing::Combine(test::kBackends, ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             // Test names join the table with the backend, e.g.
                             // Bank_Card_PostgreSQL; any backend other than SQLite is labelled
                             // PostgreSQL.
                             return std::string(std::get<1>(info.param).table) +
                                    (std::get<0>(info.param) == db::Backend::SQLite ? "_SQLite"
                                                                                    : "_PostgreSQL");
                         });

TEST_P(EachKind, DuplicatesAreRefusedAndNothingIsHalfWritten) {
    const Kind& k = testCase();
    const std::string rowSql = std::string("select * from ") + k.table + " order by id";
    // Two rows whose names the refused attempts collide with; 130002 is the row the updates
    // target.
    ASSERT_EQ(k.add(*this, QStringLiteral("130001"), QStringLiteral("甲")), 0);
    ASSERT_EQ(k.add(*this, QStringLiteral("130002"), QStringLiteral("乙")), 0);
    // The member carries the second name in all three name columns, so whichever kind runs, a
    // wrongly applied rename would show on it.
    addMember(QStringLiteral("00001"), QStringLiteral("乙"), QStringLiteral("乙"), QStringLiteral("乙"));
    const int logBefore = logRows();
    // Snapshot of the whole table and of the log count, compared after every attempt has run.
    const DataSet before = query(rowSql);

    // Attempts run in order against the same rows, and each must be refused with its own code. The
    // padded name collides after trimming; the id clash answers kIdInUse, not a name code.
    const struct {
        const char* what;
        std::function<int()> attempt;
        int expected;
    } attempts[] = {
        {"add under a name in use",
         [&] { return k.add(*this, QStringLiteral("130003"), QStringLiteral("甲")); }, kNameInUse},
        {"add a padded name in use",
         [&] { return k.add(*this, QStringLiteral("130003"), QStringLiteral(" 甲 ")); }, kNameInUse},
        {"add under an id in use (same second)",
         [&] { return k.add(*this, QStringLiteral("130001"), QStringLiteral("丙")); }, kIdInUse},
        {"rename onto another type's name",
         [&] { return k.update(*this, QStringLiteral("130002"), QStringLiteral("甲")); }, kNameInUse},
        {"update a row that is gone",
         [&] { return k.update(*this, QStringLiteral("139999"), QStringLiteral("丁")); }, kNoSuchRow},
        {"update to a blank name",
         [&] { return k.update(*this, QStringLiteral("130002"), QStringLiteral(" ")); }, kBadValue},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.what);
        EXPECT_EQ(a.attempt(), a.expected);
    }
    DataSet after = query(rowSql);
    ASSERT_EQ(after.rowCount(), before.rowCount());
    // Encoding both data sets compares every column of every row, not only the row count.
    EXPECT_EQ(encodePacket(after), encodePacket(before));
    EXPECT_EQ(logRows(), logBefore);
    EXPECT_EQ(memberColumn(QStringLiteral("00001"), k.nameColumn), QStringLiteral("乙"));
}

TEST_P(EachKind, ARenameFollowsIntoEveryMemberOfTheType) {
    const Kind& k = testCase();
    // Two types. Members 00001 and 00002 use the first in every name column; 00003 uses the other.
    ASSERT_EQ(k.add(*this, QStringLiteral("140001"), QStringLiteral("旧名")), 0);
    ASSERT_EQ(k.add(*this, QStringLiteral("140002"), QStringLiteral("别的")), 0);
    for (const char* id : {"00001", "00002"})
        addMember(QString::fromLatin1(id), QStringLiteral("旧名"), QStringLiteral("旧名"),
                  QStringLiteral("旧名"));
    addMember(QStringLiteral("00003"), QStringLiteral("别的"), QStringLiteral("别的"),
              QStringLiteral("别的"));

    ASSERT_EQ(k.update(*this, QStringLiteral("140001"), QStringLiteral("新名")), 0);

    // Both members of the renamed type now carry the new name, and none carries the old.
    EXPECT_EQ(count(std::string("select count(*) from Member where ") + k.nameColumn + "='新名'"), 2);
    EXPECT_EQ(count(std::string("select count(*) from Member where ") + k.nameColumn + "='旧名'"), 0);
    EXPECT_EQ(memberColumn(QStringLiteral("00003"), k.nameColumn), QStringLiteral("别的"));
    // Only the renamed kind's column follows.
    for (const char* other : {"C_R_Name", "C_B_Name", "C_D_Name"}) {
        if (QLatin1String(other) == QLatin1String(k.nameColumn)) continue;
        EXPECT_EQ(memberColumn(QStringLiteral("00001"), other), QStringLiteral("旧名")) << other;
    }
    // The log reports the old and new name and the number of members renamed, 2 here.
    EXPECT_TRUE(lastLog().contains(QStringLiteral("由“旧名”改名为“新名”，2名会员随之改名")));

    // Saving without a new name leaves the members alone.
    ASSERT_EQ(k.update(*this, QStringLiteral("140001"), QStringLiteral("新名")), 0);
    // Saving the same name again logs no rename wording and moves no member.
    EXPECT_FALSE(lastLog().contains(QStringLiteral("改名")));
    EXPECT_EQ(count(std::string("select count(*) from Member where ") + k.nameColumn + "='新名'"), 2);
}

TEST_P(EachKind, AFailureHalfWayThroughARenameLeavesEverythingAsItWas) {
    const Kind& k = testCase();
    ASSERT_EQ(k.add(*this, QStringLiteral("160001"), QStringLiteral("旧名")), 0);
    addMember(QStringLiteral("00001"), QStringLiteral("旧名"), QStringLiteral("旧名"),
              QStringLiteral("旧名"));
    // Snapshot of the type's table and of the log count, taken before the failing rename.
    const std::string rowSql = std::string("select * from ") + k.table;
    const DataSet before = query(rowSql);
    const int logBefore = logRows();
    // The type's row is already changed when the members' update fails.
    const bool pg = backendUnderTest() == db::Backend::PostgreSQL;
    if (pg) {
        // PostgreSQL needs the raising code in a function that the trigger executes; SQLite raises
        // inside the trigger body with raise(abort, ...).
        exec("create function full_disk() returns trigger language plpgsql as $$ begin raise exception "
             "'磁盘已满'; end $$");
        exec("create trigger full_disk before update on Member for each row execute function full_disk()");
    } else {
        exec("create trigger full_disk before update on Member begin select raise(abort, '磁盘已满'); end");
    }

    // rawCall rather than call, because call would fail the test on the expected 500.
    const Reply reply =
        rawCall(k.updateMethod, k.args(QStringLiteral("160001"), QStringLiteral("新名"), true));
    EXPECT_EQ(reply.status, 500);
    // The trigger's message reaches the client in the error body.
    EXPECT_TRUE(decodeError(reply.body).contains(QStringLiteral("磁盘已满"))) << reply.body.toStdString();

    // The spellings differ because PostgreSQL names a trigger per table.
    exec(pg ? "drop trigger full_disk on Member" : "drop trigger full_disk");
    // The type's table matches the snapshot: the row already changed was undone together with the
    // failed member update. No log row was written.
    EXPECT_EQ(encodePacket(query(rowSql)), encodePacket(before));
    EXPECT_EQ(memberColumn(QStringLiteral("00001"), k.nameColumn), QStringLiteral("旧名"));
    EXPECT_EQ(logRows(), logBefore);
}

TEST_P(CardTypes, ARenamedLevelKeepsItsGoodsPrices) {
    ASSERT_EQ(addLevel(QStringLiteral("150001"), QStringLiteral("金卡"), 0.9, 0, 100), 0);
    // Inserts a goods price row for a level name, each at 9.9 with state 1.
    const auto price = [&](const char* id, const char* goods, const char* level) {
        exec("insert into Grade_Rebate(id,G_ID,C_R_Name,DJ_Price,DJ_ZT) values(?,?,?,?,1)",
             {QString::fromLatin1(id), QString::fromLatin1(goods), QString::fromUtf8(level), money("9.9")});
    };
    price("1", "00001", "金卡");
    price("2", "00002", "金卡");
    // Row 3 already carries the new name for goods 00001, the same goods as row 1.
    price("3", "00001", "黄金卡"); // left behind by a level deleted long ago
    price("4", "00001", "银卡");

    // Renames the level to the name row 3 already carries.
    ASSERT_EQ(updateLevel(QStringLiteral("150001"), QStringLiteral("黄金卡"), 0.9, 0, 100), 0);

    // Afterwards exactly two rows carry the new name, the first of them row 1, and the log reports
    // two prices renamed. The other level's row is left as it was.
    DataSet ds = query("select id from Grade_Rebate where C_R_Name='黄金卡' order by id");
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.field(u"id").asString(), QStringLiteral("1"));
    EXPECT_EQ(count("select count(*) from Grade_Rebate where C_R_Name='银卡'"), 1);
    EXPECT_TRUE(lastLog().contains(QStringLiteral("2条商品等级价随之改名")));
}

// ---- the upgrade rule -------------------------------------------------------------------------

TEST(LevelRule, TheBandHoldingTheConsumptionDecides) {
    // Bands as (id, name, lower, upper). 04 and 05 share the lower bound 8000 and overlap 03; 06
    // has its lower bound above its upper bound.
    const std::vector<LevelBand> levels{
        {QStringLiteral("01"), QStringLiteral("普通"), money("0"), money("999.99")},
        {QStringLiteral("02"), QStringLiteral("银卡"), money("1000"), money("4999.99")},
        {QStringLiteral("03"), QStringLiteral("金卡"), money("6000"), money("9999.99")},
        {QStringLiteral("04"), QStringLiteral("活动"), money("8000"), money("12000")},
        {QStringLiteral("05"), QStringLiteral("钻石"), money("8000"), money("20000")},
        {QStringLiteral("06"), QStringLiteral("错带"), money("30000"), money("25000")},
    };
    // Among the bands holding the consumption, the highest lower bound wins. Equal lower bounds go
    // to the current level if it is among them, and otherwise to the smallest id. When no band
    // holds the amount, the current level stays, even an empty one. Trace: 8500 lies in 03 (from
    // 6000) and in 04 and 05 (from 8000). 04 and 05 tie above 03, and with current 03 the smaller
    // id, 04, wins.
    const struct {
        const char* consumption;
        const char* current;
        const char* expected;
        const char* why;
    } cases[] = {
        {"0", "银卡", "普通", "lower bound of the first band (a return moves a member down)"},
        {"999.99", "普通", "普通", "upper bound belongs to the band"},
        {"1000", "普通", "银卡", "next band's lower bound"},
        {"5500", "银卡", "银卡", "gap between bands keeps the current level"},
        {"5500", "", "", "gap with no level keeps none"},
        {"7000", "银卡", "金卡", "one band holds it"},
        {"8500", "金卡", "活动", "overlap: highest lower bound, equal ones by smallest id"},
        {"8500", "钻石", "钻石", "overlap with equal lower bounds keeps the current one"},
        {"15000", "金卡", "钻石", "only the wide band holds it"},
        {"27000", "钻石", "钻石", "an upside-down band holds nothing"},
        {"-5", "普通", "普通", "below every band"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(members::levelForConsumption(levels, money(c.consumption), QString::fromUtf8(c.current)),
                  QString::fromUtf8(c.expected))
            << c.why;
    // With no bands at all, the current level is kept.
    EXPECT_EQ(members::levelForConsumption({}, money("100"), QStringLiteral("普通")), QStringLiteral("普通"));
}

class LevelUpgradeFixture : public CardTypesFixture {
protected:
    void SetUp() override {
        CardTypesFixture::SetUp();
        // The levels already in the fresh database are capped at 999.99, so they end below the
        // silver band added next; 00003's consumption of 10 falls among them.
        exec("update Rebate_Card set C_Down=?", {money("999.99")});
        ASSERT_EQ(addLevel(QStringLiteral("02"), QStringLiteral("银卡会员"), 0.95, 1000, 4999.99), 0);
        // Gold runs from 5000 to 1e8, leaving no gap above silver.
        ASSERT_EQ(addLevel(QStringLiteral("03"), QStringLiteral("金卡会员"), 0.9, 5000, 1e8), 0);
        // 00001 (1200, AutoUp) should rise to silver. 00002 has the same consumption without
        // AutoUp, 00003 is gold with only 10, and 00004 already fits silver.
        addMember(QStringLiteral("00001"), QStringLiteral("普通会员"), {}, {}, "1200", true);
        addMember(QStringLiteral("00002"), QStringLiteral("普通会员"), {}, {}, "1200", false);
        addMember(QStringLiteral("00003"), QStringLiteral("金卡会员"), {}, {}, "10", true);
        addMember(QStringLiteral("00004"), QStringLiteral("银卡会员"), {}, {}, "3000", true);
        // Member 88888888, already in the fresh database, gets AutoUp and a consumption inside the
        // gold band; the tests expect it never to move.
        exec("update Member set AutoUp=?,M_Consume=? where M_id='88888888'", {true, money("99999")});
    }
    // The current level of each member, in fixed order: 00001 to 00004, then 88888888.
    QStringList levels() {
        QStringList out;
        for (const char* id : {"00001", "00002", "00003", "00004", "88888888"})
            out << memberColumn(QString::fromLatin1(id), "C_R_Name");
        return out;
    }
    const QString normal = QStringLiteral("普通会员"), silver = QStringLiteral("银卡会员"),
                  gold = QStringLiteral("金卡会员");
};

class LevelUpgrade : public test::OnBackend<LevelUpgradeFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, LevelUpgrade, test::kBackends, test::backendName);

TEST_P(LevelUpgrade, OnlyMembersWithAutoUpMoveAndEachMoveIsLogged) {
    const int logBefore = logRows();
    auto c = database->acquire();
    // An empty member id runs over all members, making 2 moves: 00001 up to silver and 00003 down
    // to normal. 00002 lacks AutoUp, 00004 already fits, and 88888888 stays where it is.
    EXPECT_EQ(members::applyLevelUpgrade(*c, QString(), kOperator), 2);
    EXPECT_EQ(levels(), (QStringList{silver, normal, normal, silver, normal}));
    EXPECT_EQ(logRows(), logBefore + 2);
    // The last log row is 00003's move down, with its consumption shown to two decimals.
    EXPECT_EQ(
        lastLog(),
        QStringLiteral("会员自动升级：00003（会员00003）累计消费10.00，等级由“金卡会员”调整为“普通会员”"));
    EXPECT_EQ(members::applyLevelUpgrade(*c, QString(), kOperator), 0); // nothing left to move
}

TEST_P(LevelUpgrade, OneMemberAtATimeInsideTheCallersTransaction) {
    auto c = database->acquire();
    {
        // A transaction that plays the sale. It ends at the closing brace without a commit, so it
        // rolls back.
        db::Transaction sale(*c);
        // 6000 puts 00004 into the gold band, inside the transaction only.
        c->execute("update Member set M_Consume=? where M_id='00004'", {money("6000")});
        EXPECT_EQ(members::applyLevelUpgrade(*c, QStringLiteral("00004"), kOperator), 1);
        EXPECT_TRUE(c->inTransaction()); // the sale commits, not the upgrade
    }                                    // the sale fails: its upgrade goes with it
    // After the rollback 00004 is silver again, and no other member has moved.
    EXPECT_EQ(levels(), (QStringList{normal, normal, gold, silver, normal}));

    // Outside any transaction, a single-member upgrade takes effect: 00001 rises to silver.
    // 88888888 is not moved even when asked for by id.
    EXPECT_EQ(members::applyLevelUpgrade(*c, QStringLiteral("00001"), kOperator), 1);
    EXPECT_EQ(levels(), (QStringList{silver, normal, gold, silver, normal}));
    EXPECT_EQ(members::applyLevelUpgrade(*c, QStringLiteral("88888888"), kOperator), 0);
}

TEST_P(LevelUpgrade, TheSettingsTriggerItForEveryMember) {
    // The in-out text is replaced by a summary whatever it held. The first run reports 2 members
    // moved; the second finds none to move and says so.
    ASSERT_EQ(call("ApplyLevelUpgrade", {QStringLiteral("旧的提示")}), 0);
    ASSERT_EQ(byRef.size(), 1u);
    EXPECT_EQ(std::get<QString>(byRef[0]), QStringLiteral("会员自动升级完成，共2名会员调整了等级。"));
    ASSERT_EQ(call("ApplyLevelUpgrade", {QString()}), 0);
    EXPECT_EQ(std::get<QString>(byRef[0]), QStringLiteral("会员自动升级完成，没有需要调整等级的会员。"));
}

} // namespace
