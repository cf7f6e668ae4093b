// Card maintenance, member query and reminders: the checks and SQL texts that need no window.

#include "common/sqlquote.h"
#include "members/maintenancelogic.h"
#include "shell/calendar.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;

namespace {

// Builds a Currency from UTF-8 text with parseOrThrow, so amounts and balances in the cases are
// exact decimal values.
Currency yuan(const char* text) {
    return Currency::parseOrThrow(QString::fromUtf8(text));
}

// Builds the expected search condition the same way the SQL builders must: column, " like ", the
// contains-pattern from sqlLikeContains, then kLikeEscape. The tests then check quoting and
// wildcard escaping without repeating them.
QString like(const char* column, const char* text) {
    return QString::fromLatin1(column) + QStringLiteral(" like ") + sqlLikeContains(QString::fromUtf8(text)) +
           QString::fromLatin1(kLikeEscape);
}

} // namespace

// ---- Card change and transfer ----

TEST(CardChange, BlankNewNumberIsRefusedLocally) {
    EXPECT_EQ(changeCardRefusal(QString()), QStringLiteral("更换的新卡号不能为空！"));
    // Text made only of spaces and a tab counts as blank too, so it is refused with the same
    // message.
    EXPECT_EQ(changeCardRefusal(QStringLiteral("  \t")), QStringLiteral("更换的新卡号不能为空！"));
    EXPECT_TRUE(changeCardRefusal(QStringLiteral(" 00009 ")).isEmpty()); // an existing number is the server's
}

// One row per transfer case: name becomes the test name, receiver says whether a member was
// chosen, and text and focus are the expected refusal and the input to focus. Empty text with None
// means the transfer may go ahead.
struct TransferCase {
    const char* name;
    bool receiver;
    const char* amount;
    const char* balance;
    const char* text;
    TransferFocus focus;
};

class TransferChecks : public testing::TestWithParam<TransferCase> {};

TEST_P(TransferChecks, InOrder) {
    const TransferCase& c = GetParam();
    const TransferRefusal r = transferRefusal(c.receiver, yuan(c.amount), yuan(c.balance));
    EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    EXPECT_EQ(r.focus, c.focus);
}

