// Sales at the counter: SaveConsume, SaveReturn, Save_Gd (held orders) and Delete_Consume.

#include "server/core/methodtable.h"

namespace vs::server {

void registerSaleMethods(MethodTable&) {}

} // namespace vs::server
