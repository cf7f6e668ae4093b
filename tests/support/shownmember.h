#pragma once
// Client tests: the member as the checkout screen shows him, read the way the screen reads him
// (its member query, its level-rate query, its mapping into CheckoutMember).

#include "checkout/consumelogic.h"
#include "shell/checkoutmember.h"
#include "shell/gateway.h"

#include <optional>
#include <stdexcept>

namespace vs::test {

inline client::CheckoutMember checkoutMemberOf(const QString& card) {
    DataSet member;
    if (!client::Select_SQL(client::consume::memberByCardSql(card), member) || member.isEmpty())
        throw std::runtime_error("no member " + card.toStdString());
    std::optional<Currency> rate;
    DataSet level;
    if (client::Select_SQL(client::consume::levelRateSql(member.field(u"C_R_Name").asString()), level) &&
        !level.isEmpty())
        rate = level.field(0).asCurrency();
    return client::consume::checkoutMember(member, rate, QString());
}

} // namespace vs::test
