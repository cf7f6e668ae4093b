// TF_C_Consume: the sale dialog (placeholder until the dialog lands).

#include "checkout/checkoutmember.h"
#include "members/memberactions.h"

namespace vs::client {

bool runSaleDialog(QWidget* parent, CheckoutMember&, SaleMode, const HeldOrder*) {
    screenNotAvailable(parent, QStringLiteral("会员消费"));
    return false;
}

} // namespace vs::client
