#pragma once
// The shop parameters the checkout tests sell under: consumption with the sales right, no
// negative stock or price changes, two decimals, points earned on consumption by amount
// (perPoint yuan a point, no double points), points usable at 100 a yuan.

#include "common/currency.h"
#include "shell/rights.h"
#include "shell/systemparams.h"

namespace vs::test {

inline void useSaleParameters(Currency perPoint) {
    using namespace vs::client;
    Qx[int(RightArea::M_Consume)] = QString(14, u'1');
    MinusStock = false;
    ModMoney = false;
    Decimal_Digits = 2;
    AddConsume = true;
    Int_Consume = true;
    Integral = 100;
    M_Integral = 1;
    Integral_Mod = 1;
    IntegralMoney = perPoint;
    Diploid = false;
}

} // namespace vs::test
