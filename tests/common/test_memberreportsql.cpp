// The points changes, member tracking and payment lists' SQL: each source of the points changes
// reads its own table with its own date and member text, each tracking mode has its condition and
// its printed sentence, and the type filter keeps exactly the rows of its type.

#include "common/reports/membertracking.h"
#include "common/reports/paymentrecords.h"
#include "common/reports/pointschanges.h"

#include <gtest/gtest.h>

namespace {

using namespace vs;
using namespace vs::reports;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The day from which the tracking modes count.
const QDate kToday(2026, 12, 14);

// ---- member tracking ----

struct TrackingCase {
    const char* name;
    // condition is the entire text after where.
    TrackingQuery query;
    const char* condition;
    const char* sentence;
};

class TrackingSql : public testing::TestWithParam<TrackingCase> {};

TEST_P(TrackingSql, ModeConditionIsTheWholeWhereAndItsSentence) {
    const TrackingCase& c = GetParam();
    // The query has no clause other than the mode's condition, so the whole where is compared.
    EXPECT_EQ(memberTrackingSql(c.query),
              q("select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,"
                "M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,"
                "M_Tel,M_Credentials,M_Address,M_Bz,EndConsume,Chain_IC from Member where ") +
                  q(c.condition));
    // trackingSentence gives the printed description carrying the mode's number or amount.
    EXPECT_EQ(trackingSentence(c.query), q(c.sentence));
}

// NotConsumedFor n means the last consumption is on or before today minus n, or never.
// ExpiresWithin n spans from today up to but excluding today plus n, and excludes empty dates.
// BalanceAtMost prints the amount without trailing zeros, so 50.50 becomes 50.5. The balance and
// uses modes also require C_B_Name or C_D_Name to be non-empty.
INSTANTIATE_TEST_SUITE_P(
    Modes, TrackingSql,
    testing::Values(
        // The "or" is enclosed: a condition appended after it narrows every member it lists.
        TrackingCase{"NotConsumedFor30Days",
                     {TrackingMode::NotConsumedFor, 30, {}, kToday},
                     "(left(EndConsume,10)<='2026-11-14' or EndConsume='')",
                     "超过30天没来消费的会员"},
        TrackingCase{"NotConsumedToday",
                     {TrackingMode::NotConsumedFor, 0, {}, kToday},
                     "(left(EndConsume,10)<='2026-12-14' or EndConsume='')",
                     "超过0天没来消费的会员"},
        // Today is in, the day n days ahead is out: n = 0 lists nobody, n = 7 today to six days on.
        TrackingCase{"ExpiresWithinNoDays",
                     {TrackingMode::ExpiresWithin, 0, {}, kToday},
                     "left(End_Data,10)<'2026-12-14' and left(End_Data,10)>='2026-12-14' and End_Data<>''",
                     "还有0天到期的会员"},
        TrackingCase{"ExpiresWithinAWeekOverTheYearEnd",
                     {TrackingMode::ExpiresWithin, 7, {}, QDate(2026, 12, 28)},
                     "left(End_Data,10)<'2027-01-04' and left(End_Data,10)>='2026-12-28' and End_Data<>''",
                     "还有7天到期的会员"},
        TrackingCase{"BalanceAtMostPlainDecimal",
                     {TrackingMode::BalanceAtMost, 0, Currency::parseOrThrow(u"50.50"), kToday},
                     "M_Money<=50.5 and C_B_Name<>''",
                     "卡内余额少于50.5元的会员"},
        TrackingCase{"BalanceAtMostZero",
                     {TrackingMode::BalanceAtMost, 0, {}, kToday},
                     "M_Money<=0 and C_B_Name<>''",
                     "卡内余额少于0元的会员"},
        TrackingCase{"UsesAtMost",
                     {TrackingMode::UsesAtMost, 2, {}, kToday},
                     "M_Degree<=2 and C_D_Name<>''",
                     "剩余次数少于2次的会员"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- points changes ----

const PointsChangesFilter kWeek{QDate(2026, 12, 8), kToday, {}};

QStringList sourcesOf(const QString& sql) {
    // The single trailing order by is checked and removed, and the rest is split at each union all
    // into one string per source.
    const QString order = q(" order by Date_Time DESC ");
    EXPECT_TRUE(sql.endsWith(order)) << sql.toStdString();
    return sql.chopped(order.size()).split(q(" union all"));
}

TEST(PointsChangesSql, SixSourcesEachWithItsOwnDateAndTheLatestFirst) {
    const QStringList sources = sourcesOf(pointsChangesSql(kWeek));
    // There is exactly one source per points change type, in the order lxzt numbers them.
    ASSERT_EQ(sources.size(), kPointsChangeTypes);
    EXPECT_EQ(sources[0],
              q(" select M_Consume.Date_Time as Date_Time,M_Consume.M_id,M_name,R_Integral as jfzj,0 as "
                "jfjs,'会员消费增加' as lx,1 as lxzt,M_Consume.U_Name as czy,Consume_id+';'+Consume_BZ "
                "as bz,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and "
                "R_Integral<>0 and left(M_Consume.Date_Time,10)>='2026-12-08' and "
                "left(M_Consume.Date_Time,10)<='2026-12-14'"));
    // For each source: the table that qualifies its date and member id, and the columns that set
    // it apart. lxzt runs from 1 to 6 in source order.
    const struct {
        const char* table;
        const char* date;
        const char* part; // what sets the source apart
    } expected[] = {
        {"M_Consume", "Date_Time", "R_Integral as jfzj,0 as jfjs,'会员消费增加' as lx,1 as lxzt"},
        {"M_Consume", "Date_Time", "0 as jfzj,Integral as jfjs,'积分消费减少' as lx,2 as lxzt"},
        {"M_Money", "Money_DateTime", "M_Money.Integral as jfzj,0 as jfjs,'充值积分增加' as lx,3 as lxzt"},
        {"ExchangeGoods", "Date_Time", "0 as jfzj,Exchange_Integral as jfjs,'兑换积分减少' as lx,4 as lxzt"},
        {"M_Integral", "Date_Time", "Integral as jfzj,0 as jfjs,'其它积分增加' as lx,5 as lxzt"},
        {"M_Integral", "Date_Time", "0 as jfzj,abs(Integral) as jfjs,'其它积分减少' as lx,6 as lxzt"},
    };
    for (int i = 0; i < kPointsChangeTypes; ++i) {
        const QString table = q(expected[i].table);
        // For example, the third source filters on M_Money.Money_DateTime.
        const QString date = table + u'.' + q(expected[i].date);
        const QString& s = sources[i];
        EXPECT_TRUE(s.contains(q(expected[i].part))) << s.toStdString();
        EXPECT_TRUE(
            s.contains(q(" from ") + table + q(",Member where ") + table + q(".M_id=Member.M_id and ")))
            << s.toStdString();
        // With no member text, the date range is the last clause.
        EXPECT_TRUE(s.endsWith(q(" and left(") + date + q(",10)>='2026-12-08' and left(") + date +
                               q(",10)<='2026-12-14'")))
            << s.toStdString();
    }
    // The two M_Integral sources split by the sign of Integral, and the decrease side takes abs of
    // it.
    EXPECT_TRUE(sources[4].contains(q("Integral>0")));
    EXPECT_TRUE(sources[5].contains(q("Integral<0")));
}

TEST(PointsChangesSql, MemberTextIsQuotedAndMatchedOnEachSourcesOwnTable) {
    PointsChangesFilter filter = kWeek;
    // The text is trimmed, its quote doubled and % escaped, then matched against the source
    // table's M_id and against the member name and shorthand.
    filter.memberText = q(" O'5% ");
    const QStringList sources = sourcesOf(pointsChangesSql(filter));
    ASSERT_EQ(sources.size(), kPointsChangeTypes);
    const char* tables[] = {"M_Consume", "M_Consume", "M_Money", "ExchangeGoods", "M_Integral", "M_Integral"};
    // The member clause follows the date range and is qualified with each source's own table.
    for (int i = 0; i < kPointsChangeTypes; ++i)
        EXPECT_TRUE(
            sources[i].endsWith(q(" and (") + q(tables[i]) +
                                q(".M_id like '%O''5\\%%' escape '\\' or M_name like '%O''5\\%%' escape "
                                  "'\\' or M_Shorthand like '%O''5\\%%' escape '\\')")))
            << sources[i].toStdString();
}

TEST(PointsChangesSql, TypeFilterKeepsTheRowsOfItsTypeInTheirOrder) {
    DataSet rows({{q("M_id"), FieldType::String, 20}, {q("lxzt"), FieldType::Integer, 0}});
    // Types are given in load order, and each row's id is its position, 0 to 6.
    const int types[] = {4, 1, 4, 6, 2, 3, 5};
    for (int i = 0; i < int(std::size(types)); ++i)
        rows.appendRowValues({QString::number(i), types[i]});
    // One item per type plus one for All, indexed by the enum value.
    ASSERT_EQ(pointsChangeTypeItems().size(), kPointsChangeTypes + 1);
    EXPECT_EQ(pointsChangeTypeItems()[int(PointsChangeType::Exchange)], q("兑换商品减少"));

    // All returns a table equal to its input.
    EXPECT_EQ(pointsChangesOfType(rows, PointsChangeType::All), rows);
    const DataSet exchanges = pointsChangesOfType(rows, PointsChangeType::Exchange);
    // Two rows match, ids 0 and 2, kept in load order.
    ASSERT_EQ(exchanges.rowCount(), 2);
    EXPECT_EQ(exchanges.value(0, u"M_id").toString(), q("0"));
    EXPECT_EQ(exchanges.value(1, u"M_id").toString(), q("2"));
    EXPECT_EQ(pointsChangesOfType(rows, PointsChangeType::OtherDecrease).rowCount(), 1);
    // A table with fields but no rows gives an empty result.
    EXPECT_EQ(pointsChangesOfType(DataSet(rows.fields()), PointsChangeType::Exchange).rowCount(), 0);
}

// ---- payments by a caller's condition ----

TEST(PaymentRecordsSql, CallersConditionIsEnclosedBeforeTheOrdering) {
    // With an empty condition the select ends in the join and the ordering.
    const QString select = paymentRecordsWhereSql(QString());
    EXPECT_TRUE(select.endsWith(q("where M_Money.M_id=Member.M_id order by Money_DateTime desc")));
    // chopped(29) removes exactly " order by Money_DateTime desc". The caller's condition then
    // sits in parentheses before the ordering, so its or cannot widen the join.
    EXPECT_EQ(paymentRecordsWhereSql(q("Money_State=1 or M_Money.M_id='7'")),
              select.chopped(29) +
                  q(" and (Money_State=1 or M_Money.M_id='7') order by Money_DateTime desc"));
}

} // namespace
