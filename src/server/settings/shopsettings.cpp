/*
 * Checks each group of settings from the other-settings and points screens and writes it into its
 * settings table, Sys_Setup or Integral, then answers a log line. Every check runs before any
 * write, so a refused group leaves the table as it was. updateRow first restores a missing row
 * from a default insert, then sets all columns of the group in one statement. nextAutoCode reads
 * the auto-numbering columns of Sys_Setup and the member and sub-card numbers to find the next
 * free card number.
 */
#include "server/settings/shopsettings.h"

#include "common/currency.h"
#include "common/refusals.h"
#include "common/walkin.h"
#include "server/rules/refusal.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace vs::server::settings {

namespace {

using members::Refused;

// Every validation failure of the saves ends here, so each carries Refusal::BadSetting and differs
// only in its reason text.
[[noreturn]] void badSetting(const QString& why) {
    throw Refused(Refusal::BadSetting, why);
}

// True only for a non-empty run of ASCII '0' to '9'; signs and other digit characters fail, so an
// accepted card never reaches toLongLong with a sign.
bool allDigits(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A whole number within [low, high]; refused with `why` otherwise.
std::int64_t wholeIn(double v, std::int64_t low, std::int64_t high, const QString& why) {
    // NaN and infinities fail isfinite, and a fraction fails the floor test: 2.5 is refused and
    // 3.0 becomes 3. Both bounds are inclusive, so 0 and 366 both pass for the days before a
    // birthday.
    if (!std::isfinite(v) || v != std::floor(v) || v < double(low) || v > double(high)) badSetting(why);
    return std::int64_t(v);
}

// Inclusive upper bounds of the whole-number settings; the points bound also caps the spending per
// point in savePoints.
constexpr std::int64_t kMaxDaysBefore = 366;
constexpr std::int64_t kMaxDecimalDigits = 4;
constexpr std::int64_t kMaxPointsPerYuan = 1000000;
constexpr std::int64_t kMaxDailyUses = 1000000;
// Card kind and reader port are indices checked against these counts, so the valid values are 0 to
// count - 1.
constexpr int kCardKinds = 2;   // 4442, M1
constexpr int kReaderPorts = 4; // COM1, COM2, COM3, USB
constexpr int kLookupFields = 8;
// Inclusive range of the auto-number length; with at most 9 digits, 10^length - 1 in nextAutoCode
// stays well inside int64.
constexpr int kShortestAutoCode = 3;
constexpr int kLongestAutoCode = 9;

using Assignment = std::pair<const char*, db::SqlParam>;

// Each settings table has one row; a database that lost it gets one with the defaults.
void updateRow(db::Connection& db, const std::string& table, const std::string& insertDefaults,
               const std::vector<Assignment>& assignments) {
    // A missing row is inserted first so that the update has a row to change; the update has no
    // WHERE and writes every row the table holds.
    if (db.scalar("select count(*) from " + table).toInt() == 0) db.execute(insertDefaults);
    std::string sql = "update " + table + " set ";
    db::SqlParams params;
    // One ? per column, with a comma before all but the first: {Birthday, UpDay} gives "update
    // Sys_Setup set Birthday=?,UpDay=?", and the params follow in the same order.
    for (const auto& [column, value] : assignments) {
        if (!params.empty()) sql += ',';
        sql.append(column).append("=?");
        params.push_back(value);
    }
    db.execute(sql, params);
}

void updateSettings(db::Connection& db, const std::vector<Assignment>& assignments) {
    updateRow(db, "Sys_Setup", "insert into Sys_Setup(AutoCode) values(-1)", assignments);
}

// A day of the double-points period: a real "yyyy-MM-dd" date.
QString checkedDay(const QString& text, const QString& what) {
    const QString day = text.trimmed();
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) badSetting(QStringLiteral("%1“%2”不是正确的日期！").arg(what, day));
    return day;
}

QString onOff(bool on) {
    return on ? QStringLiteral("开启") : QStringLiteral("关闭");
}

} // namespace

QString saveReminders(db::Connection& db, const ReminderSettings& s) {
    // With birthday reminders off, the days value is neither checked nor kept: 0 is stored
    // whatever was sent.
    const std::int64_t days =
        s.birthday ? wholeIn(s.daysBefore, 0, kMaxDaysBefore,
                             QStringLiteral("生日提醒的提前天数必须是0到%1之间的整数！").arg(kMaxDaysBefore))
                   : 0;
    updateSettings(db, {{"Birthday", s.birthday},
                        {"UpDay", days},
                        {"Everyday", s.everyday},
                        {"Telephone", s.telephone},
                        {"SMS_TX", s.smsPrompt}});
    return QStringLiteral("保存提醒设置：生日提醒%1，提前%2天").arg(onOff(s.birthday)).arg(days);
}

