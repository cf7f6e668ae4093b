#pragma once
// One goods row as the goods editor and the import send it (the goods packet), the sort and unit
// lists, and the price adjustment with its level prices (Grade_Rebate).

#include "common/currency.h"
#include "common/dataset.h"
#include "common/pricing.h"
#include "server/storage/connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vs::server::goods {

struct GoodsRecord {
    bool isNew = true; // zt 0 insert, 1 update
    QString id, sort, name, unit, remark, barcode;
    int kind = 0; // Stock_State: 0 stock goods, 1 service goods, 2 timed goods
    Currency purchasePrice, salePrice, ownRate = Currency::fromYuan(1);
    bool offerOn = false;
    Currency offerPrice;
    QString offerFirstDay, offerLastDay;
    bool specialPoints = false;
    int pointsPerUnit = 0;
    bool exchangeable = false;
    int exchangePoints = 0;
    double openingStock = 0; // S_Amount of a new goods
    Currency costPrice;
    bool enabled = true;
    int limitPeriod = 0, limitQuantity = 0, timedRule = 0;
    Currency timedRate;
    QString operatorName, branch;
};

// Reads the first row of the goods packet; missing fields read as empty or 0.
// Throws members::Refused when the packet has no row.
GoodsRecord goodsFromPacket(DataSet packet);

// Checks the record (code, name, discount, dates, duplicate code or barcode; throws
// members::Refused with the reason) and inserts or updates it with its short code. A new goods'
// opening stock is booked as an opening movement, so stock stays the sum of movements; an update
// never touches stock or cost price. A sort or unit not yet listed joins its list. Runs inside the
// caller's transaction. Returns the text for the operation log.
QString saveGoods(db::Connection& db, const GoodsRecord& g);

// The goods row as stored (isNew false), for an update that carries only some of its fields.
// Throws members::Refused (Refusal::UnknownGoods) when there is no such goods.
GoodsRecord storedGoods(db::Connection& db, const QString& id);

// Whether the goods has any stock movement: opening stock, purchase, return, sale, held line.
bool hasStockMovements(db::Connection& db, const QString& id);

// Deletes the goods and its level prices. A goods with stock movements or gift exchanges stays
// (its history would lose its name and its stock its owner; it can be disabled instead):
// members::Refused with Refusal::GoodsInUse, or Refusal::UnknownGoods when there is no such
// goods. Runs inside the caller's transaction; returns the text for the operation log.
QString deleteGoods(db::Connection& db, const QString& id);

// The next automatic goods code: the largest five-digit code plus one, "00001" when there is
// none; codes of other lengths or with other characters never count. Empty when "99999" is taken.
QString nextGoodsCode(db::Connection& db);

// Adds a unit to Goods_Unit unless it is there; returns true when it was added.
bool addUnit(db::Connection& db, const QString& unit);
// Counts one more use of the unit, adding it to the list first when needed; lists of units show
// the most used first. Nothing for an empty name.
void countUnitUse(db::Connection& db, const QString& unit);
// Adds a sort to Goods_Sort unless it is there; returns true when it was added. Throws
// members::Refused for an empty name.
bool addSort(db::Connection& db, const QString& sort);

// The level's own price row for the goods, when it has one that prices it (a level discount or a
// level price); none when the level has no row or its row says "none".
std::optional<pricing::LevelPrice> levelPriceOf(db::Connection& db, const QString& level,
                                                const QString& goodsId);

// Makes Goods_Sort hold exactly these sorts (trimmed, empty and repeated names dropped). Refuses
// to drop a sort that goods still use. Returns the text for the operation log.
QString replaceSorts(db::Connection& db, const QStringList& sorts);

// One line of the level price list: the level name and the texts of its discount and price
// columns ("无" or a number).
struct LevelPriceLine {
    QString level, rateText, priceText;
};

struct PriceChange {
    QString goodsId;
    Currency purchasePrice, salePrice, ownRate;
    bool offerOn = false;
    Currency offerPrice;
    QString offerFirstDay, offerLastDay;
    std::vector<LevelPriceLine> levels; // empty: the goods has no level prices
};

PriceChange priceChangeFromPackets(DataSet goods, DataSet levels);

// Writes the goods' prices and replaces its level prices. Returns the text for the operation log.
QString applyPriceChange(db::Connection& db, const PriceChange& c);

} // namespace vs::server::goods
