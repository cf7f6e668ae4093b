// TF_ExchangeGoods: gift exchange (placeholder until the dialog lands).

#include "checkout/checkoutmember.h"
#include "members/memberactions.h"

namespace vs::client {

bool runGiftExchangeDialog(QWidget* parent, CheckoutMember&) {
    screenNotAvailable(parent, QStringLiteral("兑换商品"));
    return false;
}

} // namespace vs::client
