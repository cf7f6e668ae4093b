#pragma once
// TDM: the data module, created before the main window and alive for the whole run.

#include "common/dataset.h"

namespace vs::client {

class TDM {
public:
    DataSet CDS_Czy; // the operator list of the sign-in dialog
};

extern TDM* DM;

} // namespace vs::client
