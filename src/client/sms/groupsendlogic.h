#pragma once
// What the SMS window decides without a widget: which phone numbers pass, how a list of numbers
// is read from members, a memo or an imported text, the SQL texts of the window, and the group
// sending in batches with its merged result.

#include "common/dataset.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace vs::client {

// 检查手机号: a line passes when, trimmed, it is empty or has 11 or 12 characters and starts with
// "1" or "0".
bool phoneLineAccepted(const QString& line);
// The index of the first line that does not pass; -1 when all pass.
qsizetype firstRejectedPhoneLine(const QStringList& lines);
// The lines of a memo's text (line breaks CR LF, LF or CR).
QStringList memoLines(const QString& text);
// "共有" + n + "个电话": the lines of the text, an empty text has none.
QString phoneCountText(const QString& text);

// 群发短信 takes a member's trimmed M_Tel when it starts with "1" and has exactly 11 characters.
bool groupMobileNumber(const QString& tel);
// Those numbers of every row of members, in row order (the dataset's cursor is left where it was).
QStringList groupNumbersOf(DataSet& members);

// The numbers of the number memo that go to the gateway: every trimmed non-empty line.
QStringList numbersToSend(const QString& memo);

// The separators of the text importer: 0 回车, 1 逗号(,), 2 分号(;), 3 空格( ), 4 其它 (other).
enum class PhoneSeparator { Return = 0, Comma = 1, Semicolon = 2, Space = 3, Other = 4 };
// The loaded text with the chosen separator turned into line breaks; 回车 and an empty
// other separator leave it as it is.
QString splitPhoneText(const QString& text, PhoneSeparator separator, const QString& other = {});

// The part of a content check's reason between "(" and ")", else what follows its last "："; empty
// when it has neither.
QString contentCheckHighlight(const QString& reason);

// SQL texts of the window.
inline const QString kSmsMemberBaseSql = QStringLiteral(
    "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,"
    "M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,"
    "M_Address,M_Bz from Member where M_State=0");
// The member page's 查询: the base query, the search text found in card number, name, short code
// or telephone when given, newest first.
QString smsMemberQuery(const QString& search);
// The history page's 查询 over a date range ("yyyy-MM-dd" texts), the filter found in number or text.
QString smsRecordQuery(const QString& from, const QString& to, const QString& filter);
inline const QString kClearSmsRecordsSql = QStringLiteral("delete from SMS_Record");
// A successful 登录: the account, its password sealed as the server keeps it, the network.
QString smsAccountUpdate(const QString& name, const QString& sealedPassword, int net);
QString smsPasswordUpdate(const QString& sealedPassword);
// A switch (hysr, hyjf, hyxf, dhjf, Auto_dl) written at once.
QString smsSwitchUpdate(const QString& column, bool on);
// A template (hysr_nr, hyjf_nr, hyxf_nr, dhjf_nr).
QString smsTemplateUpdate(const QString& column, const QString& text);

// Group sending.
inline constexpr int kGroupSendBatch = 100;
// A gateway answering "too many sends a second" is asked again after a pause, this many times.
inline constexpr int kRateLimitRetries = 5;
inline constexpr int kRateLimitPauseMs = 1100;

// One call of the gateway: numbers (one a line, CR LF), message; failed numbers and the result
// text as SMS_Send gives them; returns the gateway's result.
using BatchSender =
    std::function<int(const QString& numbers, const QString& message, QString& failed, QString& resultText)>;

struct GroupSendOutcome {
    QStringList handed;  // numbers handed to the gateway
    QStringList failed;  // numbers that were not sent (refused, in a refused batch, or never tried after one)
    QStringList notSent; // numbers never tried because the operator cancelled
    QString resultText; // what the gateway said, for the run as a whole; "发送已取消！" after a clean cancel
    int result = 0; // 0 all sent; the result of the call that said resultText otherwise
    bool cancelled = false;
};

struct GroupSendHooks {
    // After each call: numbers done (handed so far) and the total. Called on the sending thread.
    std::function<void(int done, int total)> progress;
    // Waits before a rate-limited call is made again; false when the wait was cut short.
    std::function<bool(int ms)> pause;
};

// Sends the message to the numbers in batches of batchSize, stopping before the next batch when
// cancel turns true. A result of 0 sends the whole batch, 7061 all but its failed numbers; any
// other result refuses the batch as a whole: its numbers and all not tried yet count as failed
// and the run stops. Nothing is counted sent that the gateway did not accept.
GroupSendOutcome sendInBatches(const QStringList& numbers, const QString& message, int batchSize,
                               const BatchSender& send, const std::atomic_bool& cancel,
                               const GroupSendHooks& hooks = {});

// The result memo: the result text, then "发送失败的号码：" and the failed numbers, one a line,
// then, after a cancel, "已取消，未发送的号码：" and those.
QString groupSendMemo(const GroupSendOutcome& outcome);
// SMS_Record.zt holds 255 characters: a longer memo is kept as its first 254 and "…" (the record's
// Tel holds every number handed over).
inline constexpr int kSmsStateChars = 255;
QString recordedState(const QString& memo);

} // namespace vs::client