// The first case has a zero amount but reports the missing receiver, so the receiver is checked
// first. Zero and negative amounts are refused, 100.01 against 100 is refused by one cent, and the
// whole balance is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferChecks,
    testing::Values(
        TransferCase{"NoReceiverComesFirst", false, "0", "10", "请选择要转入的会员", TransferFocus::Receiver},
        TransferCase{"ZeroAmount", true, "0", "10", "请输入要转入的金额", TransferFocus::Amount},
        TransferCase{"NegativeAmount", true, "-1", "10", "请输入要转入的金额", TransferFocus::Amount},
        TransferCase{"OneCentTooMuch", true, "100.01", "100", "转出的金额大于该会员的卡内金额",
                     TransferFocus::Amount},
        TransferCase{"WholeBalance", true, "100", "100", "", TransferFocus::None},
        TransferCase{"PartOfBalance", true, "0.01", "100", "", TransferFocus::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transfer, QuestionNamesBothCardsAndTheAmountAsTyped) {
    // The amount goes in as typed ("12.50", not reformatted), and \r separates the statement from
    // the question.
    EXPECT_EQ(
        transferQuestion(QStringLiteral("00001"), QStringLiteral("00004"), QStringLiteral("12.50")),
        QStringLiteral("转出的会员卡为00001，转入的会员卡为00004，转入金额为12.50元\r确认本次转帐吗？"));
}

TEST(Transfer, ReceiverSearchOffersStoredValueMembersOtherThanTheSender) {
    // The search text holds %, _ and a quote to exercise escaping through like(). The sender id
    // O'Neil must come out with its quote doubled, and C_B_Name<>'' keeps only members with a
    // stored-value card type.
    const QString sql = transferReceiverSql(QStringLiteral("5%_'"), QStringLiteral("O'Neil"));
    EXPECT_EQ(sql, QStringLiteral(" select M_id,M_Name,C_B_Name,M_Money from Member where (") +
                       like("M_id", "5%_'") + QStringLiteral(" or ") + like("M_Name", "5%_'") +
                       QStringLiteral(" or ") + like("M_Shorthand", "5%_'") +
                       QStringLiteral(") and C_B_Name<>'' and M_id<>'O''Neil'"));
}

TEST(OpenMember, BlankTextListsEveryMemberOtherwiseFiveFieldsAreSearched) {
    const QString base = QStringLiteral(" select M_id from Member ");
    // Whitespace-only search text returns the base unchanged. Any other text ORs five like
    // conditions inside one parenthesised where.
    EXPECT_EQ(openMemberSql(base, QStringLiteral("  ")), base);
    EXPECT_EQ(openMemberSql(base, QStringLiteral("13")),
              base + QStringLiteral(" where (") + like("M_id", "13") + QStringLiteral(" or ") +
                  like("M_Name", "13") + QStringLiteral(" or ") + like("M_Shorthand", "13") +
                  QStringLiteral(" or ") + like("M_Tel", "13") + QStringLiteral(" or ") +
                  like("M_Credentials", "13") + u')');
}

// ---- Member query ----

TEST(MemberQuery, BirthdayBoundsAreDatesOfALeapYear) {
    struct Case {
        int month, day;
        const char* bound;
    };
    // A bound is "MM-dd" checked against a leap year, so 02-29 is kept. 02-30, 04-31, month 0 or
    // 13 and day 0 all give empty text.
    const Case cases[] = {{2, 29, "02-29"}, {2, 30, ""}, {4, 31, ""}, {12, 31, "12-31"},
                          {1, 1, "01-01"},  {0, 0, ""},  {13, 1, ""}, {6, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(birthdayBound(c.month, c.day), QString::fromLatin1(c.bound)) << c.month << '-' << c.day;
}

class MemberQuerySql : public testing::Test {
protected:
    const QString base = QStringLiteral("select M_id from Member where 0=0 ");
    // Checks that each generated query starts with the base and ends with the newest-first order,
    // and returns only the conditions between them for comparison.
    QString conditions(const MemberQueryInput& in) {
        const QString sql = memberQuerySql(base, in);
        EXPECT_TRUE(sql.startsWith(base));
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" order by Add_Data desc")));
        return sql.mid(base.size()).chopped(int(QStringLiteral(" order by Add_Data desc").size()));
    }
};

TEST_F(MemberQuerySql, NoBoxTickedListsTheBaseNewestFirst) {
    EXPECT_EQ(memberQuerySql(base, {}), base + QStringLiteral(" order by Add_Data desc"));
}