QString saveConsume(db::Connection& db, const ConsumeSettings& s) {
    std::vector<Assignment> set{
        {"ModMoney", s.modMoney},
        {"MinusStock", s.minusStock},
        {"AddConsume", s.addConsume},
        {"Decimal_Digits",
         wholeIn(s.decimalDigits, 0, kMaxDecimalDigits,
                 QStringLiteral("金额保留的小数位数必须是0到%1之间的整数！").arg(kMaxDecimalDigits))},
        {"Clear_Member", s.clearMember},
        {"Only_Brush", s.onlyBrush},
        {"Use_ID", s.useId},
        {"BlurQuery", s.blurQuery},
        {"Show_Date", s.showDate},
        {"Int_Consume", s.intConsume},
        {"Integral",
         wholeIn(s.integral, 0, kMaxPointsPerYuan, QStringLiteral("积分等价的数值必须是不小于0的整数！"))},
    };
    // An absent limit leaves the column out of the update, so the stored value stays; a given one
    // is range-checked like the others.
    if (s.dailyCountLimit)
        set.emplace_back("jckxz", wholeIn(*s.dailyCountLimit, 0, kMaxDailyUses,
                                          QStringLiteral("计次卡每天限制刷卡次数必须是不小于0的整数！")));
    updateSettings(db, set);
    return QStringLiteral("保存消费设置");
}

QString saveLookup(db::Connection& db, const LookupSettings& s) {
    const QString& c = s.conditions;
    // A size of 8 plus counts of '0' and '1' adding up to 8 means every character is one of the
    // two: "10100000" passes, while "1010000x" counts 7 and is refused.
    if (c.size() != kLookupFields || c.count(u'0') + c.count(u'1') != kLookupFields)
        badSetting(QStringLiteral("会员查询条件必须是%1位的0或1！").arg(kLookupFields));
    // Fuzzy lookup needs at least one field switched on; with it off, all zeros is accepted.
    if (s.blurQuery && !c.contains(u'1')) badSetting(QStringLiteral("请选择查询条件！"));
    updateSettings(db, {{"SelectTJ", c}, {"BlurQuery", s.blurQuery}});
    return QStringLiteral("保存消费查询设置：%1，模糊查询%2").arg(c, onOff(s.blurQuery));
}

QString saveCards(db::Connection& db, const CardSettings& s) {
    if (s.kind < 0 || s.kind >= kCardKinds) badSetting(QStringLiteral("IC卡类型不正确！"));
    if (s.port < 0 || s.port >= kReaderPorts) badSetting(QStringLiteral("读卡器端口不正确！"));
    // The code is required only while cards are enabled; kind and port are checked even when cards
    // are off.
    if (s.enabled && s.scrambledCode.isEmpty()) badSetting(QStringLiteral("IC卡密码不能为空，请重新输入！"));
    updateSettings(db, {{"IC", s.enabled},
                        {"IC_LX", std::int64_t(s.kind)},
                        {"IC_DK", std::int64_t(s.port)},
                        {"IC_MM", s.scrambledCode}});
    return QStringLiteral("保存IC卡设置：IC卡%1").arg(onOff(s.enabled));
}

QString saveAutoCode(db::Connection& db, int on, int length) {
    // on arrives as an int and must be exactly 0 or 1; it is stored as the boolean on == 1.
    if (on != 0 && on != 1) badSetting(QStringLiteral("自动编号的开关必须是0或1！"));
    if (length < kShortestAutoCode || length > kLongestAutoCode)
        badSetting(
            QStringLiteral("自动编号的长度必须是%1到%2位！").arg(kShortestAutoCode).arg(kLongestAutoCode));
    updateSettings(db, {{"AutoCode", on == 1}, {"AutoCodeLen", std::int64_t(length)}});
    return QStringLiteral("保存会员自动编号设置：%1，%2位").arg(onOff(on == 1)).arg(length);
}

