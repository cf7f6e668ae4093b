// TF_C_Degree: count-card consumption (placeholder until the dialog lands).

#include "checkout/checkoutmember.h"
#include "members/memberactions.h"

namespace vs::client {

bool runCountConsumeDialog(QWidget* parent, CheckoutMember&) {
    screenNotAvailable(parent, QStringLiteral("计次消费"));
    return false;
}

} // namespace vs::client