TEST_F(MemberQuerySql, EachBoxAppendsItsCondition) {
    struct Case {
        const char* name;
        MemberQueryInput in;
        QString expected;
    };
    // Each input sets exactly one field, so each case isolates the condition that field adds.
    MemberQueryInput card, name, sex, level, stored, count, joined, birthday, wrapped, consume, points,
        balance, uses, tel, address, credentials, state, branch, child;
    card.cardNo = QStringLiteral("00%");
    name.name = QStringLiteral("王'");
    sex.sex = QStringLiteral("女");
    level.level = QStringLiteral("金卡");
    stored.storedType = QStringLiteral("储值优惠卡");
    count.countType = QStringLiteral("足疗20次卡");
    // Join dates are written as yyyy-MM-dd and both bounds are inclusive.
    joined.joined = std::pair{QDate(2023, 1, 5), QDate(2023, 2, 5)};
    birthday.birthday = std::pair{QStringLiteral("03-01"), QStringLiteral("03-31")};
    // 12-20 to 01-10 crosses the year's end, so the condition becomes an OR of both sides. The
    // extra M_Birthday<>'' drops empty birthdays, which sort before '01-10' and would otherwise
    // match.
    wrapped.birthday = std::pair{QStringLiteral("12-20"), QStringLiteral("01-10")};
    // The operator and the number text both come from the input; the number is placed unquoted,
    // exactly as typed (1000.50).
    consume.consume = NumberCondition{QStringLiteral(">"), QStringLiteral("1000.50")};
    points.points = NumberCondition{QStringLiteral("="), QStringLiteral("0")};
    balance.balance = NumberCondition{QStringLiteral("<"), QStringLiteral("12.00")};
    uses.uses = NumberCondition{QStringLiteral(">"), QStringLiteral("3")};
    tel.tel = QStringLiteral("139");
    address.address = QStringLiteral("文三路");
    credentials.credentials = QStringLiteral("3301");
    state.state = 1;
    branch.branch = QStringLiteral("西湖店");
    child.childCard = QStringLiteral("1000");
    // Choice fields compare with = on quoted text, while free-text fields (card, name, tel,
    // address, credentials, child card) use like().
    const Case cases[] = {
        {"card", card, QStringLiteral(" and ") + like("M_id", "00%")},
        {"name", name, QStringLiteral(" and ") + like("M_Name", "王'")},
        {"sex", sex, QStringLiteral(" and M_Sex = '女'")},
        {"level", level, QStringLiteral(" and C_R_Name = '金卡'")},
        {"stored", stored, QStringLiteral(" and C_B_Name = '储值优惠卡'")},
        {"count", count, QStringLiteral(" and C_D_Name = '足疗20次卡'")},
        {"joined", joined, QStringLiteral(" and Add_Data>='2023-01-05' and Add_Data<='2023-02-05'")},
        {"birthday", birthday, QStringLiteral(" and M_Birthday>='03-01' and M_Birthday<='03-31'")},
        {"birthday past the year's end", wrapped,
         QStringLiteral(" and (M_Birthday>='12-20' or M_Birthday<='01-10') and M_Birthday<>''")},
        {"consume", consume, QStringLiteral(" and M_Consume>1000.50")},
        {"points", points, QStringLiteral(" and M_Integral=0")},
        {"balance", balance, QStringLiteral(" and M_Money<12.00")},
        {"uses", uses, QStringLiteral(" and M_Degree>3")},
        {"tel", tel, QStringLiteral(" and ") + like("M_Tel", "139")},
        {"address", address, QStringLiteral(" and ") + like("M_Address", "文三路")},
        {"credentials", credentials, QStringLiteral(" and ") + like("M_Credentials", "3301")},
        {"state", state, QStringLiteral(" and M_State=1")},
        {"branch", branch, QStringLiteral(" and C_name='西湖店'")},
        {"child", child,
         QStringLiteral(" and M_ID in (select M_ID from Child_Member where ") + like("C_M_ID", "1000") +
             u')'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conditions(c.in), c.expected) << c.name;
}

TEST_F(MemberQuerySql, ConditionsFollowTheScreensOrderJoinedByAnd) {
    MemberQueryInput in;
    in.childCard = QStringLiteral("1");
    in.cardNo = QStringLiteral("2");
    // A state of 0 still adds M_State=0, so zero is a set value and not an absent one.
    in.state = 0;
    in.sex = QStringLiteral("男");
    const QString sql = conditions(in);
    const auto at = [&](const char* s) { return sql.indexOf(QString::fromLatin1(s)); };
    // The fields were set in another order, yet the conditions come out in the screen's order:
    // card, sex, state, then child card.
    EXPECT_LT(at(" and M_id like"), at(" and M_Sex"));
    EXPECT_LT(at(" and M_Sex"), at(" and M_State=0"));
    EXPECT_LT(at(" and M_State=0"), at(" and M_ID in"));
    EXPECT_FALSE(sql.contains(QStringLiteral(" or ")));
}

TEST_F(MemberQuerySql, ForeignOperatorsAndNumbersAreRejected) {
    MemberQueryInput op, number;
    // An operator outside the expected ones, or number text that isn't a plain number, throws
    // std::invalid_argument instead of reaching the SQL.
    op.points = NumberCondition{QStringLiteral(">=0 or 1"), QStringLiteral("0")};
    number.balance = NumberCondition{QStringLiteral(">"), QStringLiteral("0 or 1=1")};
    EXPECT_THROW(memberQuerySql(base, op), std::invalid_argument);
    EXPECT_THROW(memberQuerySql(base, number), std::invalid_argument);
}

TEST(MemberQuery, AmountsArePlainDecimals) {
    // Amounts come out with two decimals and no thousands separators: 1234567.5 becomes
    // 1234567.50.
    EXPECT_EQ(plainAmount(yuan("1234567.5")), QStringLiteral("1234567.50"));
    EXPECT_EQ(plainAmount(yuan("0")), QStringLiteral("0.00"));
}

// ---- Reminder texts ----

TEST(Reminders, TypeTextsOfTheLists) {
    const char* const texts[] = {"一次性提醒", "每日提醒", "每月提醒", "每年提醒", "生日提醒"};
    // Types 0 to 4 map to the five list texts, and 5 is refused with std::invalid_argument.
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(remindTypeText(t), QString::fromUtf8(texts[t]));
    EXPECT_THROW(remindTypeText(5), std::invalid_argument);
}

TEST(Reminders, TypedDaysAndMonthsAreTwoCharacters) {
    // Empty or blank input becomes "01", and one digit is padded with a leading zero, so "5"
    // becomes "05".
    EXPECT_EQ(padDayMonth(QString()), QStringLiteral("01"));
    EXPECT_EQ(padDayMonth(QStringLiteral(" ")), QStringLiteral("01"));
    EXPECT_EQ(padDayMonth(QStringLiteral("5")), QStringLiteral("05"));
    EXPECT_EQ(padDayMonth(QStringLiteral("12")), QStringLiteral("12"));
}

struct TimeTextCase {
    RemindType type;
    const char* dateTime;
    const char* bz;
};

class ReminderTimeTexts : public testing::TestWithParam<TimeTextCase> {};

TEST_P(ReminderTimeTexts, ByTypeAndBack) {
    const TimeTextCase& c = GetParam();
    const QDate date(2026, 3, 7);
    const QTime time(9, 5);
    // remindTexts returns the machine form (dateTime) and the display form (bz). All inputs are
    // passed each time, and each type uses only its own part of them.
    const RemindTexts t = remindTexts(c.type, date, time, QStringLiteral("03"), QStringLiteral("07"));
    EXPECT_EQ(t.dateTime, QString::fromUtf8(c.dateTime));
    EXPECT_EQ(t.bz, QString::fromUtf8(c.bz));
    // The edit dialog takes the machine form apart into the same inputs.
    const RemindParts parts = splitRemindDateTime(c.type, t.dateTime);
    EXPECT_EQ(parts.time, std::optional<QTime>(time));
    const bool once = c.type == RemindType::Once, yearly = c.type == RemindType::Yearly;
    EXPECT_EQ(parts.date, once ? std::optional<QDate>(date) : std::nullopt);
    EXPECT_EQ(parts.day, c.type == RemindType::Monthly || yearly ? QStringLiteral("07") : QString());
    EXPECT_EQ(parts.month, yearly ? QStringLiteral("03") : QString());
}

// For 2026-03-07 09:05: Once keeps the full date, Daily keeps the time, Monthly keeps "07 09:05"
// shown as 07号09:05, and Yearly keeps "03-07 09:05" shown as 03月07号09:05.
INSTANTIATE_TEST_SUITE_P(Types, ReminderTimeTexts,
                         testing::Values(TimeTextCase{RemindType::Once, "2026-03-07 09:05",
                                                      "2026-03-07 09:05"},
                                         TimeTextCase{RemindType::Daily, "09:05", "09:05"},
                                         TimeTextCase{RemindType::Monthly, "07 09:05", "07号09:05"},
                                         TimeTextCase{RemindType::Yearly, "03-07 09:05", "03月07号09:05"}));

TEST(Reminders, UnparsableTimeTextsLeaveTheDefaults) {
    const RemindParts once = splitRemindDateTime(RemindType::Once, QStringLiteral("soon"));
    EXPECT_FALSE(once.date);
    EXPECT_FALSE(once.time);
    // Letters in the month and day and a time of 25:99 leave month, day and time all unset, rather
    // than partly filled.
    const RemindParts yearly = splitRemindDateTime(RemindType::Yearly, QStringLiteral("ab-cd 25:99"));
    EXPECT_TRUE(yearly.month.isEmpty());
    EXPECT_TRUE(yearly.day.isEmpty());
    EXPECT_FALSE(yearly.time);
}

TEST(Reminders, WritesQuoteTextsAndNumberTheKey) {
    const RemindTexts t{QStringLiteral("07 09:05"), QStringLiteral("07号09:05")};
    // Text values have their quotes doubled ('0''1', 'it''s'), Monthly is written as type 2, and
    // the numeric id in the update and delete goes unquoted.
    EXPECT_EQ(
        remindInsertSql(QStringLiteral("0'1"), RemindType::Monthly, t, QStringLiteral("it's")),
        QStringLiteral("insert into M_Remind(M_id,Remind_DateTime,Remind_Type,Remind_bz,Remind_Content) "
                       "values('0''1','07 09:05',2,'07号09:05','it''s')"));
    EXPECT_EQ(remindUpdateSql(12, RemindType::Monthly, t, QStringLiteral("x")),
              QStringLiteral("update M_Remind set Remind_DateTime='07 09:05',Remind_Type=2,"
                             "Remind_bz='07号09:05',Remind_Content='x' where id=12"));
    EXPECT_EQ(remindDeleteSql(12), QStringLiteral("delete from M_Remind where id=12"));
    EXPECT_EQ(remindListSql(QStringLiteral("00001")),
              QStringLiteral("select * from M_Remind where M_id='00001'"));
}

TEST(Reminders, MemberListKeepsUsableMembersNewestFirst) {
    const QString base = remindMemberBaseSql();
    EXPECT_FALSE(base.contains(QStringLiteral("OpenID")));
    // With no search text, the list keeps only members with M_State=0, newest first. Search text
    // is matched with like() on M_Tel among other columns.
    EXPECT_EQ(remindMemberSql(base, QString()),
              base + QStringLiteral(" and M_State=0 order by Add_Data desc"));
    EXPECT_TRUE(remindMemberSql(base, QStringLiteral("王")).contains(like("M_Tel", "王")));
}

// ---- Birthday windows ----

TEST(BirthdayWindow, SolarWindowRunsPastTheNewYear) {
    // 2026-12-28 plus 7 days is 2027-01-04, so the end sorts before the start, wholeYear stays
    // false and the SQL ORs the two bounds.
    const BirthdayWindow w = birthdayWindow(QDate(2026, 12, 28), 7);
    EXPECT_EQ(w.solarFrom, QStringLiteral("12-28"));
    EXPECT_EQ(w.solarTo, QStringLiteral("01-04"));
    EXPECT_FALSE(w.wholeYear);
    EXPECT_TRUE(birthdayRemindSql(QDate(2026, 12, 28), 7)
                    .contains(QStringLiteral("(M_Birthday>='12-28' or M_Birthday<='01-04')")));
}

TEST(BirthdayWindow, LunarWindowUsesLunarMonthDays) {
    // 2027-02-06 is the lunar new year: the window runs from the last month to the first.
    const BirthdayWindow w = birthdayWindow(QDate(2027, 2, 3), 7);
    // 2027-02-03 to 2027-02-10 runs from the 27th of the last lunar month to the 5th of the first,
    // so this window wraps too.
    EXPECT_EQ(w.lunarFrom, QStringLiteral("12-27"));
    EXPECT_EQ(w.lunarTo, QStringLiteral("01-05"));
    const QString sql = birthdayRemindSql(QDate(2027, 2, 3), 7);
    // Lunar birthdays are picked by BirState=1, shown with 农历 in front, and the content names the
    // number of days ahead (7).
    EXPECT_TRUE(sql.contains(QStringLiteral("BirState=1")));
    EXPECT_TRUE(sql.contains(QStringLiteral("(M_Birthday>='12-27' or M_Birthday<='01-05')")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'农历'+M_Birthday as Remind_bz")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'会员生日提前7天提醒' as Remind_Content")));
}

