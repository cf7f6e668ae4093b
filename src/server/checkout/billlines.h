#pragma once
// The goods lines of bills as StockChange rows (State 2 sold or held, State 3 returned), with
// the goods' stock moved in the same transaction: stocked goods (Stock_State 0) change S_Amount
// by every line written or removed, so S_Amount stays the sum of the goods' movements. Service
// and timed goods are not counted in stock, as purchases treat them.

#include "server/checkout/saleorder.h"
#include "server/storage/connection.h"

#include <QDate>
#include <QMap>

namespace vs::server::checkout {

inline constexpr int kSoldLine = 2;
inline constexpr int kReturnedLine = 3;

// What a bill needs to know of one goods.
struct LineGoods {
    QString name;
    int stockState = 0;
    std::int64_t stock = 0; // thousandths
    int limitPeriod = 0;    // Xzzt: 0 day, 1 week, 2 month, 3 year
    int limitQuantity = 0;  // Xzsl; 0 = no limit
};
using GoodsOfLines = QMap<QString, LineGoods>;

bool countsStock(const LineGoods& g);

// Reads every goods the lines name; refuses a goods that does not exist.
GoodsOfLines readLineGoods(db::Connection& db, const std::vector<SaleLine>& lines);

// Refuses lines that would take a stocked goods below zero, naming each goods that lacks stock.
void checkStock(const GoodsOfLines& goods, const std::vector<SaleLine>& lines);

// The first day of the limit period that holds day; an invalid date for an unknown period.
QDate limitPeriodStart(int period, const QDate& day);

// Refuses a sale that would take the member past a goods' purchase limit: what he bought in the
// period of the sale day (returns deducted; deleted bills and held orders do not count) plus this
// sale must not exceed Xzsl.
void checkPurchaseLimits(db::Connection& db, const QString& member, const QDate& day,
                         const GoodsOfLines& goods, const std::vector<SaleLine>& lines);

// Where and by whom the lines of a bill were rung up.
struct LineStamp {
    QString consumeId, moment, member, operatorName, branch;
};

// Writes the lines as rows of the given state and moves the stock of stocked goods (out for
// sold lines, in for returned ones). goods is kept current.
void writeLines(db::Connection& db, int state, const LineStamp& stamp, const std::vector<SaleLine>& lines,
                GoodsOfLines& goods);

// Removes every line of a bill and undoes its stock movement; returns how many lines went.
int removeLines(db::Connection& db, const QString& consumeId);

// The quantity text of thousandths ("2.500").
QString quantityText(std::int64_t thousandths);

} // namespace vs::server::checkout
