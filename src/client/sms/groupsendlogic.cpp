/*
 * Holds the SMS window's decisions that need no widget: checking and counting phone lines,
 * collecting numbers from members, a memo or an imported text, building the window's SQL texts,
 * and sending one message in batches. sendInBatches hands slices of the number list to a sender
 * given by the caller. It retries rate-limited calls after a pause given by the caller and merges
 * the batch results into one outcome. groupSendMemo and recordedState then turn that outcome into
 * text.
 */
#include "groupsendlogic.h"

#include "common/sqlquote.h"
#include "smslibrary.h"

#include <QRegularExpression>

namespace vs::client {

bool phoneLineAccepted(const QString& line) {
    const QString t = line.trimmed();
    // Blank lines pass, so a memo is never rejected because of empty lines.
    if (t.isEmpty()) return true;
    return (t.size() == 11 || t.size() == 12) && (t.startsWith(u'1') || t.startsWith(u'0'));
}

qsizetype firstRejectedPhoneLine(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!phoneLineAccepted(lines[i])) return i;
    return -1;
}

QStringList memoLines(const QString& text) {
    // An empty text has no lines, whereas splitting it would give one empty line.
    if (text.isEmpty()) return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // Example: "a\r\nb\n" splits into "a", "b", "" and the trailing empty entry is dropped. A lone
    // "\n" gives two empty entries and keeps one.
    QStringList lines = text.split(breaks);
    // A final line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString phoneCountText(const QString& text) {
    return QStringLiteral("共有%1个电话").arg(memoLines(text).size());
}

bool groupMobileNumber(const QString& tel) {
    const QString t = tel.trimmed();
    return t.size() == 11 && t.startsWith(u'1');
}

QStringList groupNumbersOf(DataSet& members) {
    QStringList out;
    const int column = members.fieldIndex(u"M_Tel");
    // A dataset without an M_Tel column gives no numbers. Rows are read by index, so the cursor is
    // not moved.
    if (column < 0) return out;
    for (int row = 0; row < members.rowCount(); ++row) {
        const QString tel = members.value(row, column).toString().trimmed();
        if (groupMobileNumber(tel)) out << tel;
    }
    return out;
}

