/*
 * Builds the widget-free pieces of a count-card consumption from a CountConsumption: the uses
 * check, the receipt record and the consumption notice. countNotice reads M_Money, M_Consume,
 * M_Integral and M_Degree from its DataSet by name, so the DataSet has to hold the row that
 * memberAfterQuery selects.
 */
#include "checkout/countconsumelogic.h"

#include "common/datetext.h"
#include "common/sqlquote.h"


namespace vs::client {

namespace countconsume {

const QString kTooManyUses = QStringLiteral("消费次数大于剩余次数，不能消费");

QString usesRefusal(int uses, int remaining) {
    // Accepted only while uses does not exceed remaining: uses 3 against remaining 3 gives an
    // empty text, and uses 4 against remaining 3 gives kTooManyUses.
    return uses > remaining ? kTooManyUses : QString();
}

TPrintXP_Member_Degree degreeReceipt(const CountConsumption& c, const QString& operatorName,
                                     const QDateTime& when) {
    TPrintXP_Member_Degree r;
    r.hykh = c.card;
    r.hyxm = c.name;
    r.hylx = c.countType;
    r.xfcs = c.uses;
    // Computed locally rather than read back: remaining 10 and uses 3 print 7.
    r.sycs = c.usesLeft();
    r.xfrq = dateTimeText(when);
    r.czy = operatorName;
    r.bz = c.note;
    return r;
}

bool noticeWanted(bool switchOn, const QString& phone) {
    return switchOn && !phone.trimmed().isEmpty();
}

QString memberAfterQuery(const QString& card) {
    // The card goes through sqlQuote before it is appended, and the columns selected are exactly
    // those countNotice reads.
    return QStringLiteral("select M_Integral,M_Money,M_Consume,M_Degree,M_Tel from Member where m_id=") +
           sqlQuote(card);
}

Thyxx_SMS countNotice(DataSet& after, const CountConsumption& c, const QString& templateText) {
    // The uses become a money amount, so 3 uses fill xfje, ysje and ssje with 3 yuan.
    const Currency usesAsAmount = Currency::fromYuan(c.uses);
    Thyxx_SMS n;
    n.hykh = c.card;
    n.hymc = c.name;
    n.lxdh = c.phone;
    n.xfje = usesAsAmount;
    n.ysje = usesAsAmount;
    n.ssje = usesAsAmount;
    n.knje = after.field(u"M_Money").asCurrency();
    n.ljxf = after.field(u"M_Consume").asCurrency();
    n.dqjf = after.field(u"M_Integral").asInteger();
    n.bcjf = 0;
    n.xfcs = c.uses;
    // Uses left come from the read-back row here, whereas the receipt's sycs is computed as
    // remaining minus uses.
    n.Sycs = after.field(u"M_Degree").asInteger();
    n.SMS_nr = templateText;
    n.Sms_lx = QStringLiteral("会员消费");
    n.Send_zt = true;
    return n;
}

} // namespace countconsume

} // namespace vs::client
