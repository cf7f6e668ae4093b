// Card types and member levels.

#include "server/core/methodtable.h"

namespace vs::server {

void registerCardTypeMethods(MethodTable&) {}

} // namespace vs::server
