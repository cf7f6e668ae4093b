#pragma once
// TF_C_Degree "计次消费": uses taken from a member's count card, saved, printed and announced
// here. The checkout screen checks the member (count card, uses left, daily limit, password)
// before it opens the dialog.

#include "checkout/checkoutmember.h"
#include "checkout/receipts.h"
#include "common/dataset.h"
#include "sms/notices.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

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

// The uses typed into "本单消费": a whole number; an empty field counts as 0. Throws
// std::invalid_argument with a readable message for anything else.
int parseUses(const QString& text);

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

class TF_C_Degree : public QDialog {
    Q_OBJECT
public:
    explicit TF_C_Degree(QWidget* parent = nullptr);

    // Fills the member block from the checkout screen's member.
    void setMember(const CheckoutMember& member);
    // "确定": check, save, print, announce, close with OK. Stays open on any failure.
    void confirm();

    QLabel* Label_hykh; // 会员卡号
    QLabel* Label_hyxm; // 会员姓名
    QLabel* Label_jclx; // 计次类型
    QLabel* Label_sycs; // 剩余次数
    QLineEdit* Edit_cs; // 本单消费 … 次
    QLineEdit* Edit_bz; // 消费备注
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;

    // The uses saved by the last successful "确定".
    int usesSaved() const { return usesSaved_; }

private:
    countconsume::CountConsumption entry() const;
    bool save(const countconsume::CountConsumption& c);
    void announce(const countconsume::CountConsumption& c);

    CheckoutMember member_;
    int usesSaved_ = 0;
};

} // namespace vs::client
