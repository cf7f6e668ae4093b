#pragma once
// How the counter prices one goods line for a member: special offer, the goods' level price or
// level discount, or the lower of the member's level rate and the goods' own rate. One pure
// function, so the sale dialog, the reports and the tests agree on every price.

#include "common/currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vs::pricing {

// Grade_Rebate.DJ_ZT: how a level is priced for one goods.
enum class LevelMode { Discount = 0, Price = 1, None = 2 };

// The Grade_Rebate row of the goods for the member's level.
struct LevelPrice {
    int mode = int(LevelMode::None); // DJ_ZT as stored; any non-zero value other than 2 is a level price
    Currency rate = Currency::fromYuan(1); // DJ_Rebate, a price factor
    Currency price;                        // DJ_Price
};

// The goods' own price data (Goods row).
struct GoodsPrice {
    Currency listPrice;                       // S_Price
    Currency ownRate = Currency::fromYuan(1); // S_Rebate, a price factor
    bool offerOn = false;                     // Price_State
    Currency offerPrice;                      // Special_offer
    QString offerFirstDay, offerLastDay;      // Date_Time1, Date_Time2, "yyyy-MM-dd"
};

enum class Rule {
    SpecialOffer,  // the special price inside its days, for members and walk-in customers alike
    LevelPrice,    // the level's fixed price for this goods
    LevelDiscount, // the level's own rate for this goods
    MemberRate,    // the member's level rate (not above the goods' own rate)
    GoodsRate,     // the goods' own rate, lower than the member's level rate
};

struct LinePrice {
    Currency listPrice; // the line's Price: S_Price, or the special price when that applies
    Currency unitPrice; // the line's Member_Price: what one unit is charged
    Currency rate;      // the line's Rebate: the discount factor shown (1 = none)
    Rule rule;
};

// levelRate: Rebate_Card.C_Rebate of the member's level, 1 for a walk-in customer or a level
// name without a row. level: the goods' Grade_Rebate row for that level, if there is one.
LinePrice priceLine(const GoodsPrice& goods, Currency levelRate, const std::optional<LevelPrice>& level,
                    const QDate& today);

// Price times rate rounded to a ten-thousandth, as the counter rounds member prices.
Currency discounted(Currency price, Currency rate);

// True while the special price applies on today (both edge days included).
bool offerApplies(const GoodsPrice& goods, const QDate& today);

} // namespace vs::pricing
