#include "memberscreens.h"

#include "cardtypes.h"
#include "memberbrowser.h"
#include "memberform.h"
#include "members/counttypedialog.h"
#include "members/leveldialog.h"
#include "members/reminders.h"
#include "members/storedvaluetypedialog.h"
#include "recharge.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/publicroutines.h"
#include "shell/receipts.h"
#include "shell/screenopeners.h"

#include <memory>

namespace vs::client {

namespace {

// A panel button that opens a member screen through its hook.
void openThrough(PanelId panel, int number, std::function<void(QWidget*)> MemberActions::*hook,
                 const QString& caption) {
    setPanelAction(panel, number,
                   [hook, caption](QWidget* parent) { openScreen(memberActions().*hook, parent, caption); });
}

// The member form's "+" beside a type list: the add dialog of that kind; the new name, or
// empty when the operator did not save.
QString addCardTypeFromMemberForm(QWidget* parent, CardTypeKind kind) {
    auto run = [&](auto& dialog) -> QString {
        dialog.startAdding(GetId());
        if (ui::Modal::exec(dialog) != QDialog::Accepted) return {};
        return dialog.form().name.trimmed();
    };
    switch (kind) {
    case CardTypeKind::Level: {
        TFhyksz_hydj dialog(parent);
        return run(dialog);
    }
    case CardTypeKind::Bank: {
        TFhyksz_yhfs dialog(parent);
        return run(dialog);
    }
    case CardTypeKind::Degree: {
        TFhyksz_jck dialog(parent);
        return run(dialog);
    }
    }
    return {};
}

} // namespace

void registerMemberScreens() {
    registerCardTypeScreens();
    registerMemberFormScreens();
    registerMemberBrowserScreens();
    registerRechargeScreens();
    registerMaintenanceScreens();
    setAddCardTypeDialog(addCardTypeFromMemberForm);
    // A new member's opening deposit prints the recharge receipt.
    setMemberMoneyReceiptPrinter([](const TPrintXP_Member_Money& r) { PrintXP_Member_Money(r); });

    openThrough(PanelId::Members, 1, &MemberActions::memberBrowser, QStringLiteral("会员信息"));
    openThrough(PanelId::Members, 2, &MemberActions::paymentRecords, QStringLiteral("会员交费"));
    openThrough(PanelId::Members, 3, &MemberActions::reminders, QStringLiteral("事件提醒"));
    openThrough(PanelId::Settings, 1, &MemberActions::cardTypes, QStringLiteral("会员卡设置"));
}

} // namespace vs::client
