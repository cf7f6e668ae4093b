#include "systemparams.h"

namespace vs::client {

void Load_Xtcs() {
    // Nothing to load yet: the parameter globals and their start-up upkeep are not built.
}

} // namespace vs::client
