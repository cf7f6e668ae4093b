// Points and count cards: SaveCountConsume, SaveExchange, Delete_Exchange, UpdateMemberIntegral.

#include "server/core/methodtable.h"

namespace vs::server {

void registerPointsMethods(MethodTable&) {}

} // namespace vs::server
