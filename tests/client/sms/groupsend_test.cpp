// What the SMS window decides without widgets: phone checks, reading numbers, and group sending
// in batches with a scripted gateway.

#include "sms/groupsendlogic.h"
#include "sms/smslibrary.h"

#include <gtest/gtest.h>

#include <map>

using namespace vs::client;
namespace sms = vs::client::sms;

namespace {

// The cases show the two rules side by side. The check passes an empty line and 11- or 12-digit
// lines starting with 0 or 1. The group rule takes only trimmed 11-digit numbers that start with
// 1. Ten digits, a leading 2, 13 digits or a plus sign fail both.
TEST(SmsPhones, CheckAndGroupRules) {
    struct Case {
        const char* tel;
        bool checkPasses;  // 检查手机号
        bool takenByGroup; // 群发短信 from the member list
    };
    const Case cases[] = {
        {"13800000001", true, true},      {" 13800000001 ", true, true}, {"138000000012", true, false},
        {"01088886666", true, false},     {"010888866667", true, false}, {"", true, false},
        {"1380000000", false, false},     {"23800000001", false, false}, {"1380000000123", false, false},
        {"+8613800000001", false, false},
    };
    for (const Case& c : cases) {
        const QString tel = QString::fromUtf8(c.tel);
        EXPECT_EQ(phoneLineAccepted(tel), c.checkPasses) << c.tel;
        EXPECT_EQ(groupMobileNumber(tel), c.takenByGroup) << c.tel;
    }
    // The answer is 2, not 1, because an empty line passes the check. "123" at index 2 is the
    // first line that fails.
    EXPECT_EQ(firstRejectedPhoneLine(
                  {QStringLiteral("13800000001"), QString(), QStringLiteral("123"), QStringLiteral("x")}),
              2);
    // A line holding only spaces counts as empty and passes, so the result is -1.
    EXPECT_EQ(firstRejectedPhoneLine({QStringLiteral("13800000001"), QStringLiteral(" ")}), -1);
}

// groupNumbersOf keeps, in row order and trimmed, only the M_Tel values that the group rule takes.
// Here the 12-digit, empty and landline rows drop out.
TEST(SmsPhones, NumbersFromMembersAndMemo) {
    vs::DataSet members(
        {{QStringLiteral("M_id"), vs::FieldType::String}, {QStringLiteral("M_Tel"), vs::FieldType::String}});
    for (const char* tel : {"13800000001", " 13900000002 ", "138000000012", "", "02088886666"})
        members.appendRowValues({QStringLiteral("x"), QString::fromUtf8(tel)});
    EXPECT_EQ(groupNumbersOf(members),
              (QStringList{QStringLiteral("13800000001"), QStringLiteral("13900000002")}));

    // Lines are split on both \r\n and \n, trimmed, and blank ones are dropped.
    EXPECT_EQ(numbersToSend(QStringLiteral(" 13800000001\r\n\r\n13900000002 \n")),
              (QStringList{QStringLiteral("13800000001"), QStringLiteral("13900000002")}));
    EXPECT_EQ(phoneCountText(QString()), QStringLiteral("共有0个电话"));
    // The trailing newline adds no line, so three numbers count as 3.
    EXPECT_EQ(phoneCountText(QStringLiteral("1\r\n2\n3\n")), QStringLiteral("共有3个电话"));
}

// The loaded text holds five numbers joined by a comma, a semicolon, a space and a pipe, each used
// once. Splitting on any one of these gives two lines. Return, and Other with no text given, leave
// a single line.
TEST(SmsPhones, SeparatorsOfTheTextImporter) {
    const QString loaded = QStringLiteral("13800000001,13800000002;13800000003 13800000004|13800000005");
    struct Case {
        PhoneSeparator separator;
        QString other;
        int lines;
    };
    const Case cases[] = {
        {PhoneSeparator::Return, {}, 1},
        {PhoneSeparator::Comma, {}, 2},
        {PhoneSeparator::Semicolon, {}, 2},
        {PhoneSeparator::Space, {}, 2},
        {PhoneSeparator::Other, QStringLiteral("|"), 2},
        {PhoneSeparator::Other, {}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoLines(splitPhoneText(loaded, c.separator, c.other)).size(), c.lines)
            << int(c.separator);
    // Each separator becomes \n, with no newline added at the end.
    EXPECT_EQ(splitPhoneText(QStringLiteral("1,2,3"), PhoneSeparator::Comma), QStringLiteral("1\n2\n3"));
}

// The single quote of the outside text is doubled, so the text stays inside its quoted like
// pattern. The search covers both M_id and m_tel.
TEST(SmsWindowSql, OutsideTextStaysInsideItsLiteral) {
    const QString evil = QStringLiteral("x' or 1=1 --");
    const QString members = smsMemberQuery(evil);
    EXPECT_TRUE(members.startsWith(kSmsMemberBaseSql + QStringLiteral(" and (M_id like '%x'' or 1=1 --%'")))
        << members.toStdString();
    EXPECT_TRUE(members.contains(QStringLiteral("m_tel like")));
    EXPECT_TRUE(members.endsWith(QStringLiteral(" order by Add_Data desc")));
    // With no search text, only the ordering is added to the base query.
    EXPECT_EQ(smsMemberQuery({}), kSmsMemberBaseSql + QStringLiteral(" order by Add_Data desc"));

    // Dates are compared against the first 10 characters of Date_Time as strings.
    EXPECT_EQ(smsRecordQuery(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-15"), {}),
              QStringLiteral("select * from SMS_Record where left(Date_Time,10)>='2026-12-01' and "
                             "left(Date_Time,10)<='2026-12-15' order by id desc"));
    EXPECT_TRUE(
        smsRecordQuery(QStringLiteral("a"), QStringLiteral("b"), evil).contains(QStringLiteral("'%x'' or")));
    EXPECT_EQ(smsTemplateUpdate(QStringLiteral("hysr_nr"), QStringLiteral("it's")),
              QStringLiteral("update SMS_SYS set hysr_nr='it''s'"));
    EXPECT_EQ(smsAccountUpdate(QStringLiteral("a'b"), QStringLiteral("enc1:x"), 1),
              QStringLiteral("update SMS_SYS set SMS_Name='a''b',SMS_Pass='enc1:x',net=1"));
    // true is written as -1.
    EXPECT_EQ(smsSwitchUpdate(QStringLiteral("hyxf"), true), QStringLiteral("update SMS_SYS set hyxf=-1"));
}

// A gateway that refuses some numbers, or whole calls from a given call on.
struct ScriptedGateway {
    // Numbers in this list are reported back as failed wherever they appear in a batch.
    QStringList refusedNumbers;
    std::map<int, int> wholeResult; // call number (from 1) -> result refusing the batch
    // Counts every call, including calls refused as a whole; it is the key looked up in
    // wholeResult.
    int calls = 0;
    // Collects every number not refused, across all calls.
    QStringList accepted;

    // The lambda captures this, so the gateway must outlive every run that uses its sender.
    // Numbers arrive joined by \r\n, and the failed ones go back joined the same way.
    BatchSender sender() {
        return [this](const QString& numbers, const QString&, QString& failed, QString& text) {
            ++calls;
            // A scripted whole result wins over per-number checks. It accepts nothing and leaves
            // failed as it was.
            if (auto it = wholeResult.find(calls); it != wholeResult.end()) {
                text = sms::sendResultText(it->second);
                return it->second;
            }
            QStringList bad;
            for (const QString& n : numbers.split(QStringLiteral("\r\n")))
                (refusedNumbers.contains(n) ? bad : accepted) << n;
            failed = bad.join(QStringLiteral("\r\n"));
            const int result = bad.isEmpty() ? sms::kOk : sms::kNumbersRefused;
            text = sms::sendResultText(result);
            return result;
        };
    }
};

// Appends i, zero-padded to 8 digits, after "138". For example, i = 5 gives "13800000005", which
// is 11 digits.
QStringList someNumbers(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    return out;
}

// 250 numbers with a batch size of 100 make three calls of 100, 100 and 50 numbers. Progress gets
// the running total after each call, and refusals from different batches gather in order.
TEST(GroupSend, BatchesAndRefusedNumbers) {
    const QStringList numbers = someNumbers(250);
    ScriptedGateway gateway;
    gateway.refusedNumbers = {numbers[3], numbers[120], numbers[249]};
    std::atomic_bool cancel{false};
    QList<int> progress;
    GroupSendHooks hooks;
    hooks.progress = [&](int done, int total) {
        EXPECT_EQ(total, 250);
        progress << done;
    };
    const GroupSendOutcome out =
        sendInBatches(numbers, QStringLiteral("hi"), 100, gateway.sender(), cancel, hooks);
    EXPECT_EQ(gateway.calls, 3);
    EXPECT_EQ(progress, (QList<int>{100, 200, 250}));
    EXPECT_EQ(out.handed, numbers);
    EXPECT_EQ(out.failed, gateway.refusedNumbers);
    EXPECT_EQ(gateway.accepted.size(), 247);
    // The run reports kNumbersRefused, even though the last call also held a refused number.
    EXPECT_EQ(out.result, sms::kNumbersRefused);
    EXPECT_EQ(groupSendMemo(out), QStringLiteral("部分号码或全部号码群发被拒绝！\n发送失败的号码：\n") +
                                      gateway.refusedNumbers.join(u'\n'));

    ScriptedGateway clean;
    // The hooks are left out here, so a run without hooks must work too.
    const GroupSendOutcome ok = sendInBatches(numbers, QStringLiteral("hi"), 100, clean.sender(), cancel);
    EXPECT_EQ(groupSendMemo(ok), QStringLiteral("发送完成！"));
}

// Call 2 is refused as a whole, so batch 3 is never sent. handed covers the 200 numbers given to
// the gateway. failed adds all of batch 2 and the unsent batch 3 after number 7 of batch 1.
// accepted is 100 minus 1, which is 99.
TEST(GroupSend, ABatchRefusedAsAWholeStopsTheRun) {
    const QStringList numbers = someNumbers(300);
    struct Case {
        int result;
        QString text;
    };
    const Case cases[] = {
        {sms::kBalanceLow, QStringLiteral("余额不足！")},
        {sms::kSendNotSignedIn, QStringLiteral("用户未登录，请先登录！")},
        {sms::kNetworkError, QStringLiteral("网络错误，或调用组件错误！")},
    };
    for (const Case& c : cases) {
        ScriptedGateway gateway;
        gateway.refusedNumbers = {numbers[7]};
        gateway.wholeResult[2] = c.result;
        std::atomic_bool cancel{false};
        const GroupSendOutcome out =
            sendInBatches(numbers, QStringLiteral("hi"), 100, gateway.sender(), cancel);
        EXPECT_EQ(gateway.calls, 2);
        EXPECT_EQ(out.handed, numbers.mid(0, 200));
        // The refused number of the first call, then the second call's and the third's numbers.
        EXPECT_EQ(out.failed, QStringList{numbers[7]} + numbers.mid(100));
        EXPECT_EQ(out.resultText, c.text);
        EXPECT_EQ(gateway.accepted.size(), 99);
    }
}

// Calls 1 and 2 are rate-limited, so batch 1 is retried and goes through on call 3. Batch 2 goes
// on call 4. The progress hook then sets cancel, so batch 3 lands in notSent, not in failed.
TEST(GroupSend, RateLimitedCallIsMadeAgainAndCancelStopsBeforeTheNextBatch) {
    const QStringList numbers = someNumbers(300);
    ScriptedGateway gateway;
    gateway.wholeResult[1] = sms::kRateLimited;
    gateway.wholeResult[2] = sms::kRateLimited;
    std::atomic_bool cancel{false};
    int pauses = 0;
    GroupSendHooks hooks;
    // The pause hook is called before each retry. The comma expression counts the pause and
    // returns true to go on.
    hooks.pause = [&](int) { return ++pauses, true; };
    hooks.progress = [&](int done, int) {
        if (done == 200) cancel = true;
    };
    const GroupSendOutcome out =
        sendInBatches(numbers, QStringLiteral("hi"), 100, gateway.sender(), cancel, hooks);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(gateway.accepted, numbers.mid(0, 200));
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.handed, numbers.mid(0, 200));
    EXPECT_TRUE(out.failed.isEmpty());
    EXPECT_EQ(out.notSent, numbers.mid(200));
    EXPECT_TRUE(groupSendMemo(out).startsWith(QStringLiteral("发送已取消！\n已取消，未发送的号码：\n") +
                                              numbers[200]));

    // Limited on every try: the batch counts failed like any refusal.
    ScriptedGateway busy;
    // 1 + kRateLimitRetries calls are the first try plus every retry. All are limited, so all 50
    // numbers of the only batch fail.
    for (int i = 1; i <= 1 + kRateLimitRetries; ++i)
        busy.wholeResult[i] = sms::kRateLimited;
    cancel = false;
    const GroupSendOutcome limited =
        sendInBatches(numbers.mid(0, 50), QStringLiteral("hi"), 100, busy.sender(), cancel,
                      {nullptr, [](int) { return true; }});
    EXPECT_EQ(limited.failed, numbers.mid(0, 50));
    EXPECT_EQ(limited.result, sms::kRateLimited);
}

// A text of exactly kSmsStateChars characters is kept whole. One character more is cut back to
// that length, with the ellipsis taking the last place.
TEST(GroupSend, RecordedStateFitsItsColumn) {
    const QString shortMemo = QStringLiteral("发送完成！");
    EXPECT_EQ(recordedState(shortMemo), shortMemo);
    const QString exact(kSmsStateChars, u'x');
    EXPECT_EQ(recordedState(exact), exact);
    const QString cut = recordedState(exact + u'y');
    EXPECT_EQ(cut.size(), kSmsStateChars);
    EXPECT_TRUE(cut.endsWith(u'…'));
}

// The highlight is the text inside the parentheses, or the text after the full-width colon. An
// opening parenthesis that is never closed gives nothing.
TEST(SmsContentCheck, HighlightBetweenParentheses) {
    EXPECT_EQ(contentCheckHighlight(QStringLiteral("短信内容无效(赌博)，请修改")), QStringLiteral("赌博"));
    EXPECT_EQ(contentCheckHighlight(QStringLiteral("no reason")), QString());
    EXPECT_EQ(contentCheckHighlight(QStringLiteral("open (only")), QString());
    EXPECT_EQ(contentCheckHighlight(QStringLiteral("短信内容含有禁用词：赌博")), QStringLiteral("赌博"));
}

} // namespace
