#pragma once
// The walk-in customer: the one member every shop has for sales to customers without a card.
// He cannot be edited, deleted, recharged or transferred, and never earns points.

#include <QString>
#include <string_view>

namespace vs {

inline constexpr std::string_view kWalkInCardNumber = "88888888";
inline const QString kWalkInCard =
    QString::fromLatin1(kWalkInCardNumber.data(), qsizetype(kWalkInCardNumber.size()));

} // namespace vs
