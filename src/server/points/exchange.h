#pragma once
// Gift exchange: a member trades points for exchangeable goods. Each gift line is one
// ExchangeGoods row; a stock goods also leaves the shop with one StockChange movement (State 4,
// "积分兑换", Consume_id = the ExchangeGoods id), so stock stays the sum of its movements.
// The points report reads the exchanges from ExchangeGoods, so no M_Integral row is written.

#include "common/dataset.h"
#include "server/storage/connection.h"

#include <QString>
#include <vector>

namespace vs::server::points {

inline constexpr int kExchangeMove = 4; // StockChange.State of a gift that left the shop

struct GiftLine {
    QString goodsId;
    double quantity = 0; // Exchange_Amount
    QString remark;      // Exchange_Bz
};

struct ExchangeOrder {
    QString card, operatorName;
    std::vector<GiftLine> lines;
};

// Reads the gift lines packet (G_id, Exchange_Amount, Exchange_Bz; the points and prices the
// counter computed are not used). Throws members::Refused for an empty packet.
ExchangeOrder exchangeOrderFromPacket(const QString& card, const QString& operatorName, DataSet packet);

// The points of a line: quantity × points per unit, truncated to a whole number.
std::int64_t giftPoints(double quantity, int pointsPerUnit);

struct ExchangeDone {
    std::int64_t points = 0; // spent in all
    QString logText;
};

// Refuses (members::Refused, as exchangeGifts would) an order whose gifts do not exist, cannot be
// exchanged, come in a quantity below 1 or, unless allowNegativeStock, lack stock; changes nothing.
void checkGiftStock(db::Connection& db, const ExchangeOrder& order, bool allowNegativeStock);

// Saves the exchange inside the caller's transaction. Throws members::Refused (nothing written)
// for the walk-in customer, an unknown or disabled card, no lines, a quantity below 1, goods that
// do not exist or cannot be exchanged, points that do not cover the sum, and, unless
// allowNegativeStock, stock goods whose stock does not cover the quantities (naming them).
ExchangeDone exchangeGifts(db::Connection& db, const ExchangeOrder& order, bool allowNegativeStock);

// The shop's MinusStock switch: stock may go below zero.
bool shopAllowsNegativeStock(db::Connection& db);

// Deletes one exchange row inside the caller's transaction: its points go back to the member
// (when he still exists) and its stock movement is removed with the goods' stock given back.
// Throws members::Refused (result 1) for an unknown id. Returns the text for the operation log.
QString deleteExchange(db::Connection& db, const QString& id);

} // namespace vs::server::points
