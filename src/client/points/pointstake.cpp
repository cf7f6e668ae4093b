/*
 * Builds the points-decrease window as the shared adjust dialog fixed to the Take direction.
 */
#include "points/pointstake.h"

#include "points/pointsadjustlogic.h"

namespace vs::client {

using pointsadjust::Direction;

TF_Integral_Dec::TF_Integral_Dec(QWidget* parent) : TF_Integral_Adjust(Direction::Take, parent) {}

} // namespace vs::client
