// The sale points rule and the deduction for points and vouchers (being written).

#include "points/pointsrules.h"
