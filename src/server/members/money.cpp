/*
 * Moves money on member cards. recharge validates the card and works out points from the Integral
 * row and the member's level. It then updates the balance or uses and the points, and writes one
 * M_Money row and the operation log. transfer checks both cards, sets both balances and writes a
 * row on each. The doublePointsOn overloads and rechargePoints are the points calculation.
 */
#include "server/members/money.h"

#include "common/callerinput.h"
#include "common/datetext.h"
#include "server/members/memberrecord.h"
#include "server/rules/refusal.h"
#include "server/rules/worklog.h"

namespace vs::server::members {

namespace {

[[noreturn]] void refuse(const QString& reason) {
    throw Refused(kRefusedWithText, reason);
}

// The card columns a payment or transfer needs.
struct Card {
    // found stays false when no Member row has the id, and the other fields keep their zero
    // defaults.
    bool found = false;
    QString storedValueType, countType, level;
    Currency balance;
    int uses = 0;
};

Card loadCard(db::Connection& db, const QString& id) {
    DataSet r = db.query("select C_B_Name,C_D_Name,C_R_Name,M_Money,M_Degree from Member where M_id=?", {id});
    Card c;
    if (r.isEmpty()) return c;
    c.found = true;
    c.storedValueType = r.field(u"C_B_Name").asString();
    c.countType = r.field(u"C_D_Name").asString();
    c.level = r.field(u"C_R_Name").asString();
    c.balance = r.field(u"M_Money").asCurrency();
    c.uses = r.field(u"M_Degree").asInteger();
    return c;
}

void insertMoneyRow(db::Connection& db, const QString& card, int kind, Currency paid, Currency bonus,
                    int uses, int points, const QString& remark, const QString& operatorName,
                    const QString& branch) {
    db.execute("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
               "Money_DateTime,U_Name,C_Name) values(?,?,?,?,?,?,?,?,?,?)",
               {card, std::int64_t(kind), paid, bonus, std::int64_t(uses), std::int64_t(points), remark,
                nowText(), operatorName, branch});
}

// Writes an absolute balance that the caller computed from the value loadCard read.
void setBalance(db::Connection& db, const QString& card, Currency balance) {
    db.execute("update Member set M_Money=? where M_id=?", {balance, card});
}

QString withRemark(const QString& text, const QString& remark) {
    // An empty remark adds nothing. Otherwise it follows the text after a full-width comma.
    return remark.isEmpty() ? text : text + QStringLiteral("，") + remark;
}

Card checkedRechargeCard(db::Connection& db, const Recharge& r) {
    // The default member is refused before the card is loaded. Paid, bonus and uses may be
    // negative as long as the result stays at or above zero: a balance of 20 with paid −30 and no
    // bonus would end at −10, so it is refused.
    if (r.card == kDefaultMember) refuse(QStringLiteral("该会员是系统默认的会员，不能交费！"));
    const Card c = loadCard(db, r.card);
    if (!c.found) refuse(QStringLiteral("会员卡号“%1”不存在！").arg(r.card));
    if (r.kind == kStoredValuePayment) {
        if (c.storedValueType.isEmpty()) refuse(QStringLiteral("该会员没有使用储值卡，不能储值交费！"));
        if (c.balance + r.paid + r.bonus < Currency()) refuse(QStringLiteral("交费后卡内余额不能小于0！"));
    } else if (r.kind == kCountPayment) {
        if (c.countType.isEmpty()) refuse(QStringLiteral("该会员没有使用计次卡，不能计次交费！"));
        // For example, 3 uses with r.uses −5 would leave −2, so the payment is refused.
        if (c.uses + r.uses < 0) refuse(QStringLiteral("交费后剩余次数不能小于0！"));
    } else {
        refuse(QStringLiteral("交费类别不正确（%1）！").arg(r.kind));
    }
    return c;
}

} // namespace

Recharge rechargeFromPacket(const DataSet& packet) {
    if (packet.isEmpty()) refuse(QStringLiteral("交费资料为空，无法保存！"));
    DataSet p = packet;
    p.first();
    const PacketRow row(p);
    Recharge r;
    r.card = row.text(u"M_id").trimmed();
    // The kind is kept as sent; checkedRechargeCard refuses any value other than the two payment
    // kinds.
    r.kind = row.integer(u"Money_State");
    r.paid = row.money(u"M_Money");
    // A count payment buys uses only; a stored-value payment adds no uses.
    r.bonus = r.kind == kStoredValuePayment ? row.money(u"Preferential_Money") : Currency();
    r.uses = r.kind == kCountPayment ? row.integer(u"M_Degree") : 0;
    r.remark = row.text(u"Money_Bz");
    r.operatorName = row.text(u"U_Name");
    r.branch = row.text(u"C_Name");
    return r;
}

int rechargePoints(Currency paid, const RechargePointRules& rules) {
    // Paid and perPoint are divided as raw Currency values, which share a scale, and the quotient
    // is truncated. Paying 105 at 10 per point gives 10 points, or 20 in a double-points period.
    if (!rules.earnsAtRecharge || rules.perPoint <= Currency() || paid <= Currency()) return 0;
    const int points = int(paid.raw() / rules.perPoint.raw());
    return rules.doubled ? points * 2 : points;
}

RechargePointRules loadRechargePointRules(db::Connection& db, const QString& level, const QString& today) {
    DataSet r = db.query(
        "select Formula,UseIntegral,Integral,Integral_Mod,Diploid,DateTime1,DateTime2 from Integral");
    RechargePointRules rules;
    // Without an Integral row the defaults hold, so earnsAtRecharge is false and no points are
    // earned.
    if (r.isEmpty()) return rules;
    const int formula = r.field(u"Formula").asInteger();
    rules.earnsAtRecharge = formula == 0 || formula == 2;
    // Mode 1 uses the shop-wide Integral rate, or 0 (no points) when UseIntegral is off. Any other
    // mode takes jfje of the member's level.
    if (r.field(u"Integral_Mod").asInteger() == 1)
        rules.perPoint = r.field(u"UseIntegral").asBoolean() ? r.field(u"Integral").asCurrency() : Currency();
    else
        rules.perPoint = Currency::fromDouble(
            db.scalar("select jfje from Rebate_Card where C_R_Name=?", {level}).toDouble());
    rules.doubled = doublePointsOn(r.field(u"Diploid").asBoolean(), r.field(u"DateTime1").asString(),
                                   r.field(u"DateTime2").asString(), today);
    return rules;
}

bool doublePointsOn(bool flag, const QString& firstDay, const QString& lastDay, const QString& today) {
    // left(10) keeps the day part of a stored date-time, so the texts compare as yyyy-MM-dd, where
    // text order is day order.
    return flag && firstDay.left(10) <= today && (lastDay.isEmpty() || today <= lastDay.left(10));
}

bool doublePointsOn(db::Connection& db, const QString& today) {
    DataSet r = db.query("select Diploid,DateTime1,DateTime2 from Integral");
    return !r.isEmpty() && doublePointsOn(r.field(u"Diploid").asBoolean(), r.field(u"DateTime1").asString(),
                                          r.field(u"DateTime2").asString(), today);
}

int recharge(db::Connection& db, const Recharge& r) {
    const Card c = checkedRechargeCard(db, r);
    const int points = rechargePoints(r.paid, loadRechargePointRules(db, c.level, todayText()));
    // Balance or uses are set from the loaded values. Points are added to M_Integral in place,
    // skipped when zero, and also recorded on the M_Money row.
    if (r.kind == kStoredValuePayment)
        setBalance(db, r.card, c.balance + r.paid + r.bonus);
    else
        db.execute("update Member set M_Degree=? where M_id=?", {std::int64_t(c.uses + r.uses), r.card});
    if (points != 0)
        db.execute("update Member set M_Integral=M_Integral+? where M_id=?", {std::int64_t(points), r.card});
    insertMoneyRow(db, r.card, r.kind, r.paid, r.bonus, r.uses, points, r.remark, r.operatorName, r.branch);
    const QString what = r.kind == kStoredValuePayment
                             ? QStringLiteral("会员储值交费：卡号%1，交费%2元，赠送%3元")
                                   .arg(r.card, r.paid.toString(2), r.bonus.toString(2))
                             : QStringLiteral("会员计次交费：卡号%1，交费%2元，增加%3次")
                                   .arg(r.card, r.paid.toString(2))
                                   .arg(r.uses);
    writeWorkLog(db, what, r.operatorName);
    return points;
}

void transfer(db::Connection& db, const TransferOrder& t) {
    // The checks run in this order: positive amount, different cards, both exist, neither is the
    // default member, receiver has a stored-value type, giver's balance covers the amount.
    if (t.amount <= Currency()) throw Refused(CardRefusal::BadAmount, QStringLiteral("请输入要转入的金额"));
    if (t.from == t.to) throw Refused(CardRefusal::SameCard, QStringLiteral("转出和转入的会员卡不能相同！"));
    const Card from = loadCard(db, t.from), to = loadCard(db, t.to);
    if (!from.found)
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("转出的会员卡号“%1”不存在！").arg(t.from));
    if (!to.found)
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("转入的会员卡号“%1”不存在！").arg(t.to));
    if (t.from == kDefaultMember || t.to == kDefaultMember)
        throw Refused(CardRefusal::DefaultMember, QStringLiteral("系统默认的会员不能转帐！"));
    if (to.storedValueType.isEmpty())
        throw Refused(CardRefusal::NoStoredValueType, QStringLiteral("转入的会员没有使用储值卡，不能转入！"));
    if (t.amount > from.balance)
        throw Refused(CardRefusal::NotEnoughBalance, QStringLiteral("转出的金额大于该会员的卡内金额"));
    // Moving 20 from a balance of 50 to one of 5 leaves 30 and 25. The giver's row records −20 and
    // the receiver's +20, and each remark names the other card.
    setBalance(db, t.from, from.balance - t.amount);
    setBalance(db, t.to, to.balance + t.amount);
    insertMoneyRow(db, t.from, kStoredValuePayment, -t.amount, Currency(), 0, 0,
                   withRemark(QStringLiteral("转出到") + t.to, t.remark), t.operatorName, t.branch);
    insertMoneyRow(db, t.to, kStoredValuePayment, t.amount, Currency(), 0, 0,
                   withRemark(QStringLiteral("转入自") + t.from, t.remark), t.operatorName, t.branch);
    writeWorkLog(
        db,
        withRemark(
            QStringLiteral("会员转帐：从卡号%1转入卡号%2，金额%3元").arg(t.from, t.to, t.amount.toString(2)),
            t.remark),
        t.operatorName);
}

} // namespace vs::server::members
