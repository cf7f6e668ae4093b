// Pricing of one counter line for a member: special offer, level price, level discount, and the
// lower of the member's and the goods' rates.

#include "common/pricing.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::pricing;

namespace {

// Every price and rate in the table, rates included, is parsed into Currency, so expectations
// compare exact decimal values.
Currency m(const char* text) {
    return Currency::parseOrThrow(QString::fromLatin1(text));
}

// Fixed date so the offer-window cases are stable: 2026-05-20 is the first day of one offer and
// the last day of another.
const QDate kToday(2026, 5, 20);

struct Case {
    const char* what;
    const char* listPrice;
    const char* ownRate;
    bool offerOn;
    const char* offerPrice;
    // Offer window as date texts; the last case leaves lastDay empty and expects the offer never
    // to apply.
    const char* firstDay;
    const char* lastDay;
    const char* levelRate;
    // The member level's row, if any: mode, rate and price, as built by the helpers below.
    std::optional<LevelPrice> level;
    // expected
    const char* price;
    const char* unitPrice;
    const char* rate;
    // The rule the pricer reports having used for the unit price.
    Rule rule;
};

// Mode 0 carries a rate, giving a level discount; the price is left as zero.
LevelPrice discountRow(const char* rate) {
    return {0, m(rate), Currency()};
}
// Mode 1 carries a price, giving a level price; the rate is set to one.
LevelPrice priceRow(const char* price) {
    return {1, Currency::fromYuan(1), m(price)};
}
// Mode 2: the cases expect both its rate and its price to be ignored and the usual rates to apply.
LevelPrice noneRow() {
    return {2, m("0.5"), m("1")};
}

// Worked numbers: with no offer and no level row, the unit price is the list price times the lower
// of ownRate and levelRate, and a tie is reported as MemberRate. For example, 19.99 × 0.88 =
// 17.5912, and 0.3333 × 0.55 = 0.183315 rounds to 0.1833.
const Case kCases[] = {
    {"walk-in customer, no discounts",
     "10",
     "1",
     false,
     "0",
     "",
     "",
     "1",
     {},
     "10",
     "10",
     "1",
     Rule::MemberRate},
    {"member rate below goods rate",
     "10",
     "0.95",
     false,
     "0",
     "",
     "",
     "0.9",
     {},
     "10",
     "9",
     "0.9",
     Rule::MemberRate},
    {"goods rate below member rate",
     "10",
     "0.85",
     false,
     "0",
     "",
     "",
     "0.9",
     {},
     "10",
     "8.5",
     "0.85",
     Rule::GoodsRate},
    {"equal rates count as the member's",
     "10",
     "0.9",
     false,
     "0",
     "",
     "",
     "0.9",
     {},
     "10",
     "9",
     "0.9",
     Rule::MemberRate},
    {"goods rate for a walk-in customer",
     "19.99",
     "0.88",
     false,
     "0",
     "",
     "",
     "1",
     {},
     "19.99",
     "17.5912",
     "0.88",
     Rule::GoodsRate},
    {"product rounded to a ten-thousandth",
     "0.3333",
     "1",
     false,
     "0",
     "",
     "",
     "0.55",
     {},
     "0.3333",
     "0.1833",
     "0.55",
     Rule::MemberRate},
    {"level discount replaces both rates", "10", "0.5", false, "0", "", "", "0.6", discountRow("0.8"), "10",
     "8", "0.8", Rule::LevelDiscount},
    {"level price whatever the member's rate", "10", "0.5", false, "0", "", "", "0.6", priceRow("8"), "10",
     "8", "1", Rule::LevelPrice},
    {"level price above the list price still applies", "10", "1", false, "0", "", "", "1", priceRow("12"),
     "10", "12", "1", Rule::LevelPrice},
    {"unknown non-zero mode is a level price", "10", "1", false, "0", "", "", "1",
     LevelPrice{7, m("0.5"), m("6")}, "10", "6", "1", Rule::LevelPrice},
    {"mode 2 leaves the usual rates", "10", "0.85", false, "0", "", "", "0.9", noneRow(), "10", "8.5", "0.85",
     Rule::GoodsRate},
    {"offer inside its days beats a level price", "10", "0.5", true, "6", "2026-05-01", "2026-05-31", "0.6",
     priceRow("5"), "6", "6", "1", Rule::SpecialOffer},
    {"offer on its first day",
     "10",
     "1",
     true,
     "6",
     "2026-05-20",
     "2026-05-31",
     "1",
     {},
     "6",
     "6",
     "1",
     Rule::SpecialOffer},
    {"offer on its last day", "10", "1", true, "6", "2026-05-01", "2026-05-20", "0.9", discountRow("0.5"),
     "6", "6", "1", Rule::SpecialOffer},
    {"offer ended yesterday",
     "10",
     "1",
     true,
     "6",
     "2026-05-01",
     "2026-05-19",
     "0.9",
     {},
     "10",
     "9",
     "0.9",
     Rule::MemberRate},
    {"offer starts tomorrow", "10", "1", true, "6", "2026-05-21", "2026-05-31", "1", discountRow("0.7"), "10",
     "7", "0.7", Rule::LevelDiscount},
    {"offer switched off inside its days",
     "10",
     "1",
     false,
     "6",
     "2026-05-01",
     "2026-05-31",
     "1",
     {},
     "10",
     "10",
     "1",
     Rule::MemberRate},
    {"offer without a last day never applies",
     "10",
     "1",
     true,
     "6",
     "2026-05-01",
     "",
     "1",
     {},
     "10",
     "10",
     "1",
     Rule::MemberRate},
};

} // namespace

TEST(Pricing, EachRuleOfTheCounter) {
    for (const Case& c : kCases) {
        // All cases share one test, so each failure is labelled with its case description.
        SCOPED_TRACE(c.what);
        const GoodsPrice goods{m(c.listPrice),
                               m(c.ownRate),
                               c.offerOn,
                               m(c.offerPrice),
                               QString::fromLatin1(c.firstDay),
                               QString::fromLatin1(c.lastDay)};
        // levelRate is the member's rate. A valid offer replaces the list price itself, e.g. list
        // 10 with offer 6 gives listPrice 6, unitPrice 6 and rate 1.
        const LinePrice p = priceLine(goods, m(c.levelRate), c.level, kToday);
        EXPECT_EQ(p.listPrice, m(c.price));
        EXPECT_EQ(p.unitPrice, m(c.unitPrice));
        EXPECT_EQ(p.rate, m(c.rate));
        EXPECT_EQ(p.rule, c.rule);
    }
}