TEST(BirthdayWindow, NoDaysAheadIsTodayOnlyAndAYearAheadIsEveryone) {
    // Zero days ahead makes both bounds the same day, 05-01. 365 days sets wholeYear, and the SQL
    // then has no birthday bound at all.
    const BirthdayWindow today = birthdayWindow(QDate(2026, 5, 1), 0);
    EXPECT_EQ(today.solarFrom, QStringLiteral("05-01"));
    EXPECT_EQ(today.solarTo, QStringLiteral("05-01"));
    EXPECT_TRUE(birthdayWindow(QDate(2026, 5, 1), 365).wholeYear);
    EXPECT_FALSE(birthdayRemindSql(QDate(2026, 5, 1), 365).contains(QStringLiteral("M_Birthday>=")));
}

TEST(BirthdayWindow, NoLunarRowsOutsideTheLunarTables) {
    // For a date outside the lunar tables the lunar part is left out, and only the solar query
    // (BirState=0) remains.
    const QString sql = birthdayRemindSql(QDate(2051, 3, 1), 3);
    EXPECT_FALSE(sql.contains(QStringLiteral("BirState=1")));
    EXPECT_TRUE(sql.contains(QStringLiteral("BirState=0")));
}

// ---- Reminder query ----

TEST(ReminderQuery, AllRemindersOfADay) {
    // For 2026-11-30: one-off reminders match on the first 10 characters of Remind_DateTime, daily
    // ones always match, monthly ones on day '30' and yearly ones on '11-30'. Five " union all "
    // join six selects.
    const QString sql = allRemindSql(QDate(2026, 11, 30), 3);
    EXPECT_TRUE(sql.contains(QStringLiteral("Remind_Type=0 and left(Remind_DateTime,10)>='2026-11-30' and "
                                            "left(Remind_DateTime,10)<='2026-11-30'")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'每日提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind "
                                            "where Member.M_id=M_Remind.M_id and Remind_Type=1 union all")));
    EXPECT_TRUE(sql.contains(QStringLiteral("Remind_Type=2 and left(Remind_DateTime,2)='30'")));
    EXPECT_TRUE(sql.contains(QStringLiteral("Remind_Type=3 and left(Remind_DateTime,5)='11-30'")));
    EXPECT_EQ(sql.count(QStringLiteral(" union all ")), 5);
}

