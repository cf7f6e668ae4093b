/*
 * Binds slots 2, 3, 4, 5, 7 and 9 of the settings panel, through setPanelAction, to the functions
 * that open the operator, operation log, other settings, branch, own password and receipt setup
 * screens.
 */
#include "settings/settingsscreens.h"

#include "settings/branches.h"
#include "settings/operationlog.h"
#include "settings/operators.h"
#include "settings/othersettings.h"
#include "settings/ownpassword.h"
#include "settings/receiptsetup.h"
#include "shell/panels.h"

namespace vs::client {

void registerSettingsScreens() {
    setPanelAction(PanelId::Settings, 2, openOperators);
    setPanelAction(PanelId::Settings, 3, openOperationLog);
    setPanelAction(PanelId::Settings, 4, openOtherSettings);
    setPanelAction(PanelId::Settings, 5, openBranches);
    setPanelAction(PanelId::Settings, 7, openOwnPassword);
    setPanelAction(PanelId::Settings, 9, openReceiptSetup);
}

} // namespace vs::client
