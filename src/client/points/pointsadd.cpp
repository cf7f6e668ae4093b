/*
 * The add-points dialog: the shared adjustment dialog fixed to Direction::Add.
 */
#include "points/pointsadd.h"

#include "points/pointsadjustlogic.h"

namespace vs::client {

using pointsadjust::Direction;

TF_Integral_Add::TF_Integral_Add(QWidget* parent) : TF_Integral_Adjust(Direction::Add, parent) {}

} // namespace vs::client
