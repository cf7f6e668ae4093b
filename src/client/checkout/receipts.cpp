#include "receipts.h"

namespace vs::client {

namespace {
TPrintXP_Member_Money& lastMoneyReceipt() {
    static TPrintXP_Member_Money record;
    return record;
}
} // namespace

void PrintXP_Member_Money(const TPrintXP_Member_Money& record) {
    // No printing yet: the receipt printer work adds the raw and template paths here.
    lastMoneyReceipt() = record;
}

const TPrintXP_Member_Money& lastMemberMoneyReceipt() {
    return lastMoneyReceipt();
}

} // namespace vs::client
