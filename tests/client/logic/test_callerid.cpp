// The caller-ID poll without windows: the lookup and the call's row as SQL text, the pop-up's
// words, and a tick over lines that answer errors or nothing.

#include "shell/calleridlogic.h"

#include <gtest/gtest.h>

#include <map>

using namespace vs::client;

namespace {

// Lines that answer fixed results and count how often they were asked.
class ScriptedLines : public vs::devices::CallerIdSource {
public:
    explicit ScriptedLines(std::vector<int> results) : results_(std::move(results)) {}
    int SW_Init() override { return int(results_.size()); }
    int SW_SetType(int) override { return 0; }
    int SW_GetCount() override { return int(results_.size()); }
    int SW_ReceiveCID(int line, QString&) override {
        ++asked[line];
        return results_[size_t(line)];
    }
    std::map<int, int> asked;

private:
    std::vector<int> results_;
};

} // namespace

TEST(CallerIdLogic, LooksUpOnlyNumbersLongEnoughAndMatchesThemLiterally) {
    EXPECT_EQ(callerLookupSql(QStringLiteral("13905712345")),
              QStringLiteral("select M_ID,M_Name from Member where M_Tel like '%13905712345%' escape '\\'"));
    // Whatever a line reports stays inside the literal, and % or _ match only themselves.
    EXPECT_EQ(callerLookupSql(QStringLiteral("138' or ''='_%")),
              QStringLiteral(
                  "select M_ID,M_Name from Member where M_Tel like '%138'' or ''''=''\\_\\%%' escape '\\'"));
    // Without enough digits the pattern would find (nearly) every member: no lookup at all.
    for (const char* number : {"", "12", "+-*#", "1-2"})
        EXPECT_TRUE(callerLookupSql(QString::fromLatin1(number)).isEmpty()) << number;
    EXPECT_FALSE(callerLookupSql(QStringLiteral("1-2-3")).isEmpty());
}

TEST(CallerIdLogic, TheCallsRowAndItsAnnouncement) {
    const QDateTime at(QDate(2026, 12, 1), QTime(10, 15, 32));
    const IncomingCall member{QStringLiteral("13905712345"), QStringLiteral("00031"),
                              QStringLiteral("O'Brien")};
    EXPECT_EQ(telRecordSql(at, member), QStringLiteral("insert into Tel_Record(Date_Time,M_id,M_Name,Tel_HM) "
                                                       "values('2026-12-01 10:15:32', '00031', 'O''Brien', "
                                                       "'13905712345')"));
    EXPECT_EQ(telRecordSql(at, IncomingCall{}),
              QStringLiteral("insert into Tel_Record(Date_Time,M_id,M_Name,Tel_HM) "
                             "values('2026-12-01 10:15:32', '', '', '')"));

    const struct {
        IncomingCall call;
        const char* text;
    } cases[] = {
        {member, "会员：O'Brien\n电话：13905712345"},
        {{QStringLiteral("057188886666"), {}, {}}, "陌生人来电：057188886666"},
        {{}, "陌生人来电：未知号码"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callerPopupText(c.call), QString::fromUtf8(c.text));
}

TEST(CallerIdLogic, ALineInErrorDoesNotEndTheTick) {
    ScriptedLines lines({0, -1, -1, 0});
    int popups = 0;
    CallerIdActions actions;
    actions.popup = [&](const QString&) { ++popups; };
    EXPECT_TRUE(pollCallerId(lines, actions));
    EXPECT_EQ(lines.asked, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(popups, 0);
}