QStringList numbersToSend(const QString& memo) {
    QStringList out;
    for (const QString& line : memoLines(memo)) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QString splitPhoneText(const QString& text, PhoneSeparator separator, const QString& other) {
    QString sep;
    switch (separator) {
    case PhoneSeparator::Return:
        return text;
    case PhoneSeparator::Comma:
        sep = QStringLiteral(",");
        break;
    case PhoneSeparator::Semicolon:
        sep = QStringLiteral(";");
        break;
    case PhoneSeparator::Space:
        sep = QStringLiteral(" ");
        break;
    case PhoneSeparator::Other:
        sep = other;
        break;
    }
    if (sep.isEmpty()) return text;
    QString out = text;
    // Only the separator becomes a line break; spaces around the numbers stay and are trimmed
    // later by numbersToSend.
    return out.replace(sep, QStringLiteral("\n"));
}

QString contentCheckHighlight(const QString& reason) {
    const qsizetype open = reason.indexOf(u'(');
    if (open >= 0) {
        // A "(" without a following ")" gives an empty result and does not fall back to the colon.
        const qsizetype close = reason.indexOf(u')', open + 1);
        return close < 0 ? QString() : reason.mid(open + 1, close - open - 1);
    }
    // Our gateway names the word after a full-width colon: "短信内容含有禁用词：赌博".
    const qsizetype colon = reason.lastIndexOf(u'：');
    // lastIndexOf picks the last full-width colon, so an earlier colon in the reason is not used.
    return colon < 0 ? QString() : reason.mid(colon + 1).trimmed();
}

QString smsMemberQuery(const QString& search) {
    QString sql = kSmsMemberBaseSql;
    if (!search.isEmpty())
        sql +=
            QStringLiteral(" and ") + sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand", u"m_tel"}, search);
    return sql + QStringLiteral(" order by Add_Data desc");
}

QString smsRecordQuery(const QString& from, const QString& to, const QString& filter) {
    QString sql = QStringLiteral("select * from SMS_Record where left(Date_Time,10)>=") + sqlQuote(from) +
                  QStringLiteral(" and left(Date_Time,10)<=") + sqlQuote(to);
    if (!filter.isEmpty()) sql += QStringLiteral(" and ") + sqlContainsAny({u"tel", u"nr"}, filter);
    return sql + QStringLiteral(" order by id desc");
}

QString smsAccountUpdate(const QString& name, const QString& sealedPassword, int net) {
    return QStringLiteral("update SMS_SYS set SMS_Name=") + sqlQuote(name) + QStringLiteral(",SMS_Pass=") +
           sqlQuote(sealedPassword) + QStringLiteral(",net=") + QString::number(net);
}

QString smsPasswordUpdate(const QString& sealedPassword) {
    return QStringLiteral("update SMS_SYS set SMS_Pass=") + sqlQuote(sealedPassword);
}

QString smsSwitchUpdate(const QString& column, bool on) {
    // column is put into the text as given, so the caller must pass one of the switch column
    // names.
    return QStringLiteral("update SMS_SYS set ") + column + u'=' + sqlBool(on);
}

QString smsTemplateUpdate(const QString& column, const QString& text) {
    return QStringLiteral("update SMS_SYS set ") + column + u'=' + sqlQuote(text);
}

GroupSendOutcome sendInBatches(const QStringList& numbers, const QString& message, int batchSize,
                               const BatchSender& send, const std::atomic_bool& cancel,
                               const GroupSendHooks& hooks) {
    GroupSendOutcome out;
    out.resultText = sms::sendResultText(sms::kOk);
    const int total = int(numbers.size());
    // Success is the starting result. A batch size below 1 becomes 1, so each pass of the loop
    // advances.
    batchSize = std::max(1, batchSize);
    int next = 0;
    bool someRefused = false;
    while (next < total) {
        // Cancel is looked at only between batches, so a batch under way finishes along with its
        // retries.
        if (cancel) {
            out.cancelled = true;
            out.notSent = numbers.mid(next);
            // "发送完成！" would claim the numbers left over; a refusal already said stays.
            if (out.result == sms::kOk) out.resultText = QStringLiteral("发送已取消！");
            break;
        }
        const QStringList batch = numbers.mid(next, batchSize);
        QString failed;
        QString text;
        int result = send(batch.join(QStringLiteral("\r\n")), message, failed, text);
        // At most kRateLimitRetries further calls are made. A cut-short pause leaves the result
        // rate-limited, and the code below then refuses the batch as a whole.
        for (int retry = 0; result == sms::kRateLimited && retry < kRateLimitRetries; ++retry) {
            // Nothing of a rate-limited call was sent: it may be made again after a pause.
            if (hooks.pause && !hooks.pause(kRateLimitPauseMs)) break;
            // Cleared so that only the latest call's failed list is kept.
            failed.clear();
            result = send(batch.join(QStringLiteral("\r\n")), message, failed, text);
        }
        // The batch counts as handed even when it is then refused.
        out.handed += batch;
        next += int(batch.size());
        if (result == sms::kOk || result == sms::kNumbersRefused) {
            for (const QString& line : memoLines(failed)) {
                const QString number = line.trimmed();
                if (!number.isEmpty()) out.failed << number;
            }
            // Only the first partial refusal sets the result and its text; later ones add only
            // their numbers. Example: 250 numbers in batches of 100 report progress 100, 200 and
            // 250.
            if (result == sms::kNumbersRefused && !someRefused) {
                someRefused = true;
                out.result = result;
                out.resultText = text;
            }
            if (hooks.progress) hooks.progress(next, total);
            continue;
        }
        // Refused as a whole (balance, sign-in, network …): this batch and the rest are not sent.
        out.result = result;
        // The text falls back to sendResultText, and then to sendFailureText, when each is empty.
        out.resultText = text.isEmpty() ? sms::sendResultText(result) : text;
        if (out.resultText.isEmpty()) out.resultText = sms::sendFailureText(result);
        out.failed += batch;
        // next already points past this batch, so mid(next) is exactly the untried rest.
        out.failed += numbers.mid(next);
        if (hooks.progress) hooks.progress(next, total);
        break;
    }
    return out;
}

QString groupSendMemo(const GroupSendOutcome& outcome) {
    // The result text always comes first, even when nothing failed.
    QStringList lines{outcome.resultText};
    if (!outcome.failed.isEmpty()) {
        lines << QStringLiteral("发送失败的号码：");
        lines += outcome.failed;
    }
    if (!outcome.notSent.isEmpty()) {
        lines << QStringLiteral("已取消，未发送的号码：");
        lines += outcome.notSent;
    }
    return lines.join(u'\n');
}

QString recordedState(const QString& memo) {
    // Example: a 300-character memo keeps its first 254 characters plus the ellipsis, 255 in all.
    if (memo.size() <= kSmsStateChars) return memo;
    return memo.left(kSmsStateChars - 1) + QStringLiteral("…");
}

} // namespace vs::client
