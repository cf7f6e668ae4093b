#include "points/pointsscreens.h"

#include "points/pointssettings.h"
#include "shell/panels.h"

namespace vs::client {

void registerPointsScreens() {
    setPanelAction(PanelId::Settings, 8, openPointsSettings);
}

} // namespace vs::client
