#include "reports/reportscreens.h"

#include "reports/consumptionreport.h"
#include "reports/goodssalesreport.h"
#include "reports/memberinforeport.h"
#include "reports/stockreportview.h"
#include "shell/panels.h"

namespace vs::client {

void registerReportScreens() {
    setPanelAction(PanelId::Members, 4, openMemberConsumptionReport);
    setPanelAction(PanelId::Reports, 2, openConsumptionReport);
    setPanelAction(PanelId::Reports, 1, openMemberReport);
    setPanelAction(PanelId::Reports, 4, openStockReport);
    setPanelAction(PanelId::Reports, 7, openGoodsSalesReport);
}

} // namespace vs::client
