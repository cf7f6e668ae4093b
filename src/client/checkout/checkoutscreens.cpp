/*
 * Puts openPaySetup into the shared checkout actions as the payment setup opener.
 */
#include "checkout/checkoutscreens.h"

#include "checkout/paysetup.h"
#include "shell/screenopeners.h"

namespace vs::client {

void registerCheckoutScreens() {
    checkoutActions().paymentSetup = openPaySetup;
}

} // namespace vs::client
