#pragma once
// The card types and member levels screen without its widgets: the three kinds of type, the SQL
// the screen sends, the checks of the three edit dialogs (in their order, with their messages
// and the field that gets the focus) and the values a save sends to the server.

#include "common/currency.h"

#include <QString>
#include <optional>

namespace vs::client::cardtypes {

// Levels (Rebate_Card), stored-value types (Bank_Card), count types (Degree_Card).
enum class CardKind { Level, StoredValue, Count };

// The table and the member column that names a type of the kind.
QString tableName(CardKind kind);
QString memberColumn(CardKind kind);

// "select * from Rebate_Card" and so on.
QString selectSql(CardKind kind);
// How many members use the type of that name.
QString memberCountSql(CardKind kind, const QString& name);
// Removes the type row of that id.
QString deleteSql(CardKind kind, const QString& id);

// Shown instead of deleting when members use the type.
QString inUseMessage(CardKind kind);
// Asked before deleting.
QString deleteQuestion(CardKind kind);
// Dialog captions.
QString addCaption(CardKind kind);
QString editCaption(CardKind kind);

// Stored-value classes: 1 deposit bonus, 2 spend-back.
inline constexpr int kDepositBonus = 1;
inline constexpr int kSpendBack = 2;
// The class as the list shows it; any other value as its number.
QString storedValueClassText(int cardClass);
// The class read from a row: 1 or 2, any other value falls back to the deposit bonus.
int storedValueClassOrDefault(int cardClass);

// Number fields. The edits show money and rates with two decimals and counts as digits; what
// does not read as a number (an empty field, a lone "-") counts as 0, as the field shows it.
Currency fieldAmount(const QString& text);
int fieldCount(const QString& text);
QString amountText(Currency amount); // "1.00"

// The field a failed check puts the focus on.
enum class Field { Name, Rate, LowerBound, UpperBound, Threshold, Credit, Price, Count };

struct CheckFailure {
    QString message;
    Field field;
    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// What follows "服务器返回提示！" when a save is refused (a negative result): the save methods
// send no text back, so the reason of their result code; the gateway's last text for any other.
QString refusalReason(int result, const QString& lastResultText);

// ---- levels (TFhyksz_hydj) ----

struct LevelForm {
    QString id, name, rate, lowerBound, upperBound; // as typed
};
struct LevelValues {
    QString id, name; // name trimmed
    Currency rate;    // price factor, fixed point
    Currency lowerBound, upperBound;
    friend bool operator==(const LevelValues&, const LevelValues&) = default;
};
std::optional<CheckFailure> checkLevel(const LevelForm& form);
LevelValues levelValues(const LevelForm& form);

// ---- stored-value types (TFhyksz_yhfs) ----

struct StoredValueForm {
    QString id, name;
    int cardClass = kDepositBonus; // from the checked radio button
    QString rate, threshold, credit;
};
struct StoredValueValues {
    QString id, name;
    int cardClass = kDepositBonus;
    Currency rate; // 0 becomes 1
    Currency threshold, credit;
    QString description; // C_Bz
    friend bool operator==(const StoredValueValues&, const StoredValueValues&) = default;
};
std::optional<CheckFailure> checkStoredValue(const StoredValueForm& form);
StoredValueValues storedValueValues(const StoredValueForm& form);
QString storedValueDescription(int cardClass, Currency rate, Currency threshold, Currency credit);

// ---- count types (TFhyksz_jck) ----

struct CountForm {
    QString id, name, price, count;
};
struct CountValues {
    QString id, name;
    Currency price;
    int count = 0;
    QString description;
    friend bool operator==(const CountValues&, const CountValues&) = default;
};
std::optional<CheckFailure> checkCount(const CountForm& form);
CountValues countValues(const CountForm& form);
QString countDescription(Currency price, int count);

} // namespace vs::client::cardtypes
