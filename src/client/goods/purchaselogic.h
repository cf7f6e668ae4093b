#pragma once
// What the purchase and return-to-supplier screens decide without a window: the goods and
// history queries, the check of a line, line totals in money, and the lines packet the server
// receives.

#include "common/currency.h"
#include "common/dataset.h"

#include <QString>
#include <optional>

namespace vs::client::purchase {

enum class Kind { Purchase, Return };

inline const QString kAllSorts = QStringLiteral("所有类别");
// The money columns of the purchase grids.
inline const QString kMoneyFormat = QStringLiteral("0.00");

// Enabled stock goods, narrowed by sort (empty or "所有类别": every sort) and by the search
// text in code, name or short code.
QString goodsQuery(const QString& sort, const QString& text);
// The purchases and returns of one goods, newest first.
QString historyQuery(const QString& code);

// A quantity as entered: thousandths (three decimals). Throws std::invalid_argument on text
// that is no number.
qint64 parseQuantity(const QString& text);
// A price as entered (rounded to two decimals). Throws std::invalid_argument on bad text.
Currency parsePrice(const QString& text);
QString quantityText(qint64 thousandths);

// The refusal of a line the operator confirms, or nothing when it may be added.
std::optional<QString> lineRefusal(qint64 thousandths);
// Price × quantity, exact to the fourth decimal (half away from zero).
Currency lineTotal(Currency price, qint64 thousandths);

// One line as the price-and-quantity dialog gives it.
struct LineEntry {
    QString code, name, unit;
    double stock = 0; // the goods' stock when the line was added
    Currency price;
    qint64 thousandths = 1000;
};

// The empty lines packet: G_id, G_name, Price, Amount, zje, C_Name, U_Name, G_Unit, S_Amount.
DataSet emptyLines();
// Appends a line with the operator and branch; the new line becomes current.
void appendLine(DataSet& lines, const LineEntry& entry, const QString& operatorName, const QString& branch);
// Replaces price, quantity and total of the current line.
void changeLine(DataSet& lines, Currency price, qint64 thousandths);
// The current line as the dialog shows it.
LineEntry currentLine(const DataSet& lines);

struct Totals {
    int lines = 0;
    qint64 thousandths = 0; // quantities added
    Currency money;         // totals added
    friend bool operator==(const Totals&, const Totals&) = default;
};
Totals totals(const DataSet& lines);

// What "保存" says before anything is sent, or nothing when the lines may go.
std::optional<QString> saveRefusal(const DataSet& lines);

// The captions of the price-and-quantity dialog.
QString priceCaption(Kind kind);
QString quantityCaption(Kind kind);
QString historyTitle(const QString& goodsName);

} // namespace vs::client::purchase