TEST(ReminderQuery, RangesByKind) {
    // Each kind filters on its own slice of Remind_DateTime: daily on the whole HH:mm, monthly on
    // its first 2 characters, yearly on its first 5. The yearly range 12-30 to 01-02 crosses the
    // year's end, so it uses OR.
    EXPECT_TRUE(dailyRemindSql(QTime(0, 0), QTime(23, 59))
                    .endsWith(QStringLiteral(
                        "Remind_Type=1 and Remind_DateTime>='00:00' and Remind_DateTime<='23:59'")));
    EXPECT_TRUE(monthlyRemindSql(QStringLiteral("05"), QStringLiteral("10"))
                    .endsWith(QStringLiteral("Remind_Type=2 and left(Remind_DateTime,2)>='05' and "
                                             "left(Remind_DateTime,2)<='10'")));
    EXPECT_TRUE(yearlyRemindSql(QStringLiteral("12-30"), QStringLiteral("01-02"))
                    .endsWith(QStringLiteral("Remind_Type=3 and (left(Remind_DateTime,5)>='12-30' or "
                                             "left(Remind_DateTime,5)<='01-02')")));
    EXPECT_TRUE(
        onceRemindSql(QDate(2026, 1, 1), QDate(2026, 1, 31)).contains(QStringLiteral("'一次性提醒' as lx")));
}
