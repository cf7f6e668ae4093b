// Shell logic without windows: rights, prompt rule, reminder query, holiday choice, error filter.

#include "shell/application.h"
#include "shell/everydaylogic.h"
#include "shell/greeting.h"
#include "shell/rights.h"
#include "shell/systemparams.h"

#include <gtest/gtest.h>

using namespace vs::client;

TEST(Rights, ZeroRefusesAnythingElseGrantsIncludingShortTexts) {
    // Qx holds one rights text per area, indexed by the enum value.
    Qx[int(RightArea::Goods)] = QStringLiteral("10x");
    struct Case {
        int position;
        bool granted;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, true}, {65, true}, {0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(hasRight(RightArea::Goods, c.position), c.granted) << c.position;
    // An empty text for an area grants every position.
    Qx[int(RightArea::Report)].clear();
    EXPECT_TRUE(hasRight(RightArea::Report, 1)); // no rights row at all: everything granted
}

TEST(SystemParameters, PromptFollowsOnlyBrushThenUseIdThenBlurQuery) {
    struct Case {
        bool useId, blur, onlyBrush;
        const char* prompt;
    } cases[] = {
        {false, false, false, "请输入会员卡号(F12)："}, {false, true, false, "请输入会员卡号或姓名(F12)："},
        {true, true, false, "请输入会员卡号(F12)："},   {true, false, false, "请输入会员卡号(F12)："},
        {false, true, true, "请刷卡(F12)："},           {true, true, true, "请刷卡(F12)："},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memberPromptText(c.useId, c.blur, c.onlyBrush), QString::fromUtf8(c.prompt))
            << c.useId << c.blur << c.onlyBrush;
}

TEST(DailyReminders, BirthdayWindowsAndReminderKindsForADay) {
    // Month-day texts compare as strings, so a window within one year joins its ends with and.
    EXPECT_EQ(monthDayWindow(QStringLiteral("M_Birthday"), QStringLiteral("12-01"), QStringLiteral("12-04")),
              QStringLiteral("M_Birthday>='12-01' and M_Birthday<='12-04'"));
    // A window past the new year takes both ends instead of selecting nobody.
    EXPECT_EQ(monthDayWindow(QStringLiteral("M_Birthday"), QStringLiteral("12-30"), QStringLiteral("01-04")),
              QStringLiteral("(M_Birthday>='12-30' or M_Birthday<='01-04')"));

    // The lunar birthday window starts from the lunar date of the day, 08-15, and the solar one
    // from 09-17. Three days ahead ends them at 08-18 and 09-20.
    const QString q = everydayQuery(QDate(2024, 9, 17), 3); // lunar 2024-08-15
    // Five unions join six selects: the two birthday selects and four reminder selects.
    EXPECT_EQ(q.count(QStringLiteral(" union all ")), 5);
    EXPECT_TRUE(q.contains(
        QStringLiteral("BirState=0 and M_Birthday<>'' and M_Birthday>='09-17' and M_Birthday<='09-20'")));
    EXPECT_TRUE(q.contains(
        QStringLiteral("BirState=1 and M_Birthday<>'' and M_Birthday>='08-15' and M_Birthday<='08-18'")));
    EXPECT_TRUE(q.contains(QStringLiteral("'会员生日提前3天提醒' as Remind_Content")));
    EXPECT_TRUE(q.contains(QStringLiteral("'公历'+M_Birthday as Remind_bz")));
    // Reminder kinds compare different prefixes of Remind_DateTime. Type 0 uses the full date,
    // type 2 the first two characters against the day 17, and type 3 the first five against 09-17.
    EXPECT_TRUE(q.contains(QStringLiteral("Remind_Type=0 and left(Remind_DateTime,10)='2024-09-17'")));
    EXPECT_TRUE(q.contains(QStringLiteral("Remind_Type=2 and left(Remind_DateTime,2)='17'")));
    EXPECT_TRUE(q.contains(QStringLiteral("Remind_Type=3 and left(Remind_DateTime,5)='09-17'")));
    // Birthday reminders off: only the four reminder kinds.
    EXPECT_EQ(everydayQuery(QDate(2024, 9, 17), 0).count(QStringLiteral(" union all ")), 3);
}

TEST(HolidayGreeting, TheRowNearerTheTopWins) {
    struct Case {
        const char* solar;
        const char* lunar;
        int picture;
    } cases[] = {
        {"10-01", "08-15", 11}, // 2020-10-01: National Day and Mid-Autumn on one day
        {"10-01", "08-14", 3},  {"02-14", "01-15", 9},  {"01-01", "11-18", 8}, {"06-10", "05-05", 1},
        {"03-12", "02-01", 10}, {"10-23", "09-09", 12}, {"07-07", "06-02", 0},
    };
    // When a solar and a lunar holiday fall together, the row nearer the top wins: 10-01 with
    // 08-15 gives 11, while 10-01 with 08-14 gives 3.
    for (const auto& c : cases)
        EXPECT_EQ(holidayPicture(QString::fromLatin1(c.solar), QString::fromLatin1(c.lunar)), c.picture)
            << c.solar << " " << c.lunar;
}

TEST(ErrorHandler, DropsOnlyTheHalfEditNoise) {
    // Only this dataset edit-mode message is dropped; any other text is reported.
    EXPECT_FALSE(isReportedError(QStringLiteral("CDS: Dataset not in edit or insert mode")));
    EXPECT_TRUE(isReportedError(QStringLiteral("磁盘已满")));
}
