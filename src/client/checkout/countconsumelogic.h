#pragma once
// Count-card consumption without its dialog: the uses check, the receipt record, the notice.

#include "common/dataset.h"
#include "shell/receipts.h"
#include "sms/notices.h"

#include <QDateTime>
#include <QString>

namespace vs::client {

namespace countconsume {

// One count consumption as the dialog saves it.
struct CountConsumption {
    QString card;      // M_id
    QString name;      // M_Name
    QString countType; // C_D_Name
    QString phone;     // lxdh, trimmed by the checkout screen
    QString childCard; // C_M_ID: the child card the member was found through, else empty
    QString note;      // 消费备注
    int uses = 0;      // 本单消费
    int remaining = 0; // M_Degree before the consumption
    int usesLeft() const { return remaining - uses; }
};

// "消费次数大于剩余次数，不能消费"
extern const QString kTooManyUses;

// The refusal of a number of uses against the uses left (empty: accepted). Exactly the uses
// left is allowed, and so is 0.
QString usesRefusal(int uses, int remaining);

// The count-card receipt: uses left as computed here (remaining - uses), time of the
// consumption in the date-time text.
TPrintXP_Member_Degree degreeReceipt(const CountConsumption& c, const QString& operatorName,
                                     const QDateTime& when);

// The consumption notice goes out when its switch is on and the member has a phone.
bool noticeWanted(bool switchOn, const QString& phone);

// The member as the server holds him after the consumption.
QString memberAfterQuery(const QString& card);

// The consumption notice: amount due, received and consumed are the uses; balance,
// accumulated consumption, points and uses left as read back (after).
Thyxx_SMS countNotice(DataSet& after, const CountConsumption& c, const QString& templateText);

} // namespace countconsume

} // namespace vs::client
