/*
 * Saves sales, returns and held orders as M_Consume rows with their goods lines, and deletes bills
 * by reversing what they did to the member. A sale follows a fixed path: load and vet the member,
 * read the shop's settings from Sys_Setup and Integral, check payment and goods, number the bill,
 * write its lines through billlines (which moves stock), insert the row, then update the member's
 * balance, points and consumption and run the automatic level upgrade. Returns, held orders and
 * deletions take shorter forms of the same path. The walk-in card, kDefaultMember, earns no
 * points, pays with no stored value or points and has no purchase limits. Every failed check
 * throws Refused.
 */
#include "server/checkout/bills.h"

#include "common/callerinput.h"
#include "common/datetext.h"
#include "server/checkout/billlines.h"
#include "server/members/levelupgrade.h"
#include "server/members/memberrecord.h"
#include "server/rules/refusal.h"

#include <algorithm>
#include <optional>

namespace vs::server::checkout {

namespace {

using members::kDefaultMember;
using members::Refused;

// Bill numbers are the moment to the second, 14 digits, followed by this many sequence digits.
constexpr int kSequenceDigits = 4;

[[noreturn]] void refuse(const QString& reason) {
    throw Refused(members::kRefusedWithText, reason);
}

// ---- the member ----------------------------------------------------------------------------

struct Member {
    // introducer is trimmed when read, so a blank value counts as having none.
    QString id, name, cardType, introducer;
    Currency balance, consumption;
    std::int64_t points = 0;
    int uses = 0;
    // Set when M_State is anything but 0.
    bool disabled = false;
    bool autoUp = false;
};

// Gives nullopt when no Member row has the id; callers decide whether that refuses.
std::optional<Member> findMember(db::Connection& db, const QString& id) {
    DataSet r = db.query(
        "select M_id,M_Name,C_B_Name,M_Introducer,M_Money,M_Consume,M_Integral,M_Degree,M_State,AutoUp "
        "from Member where M_id=?",
        {id});
    if (r.isEmpty()) return std::nullopt;
    return Member{r.field(u"M_id").asString(),          r.field(u"M_Name").asString(),
                  r.field(u"C_B_Name").asString(),      r.field(u"M_Introducer").asString().trimmed(),
                  r.field(u"M_Money").asCurrency(),     r.field(u"M_Consume").asCurrency(),
                  r.field(u"M_Integral").asLargeInt(),  r.field(u"M_Degree").asInteger(),
                  r.field(u"M_State").asInteger() != 0, r.field(u"AutoUp").asBoolean()};
}

// The member a bill is for: he must exist and be usable.
Member memberForBill(db::Connection& db, const QString& id) {
    const auto m = findMember(db, id);
    // A missing card refuses first, so a missing card is never also reported as disabled.
    if (!m) refuse(QStringLiteral("会员卡号“%1”不存在！").arg(id));
    if (m->disabled) refuse(QStringLiteral("该会员已经被禁用，请选择其它会员"));
    return *m;
}

bool isWalkIn(const Member& m) {
    return m.id == kDefaultMember;
}

// ---- the shop's rules ------------------------------------------------------------------------

struct ShopRules {
    // With an empty Sys_Setup these keep their defaults: no points payment and no selling below
    // zero.
    PointsPayment pointsPayment;
    bool minusStock = false;          // selling below zero stock is allowed
    std::int64_t introducerEvery = 0; // 0: introducers earn nothing
};

ShopRules loadShopRules(db::Connection& db) {
    ShopRules rules;
    DataSet s = db.query("select Int_Consume,Integral,MinusStock from Sys_Setup");
    if (!s.isEmpty()) {
        rules.pointsPayment = {s.field(u"Int_Consume").asBoolean(), s.field(u"Integral").asLargeInt()};
        rules.minusStock = s.field(u"MinusStock").asBoolean();
    }
    DataSet i = db.query("select Multilayer,Introducer from Integral");
    // Introducer points are on only when Multilayer is set; a negative Introducer setting is
    // raised to 0, which also turns them off.
    if (!i.isEmpty() && i.field(u"Multilayer").asBoolean())
        rules.introducerEvery = std::max<std::int64_t>(0, i.field(u"Introducer").asLargeInt());
    return rules;
}

// ---- the bill row ----------------------------------------------------------------------------

// An M_Consume row; amounts carry the bill's sign (negative on a return).
struct BillRow {
    QString id, moment, member;
    Currency amount, spendBack, cash, storedValue, bankCard, voucher, alipay, wechat, other, debt;
    std::int64_t earned = 0, pointsPaid = 0;
    bool held = false;
    QString operatorName, branch, remark, childCard, introducer;
    // Stored only when positive, so deleting a bill never takes back points it did not give.
    std::int64_t introducerPoints = 0;
};

void insertBill(db::Connection& db, const BillRow& b) {
    // Consume_Degree, EraseMoney and del_zt are always written as 0, and C_Gd is 1 only for a held
    // order.
    db.execute(
        "insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money,Consume_Degree,R_Integral,R_Money,"
        "Cash,Reserve,Credit_Card,FK_Djq,FK_Zfb,FK_Wx,FK_Qt,Debt,EraseMoney,Integral,C_Gd,U_Name,C_Name,"
        "Consume_BZ,del_zt,C_M_ID,Introducer_ID,Introducer_Integral) "
        "values(?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,0,?,?,?)",
        {b.id,           b.moment,
         b.member,       b.amount,
         b.earned,       b.spendBack,
         b.cash,         b.storedValue,
         b.bankCard,     b.voucher,
         b.alipay,       b.wechat,
         b.other,        b.debt,
         b.pointsPaid,   std::int64_t(b.held ? 1 : 0),
         b.operatorName, b.branch,
         b.remark,       b.childCard,
         b.introducer,   b.introducerPoints});
}

QString momentText(const QDateTime& moment) {
    // A moment the dialog left unset becomes the current time.
    return moment.isValid() ? dateTimeText(moment) : nowText();
}

// The row of a sale (sign 1) or a return (sign -1) from the dialog's figures.
BillRow billRow(const BillHeader& h, const QString& id, int sign) {
    // Every money figure is negated for a return: cash 30 is stored as −30; debt, earned and
    // spend-back are left for the caller to fill.
    const auto s = [sign](Currency c) { return sign < 0 ? -c : c; };
    BillRow b;
    b.id = id;
    b.moment = momentText(h.moment);
    b.member = h.member;
    b.amount = s(h.amount);
    b.cash = s(h.payment.cash);
    b.storedValue = s(h.payment.storedValue);
    b.bankCard = s(h.payment.bankCard);
    b.voucher = s(h.payment.voucher);
    b.alipay = s(h.payment.alipay);
    b.wechat = s(h.payment.wechat);
    b.other = s(h.payment.other);
    b.pointsPaid = sign * h.payment.pointsPaid;
    b.operatorName = h.operatorName;
    b.branch = h.branch;
    b.remark = h.remark;
    b.childCard = h.childCard;
    return b;
}

// ---- held orders -----------------------------------------------------------------------------

// A held order that may be settled or held again by this member.
void requireHeld(db::Connection& db, const QString& id, const QString& member) {
    DataSet r = db.query("select M_id,C_Gd,del_zt from M_Consume where Consume_id=?", {id});
    // Refuses a number with no row, one already settled (C_Gd 0) or one deleted, before checking
    // whose it is.
    if (r.isEmpty() || r.field(u"C_Gd").asInteger() == 0 || r.field(u"del_zt").asInteger() != 0)
        refuse(QStringLiteral("挂单“%1”已经结帐或已删除，请重新取单！").arg(id));
    if (r.field(u"M_id").asString() != member) refuse(QStringLiteral("挂单“%1”不是该会员的挂单！").arg(id));
}

// The held order becomes the sale: its lines (and the stock they held) and its row go; the sale
// writes the lines again under its own number.
void settleHeld(db::Connection& db, const QString& id) {
    // The held lines go first so their stock is back before the sale's lines take it again; the
    // row itself is deleted outright, not marked with del_zt.
    removeLines(db, id);
    db.execute("delete from M_Consume where Consume_id=?", {id});
}

// ---- stored-value spend-back and introducer points ---------------------------------------------

Currency spendBackFor(db::Connection& db, const Member& m, Currency amount) {
    if (isWalkIn(m)) return {};
    // The walk-in card never gets spend-back, whatever card type it has.
    return spendBack(db, m.cardType, amount);
}

// The spend-back shows in the member's payment history as a bonus without money paid in.
void recordSpendBack(db::Connection& db, const QString& member, Currency bonus, const QString& remark,
                     const QString& operatorName, const QString& branch) {
    // Money_State 1 with M_Money 0 and the bonus in Preferential_Money; a deletion passes a
    // negative bonus, so the history shows it taken back.
    db.execute("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
               "Money_DateTime,U_Name,C_Name) values(?,1,0,?,0,0,?,?,?,?)",
               {member, bonus, remark, nowText(), operatorName, branch});
}

// Introducers earn one point per `every` points their member earns on one bill (one level only).
std::int64_t introducerPointsFor(db::Connection& db, const ShopRules& rules, const Member& m,
                                 std::int64_t earned) {
    // Nothing is given when the setting is off, nothing was earned, or the introducer is blank,
    // the member himself, the walk-in card or a missing card.
    if (rules.introducerEvery <= 0 || earned <= 0 || m.introducer.isEmpty() || m.introducer == m.id ||
        m.introducer == kDefaultMember || !findMember(db, m.introducer))
        return 0;
    // Integer division: 250 points earned with one per 100 gives 2, and 99 gives 0.
    return earned / rules.introducerEvery;
}

// Adds points to the introducer with a row of his points history; returns what was added.
std::int64_t creditIntroducer(db::Connection& db, const QString& introducer, std::int64_t points,
                              const QString& remark, const QString& operatorName) {
    if (points == 0 || introducer.isEmpty()) return 0;
    const auto m = findMember(db, introducer);
    if (!m) return 0; // the introducer's card is gone: nothing to give or take back
    // A deletion never takes the introducer below zero: he is not at the counter to agree.
    const std::int64_t change =
        points < 0 ? -std::min(-points, std::max<std::int64_t>(m->points, 0)) : points;
    if (change == 0) return 0;
    // The new total is built from the row just read, so an introducer's points are changed only
    // through this read.
    db.execute("update Member set M_Integral=? where M_id=?", {m->points + change, introducer});
    db.execute("insert into M_Integral(M_id,Date_Time,Integral,Integral_bz,U_Name) values(?,?,?,?,?)",
               {introducer, nowText(), change, remark, operatorName});
    return change;
}

// ---- checks shared by sales and returns ------------------------------------------------------

void checkWalkInPayment(const Member& m, const Payment& p) {
    if (!isWalkIn(m)) return;
    if (!p.storedValue.isZero()) refuse(QStringLiteral("系统默认的会员没有储值卡，不能使用储值卡结帐！"));
    if (p.pointsPaid != 0) refuse(QStringLiteral("系统默认的会员没有积分，不能使用积分结帐！"));
}

void checkSaleFunds(const Member& m, const Payment& p) {
    // Compares against the member as read at the start of the bill, before this bill changes him.
    if (m.balance < p.storedValue) refuse(QStringLiteral("卡内金额不足，请选择其它结帐方式"));
    if (m.points < p.pointsPaid)
        refuse(QStringLiteral("会员积分不足，不能使用积分结帐！当前积分%1分，需要%2分")
                   .arg(m.points)
                   .arg(p.pointsPaid));
}

QString paymentLog(const BillHeader& h) {
    return h.paymentText.isEmpty() ? QString() : QStringLiteral("，付款方式：") + h.paymentText;
}

void applyLevel(db::Connection& db, const Member& m, const QString& operatorName) {
    // Runs only when the member's AutoUp is set, and never for the walk-in card.
    if (m.autoUp && !isWalkIn(m)) members::applyLevelUpgrade(db, m.id, operatorName);
}

} // namespace

QString nextConsumeId(db::Connection& db, const QDateTime& moment) {
    // Numbers are drawn per second: all bills in the same second share this prefix.
    const QString prefix = moment.toString(QStringLiteral("yyyyMMddhhmmss"));
    // Bills numbered elsewhere with a shorter sequence share the prefix; only ours count here.
    const QString last =
        db.scalar("select max(Consume_id) from M_Consume where Consume_id between ? and ? and "
                  "length(Consume_id)=?",
                  {prefix + QStringLiteral("0000"), prefix + QStringLiteral("9999"),
                   std::int64_t(prefix.size() + kSequenceDigits)})
            .toString();
    // With prefix P, a last number of P0042 gives P0043, and a second with no bill yet gives
    // P0001.
    const int next = last.isEmpty() ? 1 : last.right(kSequenceDigits).toInt() + 1;
    // At most 9999 bills fit in one second; the next one throws instead of wrapping.
    if (next > 9999) throw db::DatabaseError("too many bills in one second: " + prefix.toStdString());
    return prefix + QStringLiteral("%1").arg(next, kSequenceDigits, 10, QLatin1Char('0'));
}

namespace {

// What the counter checked, checked again; returns the whole points the sale earns.
std::int64_t checkedSale(const Member& m, const ShopRules& rules, const BillHeader& h) {
    // The order is fixed: the points-payment rule, the walk-in limits, the earned points, then the
    // member's funds.
    checkPayment(h.amount, h.payment, rules.pointsPayment);
    checkWalkInPayment(m, h.payment);
    // The walk-in card earns 0 whatever points the dialog sent, so only other members can be
    // refused for negative points.
    const std::int64_t earned = isWalkIn(m) ? 0 : wholePoints(h.points);
    if (earned < 0) refuse(QStringLiteral("本次积分不能小于0！"));
    checkSaleFunds(m, h.payment);
    return earned;
}

void checkSaleGoods(db::Connection& db, const Member& m, const ShopRules& rules, const QDate& day,
                    const GoodsOfLines& goods, const std::vector<SaleLine>& lines) {
    // Below-zero stock is checked only when MinusStock is off.
    if (!rules.minusStock) checkStock(goods, lines);
    // The walk-in card is shared by every customer without a card, so a per-member limit means
    // nothing on it.
    if (!isWalkIn(m)) checkPurchaseLimits(db, m.id, day, goods, lines);
}

void chargeMember(db::Connection& db, const Member& m, const BillHeader& h, const BillRow& b,
                  const QDate& day) {
    // The walk-in card keeps only its consumption and last consumption day; its balance and points
    // are never touched.
    if (isWalkIn(m)) {
        db.execute("update Member set M_Consume=?,EndConsume=? where M_id=?",
                   {m.consumption + h.amount, dateText(day), m.id});
        return;
    }
    // The carried remainder is the dialog's: it ran the points rule from the member's value.
    db.execute(
        "update Member set M_Money=?,M_Integral=?,M_Consume=?,EndConsume=?,Remain_Money=? where M_id=?",
        {m.balance - h.payment.storedValue + b.spendBack, m.points - h.payment.pointsPaid + b.earned,
         m.consumption + h.amount, dateText(day), std::max(h.remainder, Currency()), m.id});
    if (!b.spendBack.isZero())
        recordSpendBack(db, m.id, b.spendBack, QStringLiteral("消费返现：单号%1").arg(b.id), h.operatorName,
                        h.branch);
    // Passing 0 points or a blank introducer does nothing, so members without introducer points
    // skip this.
    creditIntroducer(db, b.introducer, b.introducerPoints,
                     QStringLiteral("介绍的会员%1消费积分：单号%2").arg(m.id, b.id), h.operatorName);
}

QString saleLog(const Member& m, const BillHeader& h, const BillRow& b) {
    QString log = QStringLiteral("会员消费：单号%1，卡号%2（%3），金额%4元%5，本次积分%6分")
                      .arg(b.id, m.id, m.name, h.amount.toString(2), paymentLog(h))
                      .arg(b.earned);
    // The spend-back and held-order parts are added to the log only when present.
    if (!b.spendBack.isZero()) log += QStringLiteral("，消费返现%1元").arg(b.spendBack.toString(2));
    if (!h.heldId.isEmpty()) log += QStringLiteral("，结算挂单%1").arg(h.heldId);
    return log;
}

} // namespace

Saved saveSale(db::Connection& db, const BillHeader& h, const std::vector<SaleLine>& lines) {
    const Member m = memberForBill(db, h.member);
    const ShopRules rules = loadShopRules(db);
    // Payment and points are checked before any number is drawn or any row is touched.
    const std::int64_t earned = checkedSale(m, rules, h);
    // Numbered before the held order goes, so the sale never takes over the held order's number.
    BillRow b = billRow(h, nextConsumeId(db, QDateTime::currentDateTime()), 1);
    if (!h.heldId.isEmpty()) {
        // The held order must belong to this bill's member, and it is settled before the goods are
        // read so the stock check sees its lines' stock returned.
        requireHeld(db, h.heldId, m.id);
        settleHeld(db, h.heldId);
    }
    GoodsOfLines goods = readLineGoods(db, lines);
    // The sale day is the dialog's moment or today; it sets both the purchase-limit period and
    // EndConsume.
    const QDate day = h.moment.isValid() ? h.moment.date() : QDate::currentDate();
    checkSaleGoods(db, m, rules, day, goods, lines);

    b.earned = earned;
    b.spendBack = spendBackFor(db, m, h.amount);
    b.introducerPoints = introducerPointsFor(db, rules, m, earned);
    // The introducer is stored only when points were given, so deleting the bill knows whom to
    // charge back.
    if (b.introducerPoints > 0) b.introducer = m.introducer;
    writeLines(db, kSoldLine, {b.id, b.moment, m.id, h.operatorName, h.branch}, lines, goods);
    insertBill(db, b);
    chargeMember(db, m, h, b, day);
    // Runs after the member row is updated, so the upgrade sees the new consumption.
    applyLevel(db, m, h.operatorName);
    return {b.id, saleLog(m, h, b), h.operatorName};
}

Saved saveReturn(db::Connection& db, const BillHeader& h, const std::vector<SaleLine>& lines) {
    const Member m = memberForBill(db, h.member);
    const ShopRules rules = loadShopRules(db);
    checkPayment(h.amount, h.payment, rules.pointsPayment);
    checkWalkInPayment(m, h.payment);
    // Points paid by the original sale come back first; the points taken are capped at what the
    // member then holds: holding 10, 5 refunded and 20 asked for, 15 are taken and he ends at 0.
    const std::int64_t afterRefund = m.points + h.payment.pointsPaid;
    const std::int64_t taken =
        isWalkIn(m) ? 0 : std::min(pointsTakenBack(h.points), std::max<std::int64_t>(afterRefund, 0));
    // Returns check no stock and no purchase limit; their lines only add stock back.
    GoodsOfLines goods = readLineGoods(db, lines);

    BillRow b = billRow(h, nextConsumeId(db, QDateTime::currentDateTime()), -1);
    // earned is stored negative, so deleting the return later adds the taken points back through
    // reverseOnMember.
    b.earned = -taken;
    writeLines(db, kReturnedLine, {b.id, b.moment, m.id, h.operatorName, h.branch}, lines, goods);
    insertBill(db, b);
    // The return dialog starts its remainder at zero, so the member's carried remainder stays.
    db.execute("update Member set M_Money=?,M_Integral=?,M_Consume=? where M_id=?",
               {m.balance + h.payment.storedValue, afterRefund - taken, m.consumption - h.amount, m.id});
    applyLevel(db, m, h.operatorName);
    return {b.id,
            QStringLiteral("会员退货：单号%1，卡号%2（%3），退货金额%4元%5，扣除积分%6分")
                .arg(b.id, m.id, m.name, h.amount.toString(2), paymentLog(h))
                .arg(taken),
            h.operatorName};
}

HeldOrder heldOrderFromPacket(const DataSet& header) {
    DataSet p = header;
    p.first();
    // An empty header packet refuses before any field is read.
    if (p.isEmpty()) refuse(QStringLiteral("挂单资料为空，无法挂单！"));
    const PacketRow r(p);
    HeldOrder o;
    o.member = r.text(u"M_id").trimmed();
    o.operatorName = r.text(u"U_Name");
    o.remark = r.text(u"Consume_BZ");
    o.childCard = r.text(u"C_M_ID").trimmed();
    o.id = r.text(u"id").trimmed();
    o.branch = r.text(u"C_Name");
    // The held amount comes from the packet's Debt column.
    o.amount = r.money(u"Debt");
    return o;
}

Saved holdOrder(db::Connection& db, const HeldOrder& o) {
    const Member m = memberForBill(db, o.member);
    if (o.lines.empty()) refuse(QStringLiteral("请选择要挂单的商品！"));
    if (o.amount < Currency()) refuse(QStringLiteral("挂单金额不能小于0！"));
    // A given id means an order is held again: it is checked, its lines and row removed, and it is
    // rewritten under the same number.
    if (!o.id.isEmpty()) {
        requireHeld(db, o.id, m.id);
        settleHeld(db, o.id);
    }
    GoodsOfLines goods = readLineGoods(db, o.lines);
    // A held order is checked only for stock; purchase limits and the member's funds are left for
    // the sale that settles it.
    if (!loadShopRules(db).minusStock) checkStock(goods, o.lines);

    const QDateTime now = QDateTime::currentDateTime();
    BillRow b;
    b.id = o.id.isEmpty() ? nextConsumeId(db, now) : o.id;
    b.moment = dateTimeText(now);
    b.member = m.id;
    b.amount = o.amount;
    // The whole amount is stored as debt, and held sets C_Gd to 1.
    b.debt = o.amount;
    b.held = true;
    b.operatorName = o.operatorName;
    b.branch = o.branch;
    b.remark = o.remark;
    b.childCard = o.childCard;
    // Held lines are written as sold rows and move stock like a sale, so the goods stay taken
    // until the order is settled or deleted.
    writeLines(db, kSoldLine, {b.id, b.moment, m.id, o.operatorName, o.branch}, o.lines, goods);
    insertBill(db, b);
    return {b.id,
            QStringLiteral("%1：单号%2，卡号%3（%4），金额%5元")
                .arg(o.id.isEmpty() ? QStringLiteral("会员挂单") : QStringLiteral("修改挂单"), b.id, m.id,
                     m.name, o.amount.toString(2)),
            o.operatorName};
}

namespace {

// What a bill did, as its row keeps it.
struct StoredBill {
    QString member;
    Currency amount, spendBack, storedValue;
    // uses holds Consume_Degree, which insertBill always writes as 0, so deleting a bill saved
    // here leaves M_Degree unchanged.
    std::int64_t earned = 0, pointsPaid = 0, uses = 0, introducerPoints = 0;
    QString introducer;
    bool held = false, deleted = false;
};

std::optional<StoredBill> findBill(db::Connection& db, const QString& id) {
    DataSet r = db.query("select M_id,Consume_Money,R_Money,Reserve,R_Integral,Integral,Consume_Degree,"
                         "Introducer_ID,Introducer_Integral,C_Gd,del_zt from M_Consume where Consume_id=?",
                         {id});
    if (r.isEmpty()) return std::nullopt;
    return StoredBill{r.field(u"M_id").asString(),
                      r.field(u"Consume_Money").asCurrency(),
                      r.field(u"R_Money").asCurrency(),
                      r.field(u"Reserve").asCurrency(),
                      r.field(u"R_Integral").asLargeInt(),
                      r.field(u"Integral").asLargeInt(),
                      r.field(u"Consume_Degree").asLargeInt(),
                      r.field(u"Introducer_Integral").asLargeInt(),
                      r.field(u"Introducer_ID").asString(),
                      r.field(u"C_Gd").asInteger() != 0,
                      r.field(u"del_zt").asInteger() != 0};
}

// Gives the member back what the bill took and takes back what it gave.
void reverseOnMember(db::Connection& db, const QString& id, const StoredBill& b, const Member& m,
                     const QString& operatorName) {
    // A bill that took 20 from the card and gave 10 back changes a balance of 50 to 60; for a
    // return both figures are negative, so the refund is taken off again.
    const Currency balance = m.balance + b.storedValue - b.spendBack;
    const std::int64_t points = m.points + b.pointsPaid - b.earned;
    // Refuses only when the result is below zero and lower than now: a balance already at −5 that
    // becomes −3 is allowed.
    if (balance < Currency() && balance < m.balance)
        refuse(QStringLiteral("删除后卡内金额将小于0（当前%1元），不能删除该消费记录！")
                   .arg(m.balance.toString(2)));
    if (points < 0 && points < m.points)
        refuse(QStringLiteral("删除后会员积分将小于0（当前%1分），不能删除该消费记录！").arg(m.points));
    db.execute("update Member set M_Money=?,M_Integral=?,M_Consume=?,M_Degree=? where M_id=?",
               {balance, points, m.consumption - b.amount, std::int64_t(m.uses + b.uses), m.id});
    if (!b.spendBack.isZero())
        recordSpendBack(db, m.id, -b.spendBack, QStringLiteral("删除消费，撤销消费返现：单号%1").arg(id),
                        operatorName, QString());
    // Points are taken back with the same clamp, so the introducer never falls below zero because
    // of a deletion.
    creditIntroducer(db, b.introducer, -b.introducerPoints,
                     QStringLiteral("删除会员%1的消费，撤销介绍人积分：单号%2").arg(m.id, id), operatorName);
    applyLevel(db, m, operatorName);
}

} // namespace

Saved deleteBill(db::Connection& db, const QString& consumeId, const QString& operatorName) {
    const auto b = findBill(db, consumeId);
    if (!b) refuse(QStringLiteral("消费记录“%1”不存在！").arg(consumeId));
    if (b->deleted) refuse(QStringLiteral("该消费记录已经删除，不能重复删除！"));
    if (!b->held)
        if (const auto m = findMember(db, b->member)) reverseOnMember(db, consumeId, *b, *m, operatorName);
    // Stock is undone from the stored rows for held and settled bills alike.
    removeLines(db, consumeId);
    // The row is kept and marked deleted, which makes a second deletion refuse and keeps the bill
    // out of purchase-limit counts.
    db.execute("update M_Consume set del_zt=1 where Consume_id=?", {consumeId});
    return {consumeId, QStringLiteral("%1：单号%2，卡号%3，金额%4元")
                           .arg(b->held ? QStringLiteral("删除挂单") : QStringLiteral("删除消费记录"),
                                consumeId, b->member, b->amount.toString(2))};
}

// A class-2 stored-value card credits C_Encouragement when one purchase reaches C_Add.
Currency spendBack(db::Connection& db, const QString& cardType, Currency amount) {
    // A blank card type gives no spend-back without any query.
    if (cardType.isEmpty()) return {};
    DataSet r = db.query("select C_Class,C_Add,C_Encouragement from Bank_Card where C_B_Name=?", {cardType});
    if (r.isEmpty() || r.field(u"C_Class").asInteger() != 2) return {};
    const Currency threshold = r.field(u"C_Add").asCurrency();
    const Currency reward = r.field(u"C_Encouragement").asCurrency();
    // With C_Add 100 and C_Encouragement 5, a purchase of 120 gives 5 and one of 99 gives nothing;
    // the reward is flat, not a share of the amount.
    if (threshold <= Currency() || reward <= Currency() || amount < threshold) return {};
    return reward;
}

} // namespace vs::server::checkout
