/*
 * Maps each card kind to its table, member column, SQL and message texts through one per-kind
 * table, and turns what the three edit dialogs typed into checked values. Every kind text goes
 * through texts(), which indexes that table by the enum's value in the order level, stored value,
 * count, and throws on any other value. The check functions return the first rule that fails, with
 * its message and the field to focus, or nothing. The values functions then read the same text,
 * trimming names and counting unreadable numbers as 0. The stored-value and count values also
 * build their description text from the values they send.
 */
#include "cardtypelogic.h"

#include "common/refusals.h"
#include "common/sqlquote.h"
#include "shell/fields/numberrules.h"

#include <stdexcept>

namespace vs::client::cardtypes {

namespace {

// The texts that differ by kind, in the order level, stored value, count.
struct KindTexts {
    const char* table;
    const char* column;
    const char* inUse;
    const char* question;
    const char* addCaption;
    const char* editCaption;
};

// The array order must match CardKind's enumerator values (Level 0, StoredValue 1, Count 2). An
// integer cast to CardKind outside 0..2 throws invalid_argument instead of reading past the array.
const KindTexts& texts(CardKind kind) {
    static const KindTexts all[] = {
        {"Rebate_Card", "C_R_Name", "该会员等级已经有会员在使用，不能删除！", "是否要删除该折扣卡?",
         "添加折扣卡", "修改折扣卡"},
        {"Bank_Card", "C_B_Name", "该优惠种类已经有会员在使用，不能删除！", "是否要删除该优惠种类?",
         "添加储值卡", "修改储值卡"},
        {"Degree_Card", "C_D_Name", "该计次卡类型已经有会员在使用，不能删除！", "是否要删除该计次卡类型?",
         "添加计次卡", "修改计次卡"},
    };
    const int index = int(kind);
    if (index < 0 || index > 2) throw std::invalid_argument("unknown card kind " + std::to_string(index));
    return all[index];
}

// Returns an engaged optional so a check can return it directly; the message is decoded as UTF-8.
std::optional<CheckFailure> failure(const char* message, Field field) {
    return CheckFailure{QString::fromUtf8(message), field};
}

// A name of only spaces counts as empty, just as the values functions trim it before it is sent.
bool blank(const QString& name) {
    return name.trimmed().isEmpty();
}

} // namespace

QString tableName(CardKind kind) {
    return QString::fromUtf8(texts(kind).table);
}

QString memberColumn(CardKind kind) {
    return QString::fromUtf8(texts(kind).column);
}

QString selectSql(CardKind kind) {
    return QStringLiteral("select * from ") + tableName(kind);
}

// The kind's column is named twice, once counted and once compared. The name is appended only
// after sqlQuote has quoted it.
QString memberCountSql(CardKind kind, const QString& name) {
    const QString column = memberColumn(kind);
    return QStringLiteral("select count(%1) from Member where %1=").arg(column) + sqlQuote(name);
}

// The id is quoted the same way as the name in memberCountSql.
QString deleteSql(CardKind kind, const QString& id) {
    return QStringLiteral("delete from ") + tableName(kind) + QStringLiteral(" where id=") + sqlQuote(id);
}

QString inUseMessage(CardKind kind) {
    return QString::fromUtf8(texts(kind).inUse);
}

QString deleteQuestion(CardKind kind) {
    return QString::fromUtf8(texts(kind).question);
}

QString addCaption(CardKind kind) {
    return QString::fromUtf8(texts(kind).addCaption);
}

QString editCaption(CardKind kind) {
    return QString::fromUtf8(texts(kind).editCaption);
}

// Only 1 and 2 have names; a class of 3 shows as "3".
QString storedValueClassText(int cardClass) {
    switch (cardClass) {
    case kDepositBonus:
        return QStringLiteral("存款优惠");
    case kSpendBack:
        return QStringLiteral("消费金额转现金");
    default:
        return QString::number(cardClass);
    }
}

// Only 2 stays spend-back; 0, 3 or a negative value all become 1.
int storedValueClassOrDefault(int cardClass) {
    return cardClass == kSpendBack ? kSpendBack : kDepositBonus;
}

Currency fieldAmount(const QString& text) {
    return moneyOrZero(text);
}

int fieldCount(const QString& text) {
    return wholeNumberWhileTyping(text);
}

QString amountText(Currency amount) {
    return amount.toString(2);
}

// When refusalText gives an empty string for the result, the gateway's last text is shown instead.
QString refusalReason(int result, const QString& lastResultText) {
    const QString reason = refusalText(result);
    return reason.isEmpty() ? lastResultText : reason;
}

// The checks run in the order name, rate, band and stop at the first failure. The rate must lie
// within 0 to 1 inclusive: 0.00 and 1.00 pass, 1.01 or -0.10 fail. An empty rate reads as 0 and
// passes.
std::optional<CheckFailure> checkLevel(const LevelForm& form) {
    if (blank(form.name)) return failure("折扣卡等级不能为空！", Field::Name);
    const Currency rate = fieldAmount(form.rate);
    if (rate > Currency::fromYuan(1) || rate < Currency())
        return failure("折扣率不应该大于1或小于0！", Field::Rate);
    // Equal bounds make a band of one amount, which is fine.
    if (fieldAmount(form.upperBound) < fieldAmount(form.lowerBound))
        return failure("积分区间上限不应该大于下限！", Field::LowerBound);
    return std::nullopt;
}

// Reads the same text as the check does, so an empty bound is sent as 0.
LevelValues levelValues(const LevelForm& form) {
    return {form.id, form.name.trimmed(), fieldAmount(form.rate), fieldAmount(form.lowerBound),
            fieldAmount(form.upperBound)};
}

std::optional<CheckFailure> checkStoredValue(const StoredValueForm& form) {
    if (blank(form.name)) return failure("储值卡名称不能为空！", Field::Name);
    return std::nullopt;
}

StoredValueValues storedValueValues(const StoredValueForm& form) {
    StoredValueValues v;
    v.id = form.id;
    v.name = form.name.trimmed();
    v.cardClass = form.cardClass;
    v.rate = fieldAmount(form.rate);
    // A rate of 0 would swallow the deposit: it means "no bonus".
    if (v.rate.isZero()) v.rate = Currency::fromYuan(1);
    // Threshold and credit are read whatever the class is, so a class 1 row still sends them.
    v.threshold = fieldAmount(form.threshold);
    v.credit = fieldAmount(form.credit);
    // The description is built from the adjusted values, so it matches what is sent. An empty rate
    // gives 实际存入卡内金额=交费金额*1.00; class 2 with threshold 100 and credit 10 gives
    // 单次消费满100.00元,向卡内存入10.00元.
    v.description = storedValueDescription(v.cardClass, v.rate, v.threshold, v.credit);
    return v;
}

// Any class other than 2 gets the rate text.
QString storedValueDescription(int cardClass, Currency rate, Currency threshold, Currency credit) {
    if (cardClass == kSpendBack)
        return QStringLiteral("单次消费满") + amountText(threshold) + QStringLiteral("元,向卡内存入") +
               amountText(credit) + QStringLiteral("元");
    return QStringLiteral("实际存入卡内金额=交费金额*") + amountText(rate);
}

std::optional<CheckFailure> checkCount(const CountForm& form) {
    if (blank(form.name)) return failure("计次卡名称不能为空！", Field::Name);
    return std::nullopt;
}

CountValues countValues(const CountForm& form) {
    CountValues v;
    v.id = form.id;
    v.name = form.name.trimmed();
    v.price = fieldAmount(form.price);
    // An empty or unreadable count field gives 0.
    v.count = fieldCount(form.count);
    v.description = countDescription(v.price, v.count);
    return v;
}

// A price of 50 and a count of 10 give 交费50.00元，可使用10次.
QString countDescription(Currency price, int count) {
    return QStringLiteral("交费") + amountText(price) + QStringLiteral("元，可使用") +
           QString::number(count) + QStringLiteral("次");
}

} // namespace vs::client::cardtypes
