#pragma once
// Purchases and returns to supplier: one StockChange row per line and the goods' stock and prices
// changed with it, so a goods' S_Amount is always the sum of its movements.
//
// Cost price is a moving weighted average over the stock on hand: a purchase of q at price p onto
// a stock s > 0 of cost c gives (s*c + q*p) / (s + q); onto an empty or negative stock the cost
// simply becomes p (there is nothing paid for to average with). A return to supplier, or a line
// with a negative quantity, takes goods out at their cost and leaves the cost price as it was.
// A purchase line with a positive quantity also makes its price the goods' purchase price.

#include "common/currency.h"
#include "common/dataset.h"
#include "server/storage/connection.h"

#include <QString>
#include <vector>

namespace vs::server::goods {

enum class MoveKind { Purchase = 0, Return = 1 };

struct StockLine {
    QString goodsId;
    Currency price;
    double quantity = 0; // 3 decimals as entered; never 0
};

struct StockOrder {
    MoveKind kind = MoveKind::Purchase;
    std::vector<StockLine> lines;
    QString operatorName, branch;
    bool allowNegativeStock = false; // MinusStock of a return
};

// Reads the lines packet (G_id, Price, Amount, U_Name, C_Name). Throws members::Refused for an
// empty packet or a line without code or with quantity 0.
StockOrder stockOrderFromPacket(DataSet packet, MoveKind kind);

// Books the order inside the caller's transaction. Refuses (members::Refused) unknown goods,
// goods not counted in stock, and a return that would take stock below zero unless allowed,
// naming every goods that lacks stock. Returns the text for the operation log.
QString bookStockOrder(db::Connection& db, const StockOrder& order);

// The moving-average cost after adding quantity at price onto stock at cost (see above).
Currency averagedCost(double stock, Currency cost, double quantity, Currency price);

// Quantities are kept to a thousandth; sums are made in thousandths so they stay exact.
std::int64_t thousandths(double quantity);
double fromThousandths(std::int64_t q);

} // namespace vs::server::goods
