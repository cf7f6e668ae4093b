#include "common/pricing.h"

namespace vs::pricing {

Currency discounted(Currency price, Currency rate) {
    return Currency::fromRaw(roundDiv(price.raw() * rate.raw(), Currency::Scale, RoundingMode::HalfEven));
}

bool offerApplies(const GoodsPrice& goods, const QDate& today) {
    // The days are compared as "yyyy-MM-dd" texts, so an empty last day never applies.
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    return goods.offerOn && goods.offerFirstDay <= day && goods.offerLastDay >= day;
}

namespace {

LinePrice byLevelOrRates(const GoodsPrice& goods, Currency levelRate,
                         const std::optional<LevelPrice>& level) {
    const int mode = level ? level->mode : int(LevelMode::None);
    if (mode == int(LevelMode::Discount))
        return {goods.listPrice, discounted(goods.listPrice, level->rate), level->rate, Rule::LevelDiscount};
    if (mode != int(LevelMode::None))
        return {goods.listPrice, level->price, Currency::fromYuan(1), Rule::LevelPrice};
    // No level price: the lower of the member's rate and the goods' own rate.
    if (goods.ownRate < levelRate)
        return {goods.listPrice, discounted(goods.listPrice, goods.ownRate), goods.ownRate, Rule::GoodsRate};
    return {goods.listPrice, discounted(goods.listPrice, levelRate), levelRate, Rule::MemberRate};
}

} // namespace

LinePrice priceLine(const GoodsPrice& goods, Currency levelRate, const std::optional<LevelPrice>& level,
                    const QDate& today) {
    if (offerApplies(goods, today))
        return {goods.offerPrice, goods.offerPrice, Currency::fromYuan(1), Rule::SpecialOffer};
    return byLevelOrRates(goods, levelRate, level);
}

} // namespace vs::pricing