QString savePoints(db::Connection& db, const PointsSettings& s) {
    if (s.formula < 0 || s.formula > 2)
        badSetting(QStringLiteral("积分方式必须是储值时积分、消费时积分或储值消费都积分！"));
    if (s.mode != 1 && s.mode != 2)
        badSetting(QStringLiteral("积分方式必须是按消费金额积分或按会员等级积分！"));
    // perPoint keeps its default-constructed value, and is checked only, when points by spending
    // is on.
    Currency perPoint;
    if (s.bySpending) {
        if (!std::isfinite(s.perPoint) || s.perPoint < 0 || s.perPoint > double(kMaxPointsPerYuan))
            badSetting(QStringLiteral("多少元积1分必须是不小于0的数字！"));
        perPoint = Currency::fromDouble(s.perPoint);
    }
    const QString pointsWhy = QStringLiteral("介绍人积分和推荐奖励积分必须是不小于0的整数！");
    // With multilayer off, both values are stored as 0 without any check; one refusal text serves
    // both fields.
    const std::int64_t every = s.multilayer ? wholeIn(s.introducerEvery, 0, kMaxPointsPerYuan, pointsWhy) : 0;
    const std::int64_t rewards = s.multilayer ? wholeIn(s.rewards, 0, kMaxPointsPerYuan, pointsWhy) : 0;
    // Both days are trimmed and stored either way, but they are checked only when double points is
    // on.
    QString first = s.firstDay.trimmed(), last = s.lastDay.trimmed();
    if (s.doublePoints) {
        first = checkedDay(first, QStringLiteral("双倍积分的起始日期"));
        last = checkedDay(last, QStringLiteral("双倍积分的截止日期"));
        // Both days passed the fixed-width yyyy-MM-dd parse, so comparing the text orders them as
        // dates, year then month then day.
        if (first > last) badSetting(QStringLiteral("双倍积分的起始日期不能晚于截止日期！"));
    }
    // A missing Integral row is recreated with Formula 1 before the update. Djq_jf is not in the
    // column list, so it keeps its stored value.
    updateRow(db, "Integral", "insert into Integral(Formula) values(1)",
              {{"UseIntegral", s.bySpending},
               {"Integral", perPoint},
               {"Multilayer", s.multilayer},
               {"Introducer", every},
               {"Rewards", rewards},
               {"Diploid", s.doublePoints},
               {"DateTime1", first},
               {"DateTime2", last},
               {"Formula", std::int64_t(s.formula)},
               {"UpdateGrade", s.keepLevel},
               {"Integral_Mod", std::int64_t(s.mode)}});
    QString log = QStringLiteral("保存积分设置：消费积分%1").arg(onOff(s.bySpending));
    if (s.bySpending) log += QStringLiteral("（每消费%1元积1分）").arg(perPoint.toString(2));
    log += QStringLiteral("，多级积分%1，双倍积分%2").arg(onOff(s.multilayer), onOff(s.doublePoints));
    if (s.doublePoints) log += QStringLiteral("（%1至%2）").arg(first, last);
    return log;
}

DataSet otherSettings(db::Connection& db) {
    return db.query("select * from Sys_Setup");
}

DataSet integerSettings(db::Connection& db) {
    return db.query(
        "select UpDay,Decimal_Digits,Integral,jckxz,IC_LX,IC_DK,AutoCode,AutoCodeLen from Sys_Setup");
}

std::int64_t nextAutoCode(db::Connection& db) {
    DataSet s = db.query("select AutoCode,AutoCodeLen from Sys_Setup");
    // No settings row, or auto-numbering off, answers 0.
    if (s.isEmpty() || !s.field(0).asBoolean()) return 0;
    const int length = s.field(1).asInteger();
    // Cards of that length: members' and sub-cards'; the largest all-digit one is the last given.
    DataSet cards =
        db.query("select M_id from Member where length(M_id)=? union select C_M_ID from Child_Member "
                 "where length(C_M_ID)=?",
                 {std::int64_t(length), std::int64_t(length)});
    // The walk-in card counts as taken from the start, so it is never offered even when no member
    // row holds it.
    std::set<QString> inUse{kWalkInCard};
    std::int64_t largest = 0;
    for (cards.first(); !cards.eof(); cards.next()) {
        const QString card = cards.field(0).asString();
        inUse.insert(card);
        // The walk-in card is no number given out.
        if (card != kWalkInCard && allDigits(card))
            largest = std::max<std::int64_t>(largest, card.toLongLong());
    }
    // Candidates run from one past the largest number up to the all-nines value of the length,
    // zero-padded to match: length 4 and largest 0042 try 43 as "0043". Every other all-digit card
    // is at most largest, so the set can only reject the walk-in card. Gaps below largest are
    // never reused, and largest 9999 leaves the loop empty and ends in AutoCodeFull.
    const std::int64_t top = std::int64_t(std::pow(10, length)) - 1;
    for (std::int64_t n = largest + 1; n <= top; ++n)
        if (!inUse.count(QStringLiteral("%1").arg(n, length, 10, QLatin1Char('0')))) return n;
    throw Refused(Refusal::AutoCodeFull, refusalText(int(Refusal::AutoCodeFull)));
}

} // namespace vs::server::settings
