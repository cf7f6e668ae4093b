#include "memberscreens.h"

#include "cardtypes.h"
#include "checkout/receipts.h"
#include "memberactions.h"
#include "memberbrowser.h"
#include "memberform.h"
#include "recharge.h"
#include "reminders.h"
#include "shell/panels.h"

namespace vs::client {

namespace {

// A panel button that opens a member screen through its hook.
void openThrough(PanelId panel, int number, std::function<void(QWidget*)> MemberActions::*hook,
                 const QString& caption) {
    setPanelAction(panel, number, [hook, caption](QWidget* parent) {
        const auto& open = memberActions().*hook;
        if (open)
            open(parent);
        else
            screenNotAvailable(parent, caption);
    });
}

} // namespace

void registerMemberScreens() {
    registerCardTypeScreens();
    registerMemberFormScreens();
    registerMemberBrowserScreens();
    registerRechargeScreens();
    registerMaintenanceScreens();
    // A new member's opening deposit prints the recharge receipt.
    setMemberMoneyReceiptPrinter([](const TPrintXP_Member_Money& r) { PrintXP_Member_Money(r); });

    openThrough(PanelId::Members, 1, &MemberActions::memberBrowser, QStringLiteral("会员信息"));
    openThrough(PanelId::Members, 2, &MemberActions::paymentRecords, QStringLiteral("会员交费"));
    openThrough(PanelId::Members, 3, &MemberActions::reminders, QStringLiteral("事件提醒"));
    openThrough(PanelId::Settings, 1, &MemberActions::cardTypes, QStringLiteral("会员卡设置"));
}

} // namespace vs::client
