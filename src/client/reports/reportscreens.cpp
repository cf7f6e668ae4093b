/*
 * Registers the report screens: each setPanelAction call binds a panel button index to the
 * function that opens its window, and the shift handover opener is stored in reportActions.
 */
#include "reports/reportscreens.h"

#include "reports/comprehensivestats.h"
#include "reports/consumptionreport.h"
#include "reports/goodssalesreport.h"
#include "reports/memberinforeport.h"
#include "reports/membertrackingreport.h"
#include "reports/pointschangesreport.h"
#include "reports/shifthandover.h"
#include "reports/stockreportview.h"
#include "shell/panels.h"
#include "shell/screenopeners.h"

namespace vs::client {

void registerReportScreens() {
    // The member consumption report sits on the members panel at button 4; the others are keyed by
    // their index on the reports panel, not by the order of these calls.
    setPanelAction(PanelId::Members, 4, openMemberConsumptionReport);
    setPanelAction(PanelId::Reports, 2, openConsumptionReport);
    setPanelAction(PanelId::Reports, 1, openMemberReport);
    setPanelAction(PanelId::Reports, 4, openStockReport);
    setPanelAction(PanelId::Reports, 7, openGoodsSalesReport);
    setPanelAction(PanelId::Reports, 3, openPointsChangesReport);
    setPanelAction(PanelId::Reports, 6, openMemberTrackingReport);
    // The payment records of the member page, under the report right.
    setPanelAction(PanelId::Reports, 5, [](QWidget* parent) {
        // Button 5 has no window of its own: it reuses the member page's payment records screen,
        // opened with this report's title.
        openScreen(memberActions().paymentRecords, parent, QStringLiteral("会员交费统计"));
    });
    setPanelAction(PanelId::Reports, 8, openComprehensiveStats);
    reportActions().shiftHandover = openShiftHandover;
}

} // namespace vs::client
