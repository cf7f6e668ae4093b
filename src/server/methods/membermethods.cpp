// Members, their cards, recharges and transfers.

#include "server/core/methodtable.h"

namespace vs::server {

void registerMemberMethods(MethodTable&) {}

} // namespace vs::server
