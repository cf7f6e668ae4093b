#include "reports/reportscreens.h"

#include "reports/comprehensivestats.h"
#include "reports/consumptionreport.h"
#include "reports/memberinforeport.h"
#include "reports/shifthandover.h"
#include "reports/stockreportview.h"
#include "shell/panels.h"
#include "shell/screenopeners.h"

namespace vs::client {

void registerReportScreens() {
    setPanelAction(PanelId::Members, 4, openConsumptionReport);
    setPanelAction(PanelId::Reports, 1, openMemberReport);
    setPanelAction(PanelId::Reports, 4, openStockReport);
    setPanelAction(PanelId::Reports, 8, openComprehensiveStats);
    reportActions().shiftHandover = openShiftHandover;
}

} // namespace vs::client
