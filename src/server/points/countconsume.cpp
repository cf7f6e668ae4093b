/*
 * Records a count-card consumption. consumeUses loads the member through loadPointsMember and
 * checks the card type, the requested uses and the shop's daily limit. It then writes one
 * money-free M_Consume bill and lowers M_Degree. The bill number comes from
 * checkout::nextConsumeId, and the daily limit is checked with the same count that
 * countConsumptionsOn returns. Every check runs before the bill is written, and the final
 * conditional update refuses again if the uses are gone by then.
 */
#include "server/points/countconsume.h"

#include "common/datetext.h"
#include "server/checkout/bills.h"
#include "server/points/pointsmember.h"
#include "server/points/pointsrefusal.h"

#include <cmath>

namespace vs::server::points {

namespace {

int dailyLimit(db::Connection& db) {
    return db.scalar("select jckxz from Sys_Setup").toInt();
}

// Rejects NaN, infinity, negatives and fractions (2.5 truncates to 2, which differs), and more
// uses than the loaded balance; zero passes, so a zero-use bill can be written.
int checkedUses(double uses, const PointsMember& m) {
    if (!std::isfinite(uses) || uses < 0 || std::trunc(uses) != uses)
        refuse(PointsRefusal::BadUses, QStringLiteral("消费次数不正确，请输入不小于0的整数！"));
    if (uses > m.uses) refuse(PointsRefusal::NotEnoughUses, QStringLiteral("消费次数大于剩余次数，不能消费"));
    return int(uses);
}

void checkDailyLimit(db::Connection& db, const QString& card, const QDate& day) {
    const int limit = dailyLimit(db);
    // A limit of zero or below means the shop sets none.
    if (limit <= 0) return;
    const int done = countConsumptionsOn(db, card, day);
    // With a limit of 3 and 3 counted bills today the next one is refused; zero-use bills are not
    // counted, so they never use up the limit.
    if (done >= limit)
        refuse(PointsRefusal::DailyLimitReached,
               QStringLiteral("会员每天限制刷卡[%1]次,该会员已刷卡[%2]次!").arg(limit).arg(done));
}

void insertCountBill(db::Connection& db, const CountConsumption& c, const QString& number, int uses,
                     const QString& moment) {
    db.execute(
        "insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money,Consume_Degree,R_Integral,R_Money,"
        "Cash,Reserve,Credit_Card,FK_Djq,FK_Zfb,FK_Wx,FK_Qt,Debt,EraseMoney,Integral,C_Gd,U_Name,C_Name,"
        "Consume_BZ,del_zt,C_M_ID) values(?,?,?,0,?,0,0,0,0,0,0,0,0,0,0,0,0,0,?,?,?,0,?)",
        {number, moment, c.card, std::int64_t(uses), c.operatorName, c.branch, c.remark, c.subCard});
}

// Takes the uses only while the card still holds them.
void lowerUses(db::Connection& db, const QString& card, int uses, const QString& day) {
    // The balance test sits in the same statement as the write, so uses taken by another counter
    // after loadPointsMember make it touch no row and refuse.
    if (db.execute("update Member set M_Degree=M_Degree-?,EndConsume=? where M_id=? and M_Degree>=?",
                   {std::int64_t(uses), day, card, std::int64_t(uses)}) != 1)
        refuse(PointsRefusal::NotEnoughUses, QStringLiteral("消费次数大于剩余次数，不能消费"));
}

} // namespace

int countConsumptionsOn(db::Connection& db, const QString& card, const QDate& day) {
    // The range is half-open, from the day's date text up to the next day's, so a bill at any time
    // of that day falls inside.
    return db
        .scalar(
            "select count(*) from M_Consume where M_id=? and Consume_Degree>0 and del_zt=0 and Date_Time>=? "
            "and Date_Time<?",
            {card, dateText(day), dateText(day.addDays(1))})
        .toInt();
}

CountConsumed consumeUses(db::Connection& db, const CountConsumption& c, const QDateTime& moment) {
    const PointsMember m = loadPointsMember(db, c.card, MemberUse::MustBeEnabled);
    if (m.countType.isEmpty())
        refuse(PointsRefusal::NoCountCard, QStringLiteral("该会员没有使用计次卡，不能消费！"));
    const int uses = checkedUses(c.uses, m);
    checkDailyLimit(db, c.card, moment.date());
    CountConsumed done;
    done.billNumber = checkout::nextConsumeId(db, moment);
    done.uses = uses;
    // Computed from the balance read at the start, e.g. 10 held and 3 taken leaves 7.
    done.usesLeft = m.uses - uses;
    insertCountBill(db, c, done.billNumber, uses, dateTimeText(moment));
    lowerUses(db, c.card, uses, dateText(moment.date()));
    done.logText = QStringLiteral("计次消费：会员 %1（%2）消费 %3 次，剩余 %4 次，单号 %5")
                       .arg(c.card, m.name)
                       .arg(uses)
                       .arg(done.usesLeft)
                       .arg(done.billNumber);
    return done;
}

} // namespace vs::server::points
