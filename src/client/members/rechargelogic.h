#pragma once
// The rules of a member payment, without windows: which kinds a member can pay for, what a
// payment credits (the bonus of the stored-value type, the uses of a count-card package), the
// confirmation, the packet for the server, the receipt record and the notice record.

#include "common/currency.h"
#include "common/dataset.h"
#include "shell/receipts.h"
#include "sms/notices.h"

#include <QString>
#include <cstdint>

namespace vs::client::rechargelogic {

// Money_State of a payment.
enum class PaymentKind { StoredValue = 1, Count = 2 };

// "储值卡交费" (1), "计次卡交费" (2), empty for anything else.
QString paymentKindText(int moneyState);
// Puts the kind's text into the Money_State column of a loaded list (the grids show the text).
void showPaymentKinds(DataSet& payments);

// ---- The member being paid for ----

struct RechargeMember {
    QString cardNo;
    QString name;
    QString storedValueType; // C_B_Name, empty: none
    QString countType;       // C_D_Name, empty: none
    Currency balance;        // M_Money before the payment
    int uses = 0;            // M_Degree before the payment
    QString tel;
    bool canPay() const { return !storedValueType.trimmed().isEmpty() || !countType.trimmed().isEmpty(); }
};

// The members that a lookup text finds (card number, name or initials containing it; disabled
// members too); everyone for an empty text.
QString memberLookupQuery(const QString& text);
// The member of the current row of a lookup (or of the member list).
RechargeMember memberFromRow(DataSet& row);
// One member by card number, with the fields of the lookup.
QString memberByCardQuery(const QString& cardNo);

// "该会员没有使用储值卡或计次卡，不能交费"
extern const QString kNoCardTypeMessage;

// Which kinds are offered and which one is selected (page 0: stored value, page 1: count card).
struct KindChoice {
    bool storedValueEnabled = false;
    bool countEnabled = false;
    PaymentKind selected = PaymentKind::StoredValue;
    int page = 0;
    friend bool operator==(const KindChoice&, const KindChoice&) = default;
};
KindChoice chooseKinds(const RechargeMember& m);

// ---- Stored value: the deposit bonus ----

// The rate is fixed point with four decimals: 10000 is 1.0000.
inline constexpr std::int64_t kRateOne = 10000;

struct StoredValueRule {
    QString description;          // C_Bz, shown after "优惠方式："
    std::int64_t rate = kRateOne; // credited = paid x rate
    friend bool operator==(const StoredValueRule&, const StoredValueRule&) = default;
};

QString storedValueRuleQuery(const QString& typeName);
// The rule of the type's row. Class 1 (deposit bonus) credits paid x C_Percent; class 2
// (spend-back) pays its bonus at consumption, so a deposit is credited as paid. A type name that
// matches no row gives an empty description and rate 0: nothing is proposed.
StoredValueRule storedValueRule(DataSet& typeRows);
// The rate for a C_Percent and a class, rounded to four decimals.
std::int64_t bonusRate(double percent, int cardClass);

// paid x rate, to the ten-thousandth (halves away from zero).
Currency creditedAmount(Currency paid, std::int64_t rate);
// The credited amount shown for a typed amount (two decimals); a text that is no number yet
// counts as 0.
QString proposedCreditText(const QString& paidText, std::int64_t rate);

// ---- Count card: uses by the package ----

struct CountRule {
    QString description;    // C_Bz, shown after "计次方式："
    Currency price;         // C_Expenditure of one package
    int usesPerPackage = 0; // C_Degree
    friend bool operator==(const CountRule&, const CountRule&) = default;
};

QString countRuleQuery(const QString& typeName);
CountRule countRule(DataSet& typeRows);

// Whole packages the amount pays for (fraction dropped) x uses per package; with price 0 the
// uses are the amount as typed (a text with a fraction then fails at saving).
QString proposedUsesText(const QString& paidText, const CountRule& rule);

// ---- Rights ----

// Member right 16: the credited amount may be typed; 17: the uses added may be typed.
bool canEditCredited();
bool canEditUses();

// ---- Saving ----

// What the operator typed on the selected page.
struct PaymentEntry {
    PaymentKind kind = PaymentKind::StoredValue;
    QString paidText;
    QString creditedText; // stored value
    QString usesText;     // count card
    QString remark;
};

struct Payment {
    PaymentKind kind = PaymentKind::StoredValue;
    Currency paid;
    Currency credited; // stored value: what goes into the balance
    int uses = 0;      // count card: uses added
    QString remark;
    Currency bonus() const { return kind == PaymentKind::StoredValue ? credited - paid : Currency(); }
    friend bool operator==(const Payment&, const Payment&) = default;
};

// An empty number field counts as "0".
QString numberOrZero(const QString& text);

// Converts the entries; throws std::invalid_argument with a readable message for an amount that
// is no number or uses that are no whole number.
Payment parsePayment(const PaymentEntry& entry);
// The amount paid of the entry for the confirmation (0 when it is no number).
Currency paidForQuestion(const PaymentEntry& entry);

// "交费金额为：" + paid "0.00" + "元。是否确定本次收费？"
QString paymentQuestion(Currency paid);

// The one-row packet of Update_Member_Money_PC.
DataSet paymentPacket(const QString& cardNo, const Payment& p, const QString& operatorName,
                      const QString& branch);

// The receipt of the payment, from the member as he was before it.
TPrintXP_Member_Money paymentReceipt(const RechargeMember& before, const Payment& p);

// The member after the payment, for the notice.
QString memberAfterQuery(const QString& cardNo);
// The recharge notice from that row: balance, accumulated consumption and points as they are now.
Thyxx_SMS paymentNotice(DataSet& after, const Payment& p, const QString& templateText);

// The member's payments for the history grid of the screen.
QString paymentHistoryQuery(const QString& cardNo);

} // namespace vs::client::rechargelogic
