#include "datamodule.h"

namespace vs::client {

TDM* DM = nullptr;

} // namespace vs::client
