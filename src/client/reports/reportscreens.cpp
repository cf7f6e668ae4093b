#include "reports/reportscreens.h"

#include "reports/consumptionreport.h"
#include "shell/panels.h"

namespace vs::client {

void registerReportScreens() {
    setPanelAction(PanelId::Members, 4, openConsumptionReport);
}

} // namespace vs::client
