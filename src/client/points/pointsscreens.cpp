/*
 * Wires the points screens into the main window. The settings panel's button 8 opens TFjfsz.
 * pointsActions().adjustPoints receives a wrapper that maps the member screen's bool to a
 * Direction and copies MemberPoints field by field into PointsMember.
 */
#include "points/pointsscreens.h"

#include "points/pointsadjust.h"
#include "points/pointssettings.h"
#include "shell/panels.h"
#include "shell/screenopeners.h"

namespace vs::client {

namespace {

std::optional<int> adjustPoints(QWidget* parent, bool add, const MemberPoints& member) {
    // true selects Add and false selects Take; the aggregate follows PointsMember's field order:
    // card, name, consumed, points.
    return adjustMemberPoints(parent, add ? pointsadjust::Direction::Add : pointsadjust::Direction::Take,
                              {member.card, member.name, member.consumed, member.points});
}

} // namespace

void registerPointsScreens() {
    setPanelAction(PanelId::Settings, 8, openPointsSettings);
    pointsActions().adjustPoints = adjustPoints;
}

} // namespace vs::client
