/*
 * Provides the data side of the payment dialog: the SQL for member lookup, card-type rules, the
 * state after payment and the history. It turns type rows into a stored-value rate or a count
 * price, and from these proposes the credited amount or the uses. Entered texts are parsed into a
 * Payment, from which the one-row server packet, the receipt and the SMS notice are built. Rule
 * readers move their rows to the first record themselves; memberFromRow and paymentNotice read the
 * caller's current row.
 */
#include "rechargelogic.h"

#include "common/sqlquote.h"
#include "shell/fields/numberrules.h"
#include "shell/rights.h"

namespace vs::client::rechargelogic {

namespace {

const QString kStoredValueText = QStringLiteral("储值卡交费");
const QString kCountText = QStringLiteral("计次卡交费");

FieldDef field(const char* name, FieldType type, int size = 0) {
    return {QString::fromLatin1(name), type, size};
}

} // namespace

const QString kNoCardTypeMessage = QStringLiteral("该会员没有使用储值卡或计次卡，不能交费");

// Any state other than the two kinds gives an empty text.
QString paymentKindText(int moneyState) {
    switch (moneyState) {
    case int(PaymentKind::StoredValue):
        return kStoredValueText;
    case int(PaymentKind::Count):
        return kCountText;
    default:
        return {};
    }
}

// Every state is read before the column is redefined as a 20-character string, so each row's text
// comes from its original integer. The current record is saved and restored around the rewrite,
// and a table without Money_State is left unchanged.
void showPaymentKinds(DataSet& payments) {
    const int column = payments.fieldIndex(u"Money_State");
    if (column < 0) return;
    std::vector<QString> texts;
    for (int row = 0; row < payments.rowCount(); ++row)
        texts.push_back(paymentKindText(payments.value(row, column).toInt()));
    const int current = payments.recNo();
    payments.redefineField(column, {payments.fields().at(column).name, FieldType::String, 20});
    for (int row = 0; row < payments.rowCount(); ++row)
        payments.setValue(row, column, texts[size_t(row)]);
    if (current >= 0) payments.moveTo(current);
}

// ---- member ----

QString memberLookupQuery(const QString& text) {
    // C_R_Name is read as well: the pick list shows the member's level.
    QString sql = QStringLiteral(
        "select M_id,M_Name,C_R_Name,C_B_Name,C_D_Name,M_Money,M_Degree,M_Tel,Chain_IC from Member");
    const QString t = text.trimmed();
    // An empty or blank text adds no condition and lists every member; otherwise a match on card
    // number, name or M_Shorthand is enough.
    if (!t.isEmpty())
        sql += QStringLiteral(" where ") + sqlContains(u"M_id", t) + QStringLiteral(" or ") +
               sqlContains(u"M_Name", t) + QStringLiteral(" or ") + sqlContains(u"M_Shorthand", t);
    return sql;
}

QString memberByCardQuery(const QString& cardNo) {
    return QStringLiteral("select M_id,M_Name,C_R_Name,C_B_Name,C_D_Name,M_Money,M_Degree,M_Tel,Chain_IC "
                          "from Member where M_id=") +
           sqlQuote(cardNo.trimmed());
}

RechargeMember memberFromRow(DataSet& row) {
    RechargeMember m;
    m.cardNo = row.field(u"M_id").asString();
    m.name = row.field(u"M_Name").asString();
    m.storedValueType = row.field(u"C_B_Name").asString();
    m.countType = row.field(u"C_D_Name").asString();
    m.balance = row.field(u"M_Money").asCurrency();
    m.uses = row.field(u"M_Degree").asInteger();
    m.tel = row.field(u"M_Tel").asString();
    return m;
}

KindChoice chooseKinds(const RechargeMember& m) {
    KindChoice c;
    c.storedValueEnabled = !m.storedValueType.trimmed().isEmpty();
    c.countEnabled = !m.countType.trimmed().isEmpty();
    // Count is selected only when the member has a count type and no stored-value type; in every
    // other case the KindChoice defaults stand.
    if (!c.storedValueEnabled && c.countEnabled) {
        c.selected = PaymentKind::Count;
        c.page = 1;
    }
    return c;
}

// ---- stored value ----

QString storedValueRuleQuery(const QString& typeName) {
    // C_Class as well: only a deposit-bonus type gives a bonus on a deposit.
    return QStringLiteral("select C_Bz,C_Percent,C_Class from Bank_Card where C_B_Name=") +
           sqlQuote(typeName);
}

std::int64_t bonusRate(double percent, int cardClass) {
    // Class 2 gets a rate of kRateOne, which creditedAmount turns into a credit exactly equal to
    // the payment.
    if (cardClass == 2) return kRateOne;
    return Currency::fromDouble(percent, RoundingMode::HalfAwayFromZero).raw();
}

StoredValueRule storedValueRule(DataSet& typeRows) {
    // Without a type row the rate is 0, so every proposed credit is 0.00.
    if (typeRows.isEmpty()) return {QString(), 0};
    typeRows.first();
    // A result without C_Class is read as class 1, which takes the percent-based rate.
    const int cardClass = typeRows.hasField(u"C_Class") ? typeRows.field(u"C_Class").asInteger() : 1;
    return {typeRows.field(u"C_Bz").asString(), bonusRate(typeRows.field(u"C_Percent").asFloat(), cardClass)};
}

Currency creditedAmount(Currency paid, std::int64_t rate) {
    std::int64_t product = 0;
    // The product is checked for 64-bit overflow and throws instead of wrapping. For example, a
    // rate of 1.1 × kRateOne on 100.00 gives 110.00, with halves rounded away from zero.
    if (__builtin_mul_overflow(paid.raw(), rate, &product)) throw std::overflow_error("金额超出范围");
    return Currency::fromRaw(roundDiv(product, kRateOne, RoundingMode::HalfAwayFromZero));
}

QString proposedCreditText(const QString& paidText, std::int64_t rate) {
    return creditedAmount(moneyOrZero(paidText), rate).toString(2);
}

// ---- count card ----

QString countRuleQuery(const QString& typeName) {
    return QStringLiteral("select C_Bz,C_Expenditure,C_Degree from Degree_Card where C_D_Name=") +
           sqlQuote(typeName);
}

CountRule countRule(DataSet& typeRows) {
    if (typeRows.isEmpty()) return {};
    typeRows.first();
    return {typeRows.field(u"C_Bz").asString(), typeRows.field(u"C_Expenditure").asCurrency(),
            typeRows.field(u"C_Degree").asInteger()};
}

QString proposedUsesText(const QString& paidText, const CountRule& rule) {
    // A zero price cannot divide, so the paid text itself is proposed as the uses.
    if (rule.price.isZero()) return paidText;
    // Only whole packages count. For example, a price of 100.00 with 10 uses per package turns
    // 250.00 into 2 packages and 20 uses.
    const std::int64_t packages = moneyOrZero(paidText).raw() / rule.price.raw(); // fraction dropped
    return QString::number(packages * rule.usesPerPackage);
}

// ---- rights ----

bool canEditCredited() {
    return hasRight(RightArea::Member, 16);
}

bool canEditUses() {
    return hasRight(RightArea::Member, 17);
}

// ---- saving ----

QString numberOrZero(const QString& text) {
    // Only exactly empty text becomes "0"; blanks pass through unchanged.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

Payment parsePayment(const PaymentEntry& entry) {
    Payment p;
    p.kind = entry.kind;
    p.paid = moneyOrThrow(entry.paidText);
    p.remark = entry.remark;
    // Only the selected kind's second value is parsed: credited strictly, uses with a fallback to
    // zero.
    if (entry.kind == PaymentKind::StoredValue)
        p.credited = moneyOrThrow(entry.creditedText);
    else
        p.uses = wholeNumberOrZero(entry.usesText);
    return p;
}

Currency paidForQuestion(const PaymentEntry& entry) {
    // Uses the lenient parse, so the question can show 0.00 for text that parsePayment later
    // rejects.
    return moneyOrZero(entry.paidText);
}

QString paymentQuestion(Currency paid) {
    return QStringLiteral("交费金额为：") + paid.toString(2) + QStringLiteral("元。是否确定本次收费？");
}

DataSet paymentPacket(const QString& cardNo, const Payment& p, const QString& operatorName,
                      const QString& branch) {
    // Builds one row that Update_Member_Money_PC receives as a RemoteVariant; the string sizes
    // bound the card, remark, operator and branch fields.
    DataSet ds({field("M_id", FieldType::String, 50), field("zt", FieldType::Integer),
                field("Money_State", FieldType::Integer), field("M_Money", FieldType::Currency),
                field("Preferential_Money", FieldType::Currency), field("M_Degree", FieldType::Integer),
                field("Money_Bz", FieldType::String, 100), field("U_Name", FieldType::String, 20),
                field("C_Name", FieldType::String, 50)});
    const bool stored = p.kind == PaymentKind::StoredValue;
    ds.append();
    ds.field(u"M_id").setValue(cardNo.trimmed());
    // zt is 0 for stored value and 1 for a count card, and M_Degree is sent as 0 for stored value
    // whatever was entered.
    ds.field(u"zt").setValue(stored ? 0 : 1);
    ds.field(u"Money_State").setValue(int(p.kind));
    ds.field(u"M_Money").setValue(QVariant::fromValue(p.paid));
    ds.field(u"Preferential_Money").setValue(QVariant::fromValue(p.bonus()));
    ds.field(u"M_Degree").setValue(stored ? 0 : p.uses);
    ds.field(u"Money_Bz").setValue(p.remark);
    ds.field(u"U_Name").setValue(operatorName);
    ds.field(u"C_Name").setValue(branch);
    return ds;
}

TPrintXP_Member_Money paymentReceipt(const RechargeMember& before, const Payment& p) {
    const bool stored = p.kind == PaymentKind::StoredValue;
    TPrintXP_Member_Money r;
    r.hykh = before.cardNo.trimmed();
    r.hyxm = before.name;
    // The new balance and uses are computed from the member as loaded before the payment plus this
    // payment, not read back from the server.
    r.knje = stored ? before.balance + p.credited : before.balance;
    r.hycs = stored ? before.uses : before.uses + p.uses;
    r.jfje = p.paid;
    r.yhje = p.bonus();
    r.jfzt = int(p.kind);
    r.cs = stored ? 0 : p.uses;
    r.bz = p.remark;
    return r;
}

QString memberAfterQuery(const QString& cardNo) {
    return QStringLiteral("select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID=") +
           sqlQuote(cardNo.trimmed());
}

Thyxx_SMS paymentNotice(DataSet& after, const Payment& p, const QString& templateText) {
    Thyxx_SMS n;
    n.hykh = after.field(u"M_ID").asString();
    n.hymc = after.field(u"M_Name").asString();
    n.lxdh = after.field(u"M_Tel").asString();
    n.jfje = p.paid;
    n.knje = after.field(u"M_Money").asCurrency();
    n.ljxf = after.field(u"M_Consume").asCurrency();
    n.dqjf = after.field(u"M_Integral").asInteger();
    n.zsje = p.bonus();
    n.SMS_nr = templateText;
    n.Sms_lx = QStringLiteral("会员交费");
    n.Send_zt = true;
    return n;
}

// Lists the newest payments first.
QString paymentHistoryQuery(const QString& cardNo) {
    return QStringLiteral("select id,Money_State,Money_Bz,Money_DateTime,M_Money from M_Money where M_id=") +
           sqlQuote(cardNo) + QStringLiteral(" order by Money_DateTime desc");
}

} // namespace vs::client::rechargelogic
